#!/usr/bin/env bash
# Builds Tavra and starts it in this terminal on the sample data the build provides.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target tavra sample_data
exec build/tavra "$@"
