#!/usr/bin/env bash
# Makes the program's icon in the sizes a desktop uses from packaging/icons/movrek.svg,
# as packaging/icons/movrek-SIZE.png. The PNGs are kept in the repository, so the build
# needs none of this; run it again after changing the drawing.
#
# Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"

if ! command -v rsvg-convert >/dev/null 2>&1; then
    echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2
    exit 1
fi

for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" --format png --output "movrek-$size.png" movrek.svg
    echo "packaging/icons/movrek-$size.png"
done
