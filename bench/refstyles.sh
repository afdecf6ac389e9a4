#!/usr/bin/env bash
# Field accuracy of cite2source on the labelled references of
# tests/fixtures/corpus/refstyles/dev.tsv, per style group and overall, for
# the default parser and for --any-style in the same run.
#
#   bench/refstyles.sh [CITE2SOURCE]
#
# Without an argument the optimised build of bench/lib.sh is used. A field is
# right when it equals its label after both are brought to one form: runs of
# blanks as one, the marks of emphasis and code (* and `) dropped, no final
# full stop. Originators are compared in order, all of them; the year as its
# digits (Publication_Date) and, when the label has a letter after it, with
# that letter in the citation abbreviation; the series of a chapter may stand
# in its larger work. «all four» is originators, year, title and series
# right together. The address (Online_Linkage) is counted over the rows that
# have one, a bare DOI «10.…» standing for https://doi.org/10.….
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
labels="$repo/tests/fixtures/corpus/refstyles/dev.tsv"
if [ $# -ge 1 ]; then
  program=$1
else
  source "$repo/bench/lib.sh"
  program="$bin/cite2source"
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

awk -F '\t' 'NR > 1 { print $4 }' "$labels" >"$scratch/lines.txt"
"$program" "$scratch/lines.txt" >"$scratch/default.txt" 2>/dev/null
"$program" --any-style "$scratch/lines.txt" >"$scratch/any.txt" 2>"$scratch/any.err"

# score LABEL BLOCKS: one table row per style group and one overall.
score() {
  awk -F '\t' -v label="$1" '
    function norm(s) {
      gsub(/[*`]/, "", s); gsub(/[ \t]+/, " ", s)
      sub(/^ /, "", s); sub(/ $/, "", s); sub(/\.$/, "", s); sub(/ $/, "", s)
      return s
    }
    function link(s) {
      s = norm(s)
      if (s ~ /^10\./) s = "https://doi.org/" s
      return s
    }
    function value(line) { sub(/^ *[A-Za-z_\/]+: ?/, "", line); return line }
    FNR == NR {
      # The blocks, one per reference, in order.
      if ($0 == "Source_Information:") { n++; origin[n] = ""; lw[n] = 0; next }
      if ($0 ~ /^      Larger_Work_Citation:/) { lw[n] = 1; next }
      if (!lw[n] && $0 ~ /^      Originator: /)
        origin[n] = origin[n] (origin[n] == "" ? "" : " | ") norm(value($0))
      else if (!lw[n] && $0 ~ /^      Title: /) title[n] = value($0)
      else if (!lw[n] && $0 ~ /^      Publication_Date: /) date[n] = value($0)
      else if (!lw[n] && $0 ~ /^        Series_Name: /) series[n] = value($0)
      else if (lw[n] && $0 ~ /^            Series_Name: /) lwseries[n] = value($0)
      else if ($0 ~ /^      Online_Linkage: /) onlink[n] = value($0)
      else if ($0 ~ /^  Source_Citation_Abbreviation: /) abbr[n] = value($0)
      next
    }
    FNR == 1 { next }
    {
      r = FNR - 1
      group = $2
      rows[group]++; rows["all"]++
      want = ""
      k = split($5, people, / \| /)
      for (i = 1; i <= k; i++) want = want (i > 1 ? " | " : "") norm(people[i])
      o = (origin[r] == want)
      year = $6; letter = ""
      if (year ~ /[a-z]$/) { letter = year; year = substr(year, 1, length(year) - 1) }
      y = (date[r] == year) && (letter == "" || index(abbr[r], "(" letter ")") > 0)
      t = (norm(title[r]) == norm($7))
      s = norm(series[r]); if (s == "") s = norm(lwseries[r])
      se = (s == norm($8))
      for (g = 0; g < 2; g++) {
        key = g ? "all" : group
        ok_o[key] += o; ok_y[key] += y; ok_t[key] += t; ok_s[key] += se
        ok_4[key] += o && y && t && se
        if ($14 != "") { links[key]++; ok_l[key] += (link(onlink[r]) == link($14)) }
      }
    }
    function pc(a, b) { return b ? sprintf("%.1f", 100 * a / b) : "-" }
    END {
      split("usgs agu_ams apa harvard other all", order, " ")
      for (i = 1; i <= 6; i++) {
        g = order[i]
        printf "| %s | %s | %d | %s | %s | %s | %s | %s | %s (of %d) |\n", label, g,
          rows[g], pc(ok_o[g], rows[g]), pc(ok_y[g], rows[g]), pc(ok_t[g], rows[g]),
          pc(ok_s[g], rows[g]), pc(ok_4[g], rows[g]), pc(ok_l[g], links[g]), links[g]
      }
    }' "$2" "$labels"
}

echo "Labelled references: tests/fixtures/corpus/refstyles/dev.tsv; percentages of the rows of each group."
echo
echo "| parser | group | rows | originators | year | title | series | all four | address |"
echo "|---|---|---|---|---|---|---|---|---|"
score default "$scratch/default.txt"
score --any-style "$scratch/any.txt"
echo
echo "References read in the default form with --any-style: $(grep -c '^Note: reference' "$scratch/any.err" || true)."
