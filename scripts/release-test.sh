#!/usr/bin/env bash
# Builds the Release configuration that the package ships (scripts/package.sh),
# with the tests, and runs them: the optimiser sees other things than the
# sanitizer build does, and what it warns of is a fault to look at.
#   MOVREK_WERROR=ON scripts/release-test.sh     warnings are errors (as in CI)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh dpkg-dev chromium poppler-utils
source scripts/release-flags.sh
builddir="${MOVREK_BUILD_DIR:-build-release}"
release_args "$builddir"
cmake -S . -B "$builddir" "${release_cmake_args[@]}" -DMOVREK_BUILD_TESTS=ON -DMOVREK_WERROR="${MOVREK_WERROR:-OFF}"
cmake --build "$builddir" --parallel "${MOVREK_JOBS:-$(nproc)}"
ctest --test-dir "$builddir" --output-on-failure --parallel "$(nproc)"
