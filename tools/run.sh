#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Tavra developers

# Builds Tavra and starts it in this terminal on the sample data the build provides.
# Only what running needs is built, in build-run/, a directory of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh build
tools/build-program.sh build-run
exec build-run/tavra "$@"
