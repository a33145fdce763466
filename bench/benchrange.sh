#!/usr/bin/env bash
# What several runs of the in-process benchmark agree on, from their outputs
# (run with --benchmark_repetitions, so that each prints _median rows): the
# range over the runs (smallest-largest) of the medians.
#
#  - the sorts (BM_MergeSort, BM_StdStableSort, BM_StdSort) at each length
#    both runs have, in ms, and the program's sort over each library sort;
#  - the merges (BM_Merge, the program's, and BM_TextbookMerge) per block
#    length m, on random values and on ordered runs, in ns per element
#    placed, and the textbook loop's time over the program's.
#
#   bench/benchrange.sh OUTPUT OUTPUT...
set -euo pipefail
. "$(dirname "$0")/lib.sh"

parseopts "" "$@"
[ ${#operands[@]} -ge 2 ] || badusage
checkneeds
for output in "${operands[@]}"; do
    [ -r "$output" ] || fail "cannot read $output"
    grep -q '_median ' "$output" || fail "$output holds no _median rows (run with --benchmark_repetitions)"
done
awk -v runs=${#operands[@]} '
    function keep(key, v) {
        if (!(key in lo) || v < lo[key]) lo[key] = v
        if (!(key in hi) || v > hi[key]) hi[key] = v
        ++count[key]
    }
    function span(key, f, unit) {
        return count[key] == runs ? sprintf(f "-" f "%s", lo[key], hi[key], unit) : "-"
    }
    function sorted(set, list,   k, i, j, t, e) {
        k = 0; for (e in set) list[++k] = e + 0
        for (i = 1; i <= k; ++i) for (j = i + 1; j <= k; ++j) if (list[j] < list[i]) { t = list[i]; list[i] = list[j]; list[j] = t }
        return k
    }
    FNR == 1 { ++run }
    $1 ~ /^BM_(MergeSort|StdStableSort|StdSort)\/[0-9]+_median$/ {
        split($1, part, "/"); n = part[2]; sub(/_median$/, "", n)
        t = $4; if ($5 == "s") t *= 1000; else if ($5 == "us") t /= 1000
        ms[run, part[1], n] = t; sizes[n] = 1
    }
    $1 ~ /^BM_(Textbook)?Merge\/m:[0-9]+\/ordered:[01]_median$/ {
        split($1, part, "/"); kind = part[1] == "BM_Merge" ? "p" : "t"
        m = substr(part[2], 3); o = substr(part[3], 9, 1)
        v = $NF; sub(/^per_element=/, "", v)
        x = v ~ /ps$/ ? v / 1000 : v ~ /us$/ ? v * 1000 : v + 0
        ns[run, kind, m, o] = x; blocks[m] = 1
    }
    END {
        k = sorted(sizes, list)
        if (k) {
            print "| n | BM_MergeSort | BM_StdStableSort | BM_StdSort | MergeSort / StdStableSort | MergeSort / StdSort |"
            print "|---:|---:|---:|---:|---:|---:|"
            for (i = 1; i <= k; ++i) {
                n = list[i]
                for (r = 1; r <= run; ++r) {
                    p = ms[r, "BM_MergeSort", n]; s = ms[r, "BM_StdStableSort", n]; q = ms[r, "BM_StdSort", n]
                    if (p == "" || s == "" || q == "") continue
                    keep(n SUBSEP "p", p); keep(n SUBSEP "s", s); keep(n SUBSEP "q", q)
                    keep(n SUBSEP "ps", p / s); keep(n SUBSEP "pq", p / q)
                }
                printf "| %d | %s | %s | %s | %s | %s |\n", n, span(n SUBSEP "p", "%.1f", " ms"),
                    span(n SUBSEP "s", "%.1f", " ms"), span(n SUBSEP "q", "%.1f", " ms"),
                    span(n SUBSEP "ps", "%.2f", ""), span(n SUBSEP "pq", "%.2f", "")
            }
        }
        k = sorted(blocks, list)
        if (k) {
            if (length(sizes)) print ""
            print "| m | random: program | random: textbook | textbook / program | ordered: program | ordered: textbook | textbook / program |"
            print "|---:|---:|---:|---:|---:|---:|---:|"
            for (i = 1; i <= k; ++i) {
                m = list[i]; line = "| " m " |"
                for (o = 0; o <= 1; ++o) {
                    for (r = 1; r <= run; ++r) {
                        p = ns[r, "p", m, o]; t = ns[r, "t", m, o]
                        if (p == "" || t == "") continue
                        keep(m SUBSEP o SUBSEP "p", p); keep(m SUBSEP o SUBSEP "t", t); keep(m SUBSEP o SUBSEP "r", t / p)
                    }
                    line = line " " span(m SUBSEP o SUBSEP "p", "%.2f", " ns") " | " span(m SUBSEP o SUBSEP "t", "%.2f", " ns") \
                        " | " span(m SUBSEP o SUBSEP "r", "%.2f", "") " |"
                }
                print line
            }
        }
    }' "${operands[@]}"
