# What the scripts in bench/ share; sourced by them, not run by itself.
#
# A script sets its own defaults, parses its options with parseopts, checks
# every tool with need before it starts, and writes what it leaves behind
# into $scratch first, so that a run that stops half-way leaves the tracked
# files as they were.

rounds=7
cpu=
runner=()
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)
releaseprogram=$top/build/release/sort_and_search
benchreference=$top/build/bench/bench/reference_sort

fromtop() {  # fromtop FILE: FILE's path from the top directory, if it lies there
    local file
    file=$(realpath -m -- "$1")
    [[ $file == "$top"/* ]] && echo "${file#"$top"/}"
}

where() {  # where FILE: FILE for a message: from the top directory, or as given
    fromtop "$1" || echo "$1"
}

# named FILE: FILE for the lines that get pasted into the docs, which say
# which build ran, not where it lay on this machine: its path from the top
# directory and the preset whose output it is, or else only its base name.
named() {
    local path preset
    if ! path=$(fromtop "$1"); then
        echo "$(basename "$1") (outside the source tree)"
        return
    fi
    preset=${path#build/}
    preset=${preset%%/*}
    if [[ $path == build/*/* ]] &&
        grep -qF "\"\${sourceDir}/build/$preset\"" "$top/CMakePresets.json" 2>/dev/null; then
        echo "$path ($preset preset)"
    else
        echo "$path"
    fi
}

usage() {  # the calling script's header comment, without the '#'
    sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"
}

# parseopts "LETTER:VARIABLE..." ARGS...: the options every script takes
# (-r ROUNDS, -c CPU, -h) and the script's own, each of which sets the
# variable named beside its letter. Leaves the operands in the array operands.
parseopts() {
    local map=$1 spec=r:c:h pair opt
    shift
    for pair in $map; do
        spec+="${pair%%:*}:"
    done
    while getopts "$spec" opt; do
        case $opt in
            r) rounds=$OPTARG ;;
            c) cpu=$OPTARG ;;
            h) usage; exit 0 ;;
            '?') badusage ;;
            *)
                for pair in $map; do
                    if [ "${pair%%:*}" = "$opt" ]; then
                        printf -v "${pair#*:}" '%s' "$OPTARG"
                    fi
                done
                ;;
        esac
    done
    shift $((OPTIND - 1))
    operands=("$@")
}

badusage() {
    usage >&2
    exit 2
}

missing=()
need() {  # need TOOL PACKAGE: notes TOOL as missing unless it can be run
    command -v "$1" >/dev/null 2>&1 || missing+=("$1 (Debian package $2)")
}

