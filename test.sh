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
# Two more tests at a time than the machine has cores: the tests wait on their
# servers and the helper programs they start about as much as they compute.
jobs=${QUENZAR_JOBS:-$(nproc)}
ctest --output-on-failure --parallel $((jobs + 2)) --timeout 900 "$@"
