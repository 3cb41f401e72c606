#!/usr/bin/env bash
# Pictures of the certificate desk's windows (login dialog, the register of an
# administrator with its filter row and of a consultant, the settings, the
# about box, the object picker, the books and users from the menus) on the
# demo databases under a virtual X server.
#
# Usage: scripts/certdesk-screenshots.sh [OUT_DIR]
#   OUT_DIR  where the PNG files go (default: BUILD/certdesk-screenshots)
#
# Builds what it needs, starts a private PostgreSQL cluster in a temporary
# folder with the demo registry and the demo desk, registers the libraries in
# a registration file of its own, keeps the program's settings in the
# temporary folder, and removes it all again. Environment: ZEL_BUILD_DIR
# (default build), ZEL_PGPORT (default 55498), ZEL_CERT_DEMO_PASSWORD (the
# demo users' password, default Demo-2024).
. "$(dirname "$0")/screenshots-common.sh" certdesk 55498 "$@"

cmake --build "$build" --target certdesk_screenshots ZelLib ZelForm3 zelreg -- -j2

start_demo_cluster libZelLib.so libZelForm3.so
"$root/scripts/cert-db.sh" --dir "$work/pg" create spr_demo --registry zel_demo --demo
export ZEL_SHOT_SERVER="(local),$ZEL_PGPORT" ZEL_SHOT_REGISTRY=zel_demo ZEL_SHOT_CERTIFICATES=spr_demo
export ZEL_SHOT_PASSWORD="${ZEL_CERT_DEMO_PASSWORD:-Demo-2024}"

rm -f "$out"/*.png
xvfb-run -a -s "-screen 0 1280x900x24" "$build/bin/certdesk_screenshots" "$out"
echo "Screenshots in $out"
