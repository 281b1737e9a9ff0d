#!/bin/sh
# A PostgreSQL server of its own for the tests and the benchmarks, in a directory of its own.
#   tools/pg-server.sh start DIR [PORT]   a fresh server: data in DIR/data, its socket in DIR;
#                                         with PORT it also listens on 127.0.0.1:PORT
#   tools/pg-server.sh stop DIR           stops it at once and removes DIR
#   tools/pg-server.sh restart DIR        restarts it (every connection to it is cut)
#   tools/pg-server.sh freeze DIR         stops its processes where they are (SIGSTOP), as a hung
#                                         machine or a dead network would
#   tools/pg-server.sh thaw DIR           lets them go on (SIGCONT)
# Clients connect as the user postgres with no password: postgresql:///DB?host=DIR&user=postgres.
# The server refuses to run as root, so as root it runs as the user postgres.
set -eu
cmd=$1
dir=$2
port=${3:-}
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
as_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
case "$cmd" in
  start)
    rm -rf "$dir"
    mkdir -p "$(dirname "$dir")"
    # Made here and now: a directory someone else left (or planted) under that name is not used.
    mkdir -m 0700 "$dir"
    if [ "$(id -u)" = 0 ]; then
      chown postgres "$dir"
      # The server runs as postgres: every folder above DIR must let that account through, which a
      # folder in root's home or from mktemp -d does not.
      if ! runuser -u postgres -- test -w "$dir"; then
        echo "pg-server: the account postgres cannot reach $dir; give a directory it can enter (under /tmp)" >&2
        rm -rf "$dir"
        exit 1
      fi
    fi
    if ! as_owner "$bin/initdb" -D "$dir/data" -A trust -U postgres -E UTF8 --no-locale >"$dir/initdb.log" 2>&1; then
      cat "$dir/initdb.log" >&2
      exit 1
    fi
    if [ -n "$port" ]; then
      listen="-c listen_addresses=127.0.0.1 -p $port"
    else
      # Without a port the tests' servers only take local connections through their socket; the
      # number only names the socket file.
      listen="-c listen_addresses="
      fsync="-c fsync=off"
    fi
    if ! as_owner "$bin/pg_ctl" -D "$dir/data" -o "-k $dir $listen ${fsync:-} -c max_connections=60" \
           -l "$dir/server.log" -w -t 120 start >/dev/null; then
      cat "$dir/server.log" >&2
      exit 1
    fi
    ;;
  stop)
    if [ -d "$dir/data" ]; then as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w -t 60 stop >/dev/null || true; fi
    rm -rf "$dir"
    ;;
  restart)
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -m fast -w -t 120 restart >/dev/null
    ;;
  freeze|thaw)
    signal=STOP
    [ "$cmd" = thaw ] && signal=CONT
    # The server's first process and every process it started.
    main=$(head -n 1 "$dir/data/postmaster.pid")
    kill -s "$signal" "$main" $(ps -o pid= --ppid "$main")
    ;;
  *)
    echo "usage: $0 start|stop|restart|freeze|thaw DIR [PORT]" >&2
    exit 2
    ;;
esac
