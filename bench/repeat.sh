#!/usr/bin/env bash
# How far a comparison reproduces: bench/compare.sh twice, on two cores, or
# at two times with a wait between, or both. Prints each measurement as
# compare.sh prints it (its date, core and table), then, for every length,
# each ratio's range over the two (smallest-largest), and whether the
# program's sort was the faster in both measurements (every ratio below 1),
# the slower in both (above 1), or the two disagree.
#
#   bench/repeat.sh [-c CORES | -p CANDIDATES] [-w MINUTES] [-n SIZES] [-r ROUNDS] [-m N]
#                   PROGRAM REFERENCE [RUNNER...]
#
#   -c CORES       the cores of the two measurements, comma-separated, or one
#                  core for both (default: the last two cores this script may
#                  run on; on a machine of one core, that core twice)
#   -p CANDIDATES  in place of -c: before each measurement, the core of this
#                  list (as taskset writes them: 9-14) where the program
#                  sorts 10^6 values fastest (as bench/fastcore.sh finds it),
#                  the second time another core than the first
#   -w MINUTES     wait between the two measurements (default 0)
#   -n, -r, -m     passed on to compare.sh: lengths, rounds (default 7),
#                  length of the peak-RSS run
#   RUNNER         as for compare.sh, e.g. wine
#
# Every core, program and tool is checked before the first run.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

here=$(dirname "$0")
wait=0
candidates=
sizes=
rsssize=
parseopts "p:candidates w:wait n:sizes m:rsssize" "$@"
set -- "${operands[@]}"
[ $# -ge 2 ] || badusage
program=$1
reference=$2
shift 2
runner=("$@")
[[ $wait =~ ^[0-9]+$ ]] || fail "-w takes whole minutes, not \"$wait\""
[ -z "$cpu" ] || [ -z "$candidates" ] || fail "-c and -p cannot both be given"
[ "$rsssize" = 0 ] || [ -x /usr/bin/time ] || missing+=("/usr/bin/time (Debian package time; or -m 0)")
needprogram "$program" "the program"
needprogram "$reference" "the reference"
checkneeds
quietwine

# With -p, fastestcore checks every candidate before its first run.
picked=()
if [ -z "$candidates" ]; then
    if [ -z "$cpu" ]; then
        cpu=$(cores "$(allowedcores)" | tail -2 | paste -sd,)
        [ -n "$cpu" ] || cpu=$(lastcore)
    fi
    IFS=, read -r -a picked <<<"$cpu"
    [ ${#picked[@]} -ge 1 ] && [ ${#picked[@]} -le 2 ] || fail "-c takes one or two cores, not \"$cpu\""
    for core in "${picked[@]}"; do
        checkcore "$core"
    done
    [ ${#picked[@]} -eq 2 ] || picked+=("${picked[0]}")
fi

options=(-r "$rounds")
[ -z "$sizes" ] || options+=(-n "$sizes")
[ -z "$rsssize" ] || options+=(-m "$rsssize")
for i in 1 2; do
    if [ "$i" = 2 ] && [ "$wait" -gt 0 ]; then
        echo "waiting $wait minutes, until $(date -u -d "+$wait minutes" '+%H:%M UTC')" >&2
        sleep $((wait * 60))
    fi
    if [ -n "$candidates" ]; then
        core=$(fastestcore "$candidates" "${first:-}" 2>"$scratch/cores") || {
            cat "$scratch/cores" >&2
            exit 1
        }
        sed "s/^/measurement $i: /" "$scratch/cores" >>"$scratch/picks"
        echo "measurement $i: picked core $core" >>"$scratch/picks"
    else
        core=$((10#${picked[$((i - 1))]}))
    fi
    first=${first:-$core}
    echo "measurement $i on core $core" >&2
    "$here/compare.sh" -c "$core" "${options[@]}" "$program" "$reference" "${runner[@]}" >"$scratch/m$i" ||
        fail "measurement $i (compare.sh on core $core) failed"
done

for i in 1 2; do
    echo "## measurement $i"
    echo
    if [ -e "$scratch/picks" ]; then
        grep "^measurement $i: " "$scratch/picks" | sed "s/^measurement $i: //"
        echo
    fi
    cat "$scratch/m$i"
    echo
done
echo "## range over the two measurements"
echo
echo "smallest-largest of each ratio; \"faster in both\": below 1 in both measurements," \
    "\"slower in both\": above 1 in both, \"disagree\": neither"
echo
echo "| n | program / stable_sort | program / sort | fastest: program / stable_sort | fastest: program / sort |"
echo "|---:|---:|---:|---:|---:|"
awk -F'|' '
    FNR == 1 { ++file }
    /^\| [0-9]/ {
        n = $2 + 0
        if (!(n in seen)) { seen[n] = 1; order[++lengths] = n }
        for (c = 6; c <= 9; ++c) {
            v = $c; gsub(/ /, "", v)
            if (v == "-") { bad[n, c] = 1; continue }
            v += 0
            if (!((n, c) in lo) || v < lo[n, c]) lo[n, c] = v
            if (!((n, c) in hi) || v > hi[n, c]) hi[n, c] = v
            ++count[n, c]
        }
    }
    END {
        for (k = 1; k <= lengths; ++k) {
            n = order[k]
            printf "| %d |", n
            for (c = 6; c <= 9; ++c) {
                if (bad[n, c] || count[n, c] != 2) { printf " - |"; continue }
                verdict = hi[n, c] < 1 ? "faster in both" : lo[n, c] > 1 ? "slower in both" : "disagree"
                printf " %.2f-%.2f, %s |", lo[n, c], hi[n, c], verdict
            }
            printf "\n"
        }
    }' "$scratch/m1" "$scratch/m2"
