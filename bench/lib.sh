# What the scripts in bench/ share; sourced by them, not run by itself.
#
# A script sets its own defaults, parses its options with parseopts, checks
# every tool with need and checkneeds and every core with plan before it
# starts, and writes what it leaves behind into $scratch first, so that a
# run that stops half-way leaves the tracked files as they were.
#
# Every script takes -c and -q (where to pin its runs), -r and -h. Those that
# answer their question over several measurements (compare.sh, doubling.sh,
# plot.sh) take -k, -w and -s too: several runs through several, or saved
# outputs, and the range over them through spread.

rounds=7
cpu=
quick=
count=
wait=0
saved=
runner=()
titles=()
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)
releaseprogram=$top/build/release/sort_and_search
benchreference=$top/build/bench/bench/reference_sort

# Wine writes its debug channels to standard error unless told otherwise; a
# WINEDEBUG the user has set is left as it is.
[ -n "${WINEDEBUG+set}" ] || export WINEDEBUG=-all

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
data=$scratch/data  # what one measurement collects; newdata empties it
mkdir "$data"

newdata() {
    rm -rf "$data"
    mkdir "$data"
}

fail() {  # fail MESSAGE...: says it on standard error and stops the script
    echo "$(basename "$0"): $*" >&2
    exit 1
}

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

badusage() {
    usage >&2
    exit 2
}

# parseopts "SPEC..." ARGS...: the options every script takes (-r ROUNDS,
# -c CPU, -q CORES, -h) and the script's own: in SPEC, L:VARIABLE for an
# option -L that sets VARIABLE to its argument, L=VARIABLE for one that
# takes none and sets VARIABLE to 1. Leaves the operands in the array
# operands.
parseopts() {
    local map=$1 spec=r:c:q:h pair opt
    shift
    for pair in $map; do
        spec+=${pair:0:1}
        [ "${pair:1:1}" = = ] || spec+=:
    done
    while getopts "$spec" opt; do
        case $opt in
            r) rounds=$OPTARG ;;
            c) cpu=$OPTARG ;;
            q) quick=$OPTARG ;;
            h) usage; exit 0 ;;
            '?') badusage ;;
            *)
                for pair in $map; do
                    [ "${pair:0:1}" = "$opt" ] || continue
                    if [ "${pair:1:1}" = = ]; then
                        printf -v "${pair:2}" 1
                    else
                        printf -v "${pair:2}" '%s' "$OPTARG"
                    fi
                done
                ;;
        esac
    done
    shift $((OPTIND - 1))
    operands=("$@")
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

