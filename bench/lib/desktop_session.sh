# Shared by the whole-program benchmarks that compare the application with a bare
# WebKitGTK window on the board page: one display, one private session bus, a fresh
# home and the development board service. Source it after setting `root` and `runs`.
#
# enter_desktop_session LIMIT_S SCRIPT ARGS...: builds the programs and runs the script
#   again inside Xvfb and a private bus (once; the inner run sees BENCH_DESKTOP=1).
# start_board_service: sets `board` (its address), `service_log` (one JSON line per
#   request) and `work` (a temporary folder, removed on exit).
# tree_pids PID: prints PID and every process descended from it.
# summary LABEL FILE UNIT: prints the figures of FILE (one per line), their median and
#   min-max.
# median FILE: the median of the figures in FILE.
# compare TITLE NAME_A FILE_A NAME_B FILE_B: prints the figures of both files, their
#   medians and the ratio of A's median over B's.
# run_until_loaded PREFIX PROGRAM ARGS...: runs the program (its standard error in
#   $work/run.log) until it writes "load-finished <unix epoch ms> <uri>" for an address
#   beginning with PREFIX, within load_limit_s seconds, then stops it; `started` holds
#   the clock just before its exec.
# loaded_after PREFIX: the milliseconds from `started` to the first such line of the
#   last run for PREFIX.

# BENCH_APP names another build of the application (its helper beside it), e.g. one
# of an earlier commit for a before-and-after figure.
app=${BENCH_APP:-$root/build/default/src/main/tessvane-desktop}
bare=$root/build/default/bench/bench_bare_webview

enter_desktop_session() {
  limit=$1
  shift
  if [ "${BENCH_DESKTOP:-}" = 1 ]; then return 0; fi
  for tool in xvfb-run dbus-run-session node; do
    command -v "$tool" >/dev/null || { echo "cannot run: $tool is missing (scripts/setup)" >&2; exit 2; }
  done
  (cd "$root" && cmake --preset default >/dev/null &&
    cmake --build build/default --target tessvane-desktop tessvane-tray-helper bench_bare_webview >/dev/null) ||
    { echo "cannot run: the build failed" >&2; exit 2; }
  BENCH_DESKTOP=1 NO_AT_BRIDGE=1 exec timeout "$limit" xvfb-run -a dbus-run-session -- "$@"
}

work=$(mktemp -d)
service_pid=
run_pid=

stop_run() {
  if [ -n "$run_pid" ]; then
    for pid in $(tree_pids "$run_pid"); do kill "$pid" 2>/dev/null || true; done
    wait "$run_pid" 2>/dev/null || true
  fi
  run_pid=
}

cleanup() {
  stop_run
  if [ -n "$service_pid" ]; then kill "$service_pid" 2>/dev/null || true; wait "$service_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Both sides get the same fresh home, so neither finds the user's caches or settings.
mkdir -p "$work/home"
export HOME="$work/home"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME

start_board_service() {
  service_log=$work/service-requests.jsonl
  node "$root/tests/fixtures/board-service/server.mjs" --port-file "$work/port" --token bench \
    --log "$service_log" >"$work/service.out" 2>&1 &
  service_pid=$!
  tries=150
  while [ ! -s "$work/port" ]; do
    if [ "$tries" -eq 0 ] || ! kill -0 "$service_pid" 2>/dev/null; then
      echo "cannot run: the board service did not start" >&2
      sed 's/^/  | /' "$work/service.out" >&2
      exit 2
    fi
    sleep 0.1
    tries=$((tries - 1))
  done
  board=http://127.0.0.1:$(cat "$work/port")
}

tree_pids() {
  ps -e -o pid= -o ppid= | awk -v top="$1" '
    { parent[$1] = $2 }
    END {
      keep[top] = 1; print top
      do { grown = 0
        for (p in parent) if (!(p in keep) && (parent[p] in keep)) { keep[p] = 1; print p; grown = 1 }
      } while (grown)
    }'
}

median() {
  sort -n "$1" | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

summary() {
  sort -n "$2" | awk -v label="$1" -v unit="$3" -v all="$(tr '\n' ' ' <"$2")" '
    { v[NR] = $1 }
    END {
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "  %-28s median %.1f %s (min-max %.1f-%.1f; runs: %s)\n", label, m, unit, v[1], v[NR], all
    }'
}

run_until_loaded() {
  prefix=$1
  shift
  log=$work/run.log
  : >"$log"
  rm -f "$work/start"
  sh -c 'date +%s%3N >"$0"; exec "$@"' "$work/start" "$@" >/dev/null 2>"$log" &
  run_pid=$!
  tries=$((load_limit_s * 50))
  while [ "$tries" -gt 0 ] && ! grep -q "^load-finished [0-9]* $prefix" "$log"; do
    sleep 0.02
    tries=$((tries - 1))
  done
  stop_run
  started=$(cat "$work/start")
  if [ "$tries" -eq 0 ]; then
    echo "no load of $prefix within ${load_limit_s}s: $*" >&2
    sed 's/^/  | /' "$log" >&2
    return 1
  fi
}

loaded_after() {
  echo $(($(grep -m1 "^load-finished [0-9]* $1" "$work/run.log" | cut -d' ' -f2) - started))
}

compare() {
  a_median=$(median "$3")
  b_median=$(median "$5")
  echo "$1"
  printf '  %-22s %s(median %s)\n' "$2 ms:" "$(tr '\n' ' ' <"$3")" "$a_median"
  printf '  %-22s %s(median %s)\n' "$4 ms:" "$(tr '\n' ' ' <"$5")" "$b_median"
  awk -v a="$a_median" -v b="$b_median" 'BEGIN { printf "  ratio: %.3f\n", a / b }'
}
