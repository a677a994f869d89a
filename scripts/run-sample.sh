#!/usr/bin/env bash
# Builds Movrek and runs it on the sample database.
#
# The program keeps its database beside the executable, so the sample's text
# files are copied into build/sample-run/ with the tool, and it works there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake -S . -B build -G Ninja
cmake --build build --parallel

run=build/sample-run
mkdir -p "$run"
for f in RKT.TXT SKT.TXT TKT.TXT MKT.TXT; do
    # The master copy there is the user's once made: never overwrite it.
    [ -f "$run/$f" ] || cp sample/$f "$run/$f"
done
cp build/cli/movrek-cli "$run/"

cd "$run"
./movrek-cli import
./movrek-cli check
echo
echo "The sample database is in $(pwd); try for example:"
echo "  $(pwd)/movrek-cli --data $(pwd) check"
