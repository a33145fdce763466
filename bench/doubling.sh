#!/usr/bin/env bash
# The numbers a teacher would put on the board, all read from the program's
# own output. Two markdown tables:
#
#  - for every length from 1 to 16, the calls of sort and merge, and of
#    binarysearch for a value below every value drawn (-5) and for one above
#    them all (1000000), beside 2n - 1, n - 1 and floor(log2 n) + 2;
#  - for n doubling from 2^FROM to 2^TO, the median sort time of ROUNDS runs,
#    its ratio to the median at n/2, the ratio n log n growth predicts
#    (2 log2 n / log2(n/2)), and the median search time.
#
# Each run is a fresh process pinned to one core. The times are clock()'s:
# processor time on Linux, wall-clock time since the process started on
# Windows.
#
#   bench/doubling.sh [-r ROUNDS] [-c CPU] [-f FROM] [-t TO] [PROGRAM [RUNNER...]]
#
#   PROGRAM    default: build/release/sort_and_search (the release preset)
#   RUNNER     a command to start it with, e.g. wine (WINEDEBUG is -all
#              unless it is set)
#   -r ROUNDS  runs per length for the times (default 9)
#   -c CPU     core to pin every run to with taskset (default: the last one)
#   -f FROM    smallest length of the doubling table 2^FROM (default 10)
#   -t TO      largest length 2^TO (default 26)
set -euo pipefail
. "$(dirname "$0")/lib.sh"

rounds=9
from=10
to=26
parseopts "f:from t:to" "$@"
set -- "${operands[@]}"
program=${1:-$releaseprogram}
[ $# -eq 0 ] || shift
runner=("$@")
needprogram "$program" "the program"
checkneeds
setpin
quietwine

about=$(machine)
for ((n = 1; n <= 16; ++n)); do
    runprogram "$n" -5
    s=$(printed '# Aufrufe sort')
    m=$(printed '# Aufrufe merge')
    b=$(printed '# Aufrufe binarysearch')
    runprogram "$n" 1000000
    a=$(printed '# Aufrufe binarysearch')
    echo "$n $s $m $b $a" >>"$scratch/counts"
done
# Every length once per round, so that a slow stretch of the shared machine
# falls on all lengths alike rather than on the ratio of two.
for ((round = 0; round < rounds; ++round)); do
    for ((k = from; k <= to; ++k)); do
        n=$((1 << k))
        runprogram "$n" 1000000
        printed "Zeitaufwand zum Sortieren von $n Elementen" >>"$scratch/sort.$n"
        printed "Zeitaufwand zur Suche in $n Elementen" >>"$scratch/search.$n"
    done
done

echo "$about"
echo "program: ${runner[*]:+${runner[*]} }$(named "$program")"
echo
echo "| n | sort | 2n - 1 | merge | n - 1 | binarysearch, -5 | binarysearch, 1000000 | floor(log2 n) + 2 |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|"
awk '{ printf "| %d | %d | %d | %d | %d | %d | %d | %d |\n", $1, $2, 2 * $1 - 1, $3, $1 - 1, $4, $5,
        int(log($1) / log(2) + 1e-9) + 2 }' "$scratch/counts"

echo
echo "| n | sort time (median) | ratio to n/2 | n log n predicts | search time (median) |"
echo "|---:|---:|---:|---:|---:|"
previous=
for ((k = from; k <= to; ++k)); do
    n=$((1 << k))
    t=$(quantile 0.5 <"$scratch/sort.$n")
    awk -v n="$n" -v k="$k" -v t="$t" -v p="$previous" -v s="$(quantile 0.5 <"$scratch/search.$n")" 'BEGIN {
        printf "| %d | %.6f s | %s | %s | %.6f s |\n", n, t,
            (p > 0 ? sprintf("%.2f", t / p) : "-"), (p > 0 && k > 1 ? sprintf("%.2f", 2 * k / (k - 1)) : "-"), s }'
    previous=$t
done
