#!/usr/bin/env bash
# cite2source: time and peak memory on 256 MiB of references in line mode and
# in paragraph mode, paragraph mode on one paragraph without a blank line (16
# and 64 MiB, to show that joining it takes linear time), and the start-up
# cost on a one-line file.
#
# Time is a ratio to the cost of reading the input once and the expected
# output once with cat (target: at most 3); peak memory is set against the
# input size (target: at most 1.1 x input + 8 MiB); start-up is a ratio to cat
# of the same one-line file (target: at most 2).
source "$(dirname "$0")/lib.sh"

program="$bin/cite2source"
refs="$repo/tests/fixtures/corpus/refs/refs_structured_lines.txt"
big=$((256 * 1048576))
giant=$((64 * 1048576))

# repeat source output bytes: source copied end to end until output holds at
# least bytes.
repeat() {
  local source=$1 output=$2 bytes=$3
  [ -f "$output" ] && [ "$(file_size "$output")" -ge "$bytes" ] && return
  local chunk="$output.chunk"
  cp "$source" "$chunk"
  while [ "$(file_size "$chunk")" -lt $((bytes / 16)) ]; do
    cat "$chunk" "$chunk" >"$chunk.2" && mv "$chunk.2" "$chunk"
  done
  : >"$output"
  while [ "$(file_size "$output")" -lt "$bytes" ]; do cat "$chunk" >>"$output"; done
  rm -f "$chunk"
}

# The same references wrapped as paragraphs: lines of at most 72 bytes, the
# continuation lines indented, one blank line after each paragraph.
wrap_paragraphs() {
  awk '{
    n = split($0, word, " "); line = ""
    for (i = 1; i <= n; i++) {
      if (line != "" && length(line) + 1 + length(word[i]) > 72) {
        print line; line = "   " word[i]
      } else {
        line = (line == "" ? word[i] : line " " word[i])
      }
    }
    print line; print ""
  }' "$1"
}

wrap_paragraphs "$refs" >"$data/c2s_paragraphs_seed.txt"
grep -v '^$' "$data/c2s_paragraphs_seed.txt" >"$data/c2s_giant_seed.txt"
repeat "$refs" "$data/c2s_lines.txt" "$big"
repeat "$data/c2s_paragraphs_seed.txt" "$data/c2s_paragraphs.txt" "$big"
repeat "$data/c2s_giant_seed.txt" "$data/c2s_giant.txt" "$giant"
repeat "$data/c2s_giant_seed.txt" "$data/c2s_giant_quarter.txt" $((giant / 4))
head -n 1 "$refs" >"$data/c2s_one.txt"

echo "## cite2source"
echo
echo "Machine: $(machine_line); median of $runs runs."
echo
echo "| case | input MiB | output MiB | seconds | cat in+out seconds | time ratio (<= 3) | peak MiB | memory limit MiB (1.1 x input + 8) | peak / input |"
echo "|---|---|---|---|---|---|---|---|---|"

# Leaves the median time of the run in $seconds.
run_case() {
  local label=$1 input=$2; shift 2
  local expected="$input.out"
  "$program" "$@" "$input" >"$expected" 2>/dev/null
  local size out line kib base
  size=$(file_size "$input")
  out=$(file_size "$expected")
  line=$(measure -- "$program" "$@" "$input" 2>/dev/null)
  seconds=$(seconds_of "$line")
  kib=$(kib_of "$line")
  base=$(awk -v a="$(cat_seconds "$input")" -v b="$(cat_seconds "$expected")" \
    'BEGIN { printf "%.3f", a + b }')
  echo "| $label | $(mib "$size") | $(mib "$out") | $seconds | $base |" \
    "$(ratio "$seconds" "$base") | $(mib $((kib * 1024))) |" \
    "$(awk -v s="$size" 'BEGIN { printf "%.1f", (1.1 * s + 8388608) / 1048576 }') |" \
    "$(ratio $((kib * 1024)) "$size") |"
}

run_case "lines" "$data/c2s_lines.txt"
run_case "paragraphs (-p)" "$data/c2s_paragraphs.txt" -p
run_case "one 16 MiB paragraph (-p)" "$data/c2s_giant_quarter.txt" -p
quarter_seconds=$seconds
run_case "one 64 MiB paragraph (-p)" "$data/c2s_giant.txt" -p
echo
echo "One paragraph without a blank line, 64 MiB against 16 MiB: time ratio" \
  "$(ratio "$seconds" "$quarter_seconds") (linear growth: about 4)."

startup=$(seconds_of "$(measure -- "$program" "$data/c2s_one.txt" 2>/dev/null)")
cat_one=$(seconds_of "$(measure -i "$data/c2s_one.txt" -- cat)")
echo
echo "Start-up on a one-line file: $startup s against $cat_one s for cat," \
  "ratio $(ratio "$startup" "$cat_one") (target <= 2)."
