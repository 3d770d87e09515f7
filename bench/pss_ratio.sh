#!/bin/sh
# Memory, not a pass/fail test: the proportional set size (Pss) of all of the
# application's processes (main process, web and network processes, tray helper)
# with its one window settled on the board page, over a bare WebKitGTK window
# (bench_bare_webview --stay) on the same page. Each process's Pss comes from
# /proc/PID/smaps_rollup; shared pages count in proportion to the processes that map
# them, so that other programs mapping the same libraries lower it, by as much as
# they happen to map at that moment; the script therefore also gives the side's
# resident pages with each physical page counted once (bench/lib/tree_pages.py, page
# frames from /proc/PID/pagemap, which needs root), a figure that other programs do
# not move. The two sides alternate run by run. Usage: bench/pss_ratio.sh [RUNS]
# [SETTLE_S] (defaults 7, 30).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
settle=${2:-30}
for value in "$runs" "$settle"; do
  case $value in '' | *[!0-9]* | 0) echo "usage: $0 [RUNS] [SETTLE_S]" >&2; exit 2 ;; esac
done
. "$root/bench/lib/desktop_session.sh"
enter_desktop_session $((runs * 2 * (settle + 20) + 120)) "$0" "$@"

[ -r /proc/self/pagemap ] && [ "$(id -u)" -eq 0 ] ||
  { echo "cannot run: reading page frames from /proc/PID/pagemap needs root" >&2; exit 2; }
start_board_service

# The Pss of the process tree in MiB, and its processes by name on standard error.
tree_pss() {
  for pid in $(tree_pids "$1"); do
    kib=$(awk '/^Pss:/ { print $2 }' "/proc/$pid/smaps_rollup" 2>/dev/null || true)
    [ -n "$kib" ] && echo "$kib $(cat "/proc/$pid/comm" 2>/dev/null)"
  done | awk '{ total += $1; names = names sprintf(" %s %.1f", $2, $1 / 1024) }
    END { printf "%.1f\n", total / 1024; print "   " names >"/dev/stderr" }'
}

# Starts one program, lets it settle and appends its tree's Pss to WORK/SIDE and its
# pages counted once to WORK/SIDE.pages.
measure() {
  side=$1
  shift
  "$@" >"$work/run.log" 2>&1 &
  run_pid=$!
  sleep "$settle"
  if ! kill -0 "$run_pid" 2>/dev/null; then
    echo "cannot run: the program ended early: $*" >&2
    sed 's/^/  | /' "$work/run.log" >&2
    exit 2
  fi
  tree_pss "$run_pid" 2>>"$work/processes" >>"$work/$side"
  /usr/bin/python3 "$root/bench/lib/tree_pages.py" $(tree_pids "$run_pid") >>"$work/$side.pages"
  stop_run
}

i=1
while [ "$i" -le "$runs" ]; do
  echo "application:" >>"$work/processes"
  TESSVANE_URL=$board TESSVANE_TOKEN=bench measure app "$app"
  echo "bare window:" >>"$work/processes"
  measure bare "$bare" --stay "$board/"
  i=$((i + 1))
done

echo "memory of all processes, MiB, ${settle} s after start, $runs runs; board at $board"
echo "Pss (sum over the processes):"
summary "application" "$work/app" "MiB"
summary "bare window" "$work/bare" "MiB"
awk -v a="$(median "$work/app")" -v b="$(median "$work/bare")" 'BEGIN { printf "  ratio of medians: %.3f\n", a / b }'
echo "resident pages, each counted once:"
summary "application" "$work/app.pages" "MiB"
summary "bare window" "$work/bare.pages" "MiB"
awk -v a="$(median "$work/app.pages")" -v b="$(median "$work/bare.pages")" 'BEGIN { printf "  ratio of medians: %.3f\n", a / b }'
echo "Pss of each process, run by run (MiB):"
cat "$work/processes"
