#!/usr/bin/env bash
# Pictures of the certificate desk's reference books and users, with their
# cards, on the demo databases under a virtual X server.
#
# Usage: scripts/books-screenshots.sh [OUT_DIR]
#   OUT_DIR  where the PNG files go (default: BUILD/books-screenshots)
#
# Builds what it needs, starts a private PostgreSQL cluster in a temporary
# folder with the demo registry and a small demo desk linked to it, and
# removes it all again. Environment: ZEL_BUILD_DIR (default build),
# ZEL_PGPORT (default 55497), the settings of scripts/cert-db.sh.
. "$(dirname "$0")/screenshots-common.sh" books 55497 "$@"

cmake --build "$build" --target certdesk_books_screenshots -- -j2

start_demo_cluster >/dev/null
"$root/scripts/cert-db.sh" --dir "$work/pg" create spr_demo --registry zel_demo --demo --scale 0.02 >/dev/null

export ZEL_BOOKS_CONNECTION="Provider=SQLOLEDB.1;Data Source=(local),$ZEL_PGPORT;Initial Catalog=spr_demo;User ID=${ZEL_CERT_LOGIN:-TVKUser};Password=${ZEL_CERT_PASSWORD:-Tvk5Spr8q}"
export ZEL_BOOKS_LOGIN="${ZEL_CERT_ADMIN_LOGIN:-admin}" ZEL_BOOKS_PASSWORD="${ZEL_CERT_ADMIN_PASSWORD:-Adm1nSpr}"

rm -f "$out"/*.png
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bin/certdesk_books_screenshots" "$out"
echo "Screenshots in $out"
