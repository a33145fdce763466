#!/usr/bin/env bash
# How the program compares with the library's sorts, as a user sees it: the
# sort time the program prints against the same time for std::stable_sort
# and std::sort (reference_sort), each run in a fresh process, alternating,
# pinned to one core. Prints the medians, the ratios of the medians and of
# the fastest runs as a markdown table, then the peak resident size of one
# whole program run. The times are clock()'s: processor time on Linux,
# wall-clock time since the process started on Windows (and so under Wine).
#
#   bench/compare.sh [-n SIZES] [-r ROUNDS] [-c CPU | -q CORES] [-m N] [-k COUNT]
#                    [-w MINUTES] [-l MIB [-o OTHER]] PROGRAM REFERENCE [RUNNER...]
#   bench/compare.sh -b sorts|merges|FILTER [-n SIZES] [-r ROUNDS] [-c CPU | -q CORES]
#                    [-k COUNT] [-w MINUTES] [BENCHMARK [RUNNER...]]
#   bench/compare.sh -s OUTPUT OUTPUT...
#
#   -n SIZES    comma-separated array lengths (default 1000000,10000000)
#   -r ROUNDS   runs of each of the three per length (default 7)
#   -c CPU      the core to pin to (default: the last one this script may run
#               on), or CPU,CPU...: one for each measurement in turn; a core
#               that does not exist or may not be used is refused before
#               anything runs
#   -q CORES    in place of -c: before each measurement, the core of this list
#               (9-14, 3,5) where the program sorts 10^6 values fastest, not
#               the last measurement's
#   -m N        length of the peak-RSS run, 0 for none (default 10000000, with
#               -l 0; needs /usr/bin/time, Debian package time)
#   -k COUNT    measurements (default: one for each core of -c); with two or
#               more, each is printed, then each ratio's range over them and
#               whether the program was faster in all (below 1), slower in all,
#               or they disagree
#   -w MINUTES  wait between two measurements (default 0)
#   -l MIB      with load beside: a measurement alone, one beside a neighbour
#               on the same core that streams through MIB MiB, one beside one
#               that only spins (bench/neighbour.cpp, built with g++); then the
#               ratios under each, and a run at the largest length under each,
#               its wall-clock beside its processor time (/usr/bin/time)
#   -o OTHER    also the streaming neighbour on core OTHER (-l 256 if not given)
#   -b WHAT     the in-process benchmark BENCHMARK instead (default
#               build/bench/bench/sort_and_search_bench), ROUNDS interleaved
#               repetitions of: sorts (the three at SIZES), merges (the
#               program's and the textbook loop) or a --benchmark_filter; over
#               several measurements, the range of the medians
#   -s          the operands are saved outputs of one measurement each (of
#               compare.sh or of -b): their range; nothing runs
#   RUNNER      a command to start the programs with, e.g. wine (WINEDEBUG is
#               -all unless it is set)
set -euo pipefail
. "$(dirname "$0")/lib.sh"

here=$(dirname "$0")
sizes=1000000,10000000
rsssize=
load=
other=
bench=
parseopts "n:sizes m:rsssize k:count w:wait l:load o:other b:bench s=saved" "$@"
IFS=, read -r -a sizelist <<<"$sizes"

# comparison: one measurement, its table and, unless -m 0, the peak-RSS line.
comparison() {
    local about round n rss faults limit
    about=$(machine)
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
        figures "$n" program stable sort
    done | awk '
        function ratio(a, b) { return b > 0 ? sprintf("%.2f", a / b) : "-" }
        { printf "| %d | %.6f s | %.6f s | %.6f s | %s | %s | %s | %s |\n", $1, $2, $4, $6,
            ratio($2, $4), ratio($2, $6), ratio($3, $5), ratio($3, $7) }'

    if [ "$rsssize" != 0 ]; then
        limit=$((2 * 4 * rsssize + 16 * 1024 * 1024))
        echo
        echo "whole program run at n = $rsssize: peak RSS $rss KiB ($((rss * 1024)) bytes;" \
            "limit 2*4*n + 16 MiB = $limit bytes: $([ $((rss * 1024)) -le $limit ] && echo within || echo OVER));" \
            "minor page faults $faults"
    fi
}

# ratios OUTPUT: "n ratio..." for each row of the table of a measurement.
ratios() {
    awk -F'|' '/^\| [0-9]/ { gsub(/ /, ""); print $2, $6, $7, $8, $9 }' "$1"
}

