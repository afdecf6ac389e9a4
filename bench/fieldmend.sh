#!/usr/bin/env bash
# fieldmend reads and writes only a table's header region, so listing,
# renaming and saving must cost the same on a 1 GiB table as on a 1 KiB one.
# Prints the time ratio (target at most 1.2) and the bytes read from and
# written to the table (target: at most the header region plus one stdio
# buffer read, exactly the header region written).
source "$(dirname "$0")/lib.sh"

small="$data/fieldmend_small.dbf"
big="$data/fieldmend_big.dbf"
answers="$data/fieldmend.answers"

# Three fields, the second NAME renamed to NAME_2 and saved on every run; the
# same answers give the same bytes each time, so the runs are alike.
table_header_region() {
  printf '\x03\x65\x04\x06\x00\x00\x80\x00\x81\x00\x21\x00'
  head -c 20 /dev/zero
  printf 'NAME\0\0\0\0\0\0\0C\x01\0\0\0\x14\0'; head -c 14 /dev/zero
  printf 'AREA\0\0\0\0\0\0\0N\x15\0\0\0\x0c\x03'; head -c 14 /dev/zero
  printf 'NAME\0\0\0\0\0\0\0C\x21\0\0\0\x0a\0'; head -c 14 /dev/zero
  printf '\r'
}
header_region=129
if [ ! -f "$small" ]; then
  { table_header_region; head -c $((1024 - header_region)) /dev/zero | tr '\0' ' '; } >"$small"
fi
if [ ! -f "$big" ] || [ "$(file_size "$big")" -ne $((1 << 30)) ]; then
  table_header_region >"$big"
  truncate -s 1G "$big"  # sparse: the records are never read
fi
printf '2\nNAME_2\n\ny\n' >"$answers"

# table_bytes table: "read written" bytes of the table's own file descriptor.
table_bytes() {
  local log="$data/fieldmend.strace"
  strace -o "$log" -e trace=openat,read,write,pread64,pwrite64,close \
    "$bin/fieldmend" "$1" <"$answers" >/dev/null
  awk -v path="\"$1\"" '
    $0 ~ /^openat\(/ && index($0, path) { fd = $NF; next }
    fd != "" && $0 ~ "^(read|pread64)\\(" fd "," { r += $NF }
    fd != "" && $0 ~ "^(write|pwrite64)\\(" fd "," { w += $NF }
    fd != "" && $0 ~ "^close\\(" fd "\\)" { fd = "" }
    END { print r + 0, w + 0 }' "$log"
}

small_line=$(measure -i "$answers" -- "$bin/fieldmend" "$small")
big_line=$(measure -i "$answers" -- "$bin/fieldmend" "$big")
read -r small_read small_written <<<"$(table_bytes "$small")"
read -r big_read big_written <<<"$(table_bytes "$big")"

echo "machine: $(machine_line)"
echo "1 KiB table ($(file_size "$small") bytes): $(seconds_of "$small_line") s, $(kib_of "$small_line") KiB peak, read $small_read B, wrote $small_written B"
echo "1 GiB table ($(file_size "$big") bytes, sparse): $(seconds_of "$big_line") s, $(kib_of "$big_line") KiB peak, read $big_read B, wrote $big_written B"
echo "time ratio 1 GiB / 1 KiB: $(ratio "$(seconds_of "$big_line")" "$(seconds_of "$small_line")") (target at most 1.2)"
echo "header region: $header_region B; bytes read at most $((header_region + 8192)) (header region plus one 8 KiB buffer), bytes written exactly $header_region"
