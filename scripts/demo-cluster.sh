# Sourced by the screenshot scripts (through screenshots-common.sh): a
# throw-away cluster with the demo registry in a private folder, removed
# again when the script ends, and the given class servers registered in a
# registration file of its own. Needs `root` and `build` set by the caller;
# sets `work` (the folder) and exports ZEL_CLASS_REGISTRY, the programs'
# private settings and log folder (XDG_CONFIG_HOME, ZEL_LOG_DIR) and the
# cluster's socket folder (ZEL_PGHOST, "(local)" to the programs). Port:
# ZEL_PGPORT.
#
# Usage: start_demo_cluster LIBRARY...   (file names in $build/bin; none:
#        nothing registered)

stop_demo_cluster() {
  "$root/scripts/pg-cluster.sh" stop "$work/pg" >/dev/null 2>&1 || true
  rm -rf "$work"
}

start_demo_cluster() {
  work="$(mktemp -d)"
  trap stop_demo_cluster EXIT
  chmod 755 "$work"  # the server may run as another user (root starts it as postgres)
  "$root/scripts/pg-cluster.sh" start "$work/pg"
  "$root/scripts/registry-db.sh" --dir "$work/pg" create zel_demo --demo
  export ZEL_CLASS_REGISTRY="$work/classes.reg" XDG_CONFIG_HOME="$work/config" ZEL_LOG_DIR="$work"
  export ZEL_PGHOST="$work/pg/socket"
  local libraries=() library
  for library in "$@"; do libraries+=("$build/bin/$library"); done
  [ ${#libraries[@]} -eq 0 ] || "$build/bin/zelreg" register "${libraries[@]}" >/dev/null
}
