#!/usr/bin/env bash
# Pictures of the certificate editor "Выдача справки" (every page of a
# certificate with a previous address and other certificates on its address,
# a new certificate, an issued one as an operator sees it) on the demo
# databases under a virtual X server.
#
# Usage: scripts/editor-screenshots.sh [OUT_DIR]
#   OUT_DIR  where the PNG files go (default: BUILD/editor-screenshots)
#
# Builds what it needs, starts a private PostgreSQL cluster in a temporary
# folder with the demo registry and a small demo desk, and removes it all
# again. Environment: ZEL_BUILD_DIR (default build), ZEL_PGPORT (default
# 55499), ZEL_CERT_DEMO_PASSWORD (the demo users' password, default Demo-2024).
. "$(dirname "$0")/screenshots-common.sh" editor 55499 "$@"

cmake --build "$build" --target editor_screenshots ZelLib ZelForm3 zelreg certdesk_report_templates -- -j2

start_demo_cluster libZelLib.so libZelForm3.so
"$root/scripts/cert-db.sh" --dir "$work/pg" create spr_demo --registry zel_demo --demo --scale 0.1
q() { psql -h "$ZEL_PGHOST" -p "$ZEL_PGPORT" -X -At -d spr_demo -c "$1"; }
# a certificate not issued with a previous address, a district and other certificates on its address
key=$(q "SELECT min(a_id) FROM spr.spravka s WHERE NOT a_finished AND a_prevadr <> '' AND a_raifact <> ''
           AND EXISTS (SELECT 1 FROM spr.spravka o WHERE o.adr_key = s.adr_key AND o.a_id <> s.a_id)")
issued=$(q "SELECT min(a_id) FROM spr.spravka WHERE a_finished")
export ZEL_SHOT_SERVER="(local),$ZEL_PGPORT" ZEL_SHOT_REGISTRY=zel_demo ZEL_SHOT_CERTIFICATES=spr_demo
export ZEL_SHOT_PASSWORD="${ZEL_CERT_DEMO_PASSWORD:-Demo-2024}"

rm -f "$out"/*.png
xvfb-run -a -s "-screen 0 1280x900x24" "$build/bin/editor_screenshots" "$out" "$key" "$issued"
echo "Screenshots in $out"
