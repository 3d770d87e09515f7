#!/bin/sh
# Start-up figures, not a pass/fail test: the application's time from process start to
# a loaded page over a bare WebKitGTK window's (bench_bare_webview) for the same page.
# The bare window injects the application's two script sets into its pages as the
# application does (the bridge, answering the splash page's `target` call, and the
# navigation watch), so that its pages do the same work.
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

# Runs one program until it writes the load-finished line of an address beginning with
# the given prefix, stops it, and prints the milliseconds from just before its exec.
measure() {
  prefix=$1
  shift
  log=$work/run.log
  : >"$log"
  rm -f "$work/start"
  sh -c 'date +%s%3N >"$0"; exec "$@"' "$work/start" "$@" >/dev/null 2>"$log" &
  run_pid=$!
  tries=$((load_limit_s * 50))
  finished=
  while [ "$tries" -gt 0 ]; do
    finished=$(grep -m1 "^load-finished [0-9]* $prefix" "$log" | cut -d' ' -f2 || true)
    if [ -n "$finished" ]; then break; fi
    sleep 0.02
    tries=$((tries - 1))
  done
  stop_run
  if [ -z "$finished" ]; then
    echo "no load of $prefix within ${load_limit_s}s: $*" >&2
    sed 's/^/  | /' "$log" >&2
    return 1
  fi
  echo $((finished - $(cat "$work/start")))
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
  app_median=$(median "$work/app-$2")
  bare_median=$(median "$work/bare-$2")
  echo "$1"
  echo "  application ms: $(tr '\n' ' ' <"$work/app-$2")(median $app_median)"
  echo "  bare view ms:   $(tr '\n' ' ' <"$work/bare-$2")(median $bare_median)"
  awk -v a="$app_median" -v b="$bare_median" 'BEGIN { printf "  ratio: %.2f\n", a / b }'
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
