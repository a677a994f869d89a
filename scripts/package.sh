#!/usr/bin/env bash
# Builds the Debian package: a Release build in build-deb/ and cpack, which
# leaves build-deb/movrek_VERSION_amd64.deb. Then
#   sudo apt-get install ./build-deb/movrek_*_amd64.deb     installs it
#   lintian build-deb/movrek_*_amd64.deb                     checks it
set -euo pipefail
cd "$(dirname "$0")/.."
# dpkg-shlibdeps (dpkg-dev) and file find the libraries the programs need.
scripts/install-deps.sh dpkg-dev file

builddir="${MOVREK_BUILD_DIR:-build-deb}"
# A reproducible build: every time stamp the build and the package write (the
# changelog's date, the files in the package) is that of the last commit, so
# the same source gives the same package bytes.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || date +%s)
fi
export SOURCE_DATE_EPOCH
source scripts/release-flags.sh
release_args "$builddir"
cmake -S . -B "$builddir" "${release_cmake_args[@]}" -DMOVREK_BUILD_TESTS=OFF
# MOVREK_JOBS caps the compile jobs on a shared machine; by default, all cores.
# Only what the package holds: the two programs and their manual pages.
cmake --build "$builddir" --parallel "${MOVREK_JOBS:-$(nproc)}" --target movrek movrek-cli movrek_man_pages
rm -f "$builddir"/movrek_*_amd64.deb   # one package to install, this version's
(cd "$builddir" && cpack -G DEB)
ls "$builddir"/movrek_*_amd64.deb
