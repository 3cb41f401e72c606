#!/usr/bin/env bash
# Fails when a file outside a folder includes one of the folder's private
# headers. Usage: check-private-headers.sh FOLDER HEADER... (paths from the
# project root, e.g. platform/db platform/db/pg_result.h). Registered as a test
# by zel_private_headers() in cmake/testing.cmake. One pass over the sources
# for all the headers given.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
folder="$1"
shift
patterns=()
for header in "$@"; do
  patterns+=(-e "#include \"$header\"")
done
status=0
while IFS= read -r hit; do
  file="${hit%%:*}"
  header="${hit#*\"}"
  header="${header%%\"*}"
  case "$file" in
    "$root/$folder"/*) ;;
    *) echo "${file#"$root"/} includes $header, which is private to $folder/"; status=1 ;;
  esac
done < <(grep -rHoF --include='*.h' --include='*.cpp' "${patterns[@]}" "$root" \
           --exclude-dir=build --exclude-dir=.git --exclude-dir=.run || true)
exit $status
