#!/usr/bin/env bash
# Builds the program in a throw-away directory in the variants that change
# how its merges get their memory (glibc malloc parameters set at the start
# of main, static linking) and compares each with compare.sh against the
# reference sort built by the same compiler. The project's source is copied,
# never changed.
#
#   bench/levers.sh [-r ROUNDS] [-c CPU] [-n SIZES] [DIR] [VARIANT...]
#
#   DIR      where to build (default /tmp/levers)
#   VARIANT  COMPILER-LEVERS, COMPILER gcc or clang, LEVERS one of shared,
#            mallopt, static, staticlibs, mallopt-static, mallopt-staticlibs
#            (default: all of them for both compilers)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

rounds=7
cpu=
sizes=1000000,10000000
while getopts "r:c:n:h" opt; do
    case $opt in
        r) rounds=$OPTARG ;;
        c) cpu=$OPTARG ;;
        n) sizes=$OPTARG ;;
        *) sed -n '2,15s/^# \{0,1\}//p' "$0"; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
dir=${1:-/tmp/levers}
[ $# -gt 0 ] && shift
variants=("$@")
if [ ${#variants[@]} -eq 0 ]; then
    for c in gcc clang; do
        for l in shared mallopt static staticlibs mallopt-static mallopt-staticlibs; do
            variants+=("$c-$l")
        done
    done
fi
mkdir -p "$dir"

# The parameters go in at the top of main, as the program would set them.
python3 - "$here/../src/sort_and_search.cpp" "$dir/prog.cpp" <<'PY'
import sys
s = open(sys.argv[1]).read()
s = s.replace('#include <vector>\n', '#include <vector>\n\n#if defined(__GLIBC__) && defined(LEVER_MALLOPT)\n#include <malloc.h>\n#endif\n', 1)
s = s.replace('int main()\n{\n', '''int main()
{
#if defined(__GLIBC__) && defined(LEVER_MALLOPT)
    mallopt(M_MMAP_THRESHOLD, LEVER_MMAP);
    mallopt(M_TRIM_THRESHOLD, LEVER_TRIM);
#if defined(LEVER_TOPPAD)
    mallopt(M_TOP_PAD, LEVER_TOPPAD);
#endif
#endif
''', 1)
open(sys.argv[2], 'w').write(s)
PY
grep -q LEVER_MMAP "$dir/prog.cpp"

flags=(-std=c++17 -O3 -DNDEBUG -Wall -Wextra -Wpedantic)
# 32 MiB is where glibc's own sliding mmap threshold stops on 64 bits.
# Fixed there from the start, runs below it come from the heap, and up to
# 32 MiB freed at the heap's top stay for the next merge instead of being
# handed back and faulted in again. A higher trim threshold is no faster at
# 10^6 and 10^7, but at 2^26 values it keeps enough freed heap through the
# top merges to peak above 2*4*n + 16 MiB.
mallopt=(-DLEVER_MALLOPT -DLEVER_MMAP=33554432 -DLEVER_TRIM=33554432)
for v in "${variants[@]}"; do
    compiler=${v%%-*}
    levers=${v#*-}
    case $compiler in gcc) cxx=g++ ;; clang) cxx=clang++ ;; *) echo "bad variant $v" >&2; exit 2 ;; esac
    extra=()
    case $levers in
        shared) ;;
        mallopt) extra=("${mallopt[@]}") ;;
        static) extra=(-static) ;;
        staticlibs) extra=(-static-libstdc++ -static-libgcc) ;;
        mallopt-static) extra=("${mallopt[@]}" -static) ;;
        mallopt-staticlibs) extra=("${mallopt[@]}" -static-libstdc++ -static-libgcc) ;;
        *) echo "bad variant $v" >&2; exit 2 ;;
    esac
    [ -x "$dir/ref-$compiler" ] || "$cxx" "${flags[@]}" "$here/reference_sort.cpp" -o "$dir/ref-$compiler"
    "$cxx" "${flags[@]}" "${extra[@]}" "$dir/prog.cpp" -o "$dir/$v"
    echo "### $v: $cxx ${extra[*]} ($(stat -c %s "$dir/$v") bytes)"
    "$here/compare.sh" -r "$rounds" ${cpu:+-c "$cpu"} -n "$sizes" "$dir/$v" "$dir/ref-$compiler"
    echo
done
