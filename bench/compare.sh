#!/usr/bin/env bash
# What a user sees, side by side: the sort time the program prints against
# the same time for std::stable_sort and std::sort (reference_sort), each run
# in a fresh process, alternating, pinned to one core; medians and ratios as
# a markdown table, then the peak resident size of one whole program run.
#
#   bench/compare.sh [-n SIZES] [-r ROUNDS] [-c CPU] [-m N] PROGRAM REFERENCE [RUNNER...]
#
#   -n SIZES   comma-separated array lengths (default 1000000,10000000)
#   -r ROUNDS  runs of each of the three per length (default 7)
#   -c CPU     core to pin every run to with taskset (default: the last one)
#   -m N       length for the peak-RSS run, 0 for none (default 10000000)
#   RUNNER     a command to start both with, e.g. wine; its environment
#              (WINEPREFIX, WINEDEBUG, ...) is passed on as it is.
set -euo pipefail

sizes=1000000,10000000
rounds=7
cpu=
rsssize=10000000
while getopts "n:r:c:m:h" opt; do
    case $opt in
        n) sizes=$OPTARG ;;
        r) rounds=$OPTARG ;;
        c) cpu=$OPTARG ;;
        m) rsssize=$OPTARG ;;
        *) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -lt 2 ]; then
    sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0" >&2
    exit 2
fi
program=$1
reference=$2
shift 2
runner=("$@")

pin=()
if command -v taskset >/dev/null; then
    [ -n "$cpu" ] || cpu=$(($(nproc) - 1))
    pin=(taskset -c "$cpu")
else
    echo "taskset not found: runs are not pinned" >&2
fi

# The program's own answers: the length, no listing, a value that is never
# drawn, ENTER.
programtime() {  # programtime N -> the sort time the program printed
    local out
    out=$(printf '%s\n0\n-5\n\n' "$1" | "${pin[@]}" "${runner[@]}" "$program" | tr -d '\r')
    local t
    t=$(sed -n 's/^Zeitaufwand zum Sortieren von [0-9]* Elementen: \([0-9.]*\) s$/\1/p' <<<"$out")
    if [ -z "$t" ]; then
        echo "no sort time in the program's output:" >&2
        echo "$out" >&2
        exit 1
    fi
    echo "$t"
}

referencetime() {  # referencetime stable|sort N
    local t
    t=$("${pin[@]}" "${runner[@]}" "$reference" "$1" "$2" | tr -d '\r')
    if ! [[ $t =~ ^[0-9.]+$ ]]; then
        echo "unexpected output of the reference: $t" >&2
        exit 1
    fi
    echo "$t"
}

median() {
    sort -g | awk '{ v[NR] = $1 } END {
        if (NR % 2) printf "%.6f", v[(NR + 1) / 2]
        else printf "%.6f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

kinds=(program stable sort)
echo "date: $(date -u '+%Y-%m-%d %H:%M UTC'); cpu: $(lscpu 2>/dev/null | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores; pinned: ${cpu:-no}; rounds: $rounds"
echo "program: ${runner[*]:+${runner[*]} }$program; reference: $reference"
echo
echo "| n | program | std::stable_sort | std::sort | program / stable_sort | program / sort |"
echo "|---:|---:|---:|---:|---:|---:|"
IFS=, read -r -a sizelist <<<"$sizes"
for n in "${sizelist[@]}"; do
    declare -A times=([program]="" [stable]="" [sort]="")
    for ((round = 0; round < rounds; ++round)); do
        # Each round starts with another of the three, so that none is always
        # the one that runs after a given other.
        for ((k = 0; k < 3; ++k)); do
            kind=${kinds[$(((round + k) % 3))]}
            if [ "$kind" = program ]; then
                t=$(programtime "$n")
            else
                t=$(referencetime "$kind" "$n")
            fi
            times[$kind]+="$t"$'\n'
        done
    done
    mp=$(printf '%s' "${times[program]}" | median)
    ms=$(printf '%s' "${times[stable]}" | median)
    mq=$(printf '%s' "${times[sort]}" | median)
    awk -v n="$n" -v p="$mp" -v s="$ms" -v q="$mq" 'BEGIN {
        printf "| %d | %.6f s | %.6f s | %.6f s | %.2f | %.2f |\n", n, p, s, q,
            (s > 0 ? p / s : 0), (q > 0 ? p / q : 0) }'
    unset times
done

if [ "$rsssize" != 0 ]; then
    echo
    if [ -x /usr/bin/time ]; then
        report=$(printf '%s\n0\n-5\n\n' "$rsssize" |
            /usr/bin/time -v "${pin[@]}" "${runner[@]}" "$program" 2>&1 >/dev/null)
        rss=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' <<<"$report")
        faults=$(sed -n 's/^[[:space:]]*Minor (reclaiming a frame) page faults: //p' <<<"$report")
        limit=$((2 * 4 * rsssize + 16 * 1024 * 1024))
        echo "whole program run at n = $rsssize: peak RSS $rss KiB ($((rss * 1024)) bytes;" \
            "limit 2*4*n + 16 MiB = $limit bytes: $([ $((rss * 1024)) -le $limit ] && echo within || echo OVER));" \
            "minor page faults $faults"
    else
        echo "/usr/bin/time not found (Debian package time): no peak RSS"
    fi
fi
