#!/usr/bin/env bash
# ARCHIVE: meets a package as its user does. Checks that it holds exactly
# the program, its guides README.txt (English) and LIESMICH.txt (German),
# the learner's page numbers.md with its picture sort_growth.png, the
# program's source sort_and_search.cpp and LICENSE.txt, laid out as its
# platform unpacks it: a .zip with its files at its top, since Extract All
# unpacks into a folder named like the ZIP; a .tar.gz in one top folder of
# its name, since tar unpacks where it is started. Unpacks it so into a
# fresh directory whose path has a space in it; checks that the texts are
# plain ASCII with that platform's line ends, that the source and the
# picture are the repository's, and that every relative link of numbers.md
# leads to a file in the archive; and runs the unpacked program through one
# whole dialogue: natively from a .tar.gz, under Wine in a prefix of its own
# from a .zip. Last it holds both guides to that run and to their own
# worksheet: their sample run must be one the program could have printed,
# every program text they quote must be one it wrote, and every figure of
# the exercise must follow from the lengths in LIESMICH.txt's table.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
archive=$(realpath "$1")
name=$(basename "$archive")
fail() {
    echo "check_package: $name: $*" >&2
    exit 1
}

case $name in
*.zip) top=${name%.zip} platform=win64 newlines=CRLF ;;
*.tar.gz) top=${name%.tar.gz} platform=Linux-x86_64 newlines=LF ;;
*) fail "neither a .zip nor a .tar.gz" ;;
esac
[[ $top =~ ^sort_and_search-([0-9]+(\.[0-9]+)*)-$platform$ ]] ||
    fail "not named sort_and_search-VERSION-$platform"
version=${BASH_REMATCH[1]}

# Every tool the check uses, before it starts.
for tool in awk cmp file od realpath timeout $([ "$platform" = win64 ] && echo unzip || echo tar); do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done

