#!/usr/bin/env bash
# Two builds of the program side by side, as a user sees them: the sort time
# each prints, in fresh processes pinned to one core, alternating (each round
# starts with the other one), every length once per round. Prints a markdown
# table: per length the median and the fastest run of each, and the second
# build's time over the first's, by the medians and by the fastest runs.
#
#   bench/versus.sh [-n SIZES] [-r ROUNDS] [-c CPU | -q CORES] FIRST SECOND [RUNNER...]
#
#   FIRST      the program to compare against, e.g. an older build
#   SECOND     the program compared with it
#   -n SIZES   comma-separated array lengths (default 4096,65536,1000000,10000000)
#   -r ROUNDS  runs of each per length (default 21)
#   -c CPU     core to pin every run to with taskset (default: the last core
#              this script may run on); a core that does not exist or may not
#              be used is refused before anything runs
#   -q CORES   in place of -c: the core of this list (9-14, 3,5) where FIRST
#              sorts 10^6 values fastest
#   RUNNER     a command to start both with, e.g. wine (WINEDEBUG is -all
#              unless it is set)
set -euo pipefail
. "$(dirname "$0")/lib.sh"

rounds=21
count=1
sizes=4096,65536,1000000,10000000
parseopts "n:sizes" "$@"
set -- "${operands[@]}"
[ $# -ge 2 ] || badusage
first=$1
second=$2
shift 2
runner=("$@")
needprogram "$first" "the first program"
needprogram "$second" "the second program"
checkneeds
program=$first
plan
pinfor 1

about=$(machine)
IFS=, read -r -a sizelist <<<"$sizes"
for ((round = 0; round < rounds; ++round)); do
    for n in "${sizelist[@]}"; do
        for k in 0 1; do
            if [ $(((round + k) % 2)) = 0 ]; then which=first; else which=second; fi
            program=${!which}
            programtime "$n" >>"$data/$which.$n"
        done
    done
done

echo "$about"
echo "first: ${runner[*]:+${runner[*]} }$(named "$first"); second: ${runner[*]:+${runner[*]} }$(named "$second")"
echo
echo "| n | first (median) | second (median) | first (fastest) | second (fastest) | second / first (medians) | second / first (fastest) |"
echo "|---:|---:|---:|---:|---:|---:|---:|"
for n in "${sizelist[@]}"; do
    figures "$n" first second
done | awk '
    function ratio(x, y) { return y > 0 ? sprintf("%.3f", x / y) : "-" }
    { printf "| %d | %.6f s | %.6f s | %.6f s | %.6f s | %s | %s |\n", $1, $2, $4, $3, $5,
        ratio($4, $2), ratio($5, $3) }'
