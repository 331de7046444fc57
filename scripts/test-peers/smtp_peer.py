#!/usr/bin/env python3
"""SMTP test peer (aiosmtpd), bound to 127.0.0.1 only. Three listeners:

  --port         STARTTLS offered (TLS 1.2 or newer); AUTH PLAIN/LOGIN after STARTTLS
  --port-plain   no STARTTLS at all: a client that insists on TLS must refuse it
  --port-legacy  STARTTLS offered, but capped at TLS 1.1: a client with a TLS 1.2
                 floor must refuse it

A recipient whose local part starts with "recusado" (recusado@x, recusado-7@x)
is refused with "550 5.1.1 User unknown", as a real server refuses a mailbox it
does not know; the client must then send nothing at all.

Each message received is kept as NNNN-<id>.eml in --mail-dir, with a sidecar
NNNN-<id>.json written first, both atomically (temporary name, then rename).
The JSON is the test's oracle: Python's own e-mail parser decodes the message,
and the peer adds what only the server can tell (TLS used and its version, the
user that authenticated, every command of the session in order).
Passwords are never logged or written.
"""
import argparse
import asyncio
import hashlib
import itertools
import json
import logging
import os
import signal
import ssl
import sys
import warnings
from email import policy
from email.parser import BytesParser

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

_sequencia = itertools.count(1)


def grava_atomico(caminho, dados):
    tmp = os.path.join(os.path.dirname(caminho), "." + os.path.basename(caminho) + ".tmp")
    with open(tmp, "wb") as f:
        f.write(dados)
        f.flush()
        os.fsync(f.fileno())
    os.rename(tmp, caminho)


class SessaoGravada(SMTP):
    """Remembers every command of the connection, across STARTTLS."""

    def __init__(self, handler, porta, **kw):
        super().__init__(handler, **kw)
        self.porta = porta
        self.historico = []
        for nome, metodo in list(self._smtp_methods.items()):
            self._smtp_methods[nome] = self._registra(nome, metodo)

    def _registra(self, nome, metodo):
        async def registrado(arg):
            self.historico.append(nome)
            return await metodo(arg)

        for atributo in ("__smtp_syntax__", "__smtp_syntax_extended__", "__smtp_syntax_when__"):
            if hasattr(metodo, atributo):
                setattr(registrado, atributo, getattr(metodo, atributo))
        return registrado

    def versao_tls(self):
        if self._tls_protocol is None or self.session is None or not self.session.ssl:
            return None
        objeto = self.session.ssl.get("ssl_object")
        return objeto.version() if objeto is not None else "?"


RECUSADO = "recusado"


class Gravador:
    def __init__(self, pasta):
        self.pasta = pasta

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.split("@", 1)[0].lower().startswith(RECUSADO):
            logging.info("port %s: RCPT %s refused", server.porta, address)
            return "550 5.1.1 User unknown"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        n = next(_sequencia)
        nome = f"{os.getpid()}-{n:05d}"
        dados = envelope.original_content or envelope.content
        if isinstance(dados, str):
            dados = dados.encode("utf-8")
        tls = server.versao_tls()
        usuario = None
        if session.authenticated and isinstance(session.auth_data, LoginPassword):
            usuario = session.auth_data.login.decode("utf-8", "replace")

        msg = BytesParser(policy=policy.default).parsebytes(dados)
        corpo = msg.get_body(preferencelist=("plain", "html"))
        anexos = []
        for parte in msg.iter_attachments():
            conteudo = parte.get_payload(decode=True) or b""
            anexos.append(
                {
                    "filename": parte.get_filename(),
                    "content_type": parte.get_content_type(),
                    "size": len(conteudo),
                    "sha256": hashlib.sha256(conteudo).hexdigest(),
                }
            )
        resumo = {
            "port": server.porta,
            "tls": tls is not None,
            "tls_version": tls,
            "auth_user": usuario,
            "commands": list(server.historico),
            "mail_from": envelope.mail_from,
            "rcpt_tos": list(envelope.rcpt_tos),
            "from": str(msg.get("From", "")),
            "to": str(msg.get("To", "")),
            "subject": str(msg.get("Subject", "")),
            "content_type": msg.get_content_type(),
            "body": corpo.get_content() if corpo is not None else None,
            "body_content_type": corpo.get("Content-Type", "") if corpo is not None else None,
            "attachments": anexos,
        }
        cabecalho = (
            f"X-Peer-Port: {server.porta}\r\n"
            f"X-Peer-TLS: {tls or 'no'}\r\n"
            f"X-Peer-Auth: {usuario or 'none'}\r\n"
        ).encode("ascii")
        grava_atomico(os.path.join(self.pasta, nome + ".json"), json.dumps(resumo, indent=1).encode())
        grava_atomico(os.path.join(self.pasta, nome + ".eml"), cabecalho + dados)
        logging.info("port %s: message %s stored (tls=%s, user=%s)", server.porta, nome, tls, usuario)
        return "250 OK"


