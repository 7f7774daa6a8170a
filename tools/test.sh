#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit, page-script
# and end-to-end) through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
cd "${ZORV_BUILD_DIR:-build}"
ctest --output-on-failure -j"$(( $(nproc) > 4 ? 4 : $(nproc) ))" --timeout 300
