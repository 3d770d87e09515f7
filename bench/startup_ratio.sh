#!/bin/sh
# Start-up figures, not a pass/fail test: the application's time from process start to
# a loaded page over a bare WebKitGTK window's (bench_bare_webview) for the same page.
#   figure 1: the embedded splash page (the board address points at a closed port, so
#             the splash page stays); the bare window loads web/index.html from disk.
#   figure 2: the board page, reached through the splash page; the bare window loads
#             the board page directly.
# Both programs write "load-finished <unix epoch ms> <uri>" to standard error (the
# application with TESSVANE_TRACE_LOADS set); the script notes the clock just before
# each exec and takes the difference. Usage: bench/startup_ratio.sh [RUNS] (default 7).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
case $runs in '' | *[!0-9]* | 0) echo "usage: $0 [RUNS]" >&2; exit 2 ;; esac

# Longest wait for one page.
load_limit_s=30
. "$root/bench/lib/desktop_session.sh"
enter_desktop_session $((runs * 4 * (load_limit_s + 5) + 120)) "$0" "$@"
start_board_service

measure() {
  run_until_loaded "$@" && loaded_after "$1"
}

splash=tessvane-app://localhost/index.html
i=1
while [ "$i" -le "$runs" ]; do
  TESSVANE_TRACE_LOADS=1 TESSVANE_URL=http://127.0.0.1:1 measure "$splash" "$app" >>"$work/app-splash"
  measure "file://$root/web/index.html" "$bare" "file://$root/web/index.html" >>"$work/bare-splash"
  TESSVANE_TRACE_LOADS=1 TESSVANE_URL=$board measure "$board" "$app" >>"$work/app-board"
  measure "$board" "$bare" "$board/" >>"$work/bare-board"
  i=$((i + 1))
done

report() {
  compare "$1" application "$work/app-$2" "bare view" "$work/bare-$2"
}

echo "runs: $runs; board: the development board service at $board"
report "figure 1: process start to the splash page loaded ($splash)" splash
report "figure 2: process start to the board page loaded (application through the splash page)" board
