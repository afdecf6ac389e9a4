#!/usr/bin/env bash
# cite2source: time and peak memory on 256 MiB of references in line mode and
# in paragraph mode, paragraph mode on one paragraph without a blank line (16
# and 64 MiB, to show that joining it takes linear time), and the start-up
# cost on a one-line file.
#
# Time is a ratio to the cost of reading the input once and the expected
# output once with cat (targets: at most 2.5 on 256 MiB of references, at
# most 5 on the 64 MiB paragraph); peak memory is set against the input size
# (target: at most 1.1); start-up is a ratio to cat of the same one-line file
# (target: at most 2). With KIT_BENCH_BEFORE set, the programs there are
# measured in turns with these.
source "$(dirname "$0")/lib.sh"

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
echo "Machine: $(machine_line); median of $runs runs in turns."
echo
echo "| case | version | input MiB | output MiB | seconds | cat in+out seconds | time ratio | peak MiB | peak / input |"
echo "|---|---|---|---|---|---|---|---|---|"

# run_case label time_target memory_target input options...: one row per
# version; an empty target is none. Leaves the time of this build in
# $seconds.
run_case() {
  local label=$1 target=$2 memory_target=$3 input=$4; shift 4
  local expected="$input.out"
  "$bin/cite2source" "$@" "$input" >"$expected" 2>/dev/null
  local size out commands=() lines count base index=0 peak_bytes time_ratio memory_ratio
  size=$(file_size "$input")
  out=$(file_size "$expected")
  for version in $(versions); do
    commands+=(-- "$(program_of "$version" cite2source)" "$@" "$input")
  done
  commands+=(-- -i "$input" cat -- -i "$expected" cat)
  mapfile -t lines < <(measure -w "${commands[@]}" 2>/dev/null)
  count=${#lines[@]}
  base=$(sum "$(seconds_of "${lines[count - 2]}")" "$(seconds_of "${lines[count - 1]}")")
  for version in $(versions); do
    version_figures "${lines[index]}" "$base" "$size"
    index=$((index + 1))
    echo "| $label | $version | $(mib "$size") | $(mib "$out") | $seconds | $base |" \
      "$time_ratio$([ -n "$target" ] && echo " (<= $target: $(within "$time_ratio" "$target"))") |" \
      "$(mib "$peak_bytes") |" \
      "$memory_ratio$([ -n "$memory_target" ] && echo " (<= $memory_target: $(within "$memory_ratio" "$memory_target"))") |"
  done
}

run_case "lines" 2.5 1.1 "$data/c2s_lines.txt"
run_case "paragraphs (-p)" 2.5 1.1 "$data/c2s_paragraphs.txt" -p
run_case "one 16 MiB paragraph (-p)" "" "" "$data/c2s_giant_quarter.txt" -p
quarter_seconds=$seconds
run_case "one 64 MiB paragraph (-p)" 5 1.1 "$data/c2s_giant.txt" -p
echo
echo "One paragraph without a blank line, 64 MiB against 16 MiB (this build):" \
  "time ratio $(ratio "$seconds" "$quarter_seconds") (linear growth: about 4)."

mapfile -t lines < <(measure -- "$bin/cite2source" "$data/c2s_one.txt" \
  -- -i "$data/c2s_one.txt" cat 2>/dev/null)
startup=$(seconds_of "${lines[0]}")
cat_one=$(seconds_of "${lines[1]}")
echo
echo "Start-up on a one-line file: $startup s against $cat_one s for cat," \
  "ratio $(ratio "$startup" "$cat_one") (target <= 2)."
