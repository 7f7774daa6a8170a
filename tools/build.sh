#!/usr/bin/env bash
# Configures and builds into ./build (or $ZORV_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${ZORV_BUILD_DIR:-build}"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
