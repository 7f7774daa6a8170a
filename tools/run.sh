#!/usr/bin/env bash
# Installs what is missing, builds what the program needs to run (the
# program and its web-process extension; tools/test.sh builds the rest), and
# starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
ZORV_BUILD_TARGETS="zorv-quarn zorv-web-extension" bash tools/build.sh
exec "${ZORV_BUILD_DIR:-build}/zorv-quarn"
