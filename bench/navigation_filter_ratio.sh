#!/bin/sh
# What the navigation filter costs, not a pass/fail test: the application with its
# filter over the same build without it, run after run in turn. "Without" is a run
# whose filter store cannot be made (a file stands where its folder goes): the window
# then decides at the answer, as the fail-safe path does. Both use the same cache
# folder otherwise, so WebKit's own disk cache works alike.
#   figure 1: process start to the embedded splash page loaded (the board address
#             points at a closed port, so the splash page stays).
#   figure 2: process start to the board page loaded, through the splash page.
#   figure 3: fifty board page loads in a row (each page replaces itself by the next
#             once loaded): from the first one loaded to the last.
# Usage: bench/navigation_filter_ratio.sh [RUNS] (default 21: the figures vary by a
# tenth from run to run on a busy machine).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-21}
case $runs in '' | *[!0-9]* | 0) echo "usage: $0 [RUNS]" >&2; exit 2 ;; esac

load_limit_s=30
. "$root/bench/lib/desktop_session.sh"
enter_desktop_session $((runs * 6 * (load_limit_s + 5) + 120)) "$0" "$@"
start_board_service

# Where the application keeps its compiled filters: under its identifier in the
# cache folder.
filter_store=$HOME/.cache/com.brodune.tessvane/navigation-filters
chain=50
splash=tessvane-app://localhost/index.html

# One run of each figure for one variant: "with" or "without".
measure_variant() {
  variant=$1
  # The compiled filter of the runs with it is kept aside meanwhile, as it is kept
  # between a user's runs.
  if [ "$variant" = without ] && [ -d "$filter_store" ]; then mv "$filter_store" "$work/kept-filters"; fi
  if [ "$variant" = without ]; then mkdir -p "$(dirname "$filter_store")" && : >"$filter_store"; fi
  if [ "$variant" = with ] && [ -f "$filter_store" ]; then rm "$filter_store"; fi
  if [ "$variant" = with ] && [ -d "$work/kept-filters" ]; then mv "$work/kept-filters" "$filter_store"; fi
  TESSVANE_TRACE_LOADS=1 TESSVANE_URL=http://127.0.0.1:1 run_until_loaded "$splash" "$app"
  loaded_after "$splash" >>"$work/$variant-splash"
  TESSVANE_TRACE_LOADS=1 TESSVANE_URL=$board run_until_loaded "$board" "$app"
  loaded_after "$board" >>"$work/$variant-board"
  TESSVANE_TRACE_LOADS=1 TESSVANE_URL="$board/boards/alpha/chain?left=$chain" \
    run_until_loaded "$board/boards/alpha/chain?left=0" "$app"
  echo $(($(loaded_after "$board/boards/alpha/chain?left=0") - $(loaded_after "$board/boards/alpha/chain?left=$chain"))) \
    >>"$work/$variant-chain"
  if [ "$variant" = without ] && ! grep -q "navigation filter not in place" "$work/run.log"; then
    echo "the run without the filter had one" >&2
    exit 1
  fi
}

i=1
while [ "$i" -le "$runs" ]; do
  # Each goes first in every other round.
  if [ $((i % 2)) = 1 ]; then measure_variant with; measure_variant without
  else measure_variant without; measure_variant with; fi
  i=$((i + 1))
done

report() {
  compare "$1" "with the filter" "$work/with-$2" "without the filter" "$work/without-$2"
}

echo "runs: $runs; board: the development board service at $board"
report "figure 1: process start to the splash page loaded ($splash)" splash
report "figure 2: process start to the board page loaded (through the splash page)" board
report "figure 3: $chain board page loads in a row, first loaded to last loaded" chain
