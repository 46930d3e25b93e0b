#!/usr/bin/env bash
# Takes the manual's pictures from the program itself: runs every test
# program's picture-taking tests (the disabled ones among them) with
# QUENZAR_SCREENSHOTS pointing at a temporary folder, then copies the pictures
# the manual's pages show into help/manual/images/. Fails, naming them, when a
# page shows a picture that no test takes. Run by hand after windows change,
# on a build with the tests (./scripts/build.sh -DQUENZAR_BUILD_TESTS=ON);
# then build again, which checks and builds the help file.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUENZAR_BUILD_DIR:-$root/build}
jobs=${QUENZAR_JOBS:-3}
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT

# The pictures are taken in a window system of their own, as a person sees the windows.
take() {
  local program=$1
  QUENZAR_SCREENSHOTS="$shots" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$program" --gtest_also_run_disabled_tests --gtest_brief=1 >"$shots/.log-$(basename "$program")" 2>&1 ||
    echo "note: $(basename "$program") had failures (see its pictures' log)" >&2
}
export -f take
export shots
find "$build/tests" -maxdepth 2 -type f -name 'test_*' -perm -u+x | sort |
  xargs -P "$jobs" -I{} bash -c 'take "$@"' _ {}

missing=0
for name in $(grep -oh 'src="images/[^"]*"' "$root"/help/manual/*.html | sed 's/^src="images\///; s/"$//' | sort -u); do
  if [ -f "$shots/$name" ]; then
    cp "$shots/$name" "$root/help/manual/images/$name"
  else
    echo "manual: no test takes the picture $name" >&2
    missing=1
  fi
done
exit $missing
