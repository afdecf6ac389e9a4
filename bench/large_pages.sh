#!/usr/bin/env bash
# Whether the whole-file buffer in large pages still pays: cite2source as
# built, against the same program with an ordinary allocation for its input
# buffer (bench/plain_buffer.cc), on the 40 MiB reference list and
# paragraphs of bench/converters.sh, in turns. Several rounds of
# KIT_BENCH_RUNS runs each (KIT_BENCH_ROUNDS, 3 by default), the first with
# each timed run after an untimed one and the rest without. The buffer is
# worth keeping while the plain one takes at least 10 % longer.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

input="$data/refs_lines.txt"
paragraphs="$data/refs_paragraphs.txt"
[ -f "$input" ] && [ -f "$paragraphs" ] || {
  echo "bench: run bench/converters.sh first, for its inputs" >&2
  exit 1
}
plain="$bench_build/cite2source_plain_buffer"
sources=("$repo"/cite2source/{main,author_split,citation,command_line,reference_reader}.cc)
for file in "$repo"/common/*.cc; do
  case $file in *_test.cc | */large_buffer.cc) ;; *) sources+=("$file") ;; esac
done
g++ -O2 -std=c++20 -I"$repo" -o "$plain" "${sources[@]}" "$repo/bench/plain_buffer.cc"

echo "Machine: $(machine_line); $runs runs in turns per round, median."
echo
echo "| round | mode | large pages s | plain s | plain / large pages |"
echo "|---|---|---|---|---|"
for round in $(seq 1 "${KIT_BENCH_ROUNDS:-3}"); do
  warm=()
  [ "$round" -eq 1 ] && warm=(-w)
  mapfile -t lines < <(measure "${warm[@]}" -- "$bin/cite2source" "$input" \
    -- "$plain" "$input" -- "$bin/cite2source" -p "$paragraphs" \
    -- "$plain" -p "$paragraphs" 2>/dev/null)
  for mode in 0 1; do
    large=$(seconds_of "${lines[2 * mode]}")
    ordinary=$(seconds_of "${lines[2 * mode + 1]}")
    echo "| $round$([ "$round" -eq 1 ] && echo " (warm)") | $([ $mode = 0 ] && echo lines || echo "-p") |" \
      "$large | $ordinary | $(ratio "$ordinary" "$large") |"
  done
done
echo
echo "Load average after the run: $(load_average)."
