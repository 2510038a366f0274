#!/usr/bin/env bash
# Runs a Firebird server on loopback for the tests that reach the database through a server.
#   firebird-server.sh start   binds the server (scripts/install-deps.sh installs it) to 127.0.0.1, gives
#                              SYSDBA the password in $OLVENAR_DB_PASSWORD and starts it
#   firebird-server.sh stop    stops it again
set -euo pipefail

CONF=/etc/firebird/3.0/firebird.conf
SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb
RUN_DIR=/run/firebird3.0
PID_FILE=$RUN_DIR/fbguard.pid

start() {
  : "${OLVENAR_DB_PASSWORD:?set OLVENAR_DB_PASSWORD to the password for SYSDBA of the server}"
  stop_quietly
  sed -i 's/^#\?\s*RemoteBindAddress\s*=.*/RemoteBindAddress = 127.0.0.1/' "$CONF"
  grep -q '^RemoteBindAddress = 127.0.0.1' "$CONF" || echo 'RemoteBindAddress = 127.0.0.1' >> "$CONF"
  if [[ $OLVENAR_DB_PASSWORD == *"'"* ]]; then
    echo "OLVENAR_DB_PASSWORD must not contain a single quote." >&2
    return 1
  fi
  local script
  script=$(mktemp)
  printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" \
    "$OLVENAR_DB_PASSWORD" > "$script"
  isql-fb -q -user SYSDBA -i "$script" "$SECURITY_DB"
  rm -f "$script"
  chown firebird:firebird "$SECURITY_DB"
  install -d -o firebird -g firebird "$RUN_DIR"
  runuser -u firebird -- /usr/sbin/fbguard -pidfile "$PID_FILE" -daemon -forever
  for _ in $(seq 50); do
    if (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; then
      echo "Firebird server listens on 127.0.0.1:3050."
      return 0
    fi
    sleep 0.2
  done
  echo "Firebird server did not start." >&2
  return 1
}

stop_quietly() {
  pkill -x fbguard 2>/dev/null || true
  pkill -x firebird 2>/dev/null || true
  for _ in $(seq 50); do
    pgrep -x firebird >/dev/null || return 0
    sleep 0.1
  done
}

case "${1:-}" in
  start) start ;;
  stop) stop_quietly ;;
  *) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
