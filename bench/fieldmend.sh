#!/usr/bin/env bash
# fieldmend reads only a table's header region and writes only the renamed
# name fields, so listing, renaming and saving must cost the same on a 1 GiB
# table as on a 1 KiB one.
#
# 1. The dialog (answers from a file): time ratio 1 GiB / 1 KiB (target at
#    most 1.2), bytes read from and written to the table (target: the header
#    region read, one 11-byte name field written).
# 2. fieldmend -r against GDAL's ALTER TABLE ... RENAME COLUMN through
#    ogrinfo -sql, on both tables, in one run: median times and their ratio,
#    the bytes each reads and writes, and which bytes each changes (cmp -l).
source "$(dirname "$0")/lib.sh"

for tool in ogrinfo strace cmp; do
  command -v "$tool" >/dev/null || {
    echo "bench: $tool is missing; run scripts/setup as root" >&2
    exit 1
  }
done

small="$data/fieldmend_small.dbf"
big="$data/fieldmend_big.dbf"
answers="$data/fieldmend.answers"
header_region=129
record_length=43
small_records=20
big_records=$(((1 << 30) - header_region - 1))
big_records=$((big_records / record_length))

# le32 n: n as four little-endian bytes, for printf.
le32() {
  printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) \
    $((($1 >> 16) & 255)) $((($1 >> 24) & 255))
}

# table_header_region records [version]: version (0x03 unless given), date
# 2001-04-06, the record count, H = 129, record length 43, reserved bytes
# that are not zero, language driver 0x57; fields NAME C 20, AREA N 12.3,
# CODE C 10; the terminator.
table_header_region() {
  printf "${2:-\\x03}\\x65\\x04\\x06$(le32 "$1")\\x81\\x00\\x2b\\x00"
  printf 'ABCDEFGHIJKLMNOPQ\x57RS'
  printf 'NAME\0\0\0\0\0\0\0C\0\0\0\0\x14\0'; head -c 14 /dev/zero
  printf 'AREA\0\0\0\0\0\0\0N\0\0\0\0\x0c\x03'; head -c 14 /dev/zero
  printf 'CODE\0\0\0\0\0\0\0C\0\0\0\0\x0a\0'; head -c 14 /dev/zero
  printf '\r'
}

# small_table [version]: the header region, 20 records and the end mark.
small_table() {
  table_header_region "$small_records" "${1:-}"
  for i in $(seq 1 "$small_records"); do
    printf ' %-20s%12s%-10s' "Parcel $i" "$i.250" "C$i"
  done
  printf '\x1a'
}

big_size=$((header_region + big_records * record_length + 1))
small_table >"$small"
if [ ! -f "$big" ] || [ "$(file_size "$big")" -ne "$big_size" ]; then
  table_header_region "$big_records" >"$big"
  truncate -s $((big_size - 1)) "$big"  # sparse: the records are never read
  printf '\x1a' >>"$big"
else
  table_header_region "$big_records" | dd of="$big" conv=notrunc status=none
fi
printf '2\nCODE_2\n\ny\n' >"$answers"

