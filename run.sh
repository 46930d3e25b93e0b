#!/usr/bin/env bash
# Builds Quenzar and starts it. Without a configured data folder it starts on a
# new local one under the application data folder
# (~/.local/share/VessamarConsulting/Quenzar/data/).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/build.sh" -DQUENZAR_BUILD_TESTS=OFF -DQUENZAR_BUILD_BENCH=OFF
build=${QUENZAR_BUILD_DIR:-$root/build}
exec "$build/app/quenzar" "$@"
