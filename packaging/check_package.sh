#!/usr/bin/env bash
# ARCHIVE: meets a package as its user does: its name; exactly its files,
# laid out as its platform unpacks it (the ZIP's at its top, as Extract All
# unpacks into a folder named like it; the tarball's in one top folder of
# its name); its texts UTF-8 with the platform's line ends, the ZIP's .txt
# and .md behind a byte order mark, no @NAME@ left; picture, source and
# licence the repository's; numbers.md's links; and one whole dialogue of
# the unpacked program, under Wine for the ZIP. What the guides say of the
# program is held to it by tests/guides_test.cpp.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
archive=$(realpath "$1")
name=$(basename "$archive")
fail() {
    echo "check_package: $name: $*" >&2
    exit 1
}

case $name in
*.zip) top=${name%.zip} platform=win64 ;;
*.tar.gz) top=${name%.tar.gz} platform=Linux-x86_64 ;;
*) fail "neither a .zip nor a .tar.gz" ;;
esac
[[ $top =~ ^sort_and_search-[0-9]+(\.[0-9]+)*-$platform$ ]] ||
    fail "not named sort_and_search-VERSION-$platform"

for tool in awk cmp file iconv od realpath timeout $([ "$platform" = win64 ] && echo unzip || echo tar); do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done

tmp=$(mktemp -d)
wineserver=
# Stops the Wine server and waits for it to be gone, so that nothing of a
# prefix outlives its use.
stopwine() {
    "$wineserver" -k </dev/null >/dev/null 2>&1 || true
    "$wineserver" -w </dev/null >/dev/null 2>&1 || true
}
cleanup() {
    [ -z "$wineserver" ] || stopwine
    rm -rf "$tmp"
}
trap cleanup EXIT