comparesummary() {  # comparesummary OUTPUT...: each ratio's range over them
    local file
    for file; do
        echo "$(label "$file"): $(head -1 "$file")"
    done
    echo
    echo "| n | program / stable_sort | program / sort | fastest: program / stable_sort | fastest: program / sort |"
    echo "|---:|---:|---:|---:|---:|"
    for file; do
        ratios "$file"
    done | spread $# "%.2f-%.2f?" "%.2f-%.2f?" "%.2f-%.2f?" "%.2f-%.2f?"
}

inprocess() {  # one measurement of the in-process benchmark, as it prints it
    machine | sed 's/rounds:/repetitions:/'
    echo "benchmark: ${runner[*]:+${runner[*]} }$(named "$benchmark"); filter: $filter"
    run "$(where "$benchmark")" sh -c '"$@" 2>&1' sh "${runner[@]}" "$benchmark" \
        --benchmark_filter="$filter" --benchmark_repetitions="$rounds" \
        --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
    cat "$scratch/out"
}

# medians sorts|merges OUTPUT: from an output of the benchmark, for each
# length that has all three sorts their medians (ms of processor time) and
# the program's over each library sort's; or for each block length m the
# program's merge, the textbook loop (ns per element placed) and the
# textbook's over the program's, on random values, then on ordered runs.
medians() {
    awk -v what="$1" '
        function ns(v) { sub(/^per_element=/, "", v); return v ~ /ps$/ ? v / 1000 : v ~ /us$/ ? v * 1000 : v + 0 }
        $1 ~ /^BM_(MergeSort|StdStableSort|StdSort)\/[0-9]+_median$/ {
            split($1, part, "/"); n = part[2] + 0; sizes[n] = 1
            ms[part[1], n] = $4 * ($5 == "s" ? 1000 : $5 == "us" ? 0.001 : $5 == "ns" ? 1e-6 : 1)
        }
        $1 ~ /^BM_(Textbook)?Merge\/m:[0-9]+\/ordered:[01]_median$/ {
            split($1, part, "/"); m = substr(part[2], 3) + 0; blocks[m] = 1
            placed[part[1], m, substr(part[3], 9, 1)] = ns($NF)
        }
        END {
            if (what == "sorts") for (n in sizes) {
                p = ms["BM_MergeSort", n]; s = ms["BM_StdStableSort", n]; q = ms["BM_StdSort", n]
                if (p != "" && s != "" && q != "") print n, p, s, q, p / s, p / q
            }
            if (what == "merges") for (m in blocks) {
                row = m
                for (o = 0; o <= 1; ++o) {
                    p = placed["BM_Merge", m, o]; t = placed["BM_TextbookMerge", m, o]
                    row = row " " (p == "" || t == "" ? "- - -" : p " " t " " t / p)
                }
                print row
            }
        }' "$2" | sort -n -k1,1
}

benchsummary() {  # benchsummary OUTPUT...: the range of the medians over them
    local file
    for file; do
        echo "$(label "$file"): $(grep -m1 -E '^(date: |[0-9]{4}-[0-9]{2}-[0-9]{2}T)' "$file")"
        medians sorts "$file" >>"$scratch/sorts"
        medians merges "$file" >>"$scratch/merges"
    done
    if [ -s "$scratch/sorts" ]; then
        echo
        echo "| n | BM_MergeSort | BM_StdStableSort | BM_StdSort | MergeSort / StdStableSort | MergeSort / StdSort |"
        echo "|---:|---:|---:|---:|---:|---:|"
        sort -n -s -k1,1 "$scratch/sorts" |
            spread $# "%.1f-%.1f ms" "%.1f-%.1f ms" "%.1f-%.1f ms" "%.2f-%.2f" "%.2f-%.2f"
    fi
    if [ -s "$scratch/merges" ]; then
        echo
        echo "| m | random: program | random: textbook | textbook / program | ordered: program | ordered: textbook | textbook / program |"
        echo "|---:|---:|---:|---:|---:|---:|---:|"
        sort -n -s -k1,1 "$scratch/merges" | spread $# "%.2f-%.2f ns" "%.2f-%.2f ns" "%.2f-%.2f" \
            "%.2f-%.2f ns" "%.2f-%.2f ns" "%.2f-%.2f"
    fi
}

if [ -n "$saved" ]; then
    checkneeds
    if savedoutputs '_median '; then
        benchsummary "${operands[@]}"
    elif savedoutputs '^\| n \| program \| std::stable_sort \|'; then
        comparesummary "${operands[@]}"
    else
        fail "each OUTPUT must be one measurement of compare.sh, or of compare.sh -b (with _median rows)"
    fi
    exit 0
