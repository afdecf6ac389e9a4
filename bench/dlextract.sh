#!/usr/bin/env bash
# dlextract on 256 MiB of generated HTML glossary pages: time against reading
# its input and its output once, peak memory against the input size, and time
# against a sed pipeline that strips the tags and marks the terms.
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
echo "machine: $(machine_line)"
echo "input: $(mib "$size") MiB of HTML lists, median of $runs runs"

run=$(measure -- "$bin/dlextract" "$input")
output_size=$(file_size "$input.out")
read_input=$(cat_seconds "$input")
read_output=$(cat_seconds "$input.out")
baseline=$(awk -v a="$read_input" -v b="$read_output" 'BEGIN { printf "%.6f", a + b }')
# The same run with malloc asked for transparent huge pages: it shows how
# much of the time goes to faulting in the two whole-file buffers page by page.
huge=$(measure -- env GLIBC_TUNABLES=glibc.malloc.hugetlb=1 "$bin/dlextract" "$input")
copy=$(seconds_of "$(measure -i "$input" -o "$data/dlextract_copy.out" -- cat)")
sed_run=$(measure -i "$input" -o "$data/dlextract_sed.out" -- env LC_ALL=C sed \
  -e 's/<[dD][tT]><[eE][mM]>/@@/g' -e 's/<[^>]*>//g')
rm -f "$data/dlextract_copy.out" "$data/dlextract_sed.out"

seconds=$(seconds_of "$run")
kib=$(kib_of "$run")
memory_limit_kib=$(awk -v s="$size" 'BEGIN { printf "%.0f", (2.1 * s + 8 * 1048576) / 1024 }')
echo "output: $(mib "$output_size") MiB"
echo "dlextract: ${seconds} s, peak $(mib $((kib * 1024))) MiB"
echo "read input once (cat): ${read_input} s; read output once (cat): ${read_output} s"
echo "time / (read input + read output): $(ratio "$seconds" "$baseline")  (target <= 2)"
echo "time / (cat input > file): $(ratio "$seconds" "$copy")"
echo "peak memory / input: $(ratio $((kib * 1024)) "$size")  (target <= 2.1 + 8 MiB, i.e. peak <= $(mib $((memory_limit_kib * 1024))) MiB: $(
  [ "$kib" -le "$memory_limit_kib" ] && echo met || echo missed))"
echo "same run with huge pages for malloc: $(seconds_of "$huge") s; time / (read input + read output): $(ratio "$(seconds_of "$huge")" "$baseline")"
echo "sed pipeline: $(seconds_of "$sed_run") s; dlextract / sed: $(ratio "$seconds" "$(seconds_of "$sed_run")")"
