#!/bin/sh
command -v python3 >/dev/null && exec python3 "$(dirname "$0")/exercise.py" "$@"; echo "exercise.sh: not found: python3 (Debian package python3)" >&2; exit 1
