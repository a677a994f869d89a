#!/usr/bin/env bash
# Builds Movrek and runs every test.
#   scripts/test.sh            build in build/ and run the tests
#   MOVREK_SANITIZE=ON scripts/test.sh   the same with AddressSanitizer and UBSan
#   MOVREK_WERROR=ON                     warnings are errors (as in CI)
set -euo pipefail
cd "$(dirname "$0")/.."
# The tests also need a browser for the results site (headless chromium) and
# poppler's pdftoppm for its print preview.
scripts/install-deps.sh chromium poppler-utils

sanitize="${MOVREK_SANITIZE:-OFF}"
builddir="${MOVREK_BUILD_DIR:-build}"
[ "$sanitize" = "ON" ] && builddir="${MOVREK_BUILD_DIR:-build-sanitize}"

cmake -S . -B "$builddir" -G Ninja -DMOVREK_SANITIZE="$sanitize" -DMOVREK_WERROR="${MOVREK_WERROR:-OFF}"
cmake --build "$builddir" --parallel
ctest --test-dir "$builddir" --output-on-failure --parallel "$(nproc)"
