#!/usr/bin/env bash
# Where cite2source --any-style reads the corpus reference lists, which are in
# the author-and-year form, otherwise than the default parse: per list, the
# references whose originators, title, date or series differ. On the
# structured list the record of each reference tells which reading is right:
# for each field, how often the default reads it right, and how often
# --any-style then reads it otherwise.
#
#   bench/corpus_agreement.sh [-v] [CITE2SOURCE]
#
# -v lists each reference where the default reads a field right and
# --any-style does not, with both readings. A field is compared after runs of
# blanks are made one and a final full stop is dropped. The record's series
# is right when it equals Series_Name; where the record keeps series and issue
# together, when Series_Name and Issue_Identification make it up and the
# issue holds a figure; where the record's series is a publisher, --any-style
# may read it as Publisher.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
verbose=0
if [ "${1:-}" = "-v" ]; then
  verbose=1
  shift
fi
if [ $# -ge 1 ]; then
  program=$1
else
  source "$repo/bench/lib.sh"
  program="$bin/cite2source"
fi
refs="$repo/tests/fixtures/corpus/refs"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# fields BLOCKS: one tab-separated line per block: originators joined by
# " | ", title, date, series, issue, publisher; a larger work's lines are not
# the reference's own.
fields() {
  awk '
    function value(line) { sub(/^ *[A-Za-z_\/]+: ?/, "", line); return line }
    function flush() {
      if (n) print origin "\t" title "\t" date "\t" series "\t" issue "\t" publisher
    }
    $0 == "Source_Information:" {
      flush(); n++; origin = title = date = series = issue = publisher = ""; lw = 0; next
    }
    /^      Larger_Work_Citation:/ { lw = 1; next }
    lw { next }
    /^      Originator: / { origin = origin (origin == "" ? "" : " | ") value($0); next }
    /^      Title: / { title = value($0); next }
    /^      Publication_Date: / { date = value($0); next }
    /^        Series_Name: / { series = value($0); next }
    /^        Issue_Identification: / { issue = value($0); next }
    /^        Publisher: / { publisher = value($0); next }
    END { flush() }' "$1"
}

# read_list NAME FILE [OPTION]: both readings of FILE into NAME.default and
# NAME.any.
read_list() {
  "$program" ${3:+"$3"} "$2" 2>/dev/null >"$scratch/blocks"
  fields "$scratch/blocks" >"$scratch/$1.default"
  "$program" ${3:+"$3"} --any-style "$2" 2>/dev/null >"$scratch/blocks"
  fields "$scratch/blocks" >"$scratch/$1.any"
}

echo "| list | references | originators differ | title differs | date differs | series differs |"
echo "|---|---|---|---|---|---|"
for list in refs_lines.txt:refs_lines refs_paragraphs.txt:refs_paragraphs:-p \
  refs_structured_lines.txt:refs_structured_lines; do
  IFS=: read -r file name option <<<"$list"
  read_list "$name" "$refs/$file" "$option"
  paste "$scratch/$name.default" "$scratch/$name.any" | awk -F '\t' -v name="$name" '
    { n++; o += ($1 != $7); t += ($2 != $8); d += ($3 != $9); s += ($4 != $10) }
    END { printf "| %s | %d | %d | %d | %d | %d |\n", name, n, o, t, d, s }'
done

echo
echo "Against the records of the structured list (tests/fixtures/corpus/refs/refs_structured.tsv):"
echo
echo "| field | default right | of those, --any-style otherwise |"
echo "|---|---|---|"
awk -F '\t' 'NR > 1' "$refs/refs_structured.tsv" >"$scratch/records"
paste "$scratch/records" "$scratch/refs_structured_lines.default" \
  "$scratch/refs_structured_lines.any" | awk -F '\t' -v verbose="$verbose" '
  function norm(s) {
    gsub(/[ \t]+/, " ", s); sub(/^ /, "", s); sub(/ $/, "", s); sub(/\.$/, "", s); sub(/ $/, "", s)
    return s
  }
  # series_right(SERIES, ISSUE, PUBLISHER)
  function series_right(s, i, p,    whole) {
    if ($6 != "") return norm(s) == norm($6)
    whole = norm($8)
    if (whole == "") return s == ""
    if ($1 ~ /^macrostrat/ && norm(p) == whole) return 1
    s = norm(s); i = norm(i)
    if (i != "" && i !~ /[0-9]/) return 0
    return s != "" && (norm(s " " i) == whole || norm(s ", " i) == whole || (i == "" && s == whole))
  }
  function check(field, d_right, a_right, d_value, a_value) {
    right[field] += d_right
    if (d_right && !a_right) {
      other[field]++
      if (verbose)
        printf "  %s, line %d: default «%s», --any-style «%s»\n", field, NR, d_value, a_value >"/dev/stderr"
    }
  }
  {
    # Records: 12 columns; the default: 13 to 18; --any-style: 19 to 24.
    check("originators", $13 == $3, $19 == $3, $13, $19)
    check("title", norm($14) == norm($5), norm($20) == norm($5), $14, $20)
    check("date", $15 == $4, $21 == $4, $15, $21)
    # The issue is no field of the four: the same series name is the same
    # reading.
    check("series", series_right($16, $17, $18),
      series_right($22, $23, $24) || norm($22) == norm($16), $16, $22)
  }
  END {
    split("originators title date series", order, " ")
    for (k = 1; k <= 4; k++)
      printf "| %s | %d | %d |\n", order[k], right[order[k]], other[order[k]]
  }'
