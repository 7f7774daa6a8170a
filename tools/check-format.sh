#!/usr/bin/env bash
# Checks that every C++ file of the tree (src, tests, tools, bench) is
# formatted as .clang-format says; the test command runs it (ctest
# format-check). Prints what clang-format would change and fails when
# anything would. To format the tree: tools/check-format.sh --fix.
set -euo pipefail
cd "$(dirname "$0")/.."
formatter="${CLANG_FORMAT:-clang-format}"
if ! command -v "$formatter" >/dev/null; then
  echo "clang-format is not installed: run tools/install-deps.sh" >&2
  exit 1
fi
mapfile -d '' files < <(find src tests tools bench -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' \) -print0 | sort -z)
if [ "${1:-}" = "--fix" ]; then
  "$formatter" --style=file -i "${files[@]}"
  exit 0
fi
"$formatter" --style=file --dry-run --Werror "${files[@]}"
echo "${#files[@]} files formatted as .clang-format says"
