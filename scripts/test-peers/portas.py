#!/usr/bin/env python3
"""Small port helpers for the test-peer scripts (no iproute2 needed).

  portas.py dono PORTA            pid of the process listening on PORTA (TCP), empty when none
  portas.py espera PORTA SEG [PID] wait until 127.0.0.1:PORTA accepts a connection;
                                  exit 1 on timeout, 2 when PID exits first
"""
import os
import socket
import sys
import time


def _inodes_escutando(porta):
    inodes = set()
    for tabela in ("/proc/net/tcp", "/proc/net/tcp6"):
        try:
            with open(tabela) as f:
                next(f)
                for linha in f:
                    campos = linha.split()
                    local, estado, inode = campos[1], campos[3], campos[9]
                    if estado == "0A" and int(local.rsplit(":", 1)[1], 16) == porta:
                        inodes.add(inode)
        except FileNotFoundError:
            pass
    return inodes


def dono(porta):
    alvos = {f"socket:[{i}]" for i in _inodes_escutando(porta)}
    if not alvos:
        return None
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            for fd in os.listdir(f"/proc/{pid}/fd"):
                if os.readlink(f"/proc/{pid}/fd/{fd}") in alvos:
                    return int(pid)
        except OSError:
            continue
    return -1  # listening, but the owner is not visible to us


def responde(porta):
    try:
        with socket.create_connection(("127.0.0.1", porta), timeout=1):
            return True
    except OSError:
        return False


def vivo(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().split(")")[-1].split()[0] != "Z"
    except OSError:
        return False


def main(args):
    if len(args) == 2 and args[0] == "dono":
        pid = dono(int(args[1]))
        if pid is not None:
            print(pid)
        return 0
    if len(args) in (3, 4) and args[0] == "espera":
        porta, limite = int(args[1]), time.monotonic() + float(args[2])
        pid = int(args[3]) if len(args) == 4 else None
        while time.monotonic() < limite:
            if responde(porta):
                return 0
            if pid is not None and not vivo(pid):
                return 2
            time.sleep(0.2)
        return 1
    print(__doc__, file=sys.stderr)
    return 64


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
