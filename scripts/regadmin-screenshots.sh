#!/usr/bin/env bash
# Pictures of the administrator's launcher in its states (short and with its
# groups, Windows identification and a login, connected, flat and 3-D look),
# connected to the demo registry under a virtual X server.
#
# Usage: scripts/regadmin-screenshots.sh [OUT_DIR]
#   OUT_DIR  where the PNG files go (default: BUILD/regadmin-screenshots)
#
# Builds what it needs, starts a private PostgreSQL cluster in a temporary
# folder with the demo municipality, registers the libraries in a
# registration file of its own, keeps the program's settings in the temporary
# folder, and removes it all again. Environment: ZEL_BUILD_DIR (default
# build), ZEL_PGPORT (default 55497).
. "$(dirname "$0")/screenshots-common.sh" regadmin 55497 "$@"

cmake --build "$build" --target regadmin_screenshots ZelLib ZelForm3 zelreg -- -j2

start_demo_cluster libZelLib.so libZelForm3.so
# Windows identification is the OS user.
export ZEL_SHOT_SERVER="(local),$ZEL_PGPORT" ZEL_SHOT_DATABASE=zel_demo

rm -f "$out"/*.png
xvfb-run -a -s "-screen 0 1024x768x24" "$build/bin/regadmin_screenshots" "$out"
echo "Screenshots in $out"
