#!/usr/bin/env bash
# Kills a program's first run on a new data folder at random moments, many
# times, and checks what each killed run leaves behind against a run that was
# never killed. A first run makes the folder and opens it, which upgrades it
# (tests/schema/FolderProbe.cpp does exactly that). After each kill the folder
# is one of:
#   absent  - no system database: the next start offers to make it, and a run
#             then makes a folder equal to the clean one;
#   usable  - opened again, it is equal to the clean folder (schema and rows);
#   broken  - it does not open, or opened it differs from the clean folder.
# Not part of CI: a hundred runs take minutes.
#
# usage: scripts/kill-first-run.sh [runs] [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-100}
build=${2:-$root/build}
probe="$build/tests/schema/quenzar_folder_probe"
[ -x "$probe" ] || { echo "build the tests first: $probe is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" QT_QPA_PLATFORM=offscreen

mkdir -p "$work/clean"
started=$(date +%s.%N)
"$probe" open "$work/clean/data/" 2>/dev/null
ended=$(date +%s.%N)
"$probe" dump "$work/clean/data/" > "$work/clean.dump"
span=$(awk -v a="$started" -v b="$ended" 'BEGIN { print (b - a) * 1.1 }')
echo "clean first run: $(awk -v s="$span" 'BEGIN { printf "%.2f", s / 1.1 }') s; killing $runs runs at random moments up to $span s"

absent=0 usable=0 broken=0
for ((i = 1; i <= runs; i++)); do
    parent="$work/run$i"
    folder="$parent/data/"
    mkdir -p "$parent"
    "$probe" open "$folder" >/dev/null 2>&1 &
    pid=$!
    sleep "$(awk -v s="$span" -v seed="$RANDOM$i" 'BEGIN { srand(seed); printf "%.3f", rand() * s }')"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true

    if [ -e "$folder/System.MDB" ]; then state=usable; else state=absent; fi
    # The next start: it opens the folder, or makes it when it is absent.
    if "$probe" open "$folder" > "$parent/reopen.log" 2>&1; then
        "$probe" dump "$folder" > "$parent/dump"
        if ! cmp -s "$work/clean.dump" "$parent/dump"; then
            state=broken
            echo "run $i: differs from the clean folder:"
            diff "$work/clean.dump" "$parent/dump" | head -10 || true
        fi
    else
        state=broken
        echo "run $i: does not open:"
        head -5 "$parent/reopen.log"
    fi
    case $state in
        absent) absent=$((absent + 1)) ;;
        usable) usable=$((usable + 1)) ;;
        broken) broken=$((broken + 1)) ;;
    esac
    [ "$state" = broken ] || rm -rf "$parent"
done
echo "runs: $runs  usable: $usable  absent: $absent  broken: $broken"
[ "$broken" -eq 0 ]
