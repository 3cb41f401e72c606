#!/usr/bin/env bash
# Fails when a file outside a folder includes one of the folder's private
# headers. Usage: check-private-headers.sh FOLDER HEADER... (paths from the
# project root, e.g. platform/db platform/db/pg_result.h). Registered as a test
# by zel_private_headers() in cmake/testing.cmake.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
folder="$1"
shift
status=0
for header in "$@"; do
  while IFS= read -r file; do
    case "$file" in
      "$root/$folder"/*) ;;
      *) echo "${file#"$root"/} includes $header, which is private to $folder/"; status=1 ;;
    esac
  done < <(grep -rlF --include='*.h' --include='*.cpp' "#include \"$header\"" "$root" --exclude-dir=build --exclude-dir=.git || true)
done
exit $status
