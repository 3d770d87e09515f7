#!/bin/sh
# repo_files over git ls-files, not a pass/fail test: builds (once, kept under
# TESSVANE_BENCH_DIR, default build/default/bench/repo-files-data) a checked-out
# repository of 100,000 committed files in 500 folders and one untracked file, then
# runs bench_repo_files, which alternates the command's body and git run by run.
# Usage: bench/repo_files_ratio.sh [RUNS] (default 21).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-21}
case $runs in '' | *[!0-9]* | 0) echo "usage: $0 [RUNS]" >&2; exit 2 ;; esac
committed=100000

cd "$root"
(cmake --preset default >/dev/null && cmake --build build/default --target bench_repo_files >/dev/null) ||
  { echo "cannot run: the build failed" >&2; exit 2; }

data=${TESSVANE_BENCH_DIR:-$root/build/default/bench/repo-files-data}
repo=$data/repository
if [ ! -f "$repo/.git/bench-ready" ]; then
  rm -rf "$repo"
  mkdir -p "$repo"
  git -C "$repo" -c init.defaultBranch=main init -q
  # fast-import writes one blob and a commit naming it 100,000 times: seconds, not minutes.
  awk -v n="$committed" 'BEGIN {
    printf "blob\nmark :1\ndata 2\na\n"
    printf "commit refs/heads/main\ncommitter Bench <bench@example.invalid> 1700000000 +0000\ndata 6\nfiles\n"
    for (i = 0; i < n; i++) printf "M 100644 :1 folder%03d/file %05d.txt\n", i % 500, i
  }' | git -C "$repo" fast-import --quiet
  git -C "$repo" checkout -q -f main
  printf 'untracked\n' >"$repo/untracked.txt"
  : >"$repo/.git/bench-ready"
fi

exec "$root/build/default/bench/bench_repo_files" "$repo" "$runs" $((committed + 1))
