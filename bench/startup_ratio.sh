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

# Longest wait for one page, and for the board service to come up.
load_limit_s=30
service_limit_s=15

if [ "${TESSVANE_BENCH_SESSION:-}" != 1 ]; then
  cd "$root"
  cmake --preset default >/dev/null
  cmake --build build/default --target tessvane-desktop bench_bare_webview >/dev/null
  # One display and one private session bus for every run.
  TESSVANE_BENCH_SESSION=1 NO_AT_BRIDGE=1 exec timeout $((runs * 4 * (load_limit_s + 5) + 120)) \
    xvfb-run -a dbus-run-session -- "$0" "$runs"
fi

app=$root/build/default/src/main/tessvane-desktop
bare=$root/build/default/bench/bench_bare_webview
work=$(mktemp -d)
service_pid=
run_pid=

cleanup() {
  if [ -n "$run_pid" ]; then kill "$run_pid" 2>/dev/null || true; wait "$run_pid" 2>/dev/null || true; fi
  if [ -n "$service_pid" ]; then kill "$service_pid" 2>/dev/null || true; wait "$service_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Both programs get the same fresh home, so neither finds the user's caches or settings.
mkdir -p "$work/home"
export HOME="$work/home"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME

# Prints the port once the service has written it to the file; fails after the limit.
wait_for_port() {
  tries=$((service_limit_s * 10))
  while [ "$tries" -gt 0 ]; do
    if [ -s "$1" ]; then
      port=$(grep -o -m1 '[0-9][0-9]*' "$1" || true)
      if [ -n "$port" ]; then echo "$port"; return 0; fi
    fi
    if ! kill -0 "$service_pid" 2>/dev/null; then break; fi
    sleep 0.1
    tries=$((tries - 1))
  done
  echo "the board service did not start" >&2
  return 1
}

# The development board service when it is there; else a static stand-in with a board
# page and the health probe.
if [ -f "$root/tests/fixtures/board-service/server.mjs" ] && command -v node >/dev/null; then
  service_kind="board service (tests/fixtures/board-service)"
  node "$root/tests/fixtures/board-service/server.mjs" --port-file "$work/port" --token bench \
    >"$work/service.log" 2>&1 &
  service_pid=$!
  port=$(wait_for_port "$work/port")
else
  service_kind="static stand-in (python3 http.server)"
  mkdir -p "$work/site"
  printf '<!doctype html><title>Board</title><h1>Board</h1>\n' >"$work/site/index.html"
  printf 'ok\n' >"$work/site/healthz"
  python3 -u -m http.server --bind 127.0.0.1 --directory "$work/site" 0 >"$work/service.log" 2>&1 &
  service_pid=$!
  port=$(wait_for_port "$work/service.log")
fi
board=http://127.0.0.1:$port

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
  kill "$run_pid" 2>/dev/null || true
  wait "$run_pid" 2>/dev/null || true
  run_pid=
  if [ -z "$finished" ]; then
    echo "no load of $prefix within ${load_limit_s}s: $*" >&2
    sed 's/^/  | /' "$log" >&2
    return 1
  fi
  echo $((finished - $(cat "$work/start")))
}

median() {
  sort -n "$1" | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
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
  app_median=$(median "$work/app-$2")
  bare_median=$(median "$work/bare-$2")
  echo "$1"
  echo "  application ms: $(tr '\n' ' ' <"$work/app-$2")(median $app_median)"
  echo "  bare view ms:   $(tr '\n' ' ' <"$work/bare-$2")(median $bare_median)"
  awk -v a="$app_median" -v b="$bare_median" 'BEGIN { printf "  ratio: %.2f\n", a / b }'
}

echo "runs: $runs; board: $service_kind at $board"
report "figure 1: process start to the splash page loaded ($splash)" splash
report "figure 2: process start to the board page loaded (application through the splash page)" board
