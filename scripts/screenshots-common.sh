# Sourced first by every scripts/*-screenshots.sh: where the project, the
# build and the pictures are, and the throw-away demo cluster
# (demo-cluster.sh) at hand.
#
# Usage: . "$(dirname "$0")/screenshots-common.sh" NAME [PORT] [OUT_DIR]
#   sets root, build (ZEL_BUILD_DIR, default build/) and out (OUT_DIR,
#   default BUILD/NAME-screenshots); with PORT, ZEL_PGPORT is exported
#   (default PORT) and the cluster listens on its socket only.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZEL_BUILD_DIR:-$root/build}"
out="$(realpath -m "${3:-$build/$1-screenshots}")"
if [ -n "${2:-}" ]; then
  export ZEL_PGPORT="${ZEL_PGPORT:-$2}"
  export ZEL_PGLISTEN=""  # the socket only
fi
. "$root/scripts/demo-cluster.sh"
