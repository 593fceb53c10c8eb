# Sourced by the test scripts that start programs of their own: a work folder, removed at exit after every process
# listed in pids is ended.
work_folder() {
  work=$(mktemp -d)
  pids=()
  trap work_cleanup EXIT
}
work_cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
