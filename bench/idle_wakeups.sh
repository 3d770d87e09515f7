#!/bin/sh
# Idle wake-ups, not a pass/fail test: how often the application's threads wake while
# it sits on the board page with the tray polling, over a bare WebKitGTK window
# (bench_bare_webview --stay) idle on the same page. A wake-up is a thread of the
# program's process tree (main process, web and network processes, the tray helper)
# going to sleep and being woken again: the sched_switch events that leave a thread
# asleep, recorded by perf over a window that starts once the page has settled, in
# all and per process.
# The two sides alternate run by run. Usage: bench/idle_wakeups.sh [RUNS] [SETTLE_S]
# [WINDOW_S] (defaults 3, 180 and 180: the web process of either side collects its
# garbage once or twice in the first two and a half minutes, a hundred wake-ups
# each, and is steady after that).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-3}
settle=${2:-180}
window=${3:-180}
for value in "$runs" "$settle" "$window"; do
  case $value in '' | *[!0-9]* | 0) echo "usage: $0 [RUNS] [SETTLE_S] [WINDOW_S]" >&2; exit 2 ;; esac
done
. "$root/bench/lib/desktop_session.sh"
enter_desktop_session $((runs * 2 * (settle + window + 15) + 120)) "$0" "$@"

command -v perf >/dev/null || { echo "cannot run: perf is missing (scripts/setup)" >&2; exit 2; }
if ! perf record -q -o "$work/probe.data" -e sched:sched_switch -- true >/dev/null 2>&1; then
  echo "cannot run: perf cannot record scheduler events here (kernel.perf_event_paranoid, tracefs)" >&2
  exit 2
fi
start_board_service

# Runs one program under perf for the settle time and the window, and appends its
# wake-ups per minute within the window to the side's files: the total to WORK/SIDE,
# and one line per process name to WORK/SIDE.parts. perf starts the program, so every
# process and thread it starts later is recorded too.
measure() {
  side=$1
  shift
  perf record -q -o "$work/perf.data" -e sched:sched_switch --filter 'prev_state != 0' -- \
    timeout $((settle + window + 2)) "$@" >"$work/run.log" 2>&1 &
  run_pid=$!
  wait "$run_pid" || true
  run_pid=
  # Lines "COMM PID/TID SECONDS:"; a process is named by its main thread, and the
  # timeout wrapper, which only waits, is left out.
  perf script -i "$work/perf.data" -F comm,pid,tid,time 2>/dev/null | awk -v lo="$settle" -v hi="$((settle + window))" \
    -v window="$window" -v total="$work/$side" -v parts="$work/$side.parts" '
    match($0, /[0-9]+\/[0-9]+ +[0-9.]+:/) {
      comm = substr($0, 1, RSTART - 1); sub(/^ +/, "", comm); sub(/ +$/, "", comm)
      split(substr($0, RSTART, RLENGTH), f, /[\/ :]+/)
      if (first == "") first = f[3]
      if (f[1] == f[2]) name[f[1]] = comm
      t = f[3] - first
      if (t > lo && t <= hi) count[f[1]]++
      last = t
    }
    END {
      if (last < hi) exit 1
      for (pid in count) {
        n = name[pid] == "" ? "?" : name[pid]
        if (n == "timeout") continue
        sum += count[pid]; by[n] += count[pid]
      }
      printf "%.1f\n", sum * 60 / window >>total
      for (n in by) printf "%s %.1f\n", n, by[n] * 60 / window >>parts
    }' || {
    echo "cannot run: perf recorded no whole window for: $*" >&2
    sed 's/^/  | /' "$work/run.log" >&2
    exit 2
  }
}

# The median per minute of each process name over the runs (a run without it counts 0).
parts() {
  awk -v runs="$runs" '{ v[$1] = v[$1] " " $2; n[$1]++ }
    END { for (p in v) { m = split(v[p], a, " "); for (i = m + 1; i <= runs; i++) a[i] = 0
            for (i = 1; i <= runs; i++) for (j = i + 1; j <= runs; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
            printf "      %-18s median %.1f /min\n", p, runs % 2 ? a[(runs + 1) / 2] : (a[runs / 2] + a[runs / 2 + 1]) / 2 } }' "$1" | sort
}

tray_polls() { cat "$service_log" 2>/dev/null | grep -c '/api/v1/tray' || true; }

i=1
while [ "$i" -le "$runs" ]; do
  before=$(tray_polls)
  TESSVANE_URL=$board TESSVANE_TOKEN=bench measure app "$app"
  if [ "$(tray_polls)" -le "$before" ]; then
    echo "cannot run: the application's tray never polled the board service" >&2
    exit 2
  fi
  measure bare "$bare" --stay "$board/"
  i=$((i + 1))
done

echo "idle wake-ups per minute, ${window} s window after ${settle} s settling, $runs runs; board at $board"
summary "application (tray polling)" "$work/app" "/min"
parts "$work/app.parts"
summary "bare window" "$work/bare" "/min"
parts "$work/bare.parts"
awk -v a="$(median "$work/app")" -v b="$(median "$work/bare")" \
  'BEGIN { printf "  application over the floor: %+.1f per minute (ratio %.2f)\n", a - b, a / b }'
