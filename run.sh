#!/usr/bin/env bash
# Sets up what is missing, builds, and opens the reader on the book just built.
#
# The built book, build/trevok.mdb, is read-only and never written: the reader
# reads it through a copy of its own, here in build/run/ with its own settings,
# where the notes you write go. A changed data/trevok.txt is taken into that
# copy as a new edition, notes kept; delete build/run/ to start afresh.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/build.sh"
cd "$root/build"
export XDG_DATA_HOME="$root/build/run/data" XDG_CONFIG_HOME="$root/build/run/config"
exec ./trevok "$root/build/trevok.mdb"