fi

if [ -n "$bench" ]; then
    [ -z "$load$other" ] || fail "-b and -l cannot both be given"
    benchmark=${operands[0]:-$top/build/bench/bench/sort_and_search_bench}
    runner=("${operands[@]:1}")
    case $bench in
        sorts) filter="^BM_(MergeSort|StdStableSort|StdSort)/(${sizes//,/|})\$" ;;
        merges) filter=Merge/ ;;
        *) filter=$bench ;;
    esac
    needprogram "$benchmark" "the benchmark"
    if [ -n "$quick" ]; then  # -q times the release build, which runs without the runner
        [ ${#runner[@]} -eq 0 ] || fail "-q with -b times $(where "$releaseprogram"), not through ${runner[0]}: pin with -c"
        program=$releaseprogram
        needprogram "$program" "the program (for -q)"
    fi
    checkneeds
    plan
    several inprocess
    report benchsummary
    exit 0
fi

[ ${#operands[@]} -ge 2 ] || badusage
program=${operands[0]}
reference=${operands[1]}
runner=("${operands[@]:2}")
[ -z "$other" ] || load=${load:-256}
[ -n "$rsssize" ] || rsssize=$([ -n "$load" ] && echo 0 || echo 10000000)
[ "$rsssize" = 0 ] || [ -x /usr/bin/time ] || missing+=("/usr/bin/time (Debian package time; or -m 0)")
if [ -n "$load" ]; then
    [[ $load =~ ^[1-9][0-9]*$ ]] || fail "-l takes a whole number of MiB, not \"$load\""
    need g++ g++
    need /usr/bin/time time
fi
needprogram "$program" "the program"
needprogram "$reference" "the reference"
checkneeds
plan
if [ -z "$load" ]; then
    several comparison
    report comparesummary
    exit 0
fi

# With load beside the runs: every condition on one core.
[ "$count" -eq 1 ] || fail "-l measures on one core: -c names one, -k is 1"
[ -z "$other" ] || checkcore "$other"
pinfor 1
neighbour=$scratch/neighbour
largest=$(printf '%s\n' "${sizelist[@]}" | sort -n | tail -1)
g++ -std=c++17 -O2 "$here/neighbour.cpp" -o "$neighbour"

neighbourpid=
stopneighbour() {
    if [ -n "$neighbourpid" ]; then
        kill "$neighbourpid" 2>/dev/null || true
        wait "$neighbourpid" 2>/dev/null || true
        neighbourpid=
    fi
}
trap 'stopneighbour; rm -rf "$scratch"' EXIT

# beside LABEL [CORE MODE...]: a measurement, and the timed run of the
# program, with the neighbour started as MODE... on CORE, if given.
beside() {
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
    titles+=("$label")
    newdata
    comparison >"$scratch/m${#titles[@]}"
    runprogram "$largest" -5 /usr/bin/time -o "$scratch/time" -f '%e %U %S'
    awk -v label="$label" -v t="$(printed "Zeitaufwand zum Sortieren von $largest Elementen")" '{
        printf "| %s | %.2f s | %.2f s | %s s |\n", label, $1, $2 + $3, t }' "$scratch/time" >>"$scratch/times"
    stopneighbour
}

loadsummary() {  # loadsummary OUTPUT...: the ratios under each condition
    local i
    echo "| n | neighbour | program / stable_sort | program / sort | fastest: program / stable_sort | fastest: program / sort |"
    echo "|---:|---|---:|---:|---:|---:|"
    for ((i = 1; i <= $#; ++i)); do
        awk -F'|' -v label="${titles[$((i - 1))]}" '/^\| [0-9]/ {
            printf "|%s| %s |%s|%s|%s|%s|\n", $2, label, $6, $7, $8, $9 }' "${!i}"
    done | sort -t'|' -k2,2n -s
    echo
    echo "one further run of the program at n = $largest under each condition, timed by /usr/bin/time:"
    echo
    echo "| neighbour | wall-clock time | processor time (user + system) | sort time printed |"
    echo "|---|---:|---:|---:|"
    cat "$scratch/times"
}

beside "no neighbour"
beside "streaming through $load MiB on the same core" "$cpu" stream "$load"
beside "spinning on the same core" "$cpu" spin
[ -z "$other" ] || beside "streaming through $load MiB on core $other" "$other" stream "$load"
count=${#titles[@]}
report loadsummary "the ratios under each condition"
