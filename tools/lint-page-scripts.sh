#!/usr/bin/env bash
# Lints the page scripts (src/scripts, with the main page script's parts),
# the services' page scripts (src/platform/services) and the extension's
# glue scripts (src/web_extension) and the features' scripts (src/features/*)
# with the settings in src/.eslintrc.json. The test command runs it (ctest
# page-scripts-lint); tools/install-deps.sh installs the linter, Debian's
# eslint package.
#
# Debian's eslint runs from /usr/share/nodejs, which Debian's node searches
# by itself and another node build does not: NODE_PATH names it. Its default
# report format needs a module that no longer loads with require(), so the
# plain "unix" format is used.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v eslint >/dev/null; then
  echo "eslint is not installed: run tools/install-deps.sh" >&2
  exit 1
fi
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
shopt -s nullglob
files=(src/scripts/*.js src/scripts/*/*.js src/platform/services/*.js src/web_extension/*.js src/features/*/*.js)
exec eslint --no-eslintrc -c src/.eslintrc.json --max-warnings 0 --format unix "${files[@]}"