# The layout, from the archive's own listing; then unpacked as Extract All
# (into a new folder named like the ZIP) or tar (where it is started) does.
topre=${top//./\\.}
dest="$tmp/unpacked here"
root="$dest/$top"
if [ "$platform" = win64 ]; then
    entries=$(unzip -Z1 "$archive")
    program=bin/sort_and_search.exe docdir='' prefix=''
    if inside=$(grep -E "^$topre(/|$)" <<<"$entries"); then
        fail "$(printf 'holds a top folder %s/, which Extract All would put into a second one:\n%s' \
            "$top" "$inside")"
    fi
    mkdir -p "$root"
    unzip -q "$archive" -d "$root"
else
    entries=$(tar -tzf "$archive")
    program=bin/sort_and_search docdir=share/doc/sort_and_search/ prefix=$top/
    if outside=$(grep -v "^$topre/" <<<"$entries"); then
        fail "$(printf 'entries outside the one top folder %s/:\n%s' "$top" "$outside")"
    fi
    mkdir "$dest"
    tar -xzf "$archive" -C "$dest"
fi
texts=(README.txt LIESMICH.txt LEHRKRAFT.txt numbers.md sort_and_search.cpp LICENSE.txt)
contents=("$program" "${texts[@]/#/$docdir}" "${docdir}sort_growth.png")
expected=$(printf '%s\n' "${contents[@]/#/$prefix}" | sort)
files=$(grep -v '/$' <<<"$entries" | sort)
[ "$files" = "$expected" ] ||
    fail "$(printf 'holds the files\n%s\ninstead of\n%s' "$files" "$expected")"
# Folders only on the way to those files: no empty one.
folders=$(while read -r path; do
    while [[ $path == */* ]]; do path=${path%/*} && echo "$path/"; done
done <<<"$expected" | sort -u)
if extra=$(grep '/$' <<<"$entries" | grep -vxF "$folders"); then
    fail "$(printf 'holds folders that lead to none of its files:\n%s' "$extra")"
fi

# FILE: UTF-8 lines, each ended by the platform's line end; in the ZIP a
# .txt or .md file starts with the byte order mark, and nothing else does.
bom=$(printf '\357\273\277')
check_text() {
    local file=$root/$docdir$1 lines crs crlfs
    [ -s "$file" ] || fail "$1 is empty"
    [ "$(tail -c 1 "$file" | od -An -tx1 | tr -d ' ')" = 0a ] || fail "the last line of $1 has no line end"
    iconv -f UTF-8 -t UTF-8 "$file" >/dev/null 2>&1 || fail "$1 is not UTF-8"
    ! LC_ALL=C grep -q "[[:cntrl:]]" <(tr -d '\t\r\n' <"$file") || fail "$1 holds control characters"
    want=no has=no
    [ "$platform" = win64 ] && [[ $1 == *.txt || $1 == *.md ]] && want=yes
    [ "$(head -c 3 "$file")" = "$bom" ] && has=yes
    [ "$has" = "$want" ] || fail "$1 $([ $want = yes ] && echo 'lacks' || echo 'starts with') the UTF-8 byte order mark"
    ! LC_ALL=C grep -q "$bom" <(tail -c +4 "$file") || fail "$1 holds a byte order mark past its start"
    lines=$(tr -cd '\n' <"$file" | wc -c) crs=$(tr -cd '\r' <"$file" | wc -c) crlfs=$(grep -c $'\r$' "$file" || true)
    if [ "$platform" = win64 ]; then
        [ "$crs" -eq "$lines" ] && [ "$crlfs" -eq "$lines" ] ||
            fail "$1: $crlfs of $lines lines end in CR LF, $crs CR in all"
    else
        [ "$crs" -eq 0 ] || fail "$1: $crs CR in a file for Linux"
    fi
    if unset=$(grep -noE '@[A-Z][A-Z0-9_]*@' "$file"); then
        fail "$1 holds placeholders that were not configured: $(tr '\n' ' ' <<<"$unset")"
    fi
}
for text in "${texts[@]}"; do check_text "$text"; done
# FILE is the repository's SOURCE but for the line ends and the mark.
same() {
    sed "1s/^$bom//" "$root/$docdir$1" | tr -d '\r' | cmp -s - "$here/../$2" ||
        fail "$1 is not the repository's $2"
}
same sort_and_search.cpp src/sort_and_search.cpp
same LICENSE.txt LICENSE
cmp -s "$root/${docdir}sort_growth.png" "$here/../doc/sort_growth.png" ||
    fail "sort_growth.png is not the repository's doc/sort_growth.png byte for byte"

# Each link and picture of numbers.md, ](target), that is not a web address
# or a place on the page itself leads to a file of the archive: a reader of
# the unpacked archive has nothing else. Code is no link.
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
    target=${target%% \"*} target=${target#<} target=${target%>} # a title; <target>
    case $target in
    '' | '#'* | http://* | https://*) continue ;;
    /*) fail "numbers.md links to $target, outside the archive" ;;
    esac
    resolved=$(realpath -m "$root/$docdir${target%%#*}")
    [[ $resolved == "$archiveroot"/* && -f $resolved ]] ||
        fail "numbers.md links to $target, which is no file of the archive"
done <<<"$links"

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

# One whole dialogue, started from elsewhere: a first answer that is no
# number, then 8 values with 3 listed, and a search for -1, below every
# value, which goes left at each of its 4 calls.
printf 'abc\n8\n3\n-1\n\n' >"$tmp/input"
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
        stopwine
        rm -rf "$WINEPREFIX"
    done
else
    (cd "$tmp" && env -i timeout 60 "$root/$program") <"$tmp/input" >"$tmp/output" 2>"$tmp/errors" || status=$?
fi
[ "$status" -eq 0 ] || fail "$program ended with status $status: $(cat "$tmp/errors")"
[ "$(wc -l <"$tmp/errors")" -eq 1 ] && [ "$(tail -c 1 "$tmp/errors")" = "" ] ||
    fail "$program wrote not one line for its one refused answer: $(cat "$tmp/errors")"
# The values listed before and after the sort, the result and the counts.
why=$(tr -d '\r' <"$tmp/output" | awk '
    /^[0-9]+$/ { if (++listed <= 3) { before[listed] = $1 } else { after[listed - 3] = $1 } }
    /^-1 nicht gefunden$/ { missed = 1 }
    /^Zeitaufwand .* 8 Elementen: [0-9]+\.[0-9][0-9][0-9][0-9][0-9][0-9] s$/ { ++times }
    /^# Aufrufe / { counts = counts " " $NF }
    END {
        least = before[1] < before[2] ? before[1] : before[2]; least = least < before[3] ? least : before[3]
        if (listed != 6) print listed " values listed, not 3 twice"
        else if (after[1] > after[2] || after[2] > after[3] || after[1] > least) print "the sorted listing is wrong"
        else if (!missed) print "no miss for -1"
        else if (times != 2) print times " times for 8 values with six decimals, not 2"
        else if (counts != " 15 7 4") print "the counts" counts ", not 15 7 4"
    }')
[ -z "$why" ] || { cat "$tmp/output" >&2; fail "the dialogue (above) is wrong: $why"; }

echo "check_package: $name: $(wc -l <<<"$files") files, one whole dialogue, exit status 0"
