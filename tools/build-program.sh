#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Tavra developers

# Configures and builds what running Tavra needs, and nothing else: the program and its
# sample data, without the tests (which need packages of their own), in a build
# directory of the caller's choice.
#
#   tools/build-program.sh BUILD_DIR [CMAKE_OPTION...]
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [CMAKE_OPTION...]" >&2; exit 2; }
dir=$1
shift
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRA_TESTS=OFF "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)" --target tavra sample_data
