#!/usr/bin/env bash
# Pictures of the certificate desk's printouts and report windows on the
# demo databases under a virtual X server: every preview as PDF and PNG,
# the windows as PNG, the filled workbooks as .xlsx and as PNG (converted
# with LibreOffice when it is installed).
#
# Usage: scripts/certdesk-reports-screenshots.sh [OUT_DIR]
#   OUT_DIR  where the files go (default: BUILD/certdesk-reports-screenshots)
#
# Like scripts/certdesk-screenshots.sh: a private throw-away cluster with the
# demo registry and the demo desk; the pictures are taken as the desk's
# first administrator ("admin"). Environment: ZEL_BUILD_DIR (default build),
# ZEL_PGPORT (default 55497), ZEL_CERT_ADMIN_PASSWORD (default Adm1nSpr, as
# scripts/cert-db.sh makes it).
. "$(dirname "$0")/screenshots-common.sh" certdesk-reports 55497 "$@"

cmake --build "$build" --target certdesk_reports_screenshots ZelLib ZelForm3 zelreg -- -j2

start_demo_cluster libZelLib.so libZelForm3.so
"$root/scripts/cert-db.sh" --dir "$work/pg" create spr_demo --registry zel_demo --demo
export HOME="$work"
export ZEL_SHOT_SERVER="(local),$ZEL_PGPORT" ZEL_SHOT_REGISTRY=zel_demo ZEL_SHOT_CERTIFICATES=spr_demo
export ZEL_SHOT_PASSWORD="${ZEL_CERT_ADMIN_PASSWORD:-Adm1nSpr}"
# the street with the most houses
ZEL_SHOT_STREET=$(psql -X -At -h "$work/pg/socket" -p "$ZEL_PGPORT" -d zel_demo -c \
  "SELECT adr.full_adrid(codeup) FROM adr.elem WHERE id_level = 80 GROUP BY codeup ORDER BY count(*) DESC, codeup LIMIT 1")
export ZEL_SHOT_STREET

rm -rf "$out"
mkdir -p "$out"
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bin/certdesk_reports_screenshots" "$out"
for pdf in "$out"/*.pdf; do
  pdftoppm -r 70 -png -f 1 -l 2 "$pdf" "${pdf%.pdf}"
done
if command -v soffice >/dev/null; then
  for book in "$out"/*.xlsx; do
    soffice --headless --convert-to pdf --outdir "$out" "$book" >/dev/null 2>&1 || continue
    pdftoppm -r 70 -png -f 1 -l 1 "${book%.xlsx}.pdf" "${book%.xlsx}"
  done
fi
echo "Pictures in $out"
