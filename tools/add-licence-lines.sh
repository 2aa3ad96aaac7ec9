#!/usr/bin/env bash
# Writes the licence lines (SPDX-License-Identifier: MIT and the copyright) at the top of
# every source file that lacks them, in the file's comment syntax; the test
# licence_lines fails while one lacks them. Safe to run again: a file that has them is
# left alone.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -DSOURCE_DIR="$PWD" -DMODE=add -P tools/licence_lines.cmake
