#!/usr/bin/env bash
# Builds the registry's C formatter (zel_fmt.c) and installs it into the
# server's library folder, where the registry databases created afterwards
# find it (10_core.sql; without it they use the plpgsql formatter).
# Needs the server headers (Debian package postgresql-server-dev-15) and
# write access to the library folder (root). Does nothing, successfully,
# when either is missing; says so on stderr.
#
# Usage: db/registry/ext/install.sh
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PG_CONFIG=${ZEL_PG_CONFIG:-/usr/lib/postgresql/15/bin/pg_config}
if [ ! -x "$PG_CONFIG" ] || [ ! -f "$("$PG_CONFIG" --includedir-server 2>/dev/null)/postgres.h" ]; then
  echo "zel_fmt: no server headers (postgresql-server-dev-15): the databases use the plpgsql formatter" >&2
  exit 0
fi
libdir=$("$PG_CONFIG" --pkglibdir)
if [ ! -w "$libdir" ]; then
  echo "zel_fmt: $libdir is not writable (run as root): the databases use the plpgsql formatter" >&2
  exit 0
fi
build=$(mktemp -d); trap 'rm -rf "$build"' EXIT
cp "$here/zel_fmt.c" "$here/Makefile" "$build/"
if ! make -s -C "$build" PG_CONFIG="$PG_CONFIG" with_llvm=no >"$build/make.log" 2>&1; then
  cat "$build/make.log" >&2
  echo "zel_fmt: build failed" >&2
  exit 1
fi
# Registries may be created while this runs (the test programs make their
# own): the library is replaced by a rename, so a server loading it reads
# either the old file or the new one, never half of one.
if ! cmp -s "$build/zel_fmt.so" "$libdir/zel_fmt.so"; then
  cp "$build/zel_fmt.so" "$libdir/.zel_fmt.so.$$" && chmod 755 "$libdir/.zel_fmt.so.$$" \
    && mv -f "$libdir/.zel_fmt.so.$$" "$libdir/zel_fmt.so" || { rm -f "$libdir/.zel_fmt.so.$$"; exit 1; }
fi
