#!/bin/sh
# Start-up figures, not a pass/fail test: the application's time from process start to
# a loaded page over a bare WebKitGTK window's (bench_bare_webview) for the same page.
# The bare window injects the application's two script sets into its pages as the
# application does (the bridge, answering the splash page's `target` call, and the
# unload watch), so that its pages do the same work.
#   figure 1: the embedded splash page (the board address points at a closed port, so
#             the splash page stays); the bare window loads web/index.html from disk.
#   figure 2: the board page, reached through the splash page; the bare window loads
#             the board page directly.
#   figure 3: what the script sets cost: the bare window on the splash page without
#             them and with each alone, over the bare window with both (figure 1).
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
enter_desktop_session $((runs * 7 * (load_limit_s + 5) + 120)) "$0" "$@"
start_board_service

measure() {
  run_until_loaded "$@" && loaded_after "$1"
}

splash=tessvane-app://localhost/index.html
page=file://$root/web/index.html
closed=http://127.0.0.1:1
answer="{\"base\":\"$closed\",\"target\":\"$closed\"}"
i=1
while [ "$i" -le "$runs" ]; do
  TESSVANE_TRACE_LOADS=1 TESSVANE_URL=$closed measure "$splash" "$app" >>"$work/app-splash"
  measure "$page" "$bare" --bridge "$answer" --watch "$page" >>"$work/bare-splash"
  TESSVANE_TRACE_LOADS=1 TESSVANE_URL=$board measure "$board" "$app" >>"$work/app-board"
  measure "$board" "$bare" --bridge "$answer" --watch "$board/" >>"$work/bare-board"
  measure "$page" "$bare" "$page" >>"$work/bare-none"
  measure "$page" "$bare" --bridge "$answer" "$page" >>"$work/bare-bridge"
  measure "$page" "$bare" --watch "$page" >>"$work/bare-watch"
  i=$((i + 1))
done

report() {
  compare "$1" application "$work/app-$2" "bare view" "$work/bare-$2"
}

echo "runs: $runs; board: the development board service at $board"
report "figure 1: process start to the splash page loaded ($splash)" splash
report "figure 2: process start to the board page loaded (application through the splash page)" board
echo "figure 3: the bare window on the splash page by the scripts it injects"
both=$(median "$work/bare-splash")
for set in none bridge watch; do
  awk -v set="$set" -v m="$(median "$work/bare-$set")" -v both="$both" -v all="$(tr '\n' ' ' <"$work/bare-$set")" \
    'BEGIN { printf "  %-7s ms: %s(median %s; both sets %+.0f ms)\n", set, all, m, both - m }'
done
