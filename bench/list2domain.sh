#!/usr/bin/env bash
# list2domain on generated domain lists of at least 256 MiB, one per delimiter
# name. For each: the time as a ratio to reading the input and the output
# once (cat of each into /dev/null; target at most 2), the peak memory against
# the input size (target at most 1.1), and the time as a ratio to an awk
# program that prints the same blocks for these plain lines (value,
# definition, source; no leading whitespace, no empty field, no extra
# delimiter). With KIT_BENCH_BEFORE set, the programs there are measured in
# turns with these.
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
echo "runs: $runs in turns (median time, largest peak)"
echo
echo "| delim | version | in MiB | out MiB | prog s | load only s | cat in s | cat out s | ratio (<= 2) | peak MiB | peak / input (<= 1.1) | vs awk |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|"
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

  # Each version, reading the input and the output once, and awk, in turns.
  commands=()
  for version in $(versions); do
    commands+=(-- "$(program_of "$version" list2domain)" -d "$name" "$input")
  done
  commands+=(-- "$bench_build/load_only" "$input" -- -i "$input" cat
             -- -i "$output" cat
             -- "$awk_bin" -F "${separator[$name]}" "$awk_program" "$input")
  mapfile -t lines < <(measure -w "${commands[@]}")
  count=${#lines[@]}
  load=$(seconds_of "${lines[count - 4]}")
  cat_in=$(seconds_of "${lines[count - 3]}")
  cat_out=$(seconds_of "${lines[count - 2]}")
  awk_seconds=$(seconds_of "${lines[count - 1]}")
  baseline=$(sum "$cat_in" "$cat_out")
  in_bytes=$(file_size "$input")
  out_bytes=$(file_size "$output")
  index=0
  for version in $(versions); do
    version_figures "${lines[index]}" "$baseline" "$in_bytes"
    index=$((index + 1))
    echo "| $name | $version | $(mib "$in_bytes") | $(mib "$out_bytes") | $seconds |" \
      "$load | $cat_in | $cat_out | $time_ratio ($(within "$time_ratio" 2)) |" \
      "$(mib "$peak_bytes") | $memory_ratio ($(within "$memory_ratio" 1.1)) |" \
      "$(ratio "$awk_seconds" "$seconds") |"
  done
  rm -f "$output"
done
echo
echo "ratio = prog s / (cat in s + cat out s); load only s = loading the input"
echo "into a whole-file buffer as the program does, and nothing else; vs awk ="
echo "awk s / prog s (awk run in turns with the programs, on the same input)"
