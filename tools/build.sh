#!/usr/bin/env bash
# Configures and builds into ./build (or $ZORV_BUILD_DIR): every target, or
# only those named in $ZORV_BUILD_TARGETS (separated by spaces).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${ZORV_BUILD_DIR:-build}"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
targets=()
for t in ${ZORV_BUILD_TARGETS:-}; do
  targets+=(--target "$t")
done
cmake --build "$dir" -j"$(nproc)" "${targets[@]}"