# plan: checks -k and -w, and every core that -c names or -q may pick,
# before anything runs. -c names the core of each measurement in turn (one
# core: all of them; default: the last core this script may run on, under
# taskset -c 12-14 core 14, not the machine's third core); the measurements
# are -k, or else as many as -c names cores. A script that measures once
# sets count=1 before it parses its options.
plan() {
    local core
    [ -z "$cpu" ] || [ -z "$quick" ] || fail "-c and -q cannot both be given"
    [[ $wait =~ ^[0-9]+$ ]] || fail "-w takes whole minutes, not \"$wait\""
    if [ -n "$quick" ]; then
        mapfile -t corelist < <(cores "$quick")
        [ ${#corelist[@]} -gt 0 ] || fail "-q \"$quick\" names no core (a list is written as 9-14 or 3,5)"
    else
        IFS=, read -r -a corelist <<<"${cpu:-$(lastcore)}"
    fi
    for core in "${corelist[@]}"; do
        checkcore "$core"
    done
    [ -n "$count" ] || count=$([ -n "$quick" ] && echo 1 || echo ${#corelist[@]})
    [[ $count =~ ^[1-9][0-9]*$ ]] || fail "-k takes a number of measurements, not \"$count\""
    [ -n "$quick" ] || [ ${#corelist[@]} -le "$count" ] ||
        fail "-c names ${#corelist[@]} cores, for $count measurement(s)"
}

# pickcore CORES [NOT]: sets cpu to the core of the list (checked by plan)
# where $program sorts 10^6 values fastest: the fastest of 3 fresh runs on
# each, a run on every core in turn, so that a slow stretch of the machine
# falls on all of them alike; NOT is not picked while another core is
# listed. Each core's time goes to standard error and to $scratch/picked.
pickcore() {
    local list core round
    mapfile -t list < <(cores "$1")
    if [ -n "${2:-}" ] && [ ${#list[@]} -gt 1 ]; then
        mapfile -t list < <(printf '%s\n' "${list[@]}" | grep -vx "$2")
    fi
    for ((round = 0; round < 3; ++round)); do
        for core in "${list[@]}"; do
            pin=(taskset -c "$core")
            programtime 1000000 >>"$scratch/core.$core"
        done
    done
    for core in "${list[@]}"; do
        echo "$core $(quantile 0 <"$scratch/core.$core")"
        rm "$scratch/core.$core"
    done >"$scratch/times"
    cpu=$(sort -k2,2g "$scratch/times" | awk 'NR == 1 { print $1 }')
    awk -v cpu="$cpu" '{ printf "core %d: fastest of 3 sorts of 10^6 values %s s\n", $1, $2 }
        END { print "picked core " cpu }' "$scratch/times" | tee "$scratch/picked" >&2
}

# pinfor I: sets cpu and pin, the taskset command that keeps each run on
# one core, for measurement I: the Ith core -c names (over again from the
# first), or the quickest of -q's, another than the last measurement's.
pinfor() {
    rm -f "$scratch/picked"
    if [ -n "$quick" ]; then
        pickcore "$quick" "${cpu:-}"
    else
        cpu=$((10#${corelist[$((($1 - 1) % ${#corelist[@]}))]}))
    fi
    pin=(taskset -c "$cpu")
}

# several MEASURE: the function MEASURE once for each measurement, pinned as
# pinfor pins it, with an empty $data, -w minutes apart; its output goes to
# $scratch/mI and the cores -q timed for it to $scratch/pickedI.
several() {
    local i
    cpu=
    for ((i = 1; i <= count; ++i)); do
        if [ "$i" -gt 1 ] && [ "$wait" -gt 0 ]; then
            echo "waiting $wait minutes, until $(date -u -d "+$wait minutes" '+%H:%M UTC')" >&2
            sleep $((wait * 60))
        fi
        pinfor "$i"
        [ ! -e "$scratch/picked" ] || mv "$scratch/picked" "$scratch/picked$i"
        [ "$count" -eq 1 ] || echo "measurement $i of $count on core $cpu" >&2
        newdata
        "$1" >"$scratch/m$i"
    done
}

label() {  # label FILE: measurement I for $scratch/mI, else FILE's base name
    case $1 in
        "$scratch"/m*) echo "measurement ${1#"$scratch"/m}" ;;
        *) basename "$1" ;;
    esac
}

# report SUMMARY [TITLE]: one measurement as it printed it; several, each
# under its heading (titles[I - 1], if the script set titles; with the cores
# -q timed for it), then under TITLE, SUMMARY FILE... over them.
report() {
    local i files=()
    if [ "$count" -eq 1 ]; then
        cat "$scratch/m1"
        return
    fi
    for ((i = 1; i <= count; ++i)); do
        files+=("$scratch/m$i")
        echo "## ${titles[$((i - 1))]:-measurement $i}"
        echo
        if [ -e "$scratch/picked$i" ]; then
            cat "$scratch/picked$i"
            echo
        fi
        cat "$scratch/m$i"
        echo
    done
    echo "## ${2:-range over the $count measurements}"
    echo
    "$1" "${files[@]}"
}

# savedoutputs PATTERN: whether every operand (two or more, for -s) is a
# readable file with a line that matches PATTERN (grep -E); stops the script
# if one cannot be read.
savedoutputs() {
    local file
    [ ${#operands[@]} -ge 2 ] || badusage
    for file in "${operands[@]}"; do
        [ -r "$file" ] || fail "cannot read $file"
        grep -qE -- "$1" "$file" || return 1
    done
}

# spread MEASUREMENTS FORMAT... < lines "KEY VALUE...", one for each key of
# each measurement: a markdown row for each key, in the order first seen, and
# in it for each column the smallest-largest value over the measurements,
# as FORMAT writes them (printf, given the smallest, then the largest). A
# FORMAT that ends in ? adds whether every value is below 1 ("faster in
# all"), above 1 ("slower in all"), or neither ("disagree"). A cell that a
# measurement lacks ("-", or no line) is "-".
spread() {
    local runs=$1 IFS='|'
    shift
    awk -v runs="$runs" -v formats="$*" '
        BEGIN { columns = split(formats, format, "|") }
        {
            if (!($1 in seen)) { seen[$1] = 1; order[++keys] = $1 }
            for (c = 2; c <= NF; ++c) {
                if ($c == "-") continue
                k = $1 SUBSEP c; v = $c + 0
                if (!(k in lo) || v < lo[k]) lo[k] = v
                if (!(k in hi) || v > hi[k]) hi[k] = v
                ++have[k]
            }
        }
        END {
            for (i = 1; i <= keys; ++i) {
                row = "| " order[i] " |"
                for (c = 2; c <= columns + 1; ++c) {
                    k = order[i] SUBSEP c; f = format[c - 1]
                    verdict = sub(/\?$/, "", f)
                    if (have[k] != runs) { row = row " - |"; continue }
                    cell = sprintf(f, lo[k], hi[k])
                    if (verdict)
                        cell = cell ", " (hi[k] < 1 ? "faster in all" : lo[k] > 1 ? "slower in all" : "disagree")
                    row = row " " cell " |"
                }
                print row
            }
        }'
}

# run LABEL COMMAND... < input: COMMAND on the pinned core, its output
# (without the carriage returns of a Windows program) left in $scratch/out.
# A run that fails stops the script there, named by LABEL, so that no table
# is printed from it: the scripts measure everything before they print.
# plan has already seen taskset pin to the core, so a failure here is the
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
# $data/KIND.N. Each round starts with another of the three, so that none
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
        fi >>"$data/$kind.$2"
    done
}

# figures N KIND...: N, then the median and the fastest of $data/KIND.N for
# each KIND, on one line.
figures() {
    local n=$1 kind line
    shift
    line=$n
    for kind; do
        line+=" $(quantile 0.5 <"$data/$kind.$n") $(quantile 0 <"$data/$kind.$n")"
    done
    echo "$line"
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
