#!/usr/bin/env bash
# list2domain on generated domain lists of at least 256 MiB, one per delimiter
# name. For each: the time as a ratio to reading the input and the output
# once (cat of each into /dev/null; target at most 2), the peak memory against
# 1.1 x input + 8 MiB, and the time as a ratio to an awk program that prints
# the same blocks for these plain lines (value, definition, source; no
# leading whitespace, no empty field, no extra delimiter).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

awk_bin=$(command -v mawk || command -v gawk || command -v awk)
target_bytes=$((256 * 1024 * 1024))

# One tab-separated list; the other delimiters are derived from it. Fields
# hold no ':', '=', '-' or ',' so that each delimiter stays the only one.
base="$data/list2domain_tab.txt"
if [ ! -f "$base" ] || [ "$(file_size "$base")" -lt "$target_bytes" ]; then
  "$awk_bin" -v target="$target_bytes" 'BEGIN {
    srand(7)
    n = split("basalt granite till alluvium colluvium gravel sand silt clay " \
              "rhyolite andesite dacite tuff breccia schist gneiss marble " \
              "quartzite shale mudstone siltstone sandstone limestone dolomite " \
              "chert coal lava flow deposit unit upper lower middle fine " \
              "coarse grey red brown weathered fractured bedded massive", w, " ")
    while (total < target) {
      def = w[int(rand() * n) + 1]
      k = 6 + int(rand() * 8)
      for (i = 1; i < k; i++) def = def " " w[int(rand() * n) + 1]
      src = "Survey report " int(rand() * 900 + 100) " page " int(rand() * 400 + 1)
      line = "U" int(rand() * 1000000) "\t" def "\t" src
      print line
      total += length(line) + 1
    }
  }' >"$base"
fi
derive() {  # derive name tr_from tr_to
  local file="$data/list2domain_$1.txt"
  [ -f "$file" ] && [ "$(file_size "$file")" -eq "$(file_size "$base")" ] ||
    tr "$2" "$3" <"$base" >"$file"
  echo "$file"
}

# awk field separator for each delimiter name.
declare -A separator=([tab]='\t' [space]='[ ]' [colon]=':' [equal]='='
                      [hyphen]='-' [other]=',')
awk_program='{
  print "Enumerated_Domain:\n  Enumerated_Domain_Value: " $1 \
        "\n  Enumerated_Domain_Value_Definition: " $2 \
        "\n  Enumerated_Domain_Value_Definition_Source: " $3
}'

echo "machine: $(machine_line)"
echo "awk: $awk_bin ($("$awk_bin" -W version 2>/dev/null | head -1 || true))"
echo "runs: $runs (median time, largest peak)"
printf '%-7s %9s %9s %8s %8s %8s %8s %7s %9s %9s %7s\n' delim in_MiB out_MiB \
  prog_s cat_in_s cat_out_s awk_s ratio peak_MiB limit_MiB vs_awk
for name in tab space colon equal hyphen other; do
  case $name in
    tab) input=$base ;;
    space) input=$(derive space ' \t' '_ ') ;;
    colon) input=$(derive colon '\t' ':') ;;
    equal) input=$(derive equal '\t' '=') ;;
    hyphen) input=$(derive hyphen '\t' '-') ;;
    other) input=$(derive other '\t' ',') ;;
  esac
  output="$data/list2domain_$name.out"
  "$bin/list2domain" -d "$name" "$input" >"$output"
  "$awk_bin" -F "${separator[$name]}" "$awk_program" "$input" |
    cmp -s - "$output" || { echo "awk output differs for $name" >&2; exit 1; }

  prog=$(measure -- "$bin/list2domain" -d "$name" "$input")
  awk_run=$(measure -- "$awk_bin" -F "${separator[$name]}" "$awk_program" "$input")
  cat_in=$(cat_seconds "$input")
  cat_out=$(cat_seconds "$output")
  in_bytes=$(file_size "$input")
  out_bytes=$(file_size "$output")
  baseline=$(awk -v a="$cat_in" -v b="$cat_out" 'BEGIN { printf "%.6f", a + b }')
  limit_kib=$(awk -v b="$in_bytes" 'BEGIN { printf "%.0f", 1.1 * b / 1024 + 8192 }')
  printf '%-7s %9s %9s %8.3f %8.3f %8.3f %8.3f %7s %9s %9s %7s\n' "$name" \
    "$(mib "$in_bytes")" "$(mib "$out_bytes")" "$(seconds_of "$prog")" \
    "$cat_in" "$cat_out" "$(seconds_of "$awk_run")" \
    "$(ratio "$(seconds_of "$prog")" "$baseline")" \
    "$(mib $(($(kib_of "$prog") * 1024)))" "$(mib $((limit_kib * 1024)))" \
    "$(ratio "$(seconds_of "$awk_run")" "$(seconds_of "$prog")")"
  rm -f "$output"
done
echo "targets: ratio = prog_s / (cat_in_s + cat_out_s) <= 2; peak_MiB <= limit_MiB"
echo "vs_awk = awk_s / prog_s (awk timed in the same run, on the same input)"
