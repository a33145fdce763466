#!/usr/bin/env bash
# How the three sorts grow: runs the benchmark of the program's sort,
# std::stable_sort and std::sort at every power of two from 2^10 to 2^26 and
# draws time / (n log2 n) against n. A flat line is n log n growth; where the
# program's line lies below std::stable_sort's, the program is faster.
#
#   bench/plot.sh [-r REPETITIONS] [-t MIN_TIME] [-c CPU] [-k] BUILD_DIR [PNG]
#
#   BUILD_DIR  the bench preset's build directory (build/bench); it and PNG
#              are taken relative to the project's top directory
#   PNG        the picture (default doc/sort_growth.png); the numbers it is
#              drawn from go beside it as .dat, the benchmark's own output
#              as BUILD_DIR/sort_growth.csv
#   -r         repetitions per size, the median is drawn (default 3)
#   -t         minimum seconds per repetition (default 0.1)
#   -c         core to pin the run to with taskset (default: the last one)
#   -k         keep BUILD_DIR/sort_growth.csv from the last run, only redraw
#
# The times drawn are processor time, as the program's clock() measures it,
# so that waiting for a busy machine's other loads is left out.
set -euo pipefail
cd "$(dirname "$0")/.."

repetitions=3
mintime=0.1
cpu=
rerun=yes
while getopts "r:t:c:kh" opt; do
    case $opt in
        r) repetitions=$OPTARG ;;
        t) mintime=$OPTARG ;;
        c) cpu=$OPTARG ;;
        k) rerun= ;;
        *) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -lt 1 ]; then
    sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0" >&2
    exit 2
fi
builddir=$1
png=${2:-doc/sort_growth.png}
dat=${png%.png}.dat
csv=$builddir/sort_growth.csv
bench=$builddir/bench/sort_and_search_bench

pin=()
if command -v taskset >/dev/null; then
    [ -n "$cpu" ] || cpu=$(($(nproc) - 1))
    pin=(taskset -c "$cpu")
fi

if [ -z "$rerun" ] && [ ! -f "$csv" ]; then
    echo "no $csv to redraw from: run without -k first" >&2
    exit 1
fi
if [ -n "$rerun" ]; then
    start=$(date +%s)
    "${pin[@]}" "$bench" \
        --benchmark_filter='^BM_(MergeSort|StdStableSort|StdSort)/[0-9]+$' \
        --benchmark_repetitions="$repetitions" --benchmark_min_time="$mintime" \
        --benchmark_report_aggregates_only=true \
        --benchmark_out="$csv" --benchmark_out_format=csv
    echo "benchmark run: $(($(date +%s) - start)) s"
fi

# The medians at the powers of two, in ns per n log2 n; 10^6 and 10^7 are
# left out, the line is drawn through powers of two only.
mkdir -p "$(dirname "$png")"
awk -F, '
    /_median"?,/ {
        name = $1; gsub(/"/, "", name)
        split(name, part, "/"); sub(/_median$/, "", part[2])
        n = part[2] + 0; sortname = part[1]
        if (n < 1 || 2 ^ int(log(n) / log(2) + 0.5) != n) next
        scale = ($5 == "ms") ? 1e6 : ($5 == "us") ? 1e3 : ($5 == "s") ? 1e9 : 1
        value[n, sortname] = $4 * scale / (n * log(n) / log(2))
        sizes[n] = 1
    }
    END {
        print "# n  sort  std::stable_sort  std::sort   (median processor ns / (n log2 n))"
        for (n = 1024; n <= 67108864; n *= 2)
            if (n in sizes)
                printf "%d %.4f %.4f %.4f\n", n, value[n, "BM_MergeSort"],
                    value[n, "BM_StdStableSort"], value[n, "BM_StdSort"]
    }' "$csv" >"$dat.new"
mv "$dat.new" "$dat"

gnuplot <<GNUPLOT
set terminal pngcairo size 900,560 font ",11"
set output "$png"
set title "Processor time of one sort / (n log2 n), new random values 0..999999 each time, median"
set xlabel "n (array length)"
set ylabel "ns per n log2 n"
set logscale x 2
set format x "2^{%L}"
set xrange [2**9.5:2**26.5]
set yrange [0:*]
set grid
set key bottom left opaque box
plot "$dat" using 1:2 with linespoints lw 2 pt 7 title "program: sort (merge)", \
     "$dat" using 1:3 with linespoints lw 2 pt 5 title "std::stable\\\\_sort", \
     "$dat" using 1:4 with linespoints lw 2 pt 9 title "std::sort"
GNUPLOT
echo "wrote $png and $dat"
