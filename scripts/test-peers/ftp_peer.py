#!/usr/bin/env python3
"""FTP test peer: one account, passive mode, bound to 127.0.0.1 only.

The account's user and password come from a file (first line user, second line
password) so the password never shows in the process list.
"""
import argparse
import logging
import signal
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--passive", required=True, help="first-last passive ports")
    p.add_argument("--root", required=True)
    p.add_argument("--account-file", required=True)
    a = p.parse_args()

    with open(a.account_file, encoding="utf-8") as f:
        usuario, senha = f.read().splitlines()[:2]

    logging.basicConfig(level=logging.INFO, format="%(asctime)s %(message)s", stream=sys.stdout)

    autorizador = DummyAuthorizer()
    # Read and write everything under the root; no anonymous account.
    autorizador.add_user(usuario, senha, a.root, perm="elradfmwMT")

    primeira, ultima = (int(x) for x in a.passive.split("-"))

    class Handler(FTPHandler):
        authorizer = autorizador
        passive_ports = range(primeira, ultima + 1)
        permit_foreign_addresses = False
        banner = "quillmar test peer"

    servidor = FTPServer(("127.0.0.1", a.port), Handler)
    servidor.max_cons = 64

    def encerra(*_):
        servidor.close_all()
        sys.exit(0)

    signal.signal(signal.SIGTERM, encerra)
    servidor.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
