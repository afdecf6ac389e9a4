#!/usr/bin/env bash
# cite2source --any-style against the default parse on the 40 MiB reference
# list of bench/converters.sh (the structured reference lines repeated), in
# turns in the same run: the time of each, standard output and error to
# /dev/null, and their ratio. Target: --any-style at most 3 times the
# default. Then the field accuracy on the labelled references
# (bench/refstyles.sh) with the same program.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

large=$((40 * 1048576))
refs="$repo/tests/fixtures/corpus/refs/refs_structured_lines.txt"
refs_lines="$data/refs_lines.txt"
if [ ! -f "$refs_lines" ] || [ "$(file_size "$refs_lines")" -lt "$large" ]; then
  : >"$refs_lines"
  while [ "$(file_size "$refs_lines")" -lt "$large" ]; do cat "$refs" >>"$refs_lines"; done
fi

mapfile -t lines < <(measure -w -- "$bin/cite2source" "$refs_lines" \
  -- "$bin/cite2source" --any-style "$refs_lines" 2>/dev/null)
default_seconds=$(seconds_of "${lines[0]}")
any_seconds=$(seconds_of "${lines[1]}")
time_ratio=$(ratio "$any_seconds" "$default_seconds")

echo "Machine: $(machine_line); $runs rounds in turns, median time."
echo
echo "| case | input MiB | default seconds | --any-style seconds | --any-style / default |"
echo "|---|---|---|---|---|"
echo "| cite2source, reference list | $(mib "$(file_size "$refs_lines")") | $default_seconds |" \
  "$any_seconds | $time_ratio (<= 3: $(within "$time_ratio" 3)) |"
echo
"$repo/bench/refstyles.sh" "$bin/cite2source"
echo
echo "Load average after the run: $(load_average)."
