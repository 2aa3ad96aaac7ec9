#!/usr/bin/env bash
# Installs the Debian packages that building and testing Tavra need, when missing.
set -euo pipefail

packages=(cmake make g++ pkg-config libncurses-dev libgtest-dev libgmock-dev googletest
          libbenchmark-dev libvterm-dev faketime console-setup-linux)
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
