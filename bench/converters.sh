#!/usr/bin/env bash
# The three converters on the inputs people give them: a 40 MiB reference
# list (line and paragraph mode), a 40 MiB domain list and a 40 MiB HTML
# page, each converted once; then 1,000 files of 2 KiB each converted one
# process per file, as `xargs -n 1` runs them. Each figure is a ratio to
# `cat` of the same bytes, measured in turns with the programs in the same
# run:
#
# - 40 MiB: the time over reading the input once and the output once (cat
#   of each to /dev/null; for dlextract, which writes its output file
#   itself, cat of the output into a file); targets: at most 2.5, dlextract
#   3. Peak memory over the input size: at most 1.1.
# - 1,000 small files: the time over `xargs -n 1 cat` of the same files;
#   target: at most 2.
# - list2domain -d csv on the 40 MiB domain list saved as CSV: the time over
#   that of the tab form on the list itself (this build only, as an earlier
#   one may not read CSV); target: at most 2.
#
# Standard output and standard error go to /dev/null, so that the figures
# show the programs rather than the disk, whose writing back of a large
# output varies by seconds on a busy machine. With KIT_BENCH_BEFORE set to a
# directory of earlier programs,
# those are measured in turns with these, in the same run. KIT_BENCH_RUNS
# sets the rounds (median time, largest peak).
#
# A row is one line at the end of this script: large_row for one large
# input, small_row for the small files; a new input is made beside the
# others.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

large=$((40 * 1048576))
refs="$repo/tests/fixtures/corpus/refs/refs_structured_lines.txt"

# repeat source output bytes: source copied end to end until output holds at
# least bytes.
repeat() {
  local source=$1 output=$2 bytes=$3
  [ -f "$output" ] && [ "$(file_size "$output")" -ge "$bytes" ] && return
  : >"$output"
  while [ "$(file_size "$output")" -lt "$bytes" ]; do cat "$source" >>"$output"; done
}

# The references wrapped as paragraphs: lines of at most 72 bytes, the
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

# domain_list bytes: tab-separated lines of value, definition and source.
# The fields hold no ':', '=', '-' or ',', so that another delimiter can be
# put in place of the tabs with tr.
domain_list() {
  awk -v target="$1" 'BEGIN {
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
  }'
}

# glossary_page lists terms: a page of glossary lists in upper-case tags
# with CR LF line ends, about 12 KiB per list of 60 terms.
glossary_page() {
  awk -v lists="$1" -v terms="$2" 'BEGIN {
    print "<HTML><HEAD><TITLE>Glossary</TITLE></HEAD><BODY>"
    print "<H1>Terms of the data dictionary</H1>"
    for (list = 0; list < lists; list++) {
      print "<P>Section " list " of the glossary. See <A HREF=\"#top\">the index</A>.</P>"
      print "<DL COMPACT>"
      for (i = 0; i < terms; i++) {
        printf "<DT><EM>Term_%d_%d</EM></DT>\r\n", list, i
        printf "<DD>Definition of term %d in list %d: a value &amp; its <B>source</B>,", i, list
        printf " with <A HREF=\"http://example.org/ref%d\">a reference</A> and ", i
        printf "some plain words that run on for a while, 1 &lt; 2 &gt; 0.</DD>\r\n"
      }
      print "</DL>"
    }
    print "</BODY></HTML>"
  }'
}

# small_files name source: 1,000 files of at most 2 KiB in data/name, cut
# from source at line ends, and the list of their names in data/name.list.
small_files() {
  local dir="$data/$1"
  if [ ! -f "$dir.list" ]; then
    rm -rf "$dir" && mkdir -p "$dir"
    head -c $((3 * 1048576)) "$2" | split -C 2048 -a 4 -d - "$dir/f"
    find "$dir" -type f -name 'f*' | LC_ALL=C sort | head -n 1000 >"$dir.list"
  fi
  echo "$dir.list"
}

# small_pages: 1,000 glossary pages of 2 KiB in data/small_pages, each a
# whole page, and the list of their names in data/small_pages.list.
small_pages() {
  local dir="$data/small_pages"
  if [ ! -f "$dir.list" ]; then
    rm -rf "$dir" && mkdir -p "$dir"
    glossary_page 1 8 >"$dir/seed"
    for i in $(seq -w 0 999); do cp "$dir/seed" "$dir/f$i"; done
    rm "$dir/seed"
    find "$dir" -type f -name 'f*' | LC_ALL=C sort >"$dir.list"
  fi
  echo "$dir.list"
}

# The inputs.
refs_lines="$data/refs_lines.txt"
refs_paragraphs="$data/refs_paragraphs.txt"
domains="$data/domains_tab.txt"
page="$data/glossary.html"
repeat "$refs" "$refs_lines" "$large"
wrap_paragraphs "$refs" >"$data/refs_paragraphs_seed.txt"
repeat "$data/refs_paragraphs_seed.txt" "$refs_paragraphs" "$large"
[ -f "$domains" ] || domain_list "$large" >"$domains"
# The domain list as a spreadsheet saves it as CSV: CR LF record ends, and
# no quotes, as no field holds a comma; and with every definition holding a
# comma and a quoted word, so quoted and doubled quotes all the way.
domains_csv="$data/domains.csv"
domains_quoted_csv="$data/domains_quoted.csv"
[ -f "$domains_csv" ] ||
  awk -F '\t' '{ printf "%s,%s,%s\r\n", $1, $2, $3 }' "$domains" >"$domains_csv"
