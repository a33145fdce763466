#!/usr/bin/env bash
# ARCHIVE: meets a package as its user does. Checks that it holds exactly
# the program, its guides README.txt (English) and LIESMICH.txt (German),
# the learner's page numbers.md with its picture sort_growth.png (the
# repository's, byte for byte), the program's source sort_and_search.cpp
# and LICENSE.txt, laid out as its platform unpacks it: a .zip with its
# files at its top, since Extract All unpacks into a folder named like the
# ZIP; a .tar.gz in one top folder of its name, since tar unpacks where it
# is started. Unpacks it so into a fresh directory whose path has a space in
# it; checks that the texts are plain ASCII with that platform's line ends,
# that every relative link of numbers.md leads to a file in the archive,
# that the source is src/sort_and_search.cpp but for its line ends, and that
# both guides quote the program's texts and give the exercise's predictions
# right; and runs the unpacked program through one whole dialogue: natively
# from a .tar.gz, under Wine in a prefix of its own from a .zip.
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
# The guides quote the program's texts as it writes them, a prompt's
# closing space included; the dialogue below holds the program to its
# prompts and its report.
quotes=('"Laenge des arrays: "' '"Wieviele Elemente sollen angezeigt werden? "'
    '"Quelliste:"' '"Sortierte Liste:"' '"gesuchtes Datenelement: "'
    '"a[P] = V"' '"V nicht gefunden"'
    'Zeitaufwand zum Sortieren von n Elementen: T s'
    'Zeitaufwand zur Suche in n Elementen: T s'
    '# Aufrufe sort: C' '# Aufrufe merge: C' '# Aufrufe binarysearch: C'
    '"press ENTER to leave "' '"sort_and_search: "')
for guide in README.txt LIESMICH.txt; do
    check_text "$docdir$guide"
    [ "$(head -n 1 "$root/$docdir$guide" | tr -d '\r')" = "sort_and_search $version" ] ||
        fail "$guide does not start with the program's name and version"
    for quote in "${quotes[@]}"; do
        grep -qF -- "$quote" "$root/$docdir$guide" || fail "$guide does not quote $quote"
    done
    # The exercise's predictions, as the check computes them: the awk command
    # the guide gives prints, for each doubling, the ratio that n log n growth
    # predicts and, for the whole range, that and linear growth's; the text
    # names the first and the last doubling's and the whole range's, with a
    # decimal point or (in German) a comma.
    awkprogram=$(tr -d '\r' <"$root/$docdir$guide" | sed -n "/^  awk 'BEGIN/,/}'\$/p" |
        sed "s/^  //; 1s/^awk '//; \$s/'\$//")
    [ -n "$awkprogram" ] || fail "$guide gives no awk command for the exercise's predictions"
    table=$(LC_ALL=C awk "$awkprogram") || fail "$guide's awk command fails"
    [ "$(wc -l <<<"$table")" -eq 8 ] ||
        fail "$guide's awk command prints $(wc -l <<<"$table") lines, not 7 doublings and the whole range"
    ratios=()
    for ((n = 100000; n < 12800000; n *= 2)); do
        ratio=$(LC_ALL=C awk -v n=$n 'BEGIN { printf "%.3f", 2 * log(2 * n) / log(n) }')
        ratios+=("$ratio")
        grep -qE "^ +$n +-> +$((2 * n)) +${ratio/./\\.}$" <<<"$table" ||
            fail "$guide's awk command does not predict $ratio for $n -> $((2 * n))"
    done
    for ratio in "${ratios[0]}" "${ratios[-1]}"; do
        grep -qE "(^|[^0-9])${ratio/./[.,]}([^0-9]|$)" "$root/$docdir$guide" ||
            fail "$guide does not name the prediction $ratio"
    done
    # Any other ratio of a doubling the text names is one of them too.
    for named in $(grep -v "^  " "$root/$docdir$guide" | grep -oE '(^|[^0-9.,])2[.,][01][0-9]{2}([^0-9]|$)' |
        grep -oE '2[.,][0-9]{3}' | tr , .); do
        [[ " ${ratios[*]} " == *" $named "* ]] || fail "$guide names $named, which no doubling predicts"
    done
    ratio=$(LC_ALL=C awk 'BEGIN { printf "%.1f", 128 * log(12800000) / log(100000) }')
    grep -qE "^ +100000 +-> +12800000 +${ratio/./\\.} \(n log n\), $((12800000 / 100000)) \(linear\)$" \
        <<<"$table" ||
        fail "$guide's awk command does not predict $ratio and $((12800000 / 100000)) for 100000 -> 12800000"
    grep -qE "between 128 and ${ratio/./[.]}|zwischen 128 und ${ratio/./,}" "$root/$docdir$guide" ||
        fail "$guide does not put the whole range between 128 and $ratio"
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

# One whole dialogue, started from elsewhere. Every value is 0 or above, so
# that -1 is absent and the search takes the same four calls every time.
printf '8\n3\n-1\n\n' >"$tmp/input"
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
[ ! -s "$tmp/errors" ] || fail "$program wrote to standard error: $(cat "$tmp/errors")"

# The listed values and the two times differ from run to run; the rest is
# fixed, down to the last prompt with no line end after it.
transcript=$(tr -d '\r' <"$tmp/output" | sed -E 's/^[0-9]+$/V/; s/: [0-9]+\.[0-9]{6} s$/: T s/'; echo .)
expected=$(printf '%s\n' \
    'Laenge des arrays: ' \
    'Wieviele Elemente sollen angezeigt werden? ' \
    'Quelliste:' '' V V V '' \
    'Sortierte Liste:' '' V V V '' \
    'gesuchtes Datenelement: ' \
    '-1 nicht gefunden' '' \
    'Zeitaufwand zum Sortieren von 8 Elementen: T s' \
    'Zeitaufwand zur Suche in 8 Elementen: T s' \
    '# Aufrufe sort: 15' \
    '# Aufrufe merge: 7' \
    '# Aufrufe binarysearch: 4' '' \
    'press ENTER to leave .')
if [ "$transcript" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$transcript") >&2 || true
    fail "the dialogue differs from the expected one (above: < expected, > got)"
fi
# The sorted listing starts with the smallest value of the array.
values=$(tr -d '\r' <"$tmp/output" | grep -E '^[0-9]+$')
sorted=$(tail -n 3 <<<"$values")
[ "$sorted" = "$(sort -n <<<"$sorted")" ] &&
    [ "$(head -n 1 <<<"$sorted")" -le "$(head -n 3 <<<"$values" | sort -n | head -n 1)" ] ||
    fail "the sorted listing is not sorted: $(echo $values)"

echo "check_package: $name: $(wc -l <<<"$files") files, one whole dialogue, exit status 0"