# Stops before any work is done if need found something missing. Every
# script pins its runs and computes with awk, and starts them through its
# runner if it has one.
checkneeds() {
    need taskset util-linux
    need awk mawk
    [ ${#runner[@]} -eq 0 ] || need "${runner[0]}" "${runner[0]}"
    [ ${#missing[@]} -eq 0 ] && return
    local list what
    for what in "${missing[@]}"; do
        list+="${list:+; }$what"
    done
    echo "$(basename "$0"): not found: $list" >&2
    exit 1
}

# needprogram FILE WHAT: a program the script runs, itself or through the
# runner (which needs only the file).
needprogram() {
    if [ ${#runner[@]} -gt 0 ]; then
        [ -f "$1" ] || missing+=("$2 $1")
    else
        [ -x "$1" ] || missing+=("$2 $1")
    fi
}

# cores LIST: the cores of a list as taskset and /proc write it (0-3,8,10-11),
# one a line.
cores() {
    local part IFS=,
    for part in $1; do
        if [[ $part =~ ^([0-9]+)-([0-9]+)$ ]]; then
            seq "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
        elif [[ $part =~ ^[0-9]+$ ]]; then
            echo "$part"
        fi
    done
}

allowedcores() {  # the cores this script may run on, as a list (0-14)
    sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status
}

machinecores() {  # the cores the machine has online, as a list
    cat /sys/devices/system/cpu/online 2>/dev/null || echo "0-$(($(nproc --all) - 1))"
}

# checkcore CORE: stops the script, before anything is run, unless CORE is a
# core of this machine that this script may run on and taskset can pin to.
checkcore() {
    local core=$1
    [[ $core =~ ^[0-9]+$ ]] || fail "\"$core\" is not a core number (a core is given as 0, 1, ...)"
    core=$((10#$core))
    cores "$(machinecores)" | grep -qx "$core" ||
        fail "core $core does not exist on this machine (its cores: $(machinecores))"
    cores "$(allowedcores)" | grep -qx "$core" ||
        fail "core $core is not among the cores this script may run on ($(allowedcores))"
    taskset -c "$core" true 2>"$scratch/pinerror" ||
        fail "taskset cannot pin to core $core: $(head -1 "$scratch/pinerror")"
}

lastcore() {  # the last core this script may run on (under taskset -c 12-14, core 14)
    local last
    last=$(cores "$(allowedcores)" | tail -1)
    echo "${last:-$(($(nproc) - 1))}"
}

# Sets pin to the taskset command that keeps each run on one core: -c CPU,
# or else the last core this script may run on (under taskset -c 12-14,
# core 14, not the third core of the machine; on a machine of two cores,
# core 1). A core that cannot be had stops the script here, before any run.
setpin() {
    [ -n "$cpu" ] || cpu=$(lastcore)
    checkcore "$cpu"
    cpu=$((10#$cpu))
    pin=(taskset -c "$cpu")
}

# Wine writes its debug channels to standard error unless told otherwise; a
# WINEDEBUG the user has set is left as it is.
quietwine() {
    [ -n "${WINEDEBUG+set}" ] || export WINEDEBUG=-all
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {  # fail MESSAGE...: says it on standard error and stops the script
    echo "$(basename "$0"): $*" >&2
    exit 1
}

# run LABEL COMMAND... < input: COMMAND on the pinned core, its output
# (without the carriage returns of a Windows program) left in $scratch/out.
# A run that fails stops the script there, named by LABEL, so that no table
# is printed from it: the scripts measure everything before they print.
# setpin has already seen taskset pin to the core, so a failure here is the
# command's.
run() {
    local status=0
    lastrun=$1
    shift
    "${pin[@]}" "$@" >"$scratch/raw" || status=$?
    [ "$status" -eq 0 ] || fail "$lastrun failed with status $status"
    tr -d '\r' <"$scratch/raw" >"$scratch/out"
}

# runprogram N VALUE [WRAPPER...]: one run of $program through ${runner[@]}
# for length N, no listing, the search value VALUE, ENTER; WRAPPER, if given,
# starts the runner (as /usr/bin/time does to count page faults).
runprogram() {
    local n=$1 value=$2
    shift 2
    run "$(where "$program") (length $n, searching for $value)" "$@" "${runner[@]}" "$program" \
        < <(printf '%s\n0\n%s\n\n' "$n" "$value")
}

# printed LABEL: the figure after "LABEL: " in the output of the last run.
printed() {
    local figure
    figure=$(sed -n "s/^$1: \([0-9][0-9.]*\)\( s\)\{0,1\}$/\1/p" "$scratch/out" | head -1)
    [ -n "$figure" ] || fail "no \"$1: \" figure in the output of $lastrun"
    echo "$figure"
}

# programtime N: the sort time the program printed, for a value never drawn.
programtime() {
    runprogram "$1" -5
    printed "Zeitaufwand zum Sortieren von $1 Elementen"
}

# referencetime stable|sort N: the time reference_sort printed.
referencetime() {
    local t
    run "$(where "$reference") $1 $2" "${runner[@]}" "$reference" "$1" "$2"
    t=$(cat "$scratch/out")
    [ -n "$t" ] || fail "$lastrun printed nothing"
    [[ $t =~ ^[0-9]+\.?[0-9]*$ ]] || fail "$lastrun printed \"$t\", not a time"
    echo "$t"
}

kinds=(program stable sort)

# measure ROUND N: one run of each kind at length N, each time appended to
# $scratch/KIND.N. Each round starts with another of the three, so that none
# is always the one that runs after a given other; the scripts take every
# length once per round rather than all rounds of one length in a row, so
# that a stretch when the shared machine is slow falls on all lengths alike.
measure() {
    local k kind
    for ((k = 0; k < 3; ++k)); do
        kind=${kinds[$((($1 + k) % 3))]}
        if [ "$kind" = program ]; then
            programtime "$2"
        else
            referencetime "$kind" "$2"
        fi >>"$scratch/$kind.$2"
    done
}

# quantile P < numbers: the P-quantile (0 = fastest, 0.5 = median), taken
# between the two nearest values.
quantile() {
    sort -g | awk -v p="$1" '{ v[NR] = $1 } END {
        h = (NR - 1) * p; i = int(h) + 1
        printf "%.6f", (i < NR) ? v[i] + (h - int(h)) * (v[i + 1] - v[i]) : v[NR] }'
}

machine() {  # one line: date, processor, the machine's cores, the core pinned to
    echo "date: $(date -u '+%Y-%m-%d %H:%M UTC'); cpu: $(lscpu 2>/dev/null |
        sed -n 's/^Model name: *//p' | head -1), $(nproc --all) cores; pinned to core $cpu; rounds: $rounds"
}

# fastestcore CORES [OTHER]: of the cores listed (as taskset writes them:
# 9-14), the one where $program sorts 10^6 values fastest: the fastest of
# $pickrounds (default 3) fresh runs on each, a run on every core in turn,
# so that a slow stretch of the machine falls on all of them alike; OTHER,
# if given, is a core not to pick when another one is listed. Tells each
# core's fastest time on standard error. Every core is checked before
# anything runs.
fastestcore() {
    local list=() core round t other=${2:-} tries=${pickrounds:-3}
    mapfile -t list < <(cores "$1")
    [ ${#list[@]} -gt 0 ] || fail "\"$1\" names no core (a list is written as 9-14 or 3,5)"
    for core in "${list[@]}"; do
        checkcore "$core"
    done
    if [ -n "$other" ] && [ ${#list[@]} -gt 1 ]; then
        mapfile -t list < <(printf '%s\n' "${list[@]}" | grep -vx "$other")
    fi
    for ((round = 0; round < tries; ++round)); do
        for core in "${list[@]}"; do
            cpu=$core
            pin=(taskset -c "$core")
            programtime 1000000 >>"$scratch/core.$core"
        done
    done
    for core in "${list[@]}"; do
        t=$(quantile 0 <"$scratch/core.$core")
        rm -f "$scratch/core.$core"
        echo "core $core: fastest of $tries sorts of 10^6 values $t s" >&2
        echo "$t $core"
    done | sort -g | head -1 | awk '{ print $2 }'
}
