#!/usr/bin/env bash
# Fails when a C++ file under src/, tests/, bench/ or tools/ is not laid out as
# .clang-format says (clang-format 14, as Debian 12 ships it), naming each place.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
if ! command -v clang-format >/dev/null; then
  echo "clang-format is missing: scripts/install-deps.sh installs it" >&2
  exit 1
fi
find src tests bench tools -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z \
  | xargs -0 clang-format --dry-run --Werror
