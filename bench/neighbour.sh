#!/usr/bin/env bash
# How work beside the runs moves the comparison of compare.sh: compare.sh on
# one core with no neighbour, then with a neighbour pinned to the same core
# that streams through a buffer of MIB mebibytes (reading and writing it
# from end to end, over and over), then with one there that only spins (it
# counts in one word of memory), and, with -o, with the
# streaming neighbour on another core. The neighbour is bench/neighbour.cpp,
# compiled here with g++. Prints each comparison as compare.sh prints it,
# then a table of the ratios under each condition, and one of a further run
# of the program at the largest length under each, timed by /usr/bin/time:
# its wall-clock time beside the processor time it used, which shows how
# much of the core the neighbour took.
#
# Two programs pinned to one core share it by turns, and clock() counts on
# Linux the processor time of the program alone: a neighbour that only
# takes turns leaves the printed time as it was, while one that fills the
# caches and the memory bus between the program's turns slows what the
# program does in its own.
#
#   bench/neighbour.sh [-c CPU] [-o OTHER] [-s MIB] [-n SIZES] [-r ROUNDS] PROGRAM REFERENCE
#
#   -c CPU     the core of the runs and of the neighbour (default: the last
#              core this script may run on)
#   -o OTHER   also a run with the streaming neighbour on core OTHER
#   -s MIB     the streaming neighbour's buffer (default 256)
#   -n SIZES   comma-separated array lengths (default 1000000,10000000)
#   -r ROUNDS  rounds of each comparison (default 7)
#
# Every core is checked before anything runs.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

here=$(dirname "$0")
other=
mib=256
sizes=1000000,10000000
parseopts "o:other s:mib n:sizes" "$@"
set -- "${operands[@]}"
[ $# -eq 2 ] || badusage
program=$1
reference=$2
[[ $mib =~ ^[0-9]+$ ]] && [ "$mib" -ge 1 ] || fail "-s takes a whole number of MiB, not \"$mib\""
need g++ g++
need /usr/bin/time time
needprogram "$program" "the program"
needprogram "$reference" "the reference"
checkneeds
setpin
[ -z "$other" ] || checkcore "$other"

neighbourpid=
stopneighbour() {
    if [ -n "$neighbourpid" ]; then
        kill "$neighbourpid" 2>/dev/null || true
        wait "$neighbourpid" 2>/dev/null || true
        neighbourpid=
    fi
}
trap 'stopneighbour; rm -rf "$scratch"' EXIT

neighbour=$scratch/neighbour
IFS=, read -r -a sizelist <<<"$sizes"
largest=$(printf '%s\n' "${sizelist[@]}" | sort -n | tail -1)
g++ -std=c++17 -O2 "$here/neighbour.cpp" -o "$neighbour"

# compare LABEL [CORE MODE...]: compare.sh on the core of the runs, with
# the neighbour started as MODE... on CORE, if given, for the whole of it.
conditions=()
compare() {
    local label=$1
    shift
    if [ $# -gt 0 ]; then
        local core=$1
        shift
        taskset -c "$core" "$neighbour" "$@" &
        neighbourpid=$!
        sleep 1
        kill -0 "$neighbourpid" 2>/dev/null || fail "the neighbour ($*) did not start on core $core"
    fi
    conditions+=("$label")
    "$here/compare.sh" -c "$cpu" -r "$rounds" -n "$sizes" -m 0 "$program" "$reference" \
        >"$scratch/c${#conditions[@]}" || fail "compare.sh failed with the neighbour: $label"
    runprogram "$largest" -5 /usr/bin/time -o "$scratch/time" -f '%e %U %S'
    awk -v label="$label" -v t="$(printed "Zeitaufwand zum Sortieren von $largest Elementen")" '{
        printf "| %s | %.2f s | %.2f s | %s s |\n", label, $1, $2 + $3, t }' "$scratch/time" >>"$scratch/times"
    stopneighbour
}

compare "no neighbour"
compare "streaming through $mib MiB on the same core" "$cpu" stream "$mib"
compare "spinning on the same core" "$cpu" spin
[ -z "$other" ] || compare "streaming through $mib MiB on core $other" "$other" stream "$mib"

for i in "${!conditions[@]}"; do
    echo "## ${conditions[$i]}"
    echo
    cat "$scratch/c$((i + 1))"
    echo
done
echo "## the ratios under each condition"
echo
echo "| n | neighbour | program / stable_sort | program / sort | fastest: program / stable_sort | fastest: program / sort |"
echo "|---:|---|---:|---:|---:|---:|"
for i in "${!conditions[@]}"; do
    awk -F'|' -v label="${conditions[$i]}" '/^\| [0-9]/ {
        printf "|%s| %s |%s|%s|%s|%s|\n", $2, label, $6, $7, $8, $9 }' "$scratch/c$((i + 1))"
done | sort -t'|' -k2,2n -s
echo
echo "one further run of the program at n = $largest under each condition, timed by /usr/bin/time:"
echo
echo "| neighbour | wall-clock time | processor time (user + system) | sort time printed |"
echo "|---|---:|---:|---:|"
cat "$scratch/times"
