#!/bin/sh
# OBJDUMP EXE: the Windows program must need no DLL beyond the system's:
# KERNEL32.dll and the Universal C Runtime's api-ms-win-crt-*.dll, part of
# Windows 10 and 11 and an update for Windows 7 SP1 and 8.1. msvcrt.dll, or
# any other DLL, fails the check.
set -eu
dlls=$("$1" -p "$2" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort -f)
echo "imports:" $dlls
others=$(printf '%s\n' "$dlls" | grep -vx -e KERNEL32.dll -e 'api-ms-win-crt-[a-z]*-l1-1-0\.dll' || true)
if [ -n "$others" ]; then
    echo "not KERNEL32.dll nor api-ms-win-crt-*.dll:" $others
    exit 1
fi
printf '%s\n' "$dlls" | grep -qx KERNEL32.dll || { echo "no KERNEL32.dll"; exit 1; }
printf '%s\n' "$dlls" | grep -qx 'api-ms-win-crt-runtime-l1-1-0\.dll' ||
    { echo "no api-ms-win-crt-runtime-l1-1-0.dll: not linked with the Universal C Runtime"; exit 1; }
