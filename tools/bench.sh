#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Tavra developers

# Builds Tavra in Release and measures it, printing a table of medians and minima:
# the time to the first complete page in a pseudo-terminal that the benchmark drives
# itself (no terminal emulator), against cat of the same bytes; the bytes, write() and
# read() calls, system calls (with strace -c when it is installed) and CPU time of a day
# step; the peak memory; the index scan and the token reader against a plain array. Then
# the diary of forty years (20 000 lines) through Google Benchmark: opened to its first
# page, a day step on the diary page, F3 over it, a change past its 1000th line saved with
# and without the flushes to the disk, and the bad diaries opened.
#
#   tools/bench.sh [--runs N] [--steps N] [--terms xterm-256color,tmux-256color]
#
# Figures are reported, never checked: the tests hold the counts, not the times.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

jobs=$(nproc)
log=$(mktemp)
if ! { cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release &&
       cmake --build build-release -j"$jobs" --target tavra make_year_data tavra_bench tavra_benchmarks; } >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
rm -f "$log"

# The program with year data of this year and the next next to it, and its diary and data
# directories in a scratch directory, so that the user's own files are never touched.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp build-release/tavra "$work/"
year=$(date +%Y)
for y in "$year" $((year + 1)); do build-release/tools/make_year_data "$y" "$work" >/dev/null; done
export HOME="$work" XDG_DATA_HOME="$work/data" XDG_DATA_DIRS="$work/none"

build-release/tavra_bench "$work/tavra" "$@"
echo
TMPDIR="$work" build-release/tavra_benchmarks --benchmark_filter='FortyYear|dayStep|saveChange|searchWhole|openBad|KamenickyDiary|Utf8Diary' \
  --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
