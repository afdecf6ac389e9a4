#!/usr/bin/env bash
# Converts every file of a directory in both modes: each run must end with
# status 0 and write nothing to standard error but year warnings.
set -u
program=$1
dir=$2
failures=0
for file in "$dir"/*; do
  for mode in "" "-p"; do
    err=$("$program" $mode "$file" 2>&1 >/dev/null)
    status=$?
    unexpected=$(printf '%s' "$err" | grep -v -E '^Warning: Number -?[0-9]+ presumed to be year of publication may not be correct$' || true)
    if [ "$status" -ne 0 ] || [ -n "$unexpected" ]; then
      echo "FAIL: $mode $file: status $status" >&2
      printf '%s\n' "$unexpected" >&2
      failures=$((failures + 1))
    fi
  done
done
[ "$failures" -eq 0 ]
