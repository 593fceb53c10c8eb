# Sourced by the scripted tests that run the real program on a display of their own.

# Fails the test when a tool it drives the program with is missing.
xvfbsession_need_tools() {
  local tool
  for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "this test needs $tool"; exit 1; }
  done
}

# A work folder removed at exit, and a private runtime folder in it; sets and exports WORK and XDG_RUNTIME_DIR.
xvfbsession_work_folder() {
  WORK=$(mktemp -d)
  trap 'rm -rf "$WORK"' EXIT
  export WORK XDG_RUNTIME_DIR=$WORK/runtime
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset QT_QPA_PLATFORM
}

# Runs this very script again with its arguments and --inside, on a display of its own, and ends with its status.
xvfbsession_run_inside() {
  local status=0
  xvfb-run -a -s '-screen 0 1024x768x24' bash "$0" "$@" --inside || status=$?
  exit "$status"
}