tmp=$(mktemp -d)
wineserver=
cleanup() {
    if [ -n "$wineserver" ]; then
        # Waits for the server to be gone, so that nothing of this prefix
        # outlives the check.
        "$wineserver" -k </dev/null >/dev/null 2>&1 || true
        "$wineserver" -w </dev/null >/dev/null 2>&1 || true
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT

topre=${top//./\\.}
if [ "$platform" = win64 ]; then
    entries=$(unzip -Z1 "$archive")
    program=bin/sort_and_search.exe docdir='' prefix=''
    if inside=$(grep -E "^$topre(/|$)" <<<"$entries"); then
        fail "$(printf 'holds a top folder %s/, which Extract All would put into a second one:\n%s' \
            "$top" "$inside")"
    fi
else
    entries=$(tar -tzf "$archive")
    program=bin/sort_and_search docdir=share/doc/sort_and_search/ prefix=$top/
    if outside=$(grep -v "^$topre/" <<<"$entries"); then
        fail "$(printf 'entries outside the one top folder %s/:\n%s' "$top" "$outside")"
    fi
fi
contents=("$program" "${docdir}README.txt" "${docdir}LIESMICH.txt" "${docdir}numbers.md"
    "${docdir}sort_growth.png" "${docdir}sort_and_search.cpp" "${docdir}LICENSE.txt")
expected=$(printf '%s\n' "${contents[@]/#/$prefix}" | sort)
files=$(grep -v '/$' <<<"$entries" | sort)
[ "$files" = "$expected" ] ||
    fail "$(printf 'holds the files\n%s\ninstead of\n%s' "$files" "$expected")"
# Folders only on the way to those files: no empty one.
folders=$(while read -r path; do
    while [[ $path == */* ]]; do
        path=${path%/*}
        echo "$path/"
    done
done <<<"$expected" | sort -u)
if extra=$(grep '/$' <<<"$entries" | grep -vxF "$folders"); then
    fail "$(printf 'holds folders that lead to none of its files:\n%s' "$extra")"
fi

# The ZIP as Extract All unpacks it, into a new folder named like it; the
# tarball as tar does, into the folder it is started in.
dest="$tmp/unpacked here"
root="$dest/$top"
if [ "$platform" = win64 ]; then
    mkdir -p "$root"
    unzip -q "$archive" -d "$root"
else
    mkdir "$dest"
    tar -xzf "$archive" -C "$dest"
fi
[ "$(ls -A "$dest")" = "$top" ] || fail "unpacks into $(ls -A "$dest" | tr '\n' ' ')instead of $top"

# FILE: plain ASCII lines, each ended by the platform's line end.
check_text() {
    local file=$root/$1 lines crs crlfs
    [ -s "$file" ] || fail "$1 is empty"
    [ "$(tail -c 1 "$file" | od -An -tx1 | tr -d ' ')" = 0a ] ||
        fail "the last line of $1 has no line end"
    if LC_ALL=C grep -q "[^[:print:]$(printf '\t\r')]" "$file"; then
        fail "$1 is not plain ASCII text"
    fi
    lines=$(tr -cd '\n' <"$file" | wc -c)
    crs=$(tr -cd '\r' <"$file" | wc -c)
    crlfs=$(grep -c $'\r$' "$file" || true)
    if [ "$newlines" = CRLF ]; then
        [ "$crs" -eq "$lines" ] && [ "$crlfs" -eq "$lines" ] ||
            fail "$1: $crlfs of $lines lines end in CR LF, $crs CR in all"
    else
        [ "$crs" -eq 0 ] || fail "$1: $crs CR in a file for Linux"
    fi
}
for guide in README.txt LIESMICH.txt; do
    check_text "$docdir$guide"
    [ "$(head -n 1 "$root/$docdir$guide" | tr -d '\r')" = "sort_and_search $version" ] ||
        fail "$guide does not start with the program's name and version"
done
# The learner's page, as the guides name it: Markdown, read as text.
check_text "${docdir}numbers.md"
[ "$(head -n 1 "$root/${docdir}numbers.md" | tr -d '\r')" = "# What the numbers show" ] ||
    fail "numbers.md is not the learner's page \"What the numbers show\""
# Each of its links and pictures, ](target), that is not a web address or
# a place on the page itself must lead to a file of the archive: a reader
# of the unpacked archive has nothing else. Code is no link.
links=$(tr -d '\r' <"$root/${docdir}numbers.md" | awk '
    /^ *```/ { code = !code; next }
    !code {
        gsub(/`[^`]*`/, "")
        while (match($0, /\]\([^)]*\)/)) {
            print substr($0, RSTART + 2, RLENGTH - 3)
            $0 = substr($0, RSTART + RLENGTH)
        }
    }')
archiveroot=$(realpath "$root")
while IFS= read -r target; do
    # A title may follow the target, which may stand in angle brackets.
    target=${target%% \"*}
    target=${target#<}
    target=${target%>}
    case $target in
    '' | '#'* | http://* | https://*) continue ;;
    /*) fail "numbers.md links to $target, outside the archive" ;;
    esac
    resolved=$(realpath -m "$root/$docdir${target%%#*}")
    [[ $resolved == "$archiveroot"/* && -f $resolved ]] ||
        fail "numbers.md links to $target, which is no file of the archive"
done <<<"$links"
# The picture numbers.md shows: the repository's, byte for byte.
cmp -s "$root/${docdir}sort_growth.png" "$here/../doc/sort_growth.png" ||
    fail "sort_growth.png is not the repository's doc/sort_growth.png"
# The source that numbers.md quotes, beside it: the program's own text.
check_text "${docdir}sort_and_search.cpp"
tr -d '\r' <"$root/${docdir}sort_and_search.cpp" | cmp -s - <(tr -d '\r' <"$here/../src/sort_and_search.cpp") ||
    fail "sort_and_search.cpp is not the program's source src/sort_and_search.cpp"
check_text "${docdir}LICENSE.txt"
[ "$(head -n 1 "$root/${docdir}LICENSE.txt" | tr -d '\r')" = "MIT License" ] &&
    grep -q '^Copyright (c) [0-9]* the sort_and_search authors' "$root/${docdir}LICENSE.txt" ||
    fail "LICENSE.txt is not the MIT licence of the sort_and_search authors"

[ -x "$root/$program" ] || fail "$program is not executable"
kind=$(file -b "$root/$program")
if [ "$platform" = win64 ]; then
    # A console program gets a console window when double-clicked.
    [[ $kind == PE32+* && $kind == *console* && $kind == *x86-64* ]] ||
        fail "$program is not a 64-bit Windows console program: $kind"
else
    [[ $kind == "ELF 64-bit LSB executable, x86-64"* && $kind == *"statically linked"* ]] ||
        fail "$program is not a statically linked x86-64 program: $kind"
fi

# A guide, line by line, as SECTION TAB ROLE TAB LINE: SECTION counts the
# headings (lines underlined by as many dashes) so far; ROLE is title (the
# first line), heading, underline, run (the first block of lines indented
# by four spaces: a run of the program as a terminal shows it), row (a row
# of the worksheet: a length, then cells between bars), head (the
# worksheet's header, above the dashes above its first row) or text.
roles() {
    tr -d '\r' <"$1" | awk '
        { line[NR] = $0 }
        END {
            for (i = NR; i >= 1; --i) {
                if (line[i] ~ /^ *[0-9]+ +\|/) first = i
            }
            for (i = 1; i <= NR; ++i) {
                l = line[i]
                if (i == 1) role = "title"
                else if (role == "heading") role = "underline"
                else if (l ~ /^[^ ]/ && line[i + 1] ~ /^-+$/ && length(line[i + 1]) == length(l)) {
                    role = "heading"
                    ++section
                } else if (run < 2 && (l ~ /^    [^ ]/ || run == 1 && l == "")) {
                    role = "run"
                    run = 1
                } else {
                    if (run == 1) run = 2
                    if (l ~ /^ *[0-9]+ +\|/) role = "row"
                    else if (first && i == first - 2) role = "head"
                    else role = "text"
                }
                printf "%d\t%s\t%s\n", section, role, l
            }
        }'
}
# The lines of ROLE in a guide's roles, as they stand there.
lines_of() {
    awk -F '\t' -v role="$1" '$2 == role { sub(/^[^\t]*\t[^\t]*\t/, ""); print }'
}
for guide in README.txt LIESMICH.txt; do
    roles "$root/$docdir$guide" >"$tmp/$guide.roles"
    # The run, without its indent and the empty lines after it.
    lines_of run <"$tmp/$guide.roles" | sed 's/^    //' |
        awk '{ l[NR] = $0 } $0 != "" { last = NR } END { for (i = 1; i <= last; ++i) print l[i] }' \
            >"$tmp/$guide.run"
    [ -s "$tmp/$guide.run" ] || fail "$guide shows no run of the program"
done

# One whole dialogue, started from elsewhere, with the length and the count
# to list that LIESMICH.txt's run was given. A first answer that is no
# number shows the message the guides quote; every value is 0 or above, so
# that -1 is absent and the search goes left at every call.
answers=$(awk '/[:?] -?[0-9]+$/ && ++answers <= 2 { print $NF }' "$tmp/LIESMICH.txt.run")
[ "$(wc -l <<<"$answers")" -eq 2 ] || fail "LIESMICH.txt's run answers no length and no count to list"
length=$(sed -n 1p <<<"$answers") shown=$(sed -n 2p <<<"$answers")
printf 'abc\n%s\n%s\n-1\n\n' "$length" "$shown" >"$tmp/input"
status=0
if [ "$platform" = win64 ]; then
    wine=$(command -v wine || command -v wine64) || fail "Wine is not installed"
    wineserver=$(command -v wineserver) || fail "wineserver is not installed"
    export WINEPREFIX="$tmp/wineprefix" WINEDEBUG="${WINEDEBUG--all}" WINEDLLOVERRIDES=mscoree,mshtml=
    # Wine itself now and then fails to make a new prefix or to start a
    # program in it (status 53 or 127), before the program has written its
    # first prompt: only then a second try in a new prefix tells that from a
    # package whose program fails.
    for try in 1 2; do
        status=0
        if sh "$here/../tests/wine_prefix.sh" start "$wineserver" "$wine"; then
            (cd "$tmp" && timeout 120 "$wine" "$root/$program") \
                <"$tmp/input" >"$tmp/output" 2>"$tmp/errors" || status=$?
        else
            status=$?
            echo "Wine could not make its prefix" >"$tmp/errors"
        fi
        [ "$status" -ne 0 ] && [ ! -s "$tmp/output" ] && [ "$try" = 1 ] || break
        echo "check_package: $name: try $try under Wine ended with status $status:" \
            "$(cat "$tmp/errors"); trying once more" >&2
        "$wineserver" -k </dev/null >/dev/null 2>&1 || true
        "$wineserver" -w </dev/null >/dev/null 2>&1 || true
        rm -rf "$WINEPREFIX"
    done
else
    (cd "$tmp" && env -i timeout 60 "$root/$program") \
        <"$tmp/input" >"$tmp/output" 2>"$tmp/errors" || status=$?
fi
[ "$status" -eq 0 ] || fail "$program ended with status $status: $(cat "$tmp/errors")"
[ "$(tr -d '\r' <"$tmp/errors" | wc -l)" -eq 1 ] && [ "$(tail -c 1 "$tmp/errors")" = "" ] ||
    fail "$program wrote not one line for its one refused answer to standard error: $(cat "$tmp/errors")"
tr -d '\r' <"$tmp/errors" >"$tmp/message"
# The refused answer shows the first prompt twice on one line.
tr -d '\r' <"$tmp/output" | sed -E '1s/^(.+ )\1$/\1/' >"$tmp/transcript"

# FILE is a run for LENGTH with SHOWN values listed and the search for
# VALUE: values drawn from 0 up, the sorted listing ascending and starting
# at or below the least value listed before, the result and the counts as
# the routines make them, the times with six decimals. A value found must
# stand where the search says, if listed.
check_run() {
    tr -d '\r' <"$1" | awk -v n="$2" -v shown="$3" -v value="$4" '
        function calls(p,    lo, hi, mid, c) {  # how many to find position p; -1: left to the end
            lo = 0; hi = n - 1
            for (;;) {
                ++c
                if (lo > hi) return c
                mid = int((lo + hi) / 2)
                if (mid == p) return c
                if (p < mid) hi = mid - 1; else lo = mid + 1
            }
        }
        function bad(why) { print why; wrong = 1; exit 1 }
        /^Quelliste:$/ { part = 1; next }
        /^Sortierte Liste:$/ { part = 2; next }
        /^gesuchtes Datenelement: / { part = 3; next }
        /^[0-9]+$/ && part == 1 { before[++nb] = $0 + 0; next }
        /^[0-9]+$/ && part == 2 { after[++na] = $0 + 0; next }
        /^a\[[0-9]+\] = -?[0-9]+$/ { found = 1; p = substr($1, 3) + 0; v = $3 }
        /^-?[0-9]+ nicht gefunden$/ { notfound = 1; v = $1 }
        /^Zeitaufwand / && !/: [0-9]+\.[0-9][0-9][0-9][0-9][0-9][0-9] s$/ { bad("a time without six decimals: " $0) }
        /^Zeitaufwand / && $5 != n { bad("a time for another length: " $0) }
        /^# Aufrufe sort: / { sorts = $NF }
        /^# Aufrufe merge: / { merges = $NF }
        /^# Aufrufe binarysearch: / { searches = $NF }
        END {
            if (wrong) exit 1
            listed = shown < 0 ? 0 : shown > n ? n : shown
            if (nb != listed || na != listed) bad(nb " and " na " values listed, not " listed)
            least = before[1]
            for (i = 2; i <= nb; ++i) if (before[i] < least) least = before[i]
            for (i = 2; i <= na; ++i) if (after[i] < after[i - 1]) bad("the sorted listing is not ascending")
            if (na && after[1] > least) bad("the sorted listing starts above the least value listed before")
            if (sorts != 2 * n - 1 || merges != n - 1) bad("sort and merge counted " sorts " and " merges ", not " 2 * n - 1 " and " n - 1)
            if (found + notfound != 1 || v != value) bad("no one result for the search for " value)
            if (found && (p >= n || p < na && after[p + 1] != v)) bad("a[" p "] = " v " is not what the listing shows")
            if (found && searches != calls(p)) bad("binarysearch counted " searches ", not the " calls(p) " calls that find position " p)
            if (notfound && value < 0 && searches != calls(-1)) bad("binarysearch counted " searches ", not " calls(-1))
            m = 2; for (k = n; k > 1; k = int(k / 2)) ++m
            if (searches > m) bad("binarysearch counted " searches ", more than floor(log2 n) + 2 = " m)
        }'
}
why=$(check_run "$tmp/transcript" "$length" "$shown" -1) || {
    cat "$tmp/output" >&2
    fail "the dialogue (above) is wrong: $why"
}

# FILE's run in a guide is one the program could have printed: as the
# transcript, but for the values, the times, the result of the search and
# the counts, and with each answer typed after its prompt and the line end
# that the terminal then shows.
check_shown_run() {
    awk '
        function form(s) {
            if (s ~ /^a\[[0-9]+\] = -?[0-9]+$/ || s ~ /^-?[0-9]+ nicht gefunden$/) return "a search result"
            gsub(/[0-9]+/, "N", s)
            return s
        }
        function bad(why) { print why; wrong = 1; exit 1 }
        FNR == NR { t[++nt] = $0; next }
        { g[++ng] = $0 }
        END {
            if (wrong) exit 1
            j = 1
            for (i = 1; i <= nt; ++i) {
                if (i == nt) {
                    sub(/ $/, "", t[i])
                    if (g[j] != t[i]) bad("\"" g[j] "\" where the program wrote \"" t[i] "\"")
                } else if (t[i] ~ / $/) {
                    if (index(g[j], t[i]) != 1 || substr(g[j], length(t[i]) + 1) !~ /^-?[0-9]+$/)
                        bad("\"" g[j] "\" where the program asked \"" t[i] "\"")
                    if (g[++j] != "") bad("no empty line after the answer to \"" t[i] "\"")
                } else if (form(g[j]) != form(t[i])) bad("\"" g[j] "\" where the program wrote \"" t[i] "\"")
                ++j
            }
            if (j <= ng) bad("\"" g[j] "\" after the last prompt")
        }' "$tmp/transcript" "$1"
}

# The figures of the exercise follow from the worksheet's lengths: each
# doubles the one before, and the factor beside it is what n log n growth
# predicts for that doubling, 2 log2(2n) / log2(n), to the decimals shown;
# under the worksheet, the quotient of the last and the first length's
# medians, and beside it what growth in proportion to n and as n log n
# predict for it. Any other figure with decimals in the text is one of
# these rounded as shown. The separator is SEP. Prints each length and
# its factor.
check_worksheet() {
    awk -F '\t' -v sep="$1" '
        function bad(why) { print why; wrong = 1; exit 1 }
        function figure(s, decimals) {  # s with decimals, as the guide writes it
            s = sprintf("%." decimals "f", s)
            sub(/\./, sep, s)
            return s
        }
        function decimals(s) { return length(s) - index(s, sep) }
        { role = $2; sub(/^[^\t]*\t[^\t]*\t/, "") }
        role == "row" {
            cells = split($0, cell, /\|/)
            gsub(/ /, "", cell[1]); gsub(/ /, "", cell[cells])
            ++rows; len[rows] = cell[1]; factor[rows] = cell[cells]
            if (rows == 1 && factor[1] != "-" && factor[1] != "") bad("a factor beside the first length, " len[1])
            if (rows > 1) {
                if (len[rows] != 2 * len[rows - 1]) bad(len[rows] " does not double " len[rows - 1])
                if (factor[rows] !~ "^[0-9]+[" sep "][0-9]+$") bad("no factor beside " len[rows])
                x = 2 * log(len[rows]) / log(len[rows - 1])
                if (factor[rows] != figure(x, decimals(factor[rows])))
                    bad(factor[rows] " beside " len[rows] ", where n log n growth predicts " figure(x, decimals(factor[rows])))
            }
            next
        }
        role == "text" { text[++nt] = $0 }
        END {
            if (wrong) exit 1
            if (rows < 2) bad("no worksheet of lengths")
            a = len[1]; b = len[rows]
            ratio = b / a; nlogn = b / a * log(b) / log(a)
            for (i = 1; i <= nt; ++i) {
                s = text[i]
                while (match(s, /T\([0-9]+\)/)) {
                    m = substr(s, RSTART + 2, RLENGTH - 3)
                    if (m != a && m != b) bad("T(" m "), for no length of the worksheet at either end")
                    s = substr(s, RSTART + RLENGTH)
                }
                if (text[i] ~ /T\([0-9]+\) \/ T\([0-9]+\) = _+$/) {
                    if (index(text[i], "T(" b ") / T(" a ")") == 0) bad("the quotient is not T(" b ") / T(" a ")")
                    quotients++
                    s = text[i + 1]; n = 0
                    while (match(s, "[0-9]+([" sep "][0-9]+)?")) {
                        said[++n] = substr(s, RSTART, RLENGTH)
                        s = substr(s, RSTART + RLENGTH)
                    }
                    if (n != 2) bad("not two predictions under the quotient: " text[i + 1])
                    if (said[1] != figure(ratio, index(said[1], sep) ? decimals(said[1]) : 0))
                        bad(said[1] " for growth in proportion to n, where " b " / " a " is " ratio)
                    if (said[2] != figure(nlogn, decimals(said[2])))
                        bad(said[2] " for n log n growth, where it is " figure(nlogn, decimals(said[2])))
                }
                # Every figure with decimals, as a word of its own.
                words = split(text[i], word, / +/)
                for (k = 1; k <= words; ++k) {
                    w = word[k]
                    while (sub(/^[(]/, "", w) || sub(/[),;:.]$/, "", w)) continue
                    if (w !~ /^[0-9]+[.,][0-9]+$/) continue
                    if (w !~ "^[0-9]+[" sep "][0-9]+$") bad(w ", with another separator than " sep)
                    d = decimals(w); known = w == figure(nlogn, d)
                    for (r = 2; r <= rows; ++r) known = known || w == figure(2 * log(len[r]) / log(len[r - 1]), d)
                    if (!known) bad(w ", which no prediction rounds to")
                }
            }
            if (quotients != 1) bad(quotients + 0 " lines T(" b ") / T(" a ") = ___ with the predictions under it, not one")
            for (r = 1; r <= rows; ++r) print len[r], factor[r]
        }'
}

# The program's texts that a guide quotes, and its run.
{
    tr -d '\r' <"$tmp/output"
    echo
    cat "$tmp/message"
} >"$tmp/written"
linux=sort_and_search-$version-Linux-x86_64
for guide in LIESMICH.txt README.txt; do
    why=$(check_shown_run "$tmp/$guide.run") || fail "$guide's run is none the program prints: $why"
    value=$(awk '/[:?] -?[0-9]+$/ && ++answers == 3 { print $NF }' "$tmp/$guide.run")
    why=$(check_run "$tmp/$guide.run" "$length" "$shown" "$value") || fail "$guide's run is wrong: $why"
    # The text around the run takes its figures from the run, by quoting
    # its lines (which the quotes below are held to), and names none of its
    # own: one the run does not bear out would go unseen when the run is
    # made anew. Positions count from 0.
    section=$(awk -F '\t' '$2 == "run" { print $1; exit }' "$tmp/$guide.roles")
    figures=$(awk -F '\t' -v s="$section" '$1 == s && $2 == "text" { printf "%s ", $3 }' "$tmp/$guide.roles" |
        sed 's/"[^"]*"//g' | grep -oE '[0-9]+([.,][0-9]+)?' | grep -vx 0 || true)
    [ -z "$figures" ] || fail "$guide names figures beside its run, outside what it quotes: $(tr "\n" " " <<<"$figures")"
    # Quoted texts, past the steps to start, are what the program wrote
    # (a "..." stands for any text) or stand in the guide's run or its
    # worksheet's header; the program's message must be among them.
    quotes=$(awk -F '\t' '$1 >= 2 && ($2 == "text" || $2 == "head") { sub(/^ +/, "", $3); printf "%s ", $3 }' \
        "$tmp/$guide.roles" | awk -F '"' 'NF % 2 == 0 { print "odd"; exit } { for (i = 2; i < NF; i += 2) print $i }')
    [ "$quotes" != odd ] || fail "$guide opens a quote that it does not close"
    lines_of head <"$tmp/$guide.roles" >"$tmp/$guide.head"
    matched=$(while IFS= read -r quote; do
        [ -n "$quote" ] || continue
        awk -v quote="$quote" '
            BEGIN { pieces = split(quote, piece, /\.\.\./) }
            {
                s = $0; ok = 1
                for (k = 1; k <= pieces && ok; ++k) {
                    p = piece[k]; gsub(/^ +| +$/, "", p)
                    if (p == "") continue
                    at = index(s, p); ok = at > 0; s = substr(s, at + length(p))
                }
                if (ok) { print; found = 1; exit }
            }
            END { if (!found) exit 1 }' "$tmp/written" "$tmp/$guide.run" "$tmp/$guide.head" ||
            echo "unmatched: $quote"
    done <<<"$quotes")
    if unmatched=$(grep '^unmatched: ' <<<"$matched"); then
        fail "$(printf '%s quotes texts that the program did not write:\n%s' "$guide" "$unmatched")"
    fi
    grep -qxF -- "$(cat "$tmp/message")" <<<"$matched" ||
        fail "$guide does not quote the program's message \"$(cat "$tmp/message")\""
    # The steps to start the program on Linux name its archive.
    tr -d '\r' <"$root/$docdir$guide" |
        awk -v tar="  tar -xzf $linux.tar.gz" -v cd="  cd $linux" -v start="  bin/sort_and_search" '
            $0 == start && last == cd && before == tar { found = 1 }
            { before = last; last = $0 }
            END { exit !found }' ||
        fail "$guide does not unpack and start $linux.tar.gz with tar -xzf, cd and bin/sort_and_search"
    [ "$guide" = LIESMICH.txt ] && separator=, || separator=.
    worksheet=$(check_worksheet "$separator" <"$tmp/$guide.roles") ||
        fail "$guide's worksheet is wrong: $worksheet"
    # The lengths and their factors are LIESMICH.txt's.
    if [ "$guide" = LIESMICH.txt ]; then
        lengths=$(tr , . <<<"$worksheet")
    elif [ "$worksheet" != "$lengths" ]; then
        fail "$(printf "README.txt's worksheet has the lengths and factors\n%s\ninstead of LIESMICH.txt's\n%s" \
            "$worksheet" "$lengths")"
    fi
done

echo "check_package: $name: $(wc -l <<<"$files") files, one whole dialogue, exit status 0;" \
    "both guides hold to it and to $(wc -l <<<"$lengths") lengths"
