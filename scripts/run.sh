#!/usr/bin/env bash
# The main job: installs what is missing, builds, registers the libraries for
# the current user, starts (or reuses) the local cluster with the demo
# registry and the demo certificate desk, and opens certdesk at its login
# dialog (user kuznecova, an operator; password Demo-2024).
#
# Usage: scripts/run.sh [certdesk|libprobe|regadmin]
#   certdesk  (default) the certificate desk on both demo databases
#   libprobe  the library's test bench, connected to the demo registry
#   regadmin  the administrator's launcher, its server and database fields
#             on that registry ("Подключиться" connects)
#
# Environment: ZEL_RUN_DIR (default .run: the local cluster lives in
# .run/pg), ZEL_PGPORT (default 55432), ZEL_REGISTRY_DB (default VezU_dudovu,
# the registry database), ZEL_CERT_DB (default VezU_spravki, the certificate
# database), ZEL_DEMO_USER (default kuznecova).
set -euo pipefail
program="${1:-certdesk}"
case "$program" in
  certdesk|libprobe|regadmin) ;;
  *) echo "usage: $0 [certdesk|libprobe|regadmin]" >&2; exit 2 ;;
esac
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZEL_BUILD_DIR:-$root/build}"
cluster="${ZEL_RUN_DIR:-$root/.run}/pg"
database="${ZEL_REGISTRY_DB:-VezU_dudovu}"
certificates="${ZEL_CERT_DB:-VezU_spravki}"

"$root/scripts/build.sh"
"$root/scripts/register.sh"

# The programs reach the registry over its Unix socket; no TCP port is opened
# (set ZEL_PGLISTEN=127.0.0.1 before the first run to have one).
export ZEL_PGLISTEN="${ZEL_PGLISTEN-}"
"$root/scripts/pg-cluster.sh" start "$cluster"
eval "$("$root/scripts/pg-cluster.sh" env "$cluster")"
export PGHOST PGPORT
if ! /usr/lib/postgresql/15/bin/psql -X -d postgres -tAc "SELECT 1 FROM pg_database WHERE datname = '$database'" | grep -q 1; then
  echo "Creating the registry database $database with the demo municipality..."
  "$root/scripts/registry-db.sh" create "$database" --demo
fi
echo "Registry database: $database on socket $PGHOST, port $PGPORT (stop it with: scripts/pg-cluster.sh stop $cluster)"
if [ "$program" = certdesk ]; then
  if ! /usr/lib/postgresql/15/bin/psql -X -d postgres -tAc "SELECT 1 FROM pg_database WHERE datname = '$certificates'" | grep -q 1; then
    echo "Creating the certificate database $certificates with the demo desk..."
    "$root/scripts/cert-db.sh" create "$certificates" --registry "$database" --demo
  fi
  echo "Certificate database: $certificates (demo users: see db/certificates/README.md; password Demo-2024)"
fi

# "Data Source=(local)" is this cluster's socket.
export ZEL_PGHOST="$PGHOST" ZEL_PGPORT="$PGPORT"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "$program needs a display. Without one, run it under a virtual display, for example:"
  echo "  xvfb-run -a $0 $*"
  exit 1
fi
if [ "$program" = certdesk ]; then
  # The password is typed in the dialog; it never goes on a command line.
  exec "$build/bin/certdesk" --user "${ZEL_DEMO_USER:-kuznecova}" \
    --server "(local),$PGPORT" --database "$certificates" \
    --registry-server "(local),$PGPORT" --registry-database "$database"
fi
if [ "$program" = regadmin ]; then
  # "(local)" with the cluster's port; Windows identification is the OS user.
  exec "$build/bin/regadmin" --server "(local),$PGPORT" --database "$database"
fi
# The client login's password comes from the settings (default), not the command line.
exec "$build/bin/libprobe" --connect \
  "Provider=SQLOLEDB.1;Persist Security Info=True;User ID=zelClient;Initial Catalog=$database;Data Source=(local)"
