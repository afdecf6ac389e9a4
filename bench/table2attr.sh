#!/usr/bin/env bash
# table2attr reads a table a block of records at a time and keeps, for each
# field, at most N + 1 distinct values and its least and greatest, so its
# memory must stay flat however large the table, and its time stay within a
# small multiple of reading the file.
#
# A 1 GiB DBF of ten fields of mixed types (bench/dbf_table.cc), written to
# a temporary folder and removed afterwards, is read by `cat` and by
# table2attr (text form, then --xml) in turns, both from the page cache.
# Targets: time at most 10 x cat's, peak memory under 16 MiB.
source "$(dirname "$0")/lib.sh"

g++ -O2 -std=c++20 -o "$bench_build/dbf_table" "$repo/bench/dbf_table.cc"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
table="$work/parcels.dbf"
"$bench_build/dbf_table" $((1 << 30)) >"$table"
cat "$table" >/dev/null  # into the page cache

echo "machine: $(machine_line)"
echo "table: $(file_size "$table") bytes, $(mib "$(file_size "$table")") MiB, 10 fields (C C N N F I D L M C)"
echo "runs: $runs, median time, largest peak RSS"

results=$(measure -w -- cat "$table" -- "$bin/table2attr" "$table" \
  -- "$bin/table2attr" --xml "$table")
cat_line=$(sed -n 1p <<<"$results")
text_line=$(sed -n 2p <<<"$results")
xml_line=$(sed -n 3p <<<"$results")
cat_s=$(seconds_of "$cat_line")

echo
echo "| command | seconds | x cat | peak RSS KiB | time (<= 10 x cat) | memory (< 16384 KiB) |"
echo "|---|---|---|---|---|---|"
echo "| cat | $cat_s | 1.000 | $(kib_of "$cat_line") | | |"
for line in "text:$text_line" "--xml:$xml_line"; do
  name=${line%%:*}
  figures=${line#*:}
  seconds=$(seconds_of "$figures")
  kib=$(kib_of "$figures")
  times=$(ratio "$seconds" "$cat_s")
  memory=$(awk -v k="$kib" 'BEGIN { print (k < 16384 ? "met" : "missed") }')
  echo "| table2attr ($name) | $seconds | $times | $kib | $(within "$times" 10) | $memory |"
done