[ -f "$domains_quoted_csv" ] ||
  awk -F '\t' '{ printf "%s,\"%s, as \"\"%s\"\"\",%s\r\n", $1, $2, $1, $3 }' \
    "$domains" >"$domains_quoted_csv"
[ -f "$page" ] || glossary_page 2980 60 >"$page"
small_refs=$(small_files small_refs "$refs_lines")
small_domains=$(small_files small_domains "$domains")
small_pages=$(small_pages)

copy_out="$data/copy.out"

# large_row label time_target input stdout|file program options...: the
# program on input, whose output goes to standard output or (file) into
# input.out. Prints one table row per version.
large_row() {
  local label=$1 target=$2 input=$3 writes=$4 program=$5
  shift 5
  local expected="$data/expected.out" commands=() lines base index=0
  if [ "$writes" = stdout ]; then
    "$bin/$program" "$@" "$input" >"$expected" 2>/dev/null
  else
    "$bin/$program" "$@" "$input" >/dev/null 2>&1
    expected="$input.out"
  fi
  local size out
  size=$(file_size "$input")
  out=$(file_size "$expected")
  for version in $(versions); do
    commands+=(-- "$(program_of "$version" "$program")" "$@" "$input")
  done
  commands+=(-- -i "$input" cat)
  if [ "$writes" = stdout ]; then
    commands+=(-- -i "$expected" cat)
  else
    commands+=(-- -i "$expected" -o "$copy_out" cat)
  fi
  mapfile -t lines < <(measure -w "${commands[@]}" 2>/dev/null)
  local count=${#lines[@]}
  base=$(sum "$(seconds_of "${lines[count - 2]}")" "$(seconds_of "${lines[count - 1]}")")
  for version in $(versions); do
    local seconds peak time_ratio memory_ratio
    seconds=$(seconds_of "${lines[index]}")
    peak=$(($(kib_of "${lines[index]}") * 1024))
    time_ratio=$(ratio "$seconds" "$base")
    memory_ratio=$(ratio "$peak" "$size")
    index=$((index + 1))
    echo "| $label | $version | $(mib "$size") | $(mib "$out") | $seconds | $base |" \
      "$time_ratio (<= $target: $(within "$time_ratio" "$target")) |" \
      "$(mib "$peak") | $memory_ratio (<= 1.1: $(within "$memory_ratio" 1.1)) |"
  done
  rm -f "$copy_out" "$data/expected.out"
}

# csv_row label time_target input: list2domain -d csv on input against the
# tab form on the domain list, in turns; this build only.
csv_row() {
  local label=$1 target=$2 input=$3 lines seconds tab_seconds time_ratio
  mapfile -t lines < <(measure -w -- "$bin/list2domain" -d csv "$input" \
    -- "$bin/list2domain" "$domains" 2>/dev/null)
  seconds=$(seconds_of "${lines[0]}")
  tab_seconds=$(seconds_of "${lines[1]}")
  time_ratio=$(ratio "$seconds" "$tab_seconds")
  echo "| $label | $(mib "$(file_size "$input")") | $seconds | $tab_seconds |" \
    "$time_ratio (<= $target: $(within "$time_ratio" "$target")) |"
}

# small_row label time_target list program options...: the program on each
# file named in list, one process per file.
small_row() {
  local label=$1 target=$2 list=$3 program=$4
  shift 4
  local commands=() lines index=0 cat_seconds count
  for version in $(versions); do
    commands+=(-- -i "$list" xargs -n 1 "$(program_of "$version" "$program")" "$@")
  done
  commands+=(-- -i "$list" xargs -n 1 cat)
  mapfile -t lines < <(measure "${commands[@]}" 2>/dev/null)
  count=${#lines[@]}
  cat_seconds=$(seconds_of "${lines[count - 1]}")
  for version in $(versions); do
    local seconds time_ratio
    seconds=$(seconds_of "${lines[index]}")
    time_ratio=$(ratio "$seconds" "$cat_seconds")
    index=$((index + 1))
    echo "| $label | $version | | | $seconds | $cat_seconds |" \
      "$time_ratio (<= $target: $(within "$time_ratio" "$target")) | | |"
  done
}

echo "Machine: $(machine_line); $runs rounds in turns, median time, largest peak."
echo
echo "| case | version | input MiB | output MiB | seconds | cat seconds | time / cat | peak MiB | peak / input |"
echo "|---|---|---|---|---|---|---|---|---|"
large_row "cite2source, reference list" 2.5 "$refs_lines" stdout cite2source
large_row "cite2source -p, reference paragraphs" 2.5 "$refs_paragraphs" stdout cite2source -p
large_row "list2domain, domain list" 2.5 "$domains" stdout list2domain
large_row "dlextract, HTML page" 3 "$page" file dlextract
small_row "cite2source, 1,000 reference files" 2 "$small_refs" cite2source
small_row "list2domain, 1,000 domain files" 2 "$small_domains" list2domain
small_row "dlextract, 1,000 HTML files" 2 "$small_pages" dlextract

# The CSV reader must give the tab form's blocks for the same fields.
"$bin/list2domain" -d csv "$domains_csv" | cmp -s - <("$bin/list2domain" "$domains") ||
  { echo "list2domain -d csv differs from the tab form" >&2; exit 1; }
echo
echo "| case | input MiB | seconds | tab form seconds | time / tab form |"
echo "|---|---|---|---|---|"
csv_row "list2domain -d csv, the domain list saved as CSV" 2 "$domains_csv"
csv_row "list2domain -d csv, every definition quoted" 2 "$domains_quoted_csv"
echo
echo "Load average after the run: $(load_average)."
