#!/usr/bin/env bash
# What several runs of bench/doubling.sh agree on: from their outputs, each
# run's fits, then per length the range over the runs (smallest-largest) of
# the ratio to n/2, of T/(n log2 n) by the medians, of the fastest run's T/n
# and of its departure from the run's own fit over the steady lengths.
#
#   bench/doublingrange.sh OUTPUT OUTPUT...
set -euo pipefail
. "$(dirname "$0")/lib.sh"

parseopts "" "$@"
[ ${#operands[@]} -ge 2 ] || badusage
checkneeds
for output in "${operands[@]}"; do
    [ -r "$output" ] || fail "cannot read $output"
    grep -q '^| n | sort time (median) |' "$output" || fail "$output holds no growth table of doubling.sh"
done
set -- "${operands[@]}"
awk -F'|' '
    FNR == 1 { ++run }
    /^fit over/ { fits[run] = fits[run] FILENAME ": " $0 "\n" }
    NF == 14 && $2 ~ /^ [0-9]+ $/ && $3 ~ / s $/ {
        n = $2 + 0
        if (!(n in seen)) { seen[n] = 1; order[++k] = n }
        for (c = 4; c <= 11; ++c) {
            v = $c; gsub(/[ s]/, "", v)
            if (v == "-") continue
            v += 0
            if (!((n, c) in lo) || v < lo[n, c]) lo[n, c] = v
            if (!((n, c) in hi) || v > hi[n, c]) hi[n, c] = v
        }
    }
    function span(n, c, f, sep) { return ((n, c) in lo) ? sprintf(f sep f, lo[n, c], hi[n, c]) : "-" }
    END {
        printf "%s%s\n", fits[1], fits[2]
        print "| n | ratio to n/2 (medians) | n log n predicts | T/(n log2 n) (ns, medians) | fastest T/n (ns) | fastest T/n - fit (ns) |"
        print "|---:|---:|---:|---:|---:|---:|"
        for (i = 1; i <= k; ++i) {
            n = order[i]
            printf "| %d | %s | %s | %s | %s | %s |\n", n, span(n, 4, "%.2f", "-"),
                ((n, 5) in lo) ? sprintf("%.2f", lo[n, 5]) : "-",
                span(n, 8, "%.2f", "-"), span(n, 9, "%.2f", "-"), span(n, 11, "%+.2f", " to ")
        }
    }' "$@"
