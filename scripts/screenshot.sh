#!/usr/bin/env bash
# Makes the README's picture of the reader (docs/screenshot.png, or the file
# named) from the real program on the built book, under a private X server,
# with only the fonts the package depends on and a fresh home of its own.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-$root/docs/screenshot.png}")"
"$root/scripts/install-deps.sh" imagemagick
"$root/scripts/build.sh" >/dev/null

home="$(mktemp -d)"
cleanup() {
  if [ -n "${reader:-}" ]; then kill "$reader" 2>/dev/null || true; wait "$reader" 2>/dev/null || true; fi
  if [ -n "${xserver:-}" ]; then kill "$xserver" 2>/dev/null || true; fi
  rm -rf "$home"
}
trap cleanup EXIT

# A screen of a size that reads well at the width a README is shown in.
exec 3<> >(:)
Xvfb -displayfd 3 -screen 0 1200x780x24 -nolisten tcp >/dev/null 2>&1 &
xserver=$!
read -r number <&3
export DISPLAY=":$number"

mkdir -p "$home/runtime" && chmod 700 "$home/runtime"
env -i PATH="$PATH" DISPLAY="$DISPLAY" HOME="$home" XDG_RUNTIME_DIR="$home/runtime" \
  XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_DATA_DIRS="$home/none" \
  FONTCONFIG_FILE="$root/build/tests/package-fonts/fonts.conf" \
  "$root/build/trevok" "$root/build/trevok.mdb" >/dev/null 2>&1 &
reader=$!
window="$(xdotool search --sync --name '^The Trevokan - ' | head -n 1)"
xdotool windowfocus --sync "$window"
sleep 1

# Three sections a page; a note beside the first; its opening words highlighted.
xdotool key --delay 150 shift+F3
xdotool key --delay 60 Tab
xdotool type --delay 20 "Read this again at the Feast of Light, with the passage on patience."
xdotool key --delay 60 shift+Tab ctrl+Home shift+ctrl+Right shift+ctrl+Right shift+ctrl+Right shift+ctrl+Right
xdotool key --delay 200 alt+e h y
xdotool key --delay 60 ctrl+Home
sleep 1
import -window "$window" "$out"
echo "Written: $out"
