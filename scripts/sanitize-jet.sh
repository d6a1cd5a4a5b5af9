#!/usr/bin/env bash
# Builds the tests of Jet books, and the program one of them starts, in
# build-sanitize/ under AddressSanitizer and UndefinedBehaviorSanitizer, and
# runs them: the reading of damaged Jet files, swept in the test's own process,
# and the starts on Jet books. A report of the sanitizers in a test fails the
# run. Not part of ./test.sh: it builds apart.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S "$root" -B "$root/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$root/build-sanitize" -j "$(nproc)" --target trevok tst_jetbook tst_jetstart
# Qt's and glib's own allocations kept for the life of the process are no fault of the reading.
export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 QT_QPA_PLATFORM=offscreen
# A reading libmdb cannot survive ends in its own process, where the sanitizer's
# report is expected; the tests themselves must end without one.
for test in tst_jetbook tst_jetstart; do
  "$root/build-sanitize/tests/$test"
done
