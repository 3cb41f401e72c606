#!/usr/bin/env bash
# The main job: installs what is missing, builds, registers the libraries for
# the current user and starts the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZEL_BUILD_DIR:-$root/build}"

"$root/scripts/build.sh"
"$root/scripts/register.sh"

# Until the programs arrive: the version blocks of the libraries, read through the object layer.
PYTHONPATH="$build/python" /usr/bin/python3 - <<'PY'
import zelcom
for name in ("ZelLib.Version", "ZelForm3.Version"):
    v = zelcom.create(name)
    print(f"{v.FileDescription}: version {v.FileVersion} ({v.FileName})")
PY
