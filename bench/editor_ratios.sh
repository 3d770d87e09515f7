#!/bin/sh
# Builds the editor benchmarks and prints each command body's cost over the work it
# cannot avoid (git's own run, reading the file). Figures, not a pass/fail test.
# Extra arguments go to the benchmark program (e.g. --benchmark_repetitions=3).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset default >/dev/null
cmake --build --preset default --target bench_editor >/dev/null
TESSVANE_BENCH_DIR=${TESSVANE_BENCH_DIR:-$root/build/default/bench/editor-data} \
  exec "$root/build/default/bench/bench_editor" "$@"
