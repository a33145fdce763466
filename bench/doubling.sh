#!/usr/bin/env bash
# The numbers a teacher would put on the board, all read from the program's
# own output. Two markdown tables:
#
#  - for every length from 1 to 16, the calls of sort and merge, and of
#    binarysearch for a value below every value drawn (-5) and for one above
#    them all (1000000), beside 2n - 1, n - 1 and floor(log2 n) + 2;
#  - for n doubling from 2^FROM to 2^TO, the median sort time T of ROUNDS
#    runs, its ratio to the median at n/2, the ratio n log n growth predicts
#    (2 log2 n / log2(n/2)), the median search time, T per element and per
#    n log2 n, T as the model below gives it and how far T/n lies from the
#    model's, and the median of the runs' minor page faults per element.
#
# The model is T(n) = c n log2 n + d n: c n log2 n for the merging, which
# places every element once on each of log2 n levels, and d n for what every
# merge costs whatever its length (n - 1 merges, 2(n - 1) allocations). c and
# d are fitted to the medians by ordinary least squares of T/n against
# log2 n, which weighs every length alike per element; a fit of T itself
# would follow the largest lengths alone.
#
# Each run is a fresh process pinned to one core, started by /usr/bin/time
# for its page faults. The times are clock()'s: processor time on Linux,
# wall-clock time since the process started on Windows.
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
need /usr/bin/time time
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
        runprogram "$n" 1000000 /usr/bin/time -o "$scratch/faults" -f %R
        printed "Zeitaufwand zum Sortieren von $n Elementen" >>"$scratch/sort.$n"
        printed "Zeitaufwand zur Suche in $n Elementen" >>"$scratch/search.$n"
        cat "$scratch/faults" >>"$scratch/faults.$n"
    done
done

echo "$about"
echo "program: ${runner[*]:+${runner[*]} }$(named "$program")"
echo
echo "| n | sort | 2n - 1 | merge | n - 1 | binarysearch, -5 | binarysearch, 1000000 | floor(log2 n) + 2 |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|"
awk '{ printf "| %d | %d | %d | %d | %d | %d | %d | %d |\n", $1, $2, 2 * $1 - 1, $3, $1 - 1, $4, $5,
        int(log($1) / log(2) + 1e-9) + 2 }' "$scratch/counts"

for ((k = from; k <= to; ++k)); do
    n=$((1 << k))
    echo "$n $k $(quantile 0.5 <"$scratch/sort.$n") $(quantile 0.5 <"$scratch/search.$n")" \
        "$(quantile 0.5 <"$scratch/faults.$n")"
done >"$scratch/medians"
echo
# The fit line comes first, as the caption of the table whose columns use it;
# y is T/n in ns, x is log2 n.
awk '{ n[NR] = $1; x[NR] = $2; t[NR] = $3; s[NR] = $4; f[NR] = $5
       y[NR] = $3 / $1 * 1e9; sx += x[NR]; sy += y[NR] }
    END {
        mx = sx / NR; my = sy / NR
        for (i = 1; i <= NR; ++i) {
            sxx += (x[i] - mx) ^ 2; sxy += (x[i] - mx) * (y[i] - my)
        }
        fitted = sxx > 0
        if (fitted) {
            c = sxy / sxx; d = my - c * mx
            printf "fit over 2^%d..2^%d: T(n) = c n log2 n + d n, c = %.2f ns, d = %.1f ns, " \
                "by least squares on T/n against log2 n (medians; every length weighs alike per element)\n",
                x[1], x[NR], c, d
        } else {
            print "no fit: it takes two lengths or more"
        }
        print ""
        print "| n | sort time (median) | ratio to n/2 | n log n predicts | search time (median) " \
            "| T/n (ns) | T/(n log2 n) (ns) | fit: c n log2 n + d n | T/n - fit (ns) | minor page faults / n |"
        print "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
        for (i = 1; i <= NR; ++i) {
            p = i > 1 ? t[i - 1] : 0
            model = c * x[i] + d
            printf "| %d | %.6f s | %s | %s | %.6f s | %.2f | %s | %s | %s | %.5f |\n", n[i], t[i],
                (p > 0 ? sprintf("%.2f", t[i] / p) : "-"),
                (p > 0 && x[i] > 1 ? sprintf("%.2f", 2 * x[i] / (x[i] - 1)) : "-"),
                s[i], y[i], (x[i] > 0 ? sprintf("%.2f", y[i] / x[i]) : "-"),
                (fitted ? sprintf("%.6f s", model * n[i] / 1e9) : "-"),
                (fitted ? sprintf("%+.2f", y[i] - model) : "-"), f[i] / n[i]
        }
    }' "$scratch/medians"