# io_bytes table command...: "read written", the bytes the command reads
# from and writes to the file table through any descriptor.
io_bytes() {
  local table=$1 log="$data/fieldmend.strace"
  shift
  strace -f -y -o "$log" \
    -e trace=read,pread64,readv,preadv,write,pwrite64,writev,pwritev \
    "$@" <"$answers" >/dev/null 2>&1
  awk -v path="<$(realpath "$table")>" '
    !index($0, path) || $NF !~ /^[0-9]+$/ { next }
    /(^|[ ])(read|pread64|readv|preadv)\(/ { r += $NF }
    /(^|[ ])(write|pwrite64|writev|pwritev)\(/ { w += $NF }
    END { print r + 0, w + 0 }' "$log"
}

name_of_field_1() { dd if="$1" bs=1 skip=64 count=11 status=none | tr -d '\0'; }

# set_rename tool table from to: sets cmd to the command with which tool
# renames field from to to in table.
set_rename() {
  if [ "$1" = fieldmend ]; then
    cmd=("$bin/fieldmend" -r "$3=$4" "$2")
  else
    cmd=(ogrinfo -q "$2" -sql "ALTER TABLE $(basename "$2" .dbf) RENAME COLUMN $3 TO $4")
  fi
}

# timed_renames tool table: median seconds of 2 x runs renames, AREA to
# AREA_KM2 and back in turn, each checked.
timed_renames() {
  local tool=$1 table=$2 from=AREA to=AREA_KM2 swap line times=()
  for _ in $(seq 1 $((2 * runs))); do
    set_rename "$tool" "$table" "$from" "$to"
    line=$("$bench_build/measure" -n 1 -- "${cmd[@]}")
    [ "$(name_of_field_1 "$table")" = "$to" ] || {
      echo "bench: $tool did not rename $from to $to in $table" >&2
      exit 1
    }
    times+=("$(seconds_of "$line")")
    swap=$from from=$to to=$swap
  done
  printf '%s\n' "${times[@]}" | sort -g |
    awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}

# io_of_rename tool table: "read written" of one rename of AREA to AREA_KM2;
# the way back is not counted.
io_of_rename() {
  set_rename "$1" "$2" AREA AREA_KM2
  io_bytes "$2" "${cmd[@]}"
  set_rename "$1" "$2" AREA_KM2 AREA
  "${cmd[@]}" >/dev/null
}

# changes tool version: the bytes one rename changes in the 1 KiB table with
# this version byte, by the part of the table they belong to.
changes() {
  local before="$data/fieldmend_before.dbf" after="$data/fieldmend_after.dbf"
  small_table "$2" >"$before"
  cp "$before" "$after"
  set_rename "$1" "$after" AREA AREA_KM2
  "${cmd[@]}" >/dev/null
  { cmp -l "$before" "$after" || true; } | awk -v h=$header_region '
    BEGIN { split("version|date|record count|reserved header bytes|" \
                  "name field of AREA|other descriptor bytes|records", part, "|") }
    { o = $1 - 1
      k = o == 0 ? 1 : o <= 3 ? 2 : o <= 7 ? 3 : o <= 31 ? 4 : \
          o >= 64 && o < 75 ? 5 : o < h ? 6 : 7
      n[k]++ }
    END { for (k = 1; k <= 7; k++) if (n[k]) { printf "%s%s %d", sep, part[k], n[k]; sep = ", " }
          if (!sep) printf "nothing"
          printf "\n" }'
}

echo "machine: $(machine_line)"
echo "== the dialog: list, rename field 2, save"
small_line=$(measure -i "$answers" -- "$bin/fieldmend" "$small")
big_line=$(measure -i "$answers" -- "$bin/fieldmend" "$big")
read -r small_read small_written <<<"$(io_bytes "$small" "$bin/fieldmend" "$small")"
read -r big_read big_written <<<"$(io_bytes "$big" "$bin/fieldmend" "$big")"
echo "1 KiB table ($(file_size "$small") bytes): $(seconds_of "$small_line") s, $(kib_of "$small_line") KiB peak, read $small_read B, wrote $small_written B"
echo "1 GiB table ($(file_size "$big") bytes, sparse): $(seconds_of "$big_line") s, $(kib_of "$big_line") KiB peak, read $big_read B, wrote $big_written B"
echo "time ratio 1 GiB / 1 KiB: $(ratio "$(seconds_of "$big_line")" "$(seconds_of "$small_line")") (target at most 1.2)"
echo "header region: $header_region B (target: read exactly that, write one 11-byte name field)"

echo "== fieldmend -r against ogrinfo -sql ALTER TABLE ... RENAME COLUMN (median of $((2 * runs)) renames each)"
declare -A f g
for table in "$small" "$big"; do
  f[$table]=$(timed_renames fieldmend "$table")
  g[$table]=$(timed_renames gdal "$table")
  read -r f_read f_written <<<"$(io_of_rename fieldmend "$table")"
  read -r g_read g_written <<<"$(io_of_rename gdal "$table")"
  echo "$(basename "$table") ($(file_size "$table") bytes): fieldmend ${f[$table]} s, read $f_read B, wrote $f_written B; GDAL ${g[$table]} s, read $g_read B, wrote $g_written B; time fieldmend / GDAL $(ratio "${f[$table]}" "${g[$table]}")"
done
echo "time ratio 1 GiB / 1 KiB: fieldmend $(ratio "${f[$big]}" "${f[$small]}"), GDAL $(ratio "${g[$big]}" "${g[$small]}")"
echo "GDAL start-up alone (ogrinfo --version): $(seconds_of "$(measure -- ogrinfo --version)") s"

echo "== bytes changed by renaming AREA to AREA_KM2 in the 1 KiB table (cmp -l)"
for version in 03 83; do
  echo "version 0x$version: fieldmend: $(changes fieldmend "\\x$version")"
  echo "version 0x$version: GDAL: $(changes gdal "\\x$version")"
done
