#!/usr/bin/env bash
# Installs what building, running and testing the reader needs on Debian 12,
# and nothing when it is all there already. Further packages named as
# arguments are installed with them (scripts/screenshot.sh names its own).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config            # toolchain; pkg-config finds libmdb
  clang-format                                # the layout .clang-format states, checked by ./test.sh
  qt6-base-dev                                # Qt 6: Widgets, PrintSupport, Network, Concurrent, Test
  libsqlite3-dev                              # the book database engine
  mdbtools-dev                                # libmdb: reading a book in the Jet database format
  mdbtools                                    # mdb-export, mdb-schema: the tests check their Jet files with them
  fonts-liberation2                           # the interface face, and Arial and Times New Roman
  poppler-utils                               # pdftotext, to read printed pages back in tests
  xvfb xdotool xclip                          # the end-to-end test of the real program; the benchmark's X11 start-up
  x11-utils                                   # xwininfo: which window the end-to-end test sees on top
  dpkg-dev file                               # building the .deb package (dependencies found by dpkg-shlibdeps)
  desktop-file-utils appstream                # checking the desktop entry and the AppStream metainfo
  dbus at-spi2-core gsettings-desktop-schemas  # the accessibility bus the end-to-end test reads
  python3-pyatspi                             # reading that bus as an assistive tool does (tests/e2e/atspi.py)
)
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

# One line says what is installed; apt's own output goes to a log, named only
# when something failed.
echo "Installing ${#missing[@]} Debian package(s) with apt-get: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
log="$(mktemp "${TMPDIR:-/tmp}/trevok-install-deps.XXXXXX.log")"
if ! { $sudo apt-get update && $sudo apt-get install -y --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  echo "Installing failed; the end of apt-get's output follows, all of it is in $log" >&2
  tail -n 15 "$log" >&2
  exit 1
fi
rm -f "$log"
