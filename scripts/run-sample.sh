#!/usr/bin/env bash
# Builds Movrek and starts it on the sample database.
#
# The program keeps its database beside its executable, so the program, its
# help document and the sample's text files are put together in
# build/sample-run/, and it is started there. Text files already in that folder
# are the user's own by then and are never overwritten.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake -S . -B build -G Ninja
cmake --build build --parallel --target movrek movrek-cli

run=build/sample-run
mkdir -p "$run"
for f in RKT.TXT SKT.TXT TKT.TXT MKT.TXT; do
    [ -f "$run/$f" ] || cp "sample/$f" "$run/$f"
done
cp build/ui/movrek build/ui/movrek-help.html build/cli/movrek-cli "$run/"

echo "Movrek: $(pwd)/$run"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$run/movrek"
fi
echo "No display: Movrek runs on a virtual one (Xvfb) until stopped with Ctrl-C."
exec xvfb-run -a "$run/movrek"
