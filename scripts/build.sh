#!/usr/bin/env bash
# Configures and builds Quenzar into build/ (or $QUENZAR_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUENZAR_BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"

# The resource compiler stamps each file with its time of change, which a
# fresh checkout sets anew: one fixed stamp keeps the generated sources the
# same from checkout to checkout, for the compiler cache.
export QT_RCC_SOURCE_DATE_OVERRIDE=${QT_RCC_SOURCE_DATE_OVERRIDE:-1}

jobs=${QUENZAR_JOBS:-$(nproc)}
# The Qt headers make each compiler process large; keep a margin on small machines.
if [ "$jobs" -gt 2 ]; then jobs=$((jobs - 1)); fi

# Full debug information unless QUENZAR_DEBUG_INFO says otherwise (CI: minimal).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUENZAR_DEBUG_INFO="${QUENZAR_DEBUG_INFO:-full}" "$@" >/dev/null
cmake --build "$build" --parallel "$jobs"
