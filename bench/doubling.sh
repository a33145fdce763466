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
#    n log2 n, the fastest run's T per element beside the model's, and the
#    median of the runs' minor page faults per element.
#
# The model is T(n) = c n log2 n + d n: c n log2 n for the merging, which
# places every element once on each of log2 n levels, and d n for what every
# merge costs whatever its length (n - 1 merges, 2(n - 1) allocations). c and
# d are fitted by ordinary least squares of T/n against log2 n, which weighs
# every length alike per element (a fit of T itself would follow the largest
# lengths alone), on the fastest run of each length, the one the shared
# machine slowed least: once over all lengths, and once over the steady ones,
# whose runs fault in at most 1.25 times the fewest pages per element.
#
# Each run is a fresh process pinned to one core, started by /usr/bin/time
# for its page faults. The times are clock()'s: processor time on Linux,
# wall-clock time since the process started on Windows.
#
#   bench/doubling.sh [-r ROUNDS] [-c CPU | -q CORES] [-f FROM] [-t TO] [-k COUNT]
#                     [-w MINUTES] [PROGRAM [RUNNER...]]
#   bench/doubling.sh -s OUTPUT OUTPUT...
#
#   PROGRAM     default: build/release/sort_and_search (the release preset)
#   RUNNER      a command to start it with, e.g. wine (WINEDEBUG is -all
#               unless it is set)
#   -r ROUNDS   runs per length for the times (default 9)
#   -c CPU      the core to pin to (default: the last one this script may run
#               on), or CPU,CPU...: one for each measurement in turn; a core
#               that does not exist or may not be used is refused before
#               anything runs
#   -q CORES    in place of -c: before each measurement, the core of this list
#               (9-14, 3,5) where the program sorts 10^6 values fastest, not
#               the last measurement's
#   -f FROM     smallest length of the doubling table 2^FROM (default 10)
#   -t TO       largest length 2^TO (default 26)
#   -k COUNT    measurements (default: one for each core of -c); with two or
#               more, each is printed, then each one's fits and per length the
#               range over them (smallest-largest) of the ratio to n/2, of
#               T/(n log2 n) by the medians, of the fastest run's T/n and of
#               its departure from its own fit over the steady lengths
#   -w MINUTES  wait between two measurements (default 0)
#   -s          the operands are saved outputs, each of one measurement: their
#               range, as -k gives it; nothing runs
set -euo pipefail
. "$(dirname "$0")/lib.sh"

rounds=9
from=10
to=26
parseopts "f:from t:to k:count w:wait s=saved" "$@"

# growthrows OUTPUT: "n ratio predicted T/(n log2 n) fastest-T/n departure"
# for each row of the growth table of a measurement.
growthrows() {
    awk -F'|' 'NF == 14 && $2 ~ /^ [0-9]+ $/ && $3 ~ / s $/ {
        for (c = 2; c <= 11; ++c) gsub(/[ s]/, "", $c)
        print $2, $4, $5, $8, $9, $11 }' "$1"
}

doublingsummary() {  # doublingsummary OUTPUT...: their fits, and the range over them
    local file
    for file; do
        sed -nE "s|^(no )?fit over.*|$(label "$file"): &|p" "$file"
    done
    echo
    echo "| n | ratio to n/2 (medians) | n log n predicts | T/(n log2 n) (ns, medians) | fastest T/n (ns) | fastest T/n - fit (ns) |"
    echo "|---:|---:|---:|---:|---:|---:|"
    for file; do
        growthrows "$file"
    done | spread $# "%.2f-%.2f" "%.2f" "%.2f-%.2f" "%.2f-%.2f" "%+.2f to %+.2f"
}

if [ -n "$saved" ]; then
    checkneeds
    savedoutputs '^\| n \| sort time \(median\) \|' ||
        fail "each OUTPUT must be one measurement of doubling.sh (its growth table)"
    doublingsummary "${operands[@]}"
    exit 0
fi

