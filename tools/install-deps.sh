#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Tavra developers

# Installs the Debian packages Tavra needs, when missing: `install-deps.sh build` those
# that building and running need, `install-deps.sh test` (the default) those and the
# ones the tests, benchmarks and the manual-page check need as well (locales for the
# locales the tests generate with localedef).
set -euo pipefail

build_packages=(cmake make g++ pkg-config libncurses-dev console-setup-linux gettext libical-dev)
# With the calendar programs that the diary's iCalendar export and import are tested against.
test_packages=(libgtest-dev libgmock-dev googletest libbenchmark-dev libvterm-dev faketime man-db python3 locales ncurses-term brltty
               khal calcurse vdirsyncer radicale)

case "${1:-test}" in
  build) packages=("${build_packages[@]}") ;;
  test) packages=("${build_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [build|test]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
