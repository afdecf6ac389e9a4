#!/usr/bin/env bash
# Compares what two builds of cite2source print with --any-style (and
# without), byte for byte, through bench/same_output.sh: for changes to the
# any-style reader that must not change any output.
#
#   bench/same_any_style.sh BEFORE_DIR AFTER_DIR [INPUT...]
#
# The inputs: the labelled references of refstyles/dev.tsv, the reference
# lists of the corpus and the examples, the fuzz corpus of cite2source, the
# first 4 MiB of the benchmark's reference list, and references made from
# the labelled and the structured ones by small faults of the kind a pasted
# list has (a mark of punctuation dropped, doubled or added, a word dropped,
# doubled or moved, a line cut short), in lines and in wrapped paragraphs;
# then any INPUT given (files or folders). MUTATIONS (default 6) is the
# number of faulty copies made of each reference.
set -euo pipefail

[ $# -ge 2 ] || { sed -n '2,15p' "$0" >&2; exit 2; }
repo=$(cd "$(dirname "$0")/.." && pwd)
before=$1
after=$2
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mutations=${MUTATIONS:-6}

corpus="$repo/tests/fixtures/corpus"
awk -F '\t' 'NR > 1 { print $4 }' "$corpus/refstyles/dev.tsv" >"$scratch/dev_lines.txt"

# The benchmark's list: the structured references repeated.
slice=$((4 * 1048576))
while [ "$(stat -c %s "$scratch/bench_slice.txt" 2>/dev/null || echo 0)" -lt "$slice" ]; do
  cat "$corpus/refs/refs_structured_lines.txt" >>"$scratch/bench_slice.txt"
done
head -c "$slice" "$scratch/bench_slice.txt" >"$scratch/slice" && mv "$scratch/slice" "$scratch/bench_slice.txt"

# mutate SEED: each line of standard input, then MUTATIONS faulty copies of
# it, each with one to three faults.
mutate() {
  awk -v seed="$1" -v copies="$mutations" '
    function pick(n) { return int(rand() * n) + 1 }
    function fault(s,   n, w, i, k, c, marks, out) {
      marks = ".,;:()[]&-\""
      k = pick(9)
      if (k <= 3) {
        # A mark of punctuation dropped, doubled or put in.
        n = 0
        for (i = 1; i <= length(s); i++)
          if (index(marks, substr(s, i, 1)) > 0) pos[++n] = i
        if (k < 3 && n > 0) {
          i = pos[pick(n)]
          return substr(s, 1, i - (k == 1)) substr(s, i)
        }
        i = pick(length(s) + 1)
        c = substr(marks, pick(length(marks)), 1)
        return substr(s, 1, i - 1) c substr(s, i)
      }
      n = split(s, w, " ")
      if (n < 2) return s
      i = pick(n)
      if (k == 4) w[i] = ""
      else if (k == 5) w[i] = w[i] " " w[i]
      else if (k == 6 && i < n) { c = w[i]; w[i] = w[i + 1]; w[i + 1] = c }
      else if (k == 7) w[i] = toupper(substr(w[i], 1, 1)) substr(w[i], 2)
      else if (k == 8) w[i] = tolower(w[i])
      else return substr(s, 1, pick(length(s)))
      out = ""
      for (i = 1; i <= n; i++) if (w[i] != "") out = out (out == "" ? "" : " ") w[i]
      return out
    }
    BEGIN { srand(seed) }
    {
      print
      for (m = 0; m < copies; m++) {
        s = $0
        for (f = pick(3); f > 0; f--) s = fault(s)
        if (s != "") print s
      }
    }'
}
mutate 29 <"$scratch/dev_lines.txt" >"$scratch/dev_mutated.txt"
mutate 41 <"$corpus/refs/refs_structured_lines.txt" >"$scratch/structured_mutated.txt"
# The same references as paragraphs: wrapped at blanks, a blank line between.
fold -s -w 64 "$scratch/dev_mutated.txt" | awk '
  { print }
  /[.]$/ { print "" }' >"$scratch/dev_mutated_paragraphs.txt"

inputs=("$scratch" "$corpus/refs" "$repo"/examples/references_* "$repo"/fuzz/corpus/cite2source_*)
echo "references made: $(cat "$scratch"/dev_lines.txt "$scratch"/*_mutated.txt | wc -l) lines" \
  "($(wc -l <"$scratch/bench_slice.txt") more in the bench slice)"
PROGRAMS=cite2source ANY_STYLE=1 "$repo/bench/same_output.sh" "$before" "$after" "${inputs[@]}" "$@"
