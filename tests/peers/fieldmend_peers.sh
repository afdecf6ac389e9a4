#!/usr/bin/env bash
# Tables written by GDAL and shapelib, renamed through fieldmend's dialog and
# through -r, and read back by the same tools: they must show the new names
# and exactly the old records, and the file must keep its length and every
# byte behind the header region. Without GDAL or shapelib the test reports
# itself skipped (status 77); scripts/setup installs both.
set -euo pipefail

fieldmend="${KIT_PROGRAM_DIR:?run this test through ctest}/fieldmend"
corpus="${KIT_FIXTURE_DIR:?run this test through ctest}/corpus/dbf"
for tool in ogr2ogr ogrinfo dbfcreate dbfadd dbfdump; do
  command -v "$tool" >/dev/null || {
    echo "skipped: $tool is missing (Debian packages gdal-bin and shapelib)"
    exit 77
  }
done
for tool in cmp od; do
  command -v "$tool" >/dev/null || {
    echo "FAIL: $tool is missing" >&2
    exit 1
  }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/before"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

header_length() { od -An -tu1 -j8 -N2 "$1" | awk '{ print $1 + 256 * $2 }'; }

# same_except_names before after field...: equal lengths, equal bytes behind
# the header region, and inside it differences only in the 11-byte name
# fields of the fields listed.
same_except_names() {
  local before=$1 after=$2
  shift 2
  [ "$(stat -c %s "$before")" = "$(stat -c %s "$after")" ] ||
    fail "$after changed its length"
  local h
  h=$(header_length "$before")
  cmp -s <(tail -c +$((h + 1)) "$before") <(tail -c +$((h + 1)) "$after") ||
    fail "$after changed behind its header region"
  local offset rest
  while read -r offset rest; do
    local o=$((offset - 1)) field within allowed=no
    field=$(((o - 32) / 32))
    within=$(((o - 32) % 32))
    for f in "$@"; do
      [ "$o" -ge 32 ] && [ "$within" -lt 11 ] && [ "$field" = "$f" ] && allowed=yes
    done
    [ $allowed = yes ] || fail "$after changed byte $o outside the renamed names"
  done < <(cmp -l "$before" "$after" || true)
}

# rename table answers: runs the dialog with the answers on standard input.
rename() {
  printf '%b' "$2" | "$fieldmend" "$1" >"$work/dialog.out" ||
    fail "fieldmend $1 ended with status $?"
}

cd "$work"

# Readers' output goes to files first: grep -q would end a pipe early.

# GDAL launders names that collide after truncation to 10 characters.
printf '%s\n' 'population_2010,population_2020,name,area_km2' \
  '1200,1300,Alpha,1.5' '900,950,"Beta, the second",22.25' >towns.csv
ogr2ogr -f "ESRI Shapefile" towns.dbf towns.csv 2>/dev/null
cp towns.dbf before/
rename towns.dbf '1\nPOPULATION\n1\npop_2020\n0\npop_2010\n\ny\n'
grep -q 'Sorry, that name matches field 0.  Name not changed.' dialog.out ||
  fail "the colliding name was not refused"
same_except_names before/towns.dbf towns.dbf 0 1
ogrinfo -al -q before/towns.dbf |
  sed -e 's/^  population (/  pop_2010 (/' -e 's/^  populati_1 (/  pop_2020 (/' \
    >expected.txt
ogrinfo -al -q towns.dbf >actual.txt
diff expected.txt actual.txt || fail "ogrinfo reads other names or records"
grep -q '^  pop_2020 (String) = 950$' actual.txt || fail "ogrinfo lacks pop_2020"

# shapelib writes two fields named NAME without complaint.
dbfcreate parcels.dbf -s NAME 20 -n AREA 12 3 -s NAME 10
dbfadd parcels.dbf "Alpha" 1.5 "x"
dbfadd parcels.dbf "Beta" 22.25 "yy"
cp parcels.dbf before/
rename parcels.dbf '2\nNAME_2\n\nyes\n'
same_except_names before/parcels.dbf parcels.dbf 2
dbfdump -h parcels.dbf >actual.txt
head -3 actual.txt >fields.txt
printf '%s\n' "Field 0: Type=C/String, Title=\`NAME', Width=20, Decimals=0" \
  "Field 1: Type=N/Double, Title=\`AREA', Width=12, Decimals=3" \
  "Field 2: Type=C/String, Title=\`NAME_2', Width=10, Decimals=0" |
  diff - fields.txt || fail "dbfdump reads other field descriptors"
