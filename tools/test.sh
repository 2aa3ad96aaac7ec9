#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Tavra developers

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

# The run command's build as on a machine with only the build packages: the test
# packages are hidden from CMake, so a configure that asks for them fails here.
hidden=$(mktemp -d)
trap 'rm -rf "$hidden"' EXIT
IFS=: read -ra pc_dirs <<<"${PKG_CONFIG_PATH:+$PKG_CONFIG_PATH:}$(pkg-config --variable pc_path pkg-config)"
for pc_dir in "${pc_dirs[@]}"; do
  for pc in "$pc_dir"/*.pc; do
    [ -e "$pc" ] || continue
    case "$(basename "$pc")" in
      gtest*|gmock*|benchmark*|vterm*) ;;
      *) [ -e "$hidden/$(basename "$pc")" ] || ln -s "$pc" "$hidden/" ;;
    esac
  done
done
PKG_CONFIG_PATH="" PKG_CONFIG_LIBDIR="$hidden" tools/build-program.sh build-bare -DTAVRA_WERROR=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=TRUE -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=TRUE

if command -v clang++ >/dev/null 2>&1; then
  cmake -S . -B build-fuzz -DTAVRA_FUZZ=ON -DTAVRA_WERROR=ON -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  cmake --build build-fuzz -j"$jobs"
  (cd build-fuzz && ctest --output-on-failure -j"$jobs")
else
  echo "clang++ not found: fuzz targets skipped"
fi
