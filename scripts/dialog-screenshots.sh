#!/usr/bin/env bash
# Pictures of the address dialog, each element picker, the successor chooser
# and the history view, and of libprobe with the dialog opened from it, on the
# demo registry under a virtual X server (with a window manager when openbox
# is installed).
#
# Usage: scripts/dialog-screenshots.sh [OUT_DIR]
#   OUT_DIR  where the PNG files go (default: BUILD/dialog-screenshots)
#
# Builds what it needs, starts a private PostgreSQL cluster in a temporary
# folder with the demo municipality, registers ZelLib in a registration file
# of its own, runs the pictures program under xvfb-run and removes the
# cluster again. Environment: ZEL_BUILD_DIR (default build), ZEL_PGPORT
# (default 55498), the client login settings of scripts/registry-db.sh.
. "$(dirname "$0")/screenshots-common.sh" dialog 55498 "$@"

cmake --build "$build" --target zel_dialog_screenshots libprobe_screenshots ZelLib zelreg -- -j2

start_demo_cluster libZelLib.so

login="${ZEL_CLIENT_LOGIN:-zelClient}"
password="${ZEL_CLIENT_PASSWORD:-Wq4tNo8Ld}"
# Handed over in the environment, so that the password is not on a command line.
export ZEL_DIALOG_CONNECT="Provider=SQLOLEDB.1;Data Source=\"$work/pg/socket\";Port=$ZEL_PGPORT;Initial Catalog=zel_demo;User ID=$login;Password=\"$password\""

rm -f "$out"/*.png
# The programs run under the window manager when there is one.
printf '%s\n' '#!/usr/bin/env bash' 'if command -v openbox >/dev/null; then openbox & sleep 1; fi' '"$@"' >"$work/session"
chmod +x "$work/session"
xvfb-run -a -s "-screen 0 1280x1024x24" "$work/session" "$build/bin/zel_dialog_screenshots" "$out"
xvfb-run -a -s "-screen 0 1280x1024x24" "$work/session" "$build/bin/libprobe_screenshots" "$out"
echo "Screenshots in $out"
