#!/usr/bin/env bash
# dlextract on 256 MiB of generated HTML glossary pages: its time against
# reading its input once and writing its output once into a file (target at
# most 2.5), its peak memory against the input size (target at most 1.1), and
# its time against a sed pipeline that strips the tags and marks the terms.
# With KIT_BENCH_BEFORE set, the programs there are measured in turns with
# these.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

input="$data/dlextract_glossary.html"
target_bytes=$((256 * 1024 * 1024))

if [ ! -f "$input" ] || [ "$(file_size "$input")" -lt "$target_bytes" ]; then
  chunk="$data/dlextract_chunk.html"
  awk 'BEGIN {
    print "<HTML><HEAD><TITLE>Glossary</TITLE></HEAD><BODY>"
    print "<H1>Terms of the data dictionary</H1>"
    for (list = 0; list < 40; list++) {
      print "<P>Section " list " of the glossary. See <A HREF=\"#top\">the index</A>.</P>"
      print "<DL COMPACT>"
      print "<DL>"
      for (i = 0; i < 60; i++) {
        printf "<DT><EM>Term_%d_%d</EM></DT>\r\n", list, i
        printf "<DD>Definition of term %d in list %d: a value &amp; its <B>source</B>,", i, list
        printf " with <A HREF=\"http://example.org/ref%d\">a reference</A> and ", i
        printf "some plain words that run on for a while, 1 &lt; 2 &gt; 0.</DD>\r\n"
      }
      print "</DL>"
    }
    print "</BODY></HTML>"
  }' >"$chunk"
  : >"$input"
  while [ "$(file_size "$input")" -lt "$target_bytes" ]; do
    cat "$chunk" "$chunk" "$chunk" "$chunk" "$chunk" "$chunk" "$chunk" "$chunk" >>"$input"
  done
  rm -f "$chunk"
fi

size=$(file_size "$input")
copy="$data/dlextract_copy.out"
"$bin/dlextract" "$input"
output_size=$(file_size "$input.out")

# Each version's run, then reading the input and writing the output once,
# all in turns.
commands=()
for version in $(versions); do
  commands+=(-- "$(program_of "$version" dlextract)" "$input")
done
commands+=(-- "$bench_build/load_only" "$input"
           -- -i "$input" cat -- -i "$input.out" -o "$copy" cat)
mapfile -t lines < <(measure -w "${commands[@]}")
count=${#lines[@]}
load=$(seconds_of "${lines[count - 3]}")
read_input=$(seconds_of "${lines[count - 2]}")
write_output=$(seconds_of "${lines[count - 1]}")
baseline=$(sum "$read_input" "$write_output")

echo "machine: $(machine_line)"
echo "input: $(mib "$size") MiB of HTML lists; output: $(mib "$output_size") MiB; median of $runs runs in turns"
echo "read input once (cat to /dev/null): ${read_input} s; write output once (cat into a file): ${write_output} s"
echo "load the input into a whole-file buffer, and nothing else: ${load} s"
echo
echo "| version | seconds | time / (read input + write output) (<= 2.5) | peak MiB | peak / input (<= 1.1) |"
echo "|---|---|---|---|---|"
index=0
for version in $(versions); do
  version_figures "${lines[index]}" "$baseline" "$size"
  index=$((index + 1))
  echo "| $version | $seconds | $time_ratio ($(within "$time_ratio" 2.5)) |" \
    "$(mib "$peak_bytes") | $memory_ratio ($(within "$memory_ratio" 1.1)) |"
done

sed_run=$(measure -i "$input" -o "$data/dlextract_sed.out" -- env LC_ALL=C sed \
  -e 's/<[dD][tT]><[eE][mM]>/@@/g' -e 's/<[^>]*>//g')
rm -f "$copy" "$data/dlextract_sed.out"
echo
echo "sed pipeline: $(seconds_of "$sed_run") s; dlextract (this build) / sed:" \
  "$(ratio "$(seconds_of "${lines[index - 1]}")" "$(seconds_of "$sed_run")")"
