#!/usr/bin/env bash
# Pictures of the report preview and designer with the certificate desk's
# templates and their sample data, under a virtual X server; and every
# template rendered to PDF and PNG with report_tool and pdftoppm.
#
# Usage: scripts/report-screenshots.sh [OUT_DIR]
#   OUT_DIR  where the files go (default: BUILD/report-screenshots)
. "$(dirname "$0")/screenshots-common.sh" report "" "$@"
reports="$root/certdesk/reports"

cmake --build "$build" --target report_screenshots report_tool -- -j2
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.pdf
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bin/report_screenshots" "$reports" "$out"
for template in "$reports"/*.frf; do
  name="$(basename "$template" .frf)"
  QT_QPA_PLATFORM=offscreen "$build/bin/report_tool" "$template" --data "$reports/samples/$name.json" -o "$out/$name.pdf"
  pdftoppm -r 100 -png "$out/$name.pdf" "$out/$name"
done
echo "Pictures in $out"
