#!/usr/bin/env bash
# How the program's sort grows beside the library's, as a user sees it: at
# every power of two from 2^FROM to 2^TO it runs the program and
# reference_sort (std::stable_sort, std::sort) in fresh processes, alternating,
# pinned to one core (as compare.sh does), and draws the sort time each
# printed, divided by n log2 n, against n: the median, with the middle half of
# the runs as a bar. A flat line is n log n growth; where the program's line
# lies below another, the program is faster. The times are clock()'s:
# processor time on Linux.
#
#   bench/plot.sh [-r ROUNDS] [-c CPU | -q CORES] [-f FROM] [-t TO] [-k COUNT]
#                 [-w MINUTES] [PROGRAM REFERENCE [PNG]]
#   bench/plot.sh -s DAT DAT...
#
#   PROGRAM     default: build/release/sort_and_search (the release preset)
#   REFERENCE   default: build/bench/bench/reference_sort (the bench preset)
#   PNG         default: doc/sort_growth.png; the figures it is drawn from go
#               beside it as .dat. Both are written only once the whole run
#               has succeeded.
#   -r ROUNDS   runs of each of the three per length (default 9)
#   -c CPU      the core to pin to (default: the last one this script may run
#               on), or CPU,CPU...: one for each measurement in turn; a core
#               that does not exist or may not be used is refused before
#               anything runs
#   -q CORES    in place of -c: before each measurement, the core of this list
#               (9-14, 3,5) where the program sorts 10^6 values fastest, not
#               the last measurement's
#   -f FROM     smallest length 2^FROM (default 12: 0.3 to 0.4 ms, some 300
#               ticks of the microsecond clock)
#   -t TO       largest length 2^TO (default 26)
#   -k COUNT    measurements (default: one for each core of -c); with two or
#               more, each one's figures are printed, the picture is the last
#               one's, and then per length the program's time over each
#               library sort's, by the medians and by the fastest runs, as the
#               range over them (smallest-largest), and whether the program
#               was faster in all (every ratio below 1), slower in all, or
#               they disagree
#   -w MINUTES  wait between two measurements (default 0)
#   -s          the operands are saved .dat files: their range, as -k gives
#               it; nothing runs or is drawn
set -euo pipefail
. "$(dirname "$0")/lib.sh"

rounds=9
from=12
to=26
parseopts "f:from t:to k:count w:wait s=saved" "$@"

# ratiorows DAT: "n ratio..." for each length in a .dat: the program's time
# over std::stable_sort's and std::sort's, by the medians, by the fastest.
ratiorows() {
    # per kind 5 fields from $2: program 2-6, stable_sort 7-11, sort 12-16;
    # in each: median (s), median, quartiles, fastest (scaled alike)
    awk '!/^#/ && NF == 16 { print $1, $3 / $8, $3 / $13, $6 / $11, $6 / $16 }' "$1"
}

growthsummary() {  # growthsummary DAT...: the range of each ratio over them
    local file
    for file; do
        sed -n "s|^# date:|$(label "$file"): date:|p" "$file"
    done
    echo
    echo "| n | program / stable_sort (medians) | program / sort (medians) | fastest: program / stable_sort | fastest: program / sort |"
    echo "|---:|---:|---:|---:|---:|"
    for file; do
        ratiorows "$file"
    done | spread $# "%.2f-%.2f?" "%.2f-%.2f?" "%.2f-%.2f?" "%.2f-%.2f?"
}

if [ -n "$saved" ]; then
    checkneeds
    savedoutputs '^# sort time printed / \(n log2 n\)' || fail "each DAT must be a .dat of plot.sh"
    growthsummary "${operands[@]}"
    exit 0
fi

set -- "${operands[@]}"
[ $# -eq 0 ] || [ $# -eq 2 ] || [ $# -eq 3 ] || badusage
program=${1:-$releaseprogram}
reference=${2:-$benchreference}
png=${3:-$top/doc/sort_growth.png}
dat=${png%.png}.dat
need gnuplot gnuplot-nox
needprogram "$program" "the program"
needprogram "$reference" "the reference"
[ -d "$(dirname "$png")" ] || missing+=("the folder $(dirname "$png")")
checkneeds
if ! gnuplot -e 'set terminal pngcairo' 2>/dev/null; then
    echo "$(basename "$0"): gnuplot cannot write PNG (pngcairo): install gnuplot-nox" >&2
    exit 1
fi
plan

growth() {  # one measurement: the figures of the picture, as the .dat holds them
    local start round k n line kind p
    start=$(date +%s)
    echo "# $(machine)"
    echo "# program: $(named "$program"); reference: $(named "$reference")"
    echo "# sort time printed / (n log2 n) in ns; for each of program, std::stable_sort, std::sort:"
    echo "# median (s), median, first quartile, third quartile, fastest (ns / (n log2 n))"
    for ((round = 0; round < rounds; ++round)); do
        for ((k = from; k <= to; ++k)); do
            measure "$round" $((1 << k))
        done
        echo "round $((round + 1)) of $rounds done after $(($(date +%s) - start)) s" >&2
    done
    for ((k = from; k <= to; ++k)); do
        n=$((1 << k))
        line=$n
        for kind in "${kinds[@]}"; do
            for p in 0.5 0.25 0.75 0; do
                line+=" $(quantile "$p" <"$data/$kind.$n")"
            done
        done
        # Per kind: the median in seconds, then it and the other three scaled.
        awk -v k="$k" '{
            printf "%d", $1
            for (i = 2; i <= NF; i += 4) {
                printf " %.6f", $i
                for (j = i; j < i + 4; ++j) printf " %.4f", $j * 1e9 / ($1 * k)
            }
            printf "\n" }' <<<"$line"
    done
    echo "# whole run: $(($(date +%s) - start)) s"
}

several growth
cp "$scratch/m$count" "$scratch/growth.dat"
gnuplot <<GNUPLOT
set terminal pngcairo size 960,600 font ",11"
set output "$scratch/growth.png"
set title "Sort time printed in a fresh process / (n log2 n); clock() = processor time (Linux)\n\
median of $rounds runs each, bars: middle half of the runs; new random values 0..999999 every run"
set xlabel "n (array length)"
set ylabel "ns per n log2 n"
set logscale x 2
set format x "2^{%L}"
set xrange [2**($from - 0.5):2**($to + 0.5)]
set yrange [0:*]
set grid
set key bottom left opaque box
plot "$scratch/growth.dat" using (\$1 * 0.96):3:4:5 with yerrorlines lw 2 pt 7 title "program: sort (merge)", \
     "$scratch/growth.dat" using 1:8:9:10 with yerrorlines lw 2 pt 5 title "std::stable\\\\_sort", \
     "$scratch/growth.dat" using (\$1 * 1.04):13:14:15 with yerrorlines lw 2 pt 9 title "std::sort"
GNUPLOT

mv "$scratch/growth.dat" "$dat"
mv "$scratch/growth.png" "$png"
report growthsummary
echo "wrote $(named "$png") and $(named "$dat")$([ "$count" -eq 1 ] || echo ", of measurement $count")"
