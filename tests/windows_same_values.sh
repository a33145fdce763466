#!/bin/bash
# OBJDUMP WINE UCRT_EXE MSVCRT_EXE: the Windows program linked with the
# Universal C Runtime draws the same values as the same source linked with
# msvcrt.dll when both start within the same second, since both runtimes'
# rand() is one generator and the seed is the time in seconds. Both run
# at once under Wine with 2000 values listed before and after the sort; the
# transcripts, the two times left out, must be the same.
set -euo pipefail
objdump=$1 wine=$2 ucrt=$3 msvcrt=$4
"$objdump" -p "$ucrt" | grep 'DLL Name: api-ms-win-crt-runtime-l1-1-0.dll' >/dev/null ||
    { echo "$ucrt does not link the Universal C Runtime"; exit 1; }
"$objdump" -p "$msvcrt" | grep 'DLL Name: msvcrt.dll' >/dev/null ||
    { echo "$msvcrt does not link msvcrt.dll"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf '2000\n2000\n5\n\n' >"$tmp/input"
untimed() { tr -d '\r' <"$1" | grep -v '^Zeitaufwand'; }
for try in 1 2 3 4 5; do
    before=$(date +%s)
    "$wine" "$ucrt" <"$tmp/input" >"$tmp/ucrt" & u=$!
    "$wine" "$msvcrt" <"$tmp/input" >"$tmp/msvcrt" & m=$!
    wait $u && wait $m || { echo "a run failed"; exit 1; }
    after=$(date +%s)
    values=$(untimed "$tmp/ucrt" | grep -cE '^[0-9]+$' || true)
    [ "$values" -eq 4000 ] || { echo "UCRT build: $values values listed instead of 4000"; exit 1; }
    if [ "$(untimed "$tmp/ucrt")" = "$(untimed "$tmp/msvcrt")" ]; then
        echo "same transcript in try $try, Quelliste starting:" \
            $(untimed "$tmp/ucrt" | sed -n '/^Quelliste:/,$p' | sed -n '3,7p')
        exit 0
    fi
    if [ "$before" = "$after" ]; then
        # Both seeds were the same second: the runtimes differ.
        diff <(untimed "$tmp/msvcrt") <(untimed "$tmp/ucrt") >"$tmp/diff" || true
        head -n 20 "$tmp/diff"
        echo "started within second $before, the transcripts differ (above: < msvcrt, > UCRT)"
        exit 1
    fi
    echo "try $try spanned seconds $before to $after: the seeds may differ, once more"
done
echo "no try had both runs within one second"
exit 1
