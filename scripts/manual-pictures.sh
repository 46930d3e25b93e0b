#!/usr/bin/env bash
# Takes the manual's pictures from the program itself: runs every test
# program's picture-taking tests (the disabled ones among them) with
# QUENZAR_SCREENSHOTS pointing at a temporary folder, then copies the pictures
# the manual's pages show into help/manual/images/. Fails, naming them, when a
# page shows a picture that no test takes. Run by hand after windows change,
# on a build with the tests (./scripts/build.sh -DQUENZAR_BUILD_TESTS=ON);
# then build again, which checks and builds the help file. QUENZAR_KEEP_SHOTS
# names a folder to keep every picture taken in.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUENZAR_BUILD_DIR:-$root/build}
jobs=${QUENZAR_JOBS:-3}
shots=${QUENZAR_KEEP_SHOTS:-$(mktemp -d)}
mkdir -p "$shots"
[ -n "${QUENZAR_KEEP_SHOTS:-}" ] || trap 'rm -rf "$shots"' EXIT

# The tests draw their windows as the suite does (Qt's offscreen platform).
# The suite's own tests run as CTest runs them, one by one (a test may end its
# program); then each program's disabled picture tests, also one by one, with
# the temporary folder some of them write into.
export QUENZAR_SCREENSHOTS="$shots" QT_QPA_PLATFORM=offscreen
(cd "$build" && ctest -j "$jobs" --timeout 300 >"$shots/.log-ctest" 2>&1) ||
  echo "note: some tests failed (their log: $shots/.log-ctest)" >&2
mkdir -p "$shots/.tmp"
for program in $(find "$build/tests" -maxdepth 2 -type f -name 'test_*' -perm -u+x | sort); do
  suite=
  "$program" --gtest_list_tests --gtest_also_run_disabled_tests | while IFS= read -r line; do
    case "$line" in
      " "*) name=${line#  }; name=${name%% *}
            case "$suite$name" in *DISABLED_*) echo "$program $suite$name";; esac ;;
      *) suite=$line ;;
    esac
  done
done | xargs -P "$jobs" -L 1 bash -c 'TMPDIR="$0/.tmp" timeout 300 "$1" --gtest_also_run_disabled_tests --gtest_filter="$2" \
    >>"$0/.log-pictures" 2>&1 || echo "note: $2 failed (its log: $0/.log-pictures)" >&2' "$shots"
find "$shots/.tmp" -maxdepth 1 -name '*.png' -exec mv -n {} "$shots/" \;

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
