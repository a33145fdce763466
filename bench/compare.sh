#!/usr/bin/env bash
# What a user sees, side by side: the sort time the program prints against
# the same time for std::stable_sort and std::sort (reference_sort), each run
# in a fresh process, alternating, pinned to one core. Prints the medians, the
# ratios of the medians and of the fastest runs as a markdown table, then the
# peak resident size of one whole program run. The times are what clock()
# gives: processor time on Linux, wall-clock time since the process started
# on Windows (and so under Wine).
#
#   bench/compare.sh [-n SIZES] [-r ROUNDS] [-c CPU] [-m N] PROGRAM REFERENCE [RUNNER...]
#
#   -n SIZES   comma-separated array lengths (default 1000000,10000000)
#   -r ROUNDS  runs of each of the three per length (default 7)
#   -c CPU     core to pin every run to with taskset (default: the last core
#              this script may run on); a core that does not exist or may not
#              be used is refused before anything runs
#   -m N       length for the peak-RSS run, 0 for none (default 10000000;
#              needs /usr/bin/time, Debian package time)
#   RUNNER     a command to start both with, e.g. wine; its environment is
#              passed on as it is, and WINEDEBUG is -all unless it is set.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

sizes=1000000,10000000
rsssize=10000000
parseopts "n:sizes m:rsssize" "$@"
set -- "${operands[@]}"
[ $# -ge 2 ] || badusage
program=$1
reference=$2
shift 2
runner=("$@")

[ "$rsssize" = 0 ] || [ -x /usr/bin/time ] || missing+=("/usr/bin/time (Debian package time; or -m 0)")
needprogram "$program" "the program"
needprogram "$reference" "the reference"
checkneeds
setpin
quietwine

about=$(machine)
IFS=, read -r -a sizelist <<<"$sizes"
for ((round = 0; round < rounds; ++round)); do
    for n in "${sizelist[@]}"; do
        measure "$round" "$n"
    done
done
if [ "$rsssize" != 0 ]; then
    runprogram "$rsssize" -5 /usr/bin/time -o "$scratch/rss" -v
    rss=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$scratch/rss")
    faults=$(sed -n 's/^[[:space:]]*Minor (reclaiming a frame) page faults: //p' "$scratch/rss")
    [ -n "$rss" ] && [ -n "$faults" ] || fail "/usr/bin/time -v printed no peak RSS or page faults"
fi

echo "$about"
echo "program: ${runner[*]:+${runner[*]} }$(named "$program");" \
    "reference: ${runner[*]:+${runner[*]} }$(named "$reference")"
echo
echo "| n | program | std::stable_sort | std::sort | program / stable_sort | program / sort | fastest: program / stable_sort | fastest: program / sort |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|"
for n in "${sizelist[@]}"; do
    awk -v n="$n" \
        -v p="$(quantile 0.5 <"$scratch/program.$n")" -v pf="$(quantile 0 <"$scratch/program.$n")" \
        -v s="$(quantile 0.5 <"$scratch/stable.$n")" -v sf="$(quantile 0 <"$scratch/stable.$n")" \
        -v q="$(quantile 0.5 <"$scratch/sort.$n")" -v qf="$(quantile 0 <"$scratch/sort.$n")" '
        function ratio(a, b) { return b > 0 ? sprintf("%.2f", a / b) : "-" }
        BEGIN {
            printf "| %d | %.6f s | %.6f s | %.6f s | %s | %s | %s | %s |\n", n, p, s, q,
                ratio(p, s), ratio(p, q), ratio(pf, sf), ratio(pf, qf) }'
done

if [ "$rsssize" != 0 ]; then
    limit=$((2 * 4 * rsssize + 16 * 1024 * 1024))
    echo
    echo "whole program run at n = $rsssize: peak RSS $rss KiB ($((rss * 1024)) bytes;" \
        "limit 2*4*n + 16 MiB = $limit bytes: $([ $((rss * 1024)) -le $limit ] && echo within || echo OVER));" \
        "minor page faults $faults"
fi
