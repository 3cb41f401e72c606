#!/usr/bin/env bash
# Pictures of the maintenance forms: the registry browser (maintaining and
# picking, flat and three-dimensional look, its refusals), the books of
# attributes and organisations with their editors, the warning of rights
# that could not be read, readdressing, reorganisation and moves (a move
# refused for its level, a move in progress and cancelled), the element
# editors of every level with the district chooser, the house-marking tool,
# and the about box, on the demo registry under a virtual X server.
#
# Usage: scripts/forms-screenshots.sh [OUT_DIR]
#   OUT_DIR  where the PNG files go (default: BUILD/forms-screenshots)
#
# Builds what it needs, starts a private PostgreSQL cluster in a temporary
# folder with the demo municipality, registers the libraries in a
# registration file of its own, keeps the settings in the temporary folder,
# and removes it all again. Environment: ZEL_BUILD_DIR (default build),
# ZEL_PGPORT (default 55496), the client login settings of
# scripts/registry-db.sh.
. "$(dirname "$0")/screenshots-common.sh" forms 55496 "$@"

cmake --build "$build" --target zel_forms_screenshots ZelLib ZelForm3 zelreg -- -j2

start_demo_cluster libZelLib.so libZelForm3.so
export ZEL_FORMS_SERVER="(local),$ZEL_PGPORT" ZEL_FORMS_DATABASE=zel_demo
# The move pictured (a street of 400 houses, one call on the server) ends
# before its progress window is due (300 ms): on this throw-away copy every
# element written waits 3 ms, so the window comes up and is pictured.
psql -q -h "$ZEL_PGHOST" -p "$ZEL_PGPORT" -d zel_demo -v ON_ERROR_STOP=1 <<'SQL'
CREATE FUNCTION public.screenshots_slow_write() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN PERFORM pg_sleep(0.003); RETURN NULL; END $$;
CREATE TRIGGER screenshots_slow_write AFTER INSERT ON adr.elem FOR EACH ROW EXECUTE FUNCTION public.screenshots_slow_write();
SQL

rm -f "$out"/*.png
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bin/zel_forms_screenshots" "$out"
echo "Screenshots in $out"
