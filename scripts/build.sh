#!/usr/bin/env bash
# Configures and builds the reader, its book and its tests in build/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
# CI builds with every warning an error, so that none slips in unseen.
werror=OFF
if [ "${CI:-}" = true ]; then
  werror=ON
fi
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_COMPILE_WARNING_AS_ERROR="$werror" >/dev/null
cmake --build "$root/build" -j "$(nproc)"
