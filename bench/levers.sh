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
        *) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 2 ;;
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

# The program sets the malloc parameters itself wherever glibc is the C
# library; the copy sets them only in the variants that ask for them, so
# that the others show the runtime's defaults.
python3 - "$here/../src/sort_and_search.cpp" "$dir/prog.cpp" <<'PY'
import sys
s = open(sys.argv[1]).read()
guard = '#if defined(__GLIBC__)\n'
if s.count(guard) != 2 or 'mallopt(M_MMAP_THRESHOLD' not in s:
    sys.exit('levers.sh: the program no longer sets its malloc parameters as expected')
s = s.replace(guard, '#if defined(__GLIBC__) && defined(LEVER_MALLOPT)\n')
open(sys.argv[2], 'w').write(s)
PY

flags=(-std=c++17 -O3 -DNDEBUG -Wall -Wextra -Wpedantic)
mallopt=(-DLEVER_MALLOPT)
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
