#!/usr/bin/env bash
# Builds Quenzar with its tests and runs every test through CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/build.sh" -DQUENZAR_BUILD_TESTS=ON -DQUENZAR_BUILD_BENCH=ON
build=${QUENZAR_BUILD_DIR:-$root/build}
cd "$build"
# A test that runs out of time runs again, up to four times in all: SANE's test
# scanner stops its reader thread with an asynchronous cancel, which now and
# then lands inside the allocator and leaves the scan that failed on purpose
# waiting forever; on a loaded machine it has done so twice in a row.
ctest --output-on-failure --parallel "${QUENZAR_JOBS:-$(nproc)}" --timeout 300 --repeat after-timeout:4 "$@"
