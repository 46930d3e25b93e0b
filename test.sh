#!/usr/bin/env bash
# Builds Quenzar with its tests and runs every test through CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
# Each test program's cases run in four programs, each taking its share one
# after the other, instead of a program for each case.
"$root/scripts/build.sh" -DQUENZAR_BUILD_TESTS=ON -DQUENZAR_BUILD_BENCH=ON \
  -DQUENZAR_TEST_CASE_SHARDS="${QUENZAR_TEST_CASE_SHARDS:-4}"
build=${QUENZAR_BUILD_DIR:-$root/build}
cd "$build"
# A test that runs out of time runs again, up to four times in all: SANE's test
# scanner stops its reader thread with an asynchronous cancel, which now and
# then lands inside the allocator and leaves the scan that failed on purpose
# waiting forever; on a loaded machine it has done so twice in a row.
# Two more tests at a time than the machine has cores: the tests wait on their
# servers and the helper programs they start about as much as they compute.
jobs=${QUENZAR_JOBS:-$(nproc)}
ctest --output-on-failure --parallel $((jobs + 2)) --timeout 300 --repeat after-timeout:4 "$@"
