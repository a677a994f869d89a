#!/usr/bin/env bash
# Installs the Debian packages Movrek needs to build, run, test and benchmark,
# when they are missing, and any named as arguments. Safe to run again.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-translations-l10n   # Qt 6 Widgets, and its own texts in Japanese
    libicu-dev                           # ICU: the folding of names for finding
    fonts-ipafont-gothic                 # a Japanese font for the screen
    xvfb xauth x11-utils imagemagick     # a display for tests and screenshots
    openbox                              # a window manager: window places, frame included
    sqlite3                              # the benchmark's yardstick, and the tests' reader of the SQLite export
    libsqlite3-dev                       # the SQLite export
    python3                              # the tests' CSV reader (its csv module)
    desktop-file-utils appstream         # the validators of the desktop entry and the AppStream metadata
    bash-completion                      # the test of the tool's completion
)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
        sudo="sudo"
    else
        echo "These packages are missing and this user cannot install them: ${missing[*]}" >&2
        exit 1
    fi
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
