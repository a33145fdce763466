#!/usr/bin/env bash
# Which core to time on, on a shared machine where other work slows some
# cores for a while: on each core of a list, the program sorts 10^6 values
# in fresh processes, ROUNDS times, a run on every core in turn. Prints each
# core's fastest sort time, then the fastest core alone on the last line
# (for -c of the other scripts).
#
#   bench/fastcore.sh [-c CORES] [-r ROUNDS] [PROGRAM [RUNNER...]]
#
#   -c CORES   the cores to try, as taskset writes them: 9-14, 3,5 (default:
#              every core this script may run on); a core that does not exist
#              or may not be used is refused before anything runs
#   -r ROUNDS  runs on each core (default 3)
#   PROGRAM    default: build/release/sort_and_search (the release preset)
#   RUNNER     a command to start it with, e.g. wine
set -euo pipefail
. "$(dirname "$0")/lib.sh"

rounds=3
parseopts "" "$@"
set -- "${operands[@]}"
program=${1:-$releaseprogram}
[ $# -eq 0 ] || shift
runner=("$@")
needprogram "$program" "the program"
checkneeds
quietwine

candidates=${cpu:-$(allowedcores)}
best=$(pickrounds=$rounds fastestcore "$candidates" 2>"$scratch/cores") || {
    cat "$scratch/cores" >&2
    exit 1
}
echo "date: $(date -u '+%Y-%m-%d %H:%M UTC'); program: $(named "$program")"
cat "$scratch/cores"
echo "$best"
