#!/bin/sh
# Runs a command with an X display and a session bus of its own: Xvfb chooses a free
# display number itself (-displayfd), so runs in parallel never race for one, and
# the bus (session-bus.conf beside this file) can start no service.
# Usage: with-display.sh COMMAND ARGS...
set -eu
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb writes the display number into the pipe once it accepts clients; when it
# fails instead, the pipe closes without one.
mkfifo "$dir/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x800x24 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
display=
read -r display <"$dir/display" || true
case $display in
  '' | *[!0-9]*)
    echo "Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
    ;;
esac
DISPLAY=:$display NO_AT_BRIDGE=1 dbus-run-session --config-file="$here/session-bus.conf" -- "$@"
