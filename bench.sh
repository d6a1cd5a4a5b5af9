#!/usr/bin/env bash
# Builds the reader and its benchmark, then times the reader's actions on the
# shipped book and on a generated book a hundred times larger (made once, in build/).
# A mode (./bench.sh findall) measures that alone; ./bench.sh --help lists them.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/build.sh"
exec "$root/build/bench/trevok_bench" "$root/build" "$@"
