#!/usr/bin/env bash
# Sets up what is missing, builds, and opens the reader on the shipped book.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/build.sh"
cd "$root/build"
exec ./trevok
