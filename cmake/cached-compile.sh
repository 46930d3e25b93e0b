#!/bin/sh
# The build's compiler launcher: each compile goes through the compiler cache.
# Called by the build as
#   cached-compile.sh <ccache> <source tree> <compiler> <arguments>...
#
# Every unit includes a precompiled header, and the cache takes such compiles
# only when told to hash the header by its content and the precompiled one by
# its inputs (pch_defines; time_macros). Paths are taken relative to the
# source tree, so a fresh checkout finds what an earlier one compiled; the
# folder a compile runs in is not hashed either (the build folder's place
# differs from checkout to checkout). The times of the included files are not
# looked at: a fresh checkout gives every file a new one.
#
# A precompiled header is some hundreds of megabytes, and the cache would hash
# it whole for every compile that includes it, seconds of the processor each
# time even when the compile itself is taken from the cache. Two settings keep
# it from that:
# - The cache hashes the checksum beside it, X.gch.sum, which this launcher
#   writes in the same step that writes X.gch: removed before the compile,
#   written after it succeeds, whether the compiler wrote the .gch or the
#   cache gave it back. A .sum therefore never stands beside a .gch it was not
#   made from; without one the cache hashes the .gch itself. Only the entries
#   the cache makes with the .sum name it, though: an entry made without
#   names the .gch, and the cache goes on taking compiles by it.
# - The cache keeps the hash of each file it has hashed by the file's inode,
#   size and times of change, and hashes a file again only when one of them
#   changed (or the file changed too lately to tell). A .gch named by an entry
#   is then hashed once in a build instead of once for every compile.
ccache=$1
CCACHE_BASEDIR=$2
shift 2
CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
CCACHE_NOHASHDIR=1
CCACHE_PCH_EXTSUM=1
CCACHE_INODECACHE=1
export CCACHE_BASEDIR CCACHE_SLOPPINESS CCACHE_NOHASHDIR CCACHE_PCH_EXTSUM CCACHE_INODECACHE

output=
next_is_output=
for arg do
  if [ -n "$next_is_output" ]; then
    output=$arg
    next_is_output=
  else
    case $arg in
      -o) next_is_output=1 ;;
      -o?*) output=${arg#-o} ;;
    esac
  fi
done

case $output in
  *.gch) ;;
  *) exec "$ccache" "$@" ;;
esac

# The precompiled header of before goes too: the compiler would find it
# through the -include of the header being precompiled, and the cache would
# hash it into what it looks the new one up by.
rm -f "$output" "$output.sum" "$output.sum.tmp" || exit
"$ccache" "$@" || exit
# The checksum is the one the cache itself hashes files with; written under
# another name first, so that a step cut short leaves no part of one.
"$ccache" --hash-file "$output" >"$output.sum.tmp" && mv -f "$output.sum.tmp" "$output.sum" && exit
status=$?
rm -f "$output.sum.tmp"
echo "cached-compile.sh: could not write the checksum of $output" >&2
exit "$status"