def contexto_tls(cert, chave, legado):
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(cert, chave)
    if legado:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", DeprecationWarning)
            ctx.set_ciphers("DEFAULT:@SECLEVEL=0")
            ctx.minimum_version = ssl.TLSVersion.TLSv1
            ctx.maximum_version = ssl.TLSVersion.TLSv1_1
    else:
        ctx.minimum_version = ssl.TLSVersion.TLSv1_2
    return ctx


async def principal(a):
    with open(a.account_file, encoding="utf-8") as f:
        usuario, senha = (linha.encode("utf-8") for linha in f.read().splitlines()[:2])

    def autentica(server, session, envelope, mecanismo, dados):
        ok = isinstance(dados, LoginPassword) and dados.login == usuario and dados.password == senha
        logging.info("port %s: AUTH %s %s", server.porta, mecanismo, "accepted" if ok else "refused")
        # handled=False: aiosmtpd answers 535 itself on failure.
        return AuthResult(success=ok, handled=False, auth_data=dados if ok else None)

    gravador = Gravador(a.mail_dir)
    loop = asyncio.get_running_loop()

    def fabrica(porta, tls):
        def cria():
            return SessaoGravada(
                gravador,
                porta,
                hostname="localhost",
                tls_context=tls,
                require_starttls=False,
                authenticator=autentica,
                auth_require_tls=True,
                auth_required=False,
                enable_SMTPUTF8=True,
                loop=loop,
            )

        return cria

    ouvintes = [
        (a.port, contexto_tls(a.cert, a.key, legado=False)),
        (a.port_plain, None),
        (a.port_legacy, contexto_tls(a.cert, a.key, legado=True)),
    ]
    servidores = []
    for porta, tls in ouvintes:
        servidores.append(await loop.create_server(fabrica(porta, tls), host="127.0.0.1", port=porta))
        logging.info("listening on 127.0.0.1:%s (%s)", porta, "STARTTLS" if tls else "plain only")

    parar = asyncio.Event()
    loop.add_signal_handler(signal.SIGTERM, parar.set)
    loop.add_signal_handler(signal.SIGINT, parar.set)
    await parar.wait()
    for s in servidores:
        s.close()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--port-plain", type=int, required=True)
    p.add_argument("--port-legacy", type=int, required=True)
    p.add_argument("--cert", required=True)
    p.add_argument("--key", required=True)
    p.add_argument("--account-file", required=True)
    p.add_argument("--mail-dir", required=True)
    a = p.parse_args()
    # aiosmtpd itself still touches its deprecated Session.login_data.
    warnings.simplefilter("ignore", DeprecationWarning)
    logging.basicConfig(level=logging.INFO, format="%(asctime)s %(message)s", stream=sys.stdout)
    logging.getLogger("mail.log").setLevel(logging.WARNING)
    asyncio.run(principal(a))


if __name__ == "__main__":
    main()
