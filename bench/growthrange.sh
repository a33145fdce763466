#!/usr/bin/env bash
# What several runs of bench/plot.sh agree on: from their .dat files, for
# every length, the program's sort time over std::stable_sort's and over
# std::sort's, by the medians and by the fastest runs, as the range over
# the files (smallest-largest), and whether the program was the faster in
# every one of them (every ratio below 1), the slower in every one (above
# 1), or they disagree.
#
#   bench/growthrange.sh DAT DAT...
set -euo pipefail
. "$(dirname "$0")/lib.sh"

parseopts "" "$@"
[ ${#operands[@]} -ge 2 ] || badusage
checkneeds
for dat in "${operands[@]}"; do
    [ -r "$dat" ] || fail "cannot read $dat"
    grep '^# date:' "$dat" | sed "s|^# |$(basename "$dat"): |"
done
echo
echo "| n | program / stable_sort (medians) | program / sort (medians) | fastest: program / stable_sort | fastest: program / sort |"
echo "|---:|---:|---:|---:|---:|"
awk -v files=${#operands[@]} '
    # per kind 5 fields from $2: program 2-6, stable_sort 7-11, sort 12-16;
    # in each: median (s), median, quartiles, fastest (scaled alike)
    !/^#/ && NF == 16 {
        n = $1
        if (!(n in seen)) { seen[n] = 1; order[++lengths] = n }
        r[1] = $3 / $8; r[2] = $3 / $13; r[3] = $6 / $11; r[4] = $6 / $16
        for (c = 1; c <= 4; ++c) {
            if (!((n, c) in lo) || r[c] < lo[n, c]) lo[n, c] = r[c]
            if (!((n, c) in hi) || r[c] > hi[n, c]) hi[n, c] = r[c]
        }
        ++count[n]
    }
    END {
        for (k = 1; k <= lengths; ++k) {
            n = order[k]
            printf "| %d |", n
            for (c = 1; c <= 4; ++c) {
                if (count[n] != files) { printf " - |"; continue }
                verdict = hi[n, c] < 1 ? "faster in all" : lo[n, c] > 1 ? "slower in all" : "disagree"
                printf " %.2f-%.2f, %s |", lo[n, c], hi[n, c], verdict
            }
            printf "\n"
        }
    }' "${operands[@]}"
