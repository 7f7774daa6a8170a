#!/usr/bin/env bash
# Checks that the C++ files listed in tools/format-checked.txt are formatted
# as .clang-format says; the test command runs it (ctest format-check).
# Prints what clang-format would change and fails when anything would.
# To format a listed file: clang-format -i <file>.
#
# The list names a file per line ('#' starts a comment); a listed file that
# does not exist fails the check, so the list cannot go stale unseen.
set -euo pipefail
cd "$(dirname "$0")/.."
formatter="${CLANG_FORMAT:-clang-format}"
if ! command -v "$formatter" >/dev/null; then
  echo "clang-format is not installed: run tools/install-deps.sh" >&2
  exit 1
fi
files=()
missing=0
while IFS= read -r line || [ -n "$line" ]; do
  line="${line%%#*}"
  line="$(echo "$line" | xargs)"
  [ -n "$line" ] || continue
  if [ ! -f "$line" ]; then
    echo "tools/format-checked.txt: no file $line" >&2
    missing=1
    continue
  fi
  files+=("$line")
done < tools/format-checked.txt
[ "$missing" -eq 0 ] || exit 1
[ ${#files[@]} -gt 0 ] || exit 0
"$formatter" --style=file --dry-run --Werror "${files[@]}"
echo "${#files[@]} files formatted as .clang-format says"
