#!/bin/sh
# A throwaway PostgreSQL server for trying and testing Halvetra's network
# mode on one machine: a new cluster in a folder of its own, reached over
# a Unix socket in that folder only (no TCP port), with a role and a
# database "halvetra". Nothing of it outlives "stop".
#
#   scripts/throwaway-server.sh start [FOLDER]   prints the lines to source:
#                                                PGHOST, PGUSER, PGDATABASE
#   scripts/throwaway-server.sh start-lab PORT PASSWORD
#                                                a server as a lab has one: reached
#                                                over TCP on 127.0.0.1:PORT only,
#                                                with SSL (a self-signed certificate
#                                                made now) and password logins
#                                                (scram-sha-256) of the role
#                                                "halvetra", which only owns its
#                                                database; prints PGHOST, PGPORT,
#                                                PGUSER, PGDATABASE and FOLDER
#   scripts/throwaway-server.sh stop FOLDER
#
# The server refuses to run as root: run by root, the cluster belongs to
# the unprivileged user "nobody".
set -eu

bin="${PG_BINDIR:-}"
if [ -z "$bin" ]; then
  for candidate in /usr/lib/postgresql/*/bin; do
    [ -x "$candidate/initdb" ] && bin="$candidate"
  done
fi
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
  echo "No PostgreSQL server programs found (Debian: apt-get install postgresql)." >&2
  exit 1
fi

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env -- "$@"
  else
    "$@"
  fi
}

case "${1:-}" in
start)
  folder="${2:-$(mktemp -d /tmp/halvetra-server.XXXXXX)}"
  mkdir -p "$folder"
  folder="$(cd "$folder" && pwd)"
  if [ "$(id -u)" -eq 0 ]; then
    chown nobody:nogroup "$folder"
  fi
  chmod 700 "$folder"
  as_owner "$bin/initdb" --pgdata="$folder/data" --username=halvetra --auth=trust --encoding=UTF8 \
    --locale=C.UTF-8 >"$folder/initdb.log" 2>&1 || { cat "$folder/initdb.log" >&2; exit 1; }
  # The socket only; the tests' data need not survive a power cut.
  as_owner "$bin/pg_ctl" --pgdata="$folder/data" --log="$folder/server.log" --wait --silent \
    -o "-c listen_addresses='' -c unix_socket_directories='$folder' -c fsync=off -c max_connections=200" start \
    || { cat "$folder/server.log" >&2; exit 1; }
  "$bin/createdb" --host="$folder" --username=halvetra halvetra
  # Root reaches the socket of the folder it made for nobody.
  chmod 711 "$folder"
  echo "PGHOST=$folder; export PGHOST"
  echo "PGUSER=halvetra; export PGUSER"
  echo "PGDATABASE=halvetra; export PGDATABASE"
  ;;
start-lab)
  port="${2:?a free TCP port}"
  password="${3:?the role's password}"
  folder="$(mktemp -d /tmp/halvetra-lab-server.XXXXXX)"
  if [ "$(id -u)" -eq 0 ]; then
    chown nobody:nogroup "$folder"
  fi
  chmod 700 "$folder"
  as_owner "$bin/initdb" --pgdata="$folder/data" --username=postgres --auth-local=trust \
    --auth-host=scram-sha-256 --encoding=UTF8 --locale=C.UTF-8 >"$folder/initdb.log" 2>&1 \
    || { cat "$folder/initdb.log" >&2; exit 1; }
  # Administration over the folder's socket; the workstations only over
  # TCP, encrypted, with their password.
  printf 'local all all trust\nhostssl all all 127.0.0.1/32 scram-sha-256\n' >"$folder/data/pg_hba.conf"
  openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=127.0.0.1" \
    -keyout "$folder/data/server.key" -out "$folder/data/server.crt" >"$folder/openssl.log" 2>&1 \
    || { cat "$folder/openssl.log" >&2; exit 1; }
  chmod 600 "$folder/data/server.key"
  if [ "$(id -u)" -eq 0 ]; then
    chown nobody:nogroup "$folder/data/pg_hba.conf" "$folder/data/server.key" "$folder/data/server.crt"
  fi
  as_owner "$bin/pg_ctl" --pgdata="$folder/data" --log="$folder/server.log" --wait --silent \
    -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories='$folder' -c ssl=on -c fsync=off" \
    start || { cat "$folder/server.log" >&2; exit 1; }
  chmod 711 "$folder"
  as_owner "$bin/psql" --host="$folder" --port="$port" --username=postgres --dbname=postgres --quiet \
    --set=ON_ERROR_STOP=1 --set=password="$password" >/dev/null <<'SQL' || exit 1
CREATE ROLE halvetra LOGIN PASSWORD :'password';
CREATE DATABASE halvetra OWNER halvetra;
SQL
  echo "PGHOST=127.0.0.1; export PGHOST"
  echo "PGPORT=$port; export PGPORT"
  echo "PGUSER=halvetra; export PGUSER"
  echo "PGDATABASE=halvetra; export PGDATABASE"
  echo "FOLDER=$folder"
  ;;
stop)
  folder="${2:?the folder that start printed}"
  as_owner "$bin/pg_ctl" --pgdata="$folder/data" --wait --silent --mode=fast stop || true
  rm -rf "$folder"
  ;;
*)
  echo "usage: $0 start [FOLDER] | stop FOLDER" >&2
  exit 2
  ;;
esac
