#!/usr/bin/env bash
# The Windows zip as a user gets it: unpacked into a fresh folder, it must hold
# exactly the files of the release, and each program run from there under Wine
# on the examples of its README.txt must behave as the Linux
# build does: standard output the same with CR LF line ends, written files the
# same byte for byte.
#   zip_test.sh csdgm-kit-VERSION-win64.zip LINUX_BIN_DIR SOURCE_DIR
set -euo pipefail
zip=$(realpath "$1")
linux_bin=$(realpath "$2")
source=$(realpath "$3")
top=$(basename "$zip" .zip)
programs=(cite2source list2domain fieldmend dlextract table2attr)

fail() {
  echo "zip test: $*" >&2
  exit 1
}
for tool in wine wineboot wineserver cmake; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done

work=$(mktemp -d)
export WINEPREFIX=${WINEPREFIX:-$work/wine-prefix} WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
wineboot --init >/dev/null 2>&1 || true

# Every file of the release and nothing else, all inside one folder.
{
  for program in "${programs[@]}"; do
    echo "$top/$program.exe"
    echo "$top/$program.html"
  done
  echo "$top/README.txt"
  echo "$top/LICENSE.txt"
  echo "$top/csdgm-kit.html"
  (cd "$source" && find examples -type f) | sed "s|^|$top/|"
} | sort >"$work/expected.txt"
cmake -E tar tf "$zip" | grep -v '/$' | sort >"$work/listed.txt"
missing=$(comm -23 "$work/expected.txt" "$work/listed.txt")
[ -z "$missing" ] || fail "missing from the zip: $missing"
extra=$(comm -13 "$work/expected.txt" "$work/listed.txt")
[ -z "$extra" ] || fail "not meant for the zip: $extra"

mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
[ "$(ls -A "$work/unpacked")" = "$top" ] || fail "the zip unpacks into more than $top/"
win=$work/unpacked/$top

# LF to CR LF; a last line without LF stays without.
crlf() { sed -z 's/\n/\r\n/g' "$@"; }
crlf "$source/packaging/windows/README.txt" | cmp -s - "$win/README.txt" ||
  fail "README.txt is not packaging/windows/README.txt with CR LF line ends"
crlf "$source/LICENSE" | cmp -s - "$win/LICENSE.txt" ||
  fail "LICENSE.txt is not LICENSE with CR LF line ends"
for program in "${programs[@]}"; do
  grep -q "<title>${program^^}</title>" "$win/$program.html" ||
    fail "$program.html is not the manual page of $program"
done
grep -q '<title>csdgm-kit ' "$win/csdgm-kit.html" ||
  fail "csdgm-kit.html is not the kit's web page"
(cd "$source" && find examples -type f) | while read -r file; do
  cmp -s "$source/$file" "$win/$file" || fail "$file differs from the source"
done

# The Linux programs run on their own copy of the examples, laid out alike.
lin=$work/linux
mkdir "$lin"
cp -r "$source/examples" "$lin/"

# same NAME 'ARGS' [STDIN]: runs the program with ARGS (a Windows path with
# backslashes) in both folders; statuses 0, nothing on standard error, and the
# same standard output, which must not be empty unless the program writes a
# file instead.
same() {
  local name=$1 args=$2 input=${3:-/dev/null}
  local -a win_args lin_args
  read -r -a win_args <<<"$args"
  read -r -a lin_args <<<"${args//\\//}"
  local status=0
  (cd "$lin" && "$linux_bin/$name" "${lin_args[@]}" <"$input" >"$work/lin.out" 2>"$work/lin.err") ||
    status=$?
  [ $status -eq 0 ] || fail "Linux $name $args: status $status"
  (cd "$win" && wine "./$name.exe" "${win_args[@]}" <"$input" >"$work/win.out" 2>"$work/win.err") ||
    status=$?
  [ $status -eq 0 ] || fail "$name.exe $args: status $status"
  [ ! -s "$work/win.err" ] || fail "$name.exe $args wrote to standard error: $(cat "$work/win.err")"
  crlf "$work/lin.out" | cmp -s - "$work/win.out" ||
    fail "$name.exe $args: standard output differs from Linux with CR LF line ends"
  [ -s "$work/lin.out" ] || [ "$name" = dlextract ] || fail "$name $args printed nothing"
}

same cite2source 'examples\references_lines.txt'
grep -q 'Source_Citation_Abbreviation: ' "$work/win.out" || fail "cite2source.exe printed no block"
same cite2source '-p examples\references_paragraphs.txt'
same list2domain '-d colon examples\domain_colon.txt'

cp "$win/examples/twin_fields.dbf" "$win/table.dbf"
cp "$lin/examples/twin_fields.dbf" "$lin/table.dbf"
same fieldmend 'table.dbf' "$source/examples/twin_fields.answers"
cmp -s "$lin/table.dbf" "$win/table.dbf" || fail "fieldmend.exe saved another table than Linux"
cmp -s "$source/examples/twin_fields.dbf" "$win/table.dbf" && fail "fieldmend.exe saved nothing"
cmp -s "$source/examples/twin_fields.dbf" "$win/examples/twin_fields.dbf" ||
  fail "fieldmend.exe changed the example table"

for page in quality_glossary.html glossary.html; do
  same dlextract "examples\\$page"
  [ -s "$win/examples/$page.out" ] || fail "dlextract.exe wrote no examples/$page.out"
  cmp -s "$lin/examples/$page.out" "$win/examples/$page.out" ||
    fail "dlextract.exe wrote another $page.out than Linux"
done

same table2attr '--max-values 3 examples\field_types.dbf'
grep -q 'Range_Domain_Minimum: 19000101' "$work/win.out" || fail "table2attr.exe drafted no date range"
same table2attr '--xml examples\field_types.dbf'

echo "zip test: $(wc -l <"$work/listed.txt") files in $top/; five programs run from it under Wine as on Linux"