set -- "${operands[@]}"
program=${1:-$releaseprogram}
[ $# -eq 0 ] || shift
runner=("$@")
need /usr/bin/time time
needprogram "$program" "the program"
checkneeds
plan

doubling() {  # one measurement: its two tables
    about=$(machine)
    for ((n = 1; n <= 16; ++n)); do
        runprogram "$n" -5
        s=$(printed '# Aufrufe sort')
        m=$(printed '# Aufrufe merge')
        b=$(printed '# Aufrufe binarysearch')
        runprogram "$n" 1000000
        a=$(printed '# Aufrufe binarysearch')
        echo "$n $s $m $b $a" >>"$data/counts"
    done
    # Every length once per round, so that a slow stretch of the shared
    # machine falls on all lengths alike rather than on the ratio of two.
    for ((round = 0; round < rounds; ++round)); do
        for ((k = from; k <= to; ++k)); do
            n=$((1 << k))
            runprogram "$n" 1000000 /usr/bin/time -o "$scratch/faults" -f %R
            printed "Zeitaufwand zum Sortieren von $n Elementen" >>"$data/sort.$n"
            printed "Zeitaufwand zur Suche in $n Elementen" >>"$data/search.$n"
            cat "$scratch/faults" >>"$data/faults.$n"
        done
    done

    echo "$about"
    echo "program: ${runner[*]:+${runner[*]} }$(named "$program")"
    echo
    echo "| n | sort | 2n - 1 | merge | n - 1 | binarysearch, -5 | binarysearch, 1000000 | floor(log2 n) + 2 |"
    echo "|---:|---:|---:|---:|---:|---:|---:|---:|"
    awk '{ printf "| %d | %d | %d | %d | %d | %d | %d | %d |\n", $1, $2, 2 * $1 - 1, $3, $1 - 1, $4, $5,
            int(log($1) / log(2) + 1e-9) + 2 }' "$data/counts"

    for ((k = from; k <= to; ++k)); do
        n=$((1 << k))
        echo "$n $k $(quantile 0.5 <"$data/sort.$n") $(quantile 0 <"$data/sort.$n")" \
            "$(quantile 0.5 <"$data/search.$n") $(quantile 0.5 <"$data/faults.$n")"
    done >"$data/medians"
    echo
    # The fit lines come first, as the caption of the table whose columns use
    # the second. y is the fastest run's T/n in ns, the one least slowed by
    # the rest of the machine; x is log2 n. The steady lengths are those whose
    # runs fault in no more than 1.25 times the fewest pages per element:
    # below them a fresh process's own faults weigh on every element, above
    # them the largest run copies come from fresh mappings.
    awk '
        function fit(label, first, last,   i, m, lo, hi, sx, sy, sxx, sxy, mx, my) {
            for (i = first; i <= last; ++i) {
                if (!use[i]) continue
                if (!m) lo = x[i]
                hi = x[i]; ++m; sx += x[i]; sy += y[i]
            }
            if (m < 2) {
                printf "no fit over %s lengths: it takes two or more\n", label
                return 0
            }
            mx = sx / m; my = sy / m
            for (i = first; i <= last; ++i) {
                if (!use[i]) continue
                sxx += (x[i] - mx) ^ 2; sxy += (x[i] - mx) * (y[i] - my)
            }
            c = sxy / sxx; d = my - c * mx
            printf "fit over %s %d lengths, 2^%d..2^%d: T(n) = c n log2 n + d n, c = %.2f ns, d = %.1f ns\n",
                label, m, lo, hi, c, d
            return 1
        }
        { n[NR] = $1; x[NR] = $2; t[NR] = $3; fast[NR] = $4; s[NR] = $5; f[NR] = $6 / $1
          y[NR] = $4 / $1 * 1e9
          if (NR == 1 || f[NR] < fewest) fewest = f[NR] }
        END {
            print "least squares on the fastest run'"'"'s T/n against log2 n, every length weighing alike per element:"
            for (i = 1; i <= NR; ++i) use[i] = 1
            fit("all", 1, NR)
            for (i = 1; i <= NR; ++i) use[i] = f[i] <= 1.25 * fewest
            fitted = fit("the steady", 1, NR)
            print ""
            print "| n | sort time (median) | ratio to n/2 | n log n predicts | search time (median) " \
                "| T/n (ns) | T/(n log2 n) (ns) | fastest T/n (ns) | fit: c log2 n + d (ns) " \
                "| fastest T/n - fit (ns) | minor page faults / n | steady |"
            print "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|:---:|"
            for (i = 1; i <= NR; ++i) {
                p = i > 1 ? t[i - 1] : 0
                model = c * x[i] + d
                printf "| %d | %.6f s | %s | %s | %.6f s | %.2f | %s | %.2f | %s | %s | %.5f | %s |\n",
                    n[i], t[i],
                    (p > 0 ? sprintf("%.2f", t[i] / p) : "-"),
                    (p > 0 && x[i] > 1 ? sprintf("%.2f", 2 * x[i] / (x[i] - 1)) : "-"),
                    s[i], t[i] / n[i] * 1e9, (x[i] > 0 ? sprintf("%.2f", t[i] / n[i] * 1e9 / x[i]) : "-"),
                    y[i], (fitted ? sprintf("%.2f", model) : "-"),
                    (fitted ? sprintf("%+.2f", y[i] - model) : "-"), f[i], (fitted && use[i] ? "yes" : "")
            }
        }' "$data/medians"
}

several doubling
report doublingsummary
