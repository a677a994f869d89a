#!/usr/bin/env bash
# Formats every C++ file of the project with .clang-format (clang-format 14,
# Debian's), or with --check only says which files it would change and
# exits 1 when there are any (as CI runs it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh clang-format
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
    bad=0
    for f in "${files[@]}"; do
        if ! clang-format --style=file "$f" | cmp -s - "$f"; then
            echo "not formatted: $f (scripts/format.sh formats it)"
            bad=1
        fi
    done
    [ $bad -eq 0 ] && echo "format: every file as .clang-format has it"
    exit $bad
fi
clang-format --style=file -i "${files[@]}"