diff <(dbfdump before/parcels.dbf | tail -n +2) \
  <(dbfdump parcels.dbf | tail -n +2) || fail "dbfdump reads other records"
ogrinfo -al -q parcels.dbf >actual.txt
grep -q '^  NAME_2 (String) = yy$' actual.txt ||
  fail "ogrinfo lacks NAME_2"

# A real table with two fields named Point_ID, and a dialog that says no.
cp "$corpus/rubydbf_dbase_03.dbf" twin.dbf
cp twin.dbf before/
rename twin.dbf '30\nPoint_ID2\n\nn\n'
cmp -s before/twin.dbf twin.dbf || fail "an unsaved rename reached the file"
rename twin.dbf '30\nPoint_ID2\n\ny\n'
same_except_names before/twin.dbf twin.dbf 30
diff <(dbfdump before/twin.dbf | tail -n +2) <(dbfdump twin.dbf | tail -n +2) ||
  fail "dbfdump reads other records of the real table"
dbfdump -h twin.dbf >actual.txt
grep -qx "Field 30: Type=N/Integer, Title=\`Point_ID2', Width=9, Decimals=0" actual.txt ||
  fail "dbfdump lacks Point_ID2"
ogrinfo -al -q twin.dbf >actual.txt
grep -q '^  Point_ID2 (Integer) = 401$' actual.txt ||
  fail "ogrinfo lacks Point_ID2"

# The same tables renamed from the command line: by name and by number, a
# refused rename leaving its table untouched, and several tables at once.
ogr2ogr -f "ESRI Shapefile" towns_r.dbf towns.csv 2>/dev/null
cp towns_r.dbf before/
"$fieldmend" -r population=pop_2010 -r 1=pop_2020 towns_r.dbf >renames.out ||
  fail "fieldmend -r towns_r.dbf ended with status $?"
printf '%s\n' 'towns_r.dbf: field 0 population -> pop_2010' \
  'towns_r.dbf: field 1 populati_1 -> pop_2020' | diff - renames.out ||
  fail "fieldmend -r reported other renames"
same_except_names before/towns_r.dbf towns_r.dbf 0 1
ogrinfo -al -q towns_r.dbf | sed 's/towns_r/towns/' >actual.txt
diff expected.txt actual.txt || fail "ogrinfo reads other names or records after -r"

dbfcreate parcels_a.dbf -s NAME 20 -n AREA 12 3 -s NAME 10
dbfadd parcels_a.dbf "Alpha" 1.5 "x"
dbfadd parcels_a.dbf "Beta" 22.25 "yy"
cp parcels_a.dbf parcels_b.dbf
cp parcels_a.dbf before/
status=0
"$fieldmend" -r NAME=NAME_2 parcels_a.dbf 2>refused.err || status=$?
[ "$status" = 1 ] || fail "an ambiguous name was not refused (status $status)"
grep -qx "parcels_a.dbf: NAME=NAME_2: Sorry, that name matches fields 0 and 2; give a field number.  Name not changed." refused.err ||
  fail "the ambiguous name was refused with another message"
cmp -s before/parcels_a.dbf parcels_a.dbf || fail "a refused -r changed its table"
"$fieldmend" -r 2=NAME_2 -r area=AREA_KM2 parcels_a.dbf parcels_b.dbf >renames.out ||
  fail "fieldmend -r parcels ended with status $?"
for table in parcels_a.dbf parcels_b.dbf; do
  same_except_names before/parcels_a.dbf $table 1 2
  dbfdump -h $table >actual.txt
  head -3 actual.txt >fields.txt
  printf '%s\n' "Field 0: Type=C/String, Title=\`NAME', Width=20, Decimals=0" \
    "Field 1: Type=N/Double, Title=\`AREA_KM2', Width=12, Decimals=3" \
    "Field 2: Type=C/String, Title=\`NAME_2', Width=10, Decimals=0" |
    diff - fields.txt || fail "dbfdump reads other field descriptors of $table"
  diff <(dbfdump before/parcels_a.dbf | tail -n +2) \
    <(dbfdump $table | tail -n +2) || fail "dbfdump reads other records of $table"
  ogrinfo -al -q $table >actual.txt
  grep -q '^  AREA_KM2 (Real) = 22.250$' actual.txt ||
    fail "ogrinfo lacks AREA_KM2 in $table"
done
[ "$(wc -l <renames.out)" = 4 ] || fail "fieldmend -r reported $(wc -l <renames.out) renames, not 4"

echo "fieldmend peers: GDAL and shapelib read every renamed table"
