#!/usr/bin/env bash
# Runs a command beside a Firebird server of its own on loopback, for the tests and the soak that
# reach the campaign database through a server. The server runs as the calling user (root or not)
# from a temporary root folder with its own firebird.conf and security database, on a free port;
# SYSDBA gets a random password. The command finds them in OLVENAR_DB_SERVER_PORT and
# OLVENAR_DB_PASSWORD. The server stops when the command ends, whatever its outcome, and the
# command's exit status is the script's.
#   scripts/with-firebird-server.sh COMMAND [ARGUMENT...]
set -euo pipefail

INSTALLED_ROOT=/usr/lib/x86_64-linux-gnu/firebird/3.0
SERVER=/usr/sbin/firebird

if (($# == 0)); then
  echo "usage: $0 COMMAND [ARGUMENT...]" >&2
  exit 2
fi
if [[ ! -x $SERVER || ! -d $INSTALLED_ROOT ]]; then
  echo "No Firebird 3 server is installed: run make setup (scripts/install-deps.sh)." >&2
  exit 1
fi

root=$(mktemp -d "${TMPDIR:-/tmp}/olvenar-firebird.XXXXXX")
server_pid=""
# SIGTERM, and SIGKILL for a server that is still starting and takes no notice.
stop_server() {
  [[ -n $server_pid ]] || return 0
  kill "$server_pid" 2>/dev/null || true
  for _ in $(seq 50); do
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  server_pid=""
}
trap 'stop_server; rm -rf "$root"' EXIT

# The installed engine, plugins and messages; our own settings, databases list and security database.
for entry in UDF firebird.msg intl lib plugins plugins.conf fbtrace.conf; do
  ln -s "$INSTALLED_ROOT/$entry" "$root/$entry"
done
# Its own lock folder too: the shared one may belong to another user. The server opens its
# databases exclusively, so the tests' embedded engine cannot open one at the same time.
mkdir "$root/lock"
export FIREBIRD=$root FIREBIRD_LOCK=$root/lock
cat > "$root/databases.conf" <<CONF
security.db = $root/security3.fdb
{
  RemoteAccess = false
}
CONF

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

write_settings() {
  cat > "$root/firebird.conf" <<CONF
RemoteServicePort = $1
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $root/security3.fdb
UdfAccess = None
CONF
}

write_settings "$(free_port)"
OLVENAR_DB_PASSWORD=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
printf "create database '%s';\ncommit;\n" "$root/security3.fdb" > "$root/create.sql"
printf "create user SYSDBA password '%s' using plugin Srp;\ncommit;\n" "$OLVENAR_DB_PASSWORD" \
  > "$root/user.sql"
if ! isql-fb -q -user SYSDBA -i "$root/create.sql" > "$root/isql.log" 2>&1 ||
  ! isql-fb -q -user SYSDBA -i "$root/user.sql" "$root/security3.fdb" >> "$root/isql.log" 2>&1; then
  echo "Cannot make the security database of the test's Firebird server:" >&2
  cat "$root/isql.log" >&2
  exit 1
fi
rm "$root/create.sql" "$root/user.sql"

# A port found free may be taken again before the server binds it: then another one is tried.
for _ in 1 2 3 4 5; do
  port=$(free_port)
  write_settings "$port"
  "$SERVER" > "$root/server.log" 2>&1 &
  server_pid=$!
  # A busy machine may take a while to start it.
  for _ in $(seq 600); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break 2; fi
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  stop_server
done
if [[ -z $server_pid ]]; then
  echo "The test's Firebird server did not start:" >&2
  cat "$root/server.log" "$root/firebird.log" 2>/dev/null >&2 || true
  exit 1
fi
echo "A Firebird server of this run listens on 127.0.0.1:$port."

export OLVENAR_DB_PASSWORD OLVENAR_DB_SERVER_PORT=$port
unset FIREBIRD FIREBIRD_LOCK
status=0
"$@" || status=$?
exit "$status"
