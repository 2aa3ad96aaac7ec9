#!/usr/bin/env bash
# Builds Tavra and runs every test: unit tests on the virtual platform, end-to-end tests
# of the real binary in a pseudo-terminal, and (where clang is present) the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRA_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

# The optimised build with warnings as errors as well, and its unit tests: a fault that
# shows only when optimised shows there. The end-to-end tests above ran the program.
cmake -S . -B build-test-release -DCMAKE_BUILD_TYPE=Release -DTAVRA_WERROR=ON >/dev/null
cmake --build build-test-release -j"$jobs"
build-test-release/tavra_tests --gtest_brief=1

if command -v clang++ >/dev/null 2>&1; then
  cmake -S . -B build-fuzz -DTAVRA_FUZZ=ON -DTAVRA_WERROR=ON -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  cmake --build build-fuzz -j"$jobs"
  (cd build-fuzz && ctest --output-on-failure -j"$jobs")
else
  echo "clang++ not found: fuzz targets skipped"
fi
