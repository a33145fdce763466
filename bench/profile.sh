#!/usr/bin/env bash
# Where the sort's time goes: for each length, perf samples the processor
# clock (20 kHz) over fresh processes of the program, many at the short
# lengths, pinned to one core, and every sample taken inside sort is counted
# by the function it fell in: merge itself, the allocation and release of the
# run copies, the copies (memmove), the kernel (page faults apart), sort
# itself, anything else. Prints a markdown table of the shares, then the most
# frequent functions of each kind.
#
# The program is compiled here as the release preset compiles it (-O3
# -DNDEBUG -static), linked with -Wl,--eh-frame-hdr so that perf can unwind
# its stack: a static link leaves out that index, and without it no sample
# shows that it lies inside sort. merge counts as inside sort by its own
# name, because sort reaches its last merge by a tail jump and nothing else
# calls merge.
#
#   bench/profile.sh [-c CPU | -q CORES] [-n LENGTHS] [-p RUNS]
#
#   -c CPU      core to pin every run to with taskset (default: the last core
#               this script may run on); a core that does not exist or may not
#               be used is refused before anything runs
#   -q CORES    in place of -c: the core of this list (9-14, 3,5) where the
#               program built here sorts 10^6 values fastest
#   -n LENGTHS  comma-separated lengths (default 4096,65536,1000000,10000000,33554432)
#   -p RUNS     fresh processes per length, comma-separated (default 300,50,5,1,1)
set -euo pipefail
. "$(dirname "$0")/lib.sh"

count=1
lengths=4096,65536,1000000,10000000,33554432
processes=300,50,5,1,1
parseopts "n:lengths p:processes" "$@"
[ ${#operands[@]} -eq 0 ] || badusage
need perf linux-perf
need g++ g++
checkneeds
plan
IFS=, read -r -a lengthlist <<<"$lengths"
IFS=, read -r -a runlist <<<"$processes"
[ ${#lengthlist[@]} -eq ${#runlist[@]} ] || fail "-n and -p must name as many figures"

program=$scratch/sort_and_search
g++ -std=c++17 -O3 -DNDEBUG -static -Wl,--eh-frame-hdr "$top/src/sort_and_search.cpp" -o "$program"
pinfor 1

about=$(machine | sed "s/; rounds: [0-9]*$//")
for i in "${!lengthlist[@]}"; do
    n=${lengthlist[$i]} r=${runlist[$i]}
    echo "recording n = $n, $r fresh processes" >&2
    perf record -q -o "$scratch/$n.data" -e cpu-clock -F 20000 --call-graph dwarf -m 1024 -- \
        "${pin[@]}" bash -c 'for ((i = 0; i < $2; ++i)); do printf "%s\n0\n-5\n\n" "$1" | "$0" >/dev/null; done' \
        "$program" "$n" "$r" ||
        fail "perf record failed at n = $n"
done

# tally N RUNS < the samples as perf script prints them, one block each:
# one row of the table; the leaf functions go to $scratch/leaves.N.
tally() {
    awk -v n="$1" -v runs="$2" 'BEGIN { RS = ""; FS = "\n" }
    function symbol(line,   s) {
        s = line
        sub(/^[ \t]*[0-9a-f]+ /, "", s)
        sub(/ \([^()]*\)$/, "", s)
        return s
    }
    {
        total++
        inside = 0; fault = 0
        for (i = 1; i <= NF; ++i) {
            s = symbol($i)
            if (s ~ /^(sort|merge)([ (]|$)/) inside = 1
            if (s ~ /^(asm_)?exc_page_fault$/) fault = 1
        }
        if (!inside) next
        sorted++
        leaf = symbol($1)
        if ($1 ~ /\[kernel\.kallsyms\]\)$/) kind = fault ? "pagefault" : "kernel"
        else if (leaf ~ /^merge([ (]|$)/) kind = "merge"
        else if (leaf ~ /^sort([ (]|$)/) kind = "sort"
        else if (leaf ~ /^(malloc|free|cfree|__libc_malloc|__libc_free|_int_malloc|_int_free.*|tcache.*|alloc_perturb|malloc_consolidate|sysmalloc|unlink_chunk.*|operator new.*|operator delete.*|__brk|__sbrk|sbrk|brk|__mmap|mmap|__munmap|munmap|__madvise)$/) kind = "alloc"
        else if (leaf ~ /mem(move|cpy)/) kind = "copy"
        else kind = "other"
        count[kind]++
        leaves[kind " " leaf]++
    }
    function share(k) { return sprintf("%d (%.1f %%)", count[k], sorted ? 100 * count[k] / sorted : 0) }
    END {
        count["kernelall"] = count["pagefault"] + count["kernel"]
        printf "| %d | %d | %d | %d | %s | %s | %s | %s | %s | %s | %s |\n", n, runs, total, sorted,
            share("merge"), share("alloc"), share("copy"), share("kernelall"), share("pagefault"),
            share("sort"), share("other")
        for (k in leaves) {
            split(k, part, " ")
            printf "%d %s %d %s\n", n, part[1], leaves[k], substr(k, length(part[1]) + 2) >"/dev/stderr"
        }
    }' 2>"$scratch/leaves.$1"
}

for i in "${!lengthlist[@]}"; do
    n=${lengthlist[$i]}
    perf script -i "$scratch/$n.data" --no-inline -F ip,sym,dso 2>"$scratch/script.err" |
        tally "$n" "${runlist[$i]}" || fail "perf script failed at n = $n: $(head -1 "$scratch/script.err")"
done >"$scratch/table"

echo "$about"
echo "program: src/sort_and_search.cpp built as the release preset builds it, with -Wl,--eh-frame-hdr"
echo
echo "| n | fresh processes | samples | inside sort | merge | allocation and release | copies | kernel | of which page faults | sort itself | other |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
cat "$scratch/table"
echo
echo "the functions the samples inside sort fell in, the 5 most frequent of each kind (n, kind, samples, function):"
for n in "${lengthlist[@]}"; do
    sort -k2,2 -k3,3nr "$scratch/leaves.$n" | awk '{ if (++seen[$2] <= 5) print }'
done
