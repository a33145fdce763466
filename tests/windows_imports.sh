#!/bin/sh
# OBJDUMP EXE: the Windows program must need no DLL beyond the system's.
set -eu
dlls=$("$1" -p "$2" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort -f | tr '\n' ' ')
echo "imports: $dlls"
[ "$dlls" = "KERNEL32.dll msvcrt.dll " ]
