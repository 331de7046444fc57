# shellcheck shell=bash disable=SC2034
# Shared by start-test-servers and stop-test-servers (sourced, not run).

PEERS_HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# Fixed loopback ports of the python peers; Firebird keeps its own 3050.
FTP_PORT=2121
FTP_PASSIVE_FIRST=30100
FTP_PASSIVE_LAST=30109
SMTP_PORT=587
SMTP_PORT_PLAIN=2587
SMTP_PORT_LEGACY=2588
FIREBIRD_PORT=3050
FIREBIRD_PASSWORD_FILE=/etc/firebird/3.0/SYSDBA.password

die() {
  echo "${0##*/}: error: $*" >&2
  exit 1
}

note() {
  echo "test-peers: $*"
}

# The Debian interpreter carries python3-pyftpdlib and python3-aiosmtpd; a python3
# earlier on PATH (pyenv, venv) usually does not.
find_python() {
  local py
  for py in /usr/bin/python3 "$(command -v python3 || true)"; do
    if [ -n "$py" ] && [ -x "$py" ] && "$py" -c 'import pyftpdlib, aiosmtpd' 2>/dev/null; then
      echo "$py"
      return 0
    fi
  done
  return 1
}

# pid_is_peer PID NAME: true when PID runs our peer script NAME (guards against reused pids).
pid_is_peer() {
  local pid=$1 name=$2
  [ -n "$pid" ] && [ -r "/proc/$pid/cmdline" ] || return 1
  tr '\0' ' ' <"/proc/$pid/cmdline" | grep -q "test-peers/$name"
}

# stop_pid PID: TERM, wait up to 5 s, then KILL.
stop_pid() {
  local pid=$1 _
  kill -TERM "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  sleep 0.2
}

# stop_peer DIR NAME: stops the peer whose pid file is DIR/run/NAME.pid.
stop_peer() {
  local name=$2 pidfile="$1/run/$2.pid" pid
  [ -f "$pidfile" ] || return 0
  pid=$(cat "$pidfile" 2>/dev/null || true)
  if pid_is_peer "$pid" "$name.py"; then
    note "stopping $name (pid $pid)"
    stop_pid "$pid"
  fi
  rm -f "$pidfile"
}
