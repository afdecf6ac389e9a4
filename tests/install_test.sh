#!/usr/bin/env bash
# Installs the kit into a scratch prefix, runs each installed program on an
# installed example, and checks every installed manual page for roff warnings.
# Then builds the Debian package and checks that its programs load the
# system's C++ runtime and that the package depends on it.
set -euo pipefail
build=$1
source=$2

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install test: $*" >&2; exit 1; }

for program in cite2source list2domain fieldmend dlextract table2attr; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
  page="$prefix/share/man/man1/$program.1.gz"
  [ -f "$page" ] || fail "share/man/man1/$program.1.gz is not installed"
  warnings=$(gzip -dc "$page" | groff -man -ww -z 2>&1)
  [ -z "$warnings" ] || fail "$program.1: $warnings"
done

examples="$prefix/share/doc/csdgm-kit/examples"
diff -r "$source/examples" "$examples" >/dev/null ||
  fail "share/doc/csdgm-kit/examples differs from examples/"

work="$prefix/work"
mkdir -p "$work"
cp "$examples"/* "$work/"
cd "$work"
bin="$prefix/bin"

out=$("$bin/cite2source" references_lines.txt)
grep -q '^Source_Information:$' <<<"$out" || fail "cite2source printed no block"
out=$("$bin/cite2source" -p references_paragraphs.txt)
grep -q '^  Source_Citation_Abbreviation: ' <<<"$out" || fail "cite2source -p printed no block"

out=$("$bin/list2domain" -d colon domain_colon.txt)
grep -q '^  Enumerated_Domain_Value: ' <<<"$out" || fail "list2domain printed no block"

"$bin/dlextract" quality_glossary.html
grep -q '^@@5$' quality_glossary.html.out || fail "dlextract marked no term"

before=$(cksum <twin_fields.dbf)
out=$("$bin/fieldmend" twin_fields.dbf <twin_fields.answers)
grep -q '^Number of fields: ' <<<"$out" || fail "fieldmend listed no fields"
after=$(cksum <twin_fields.dbf)
[ "$before" != "$after" ] || fail "fieldmend saved nothing"

out=$("$bin/table2attr" --max-values 3 field_types.dbf)
grep -q '^        Range_Domain_Minimum: 19000101$' <<<"$out" ||
  fail "table2attr drafted no date range"
[ "$(cksum <field_types.dbf)" = "$(cksum <"$examples/field_types.dbf")" ] ||
  fail "table2attr changed its table"

# The system's C++ runtime, not a copy of it: a fix to the runtime then
# reaches the programs without a rebuild of the kit.
for tool in cpack dpkg-deb dpkg-shlibdeps readelf; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup installs it)"
done
cpack --config "$build/CPackConfig.cmake" -B "$prefix/package" >"$prefix/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$prefix/cpack.log")"
deb=$(ls "$prefix"/package/*.deb)
depends=$(dpkg-deb --field "$deb" Depends)
grep -Eq '(^|, )libstdc\+\+[0-9]+( |,|$)' <<<"$depends" ||
  fail "the package does not depend on the C++ runtime: Depends: $depends"
dpkg-deb -x "$deb" "$prefix/unpacked"
for program in cite2source list2domain fieldmend dlextract table2attr; do
  dynamic=$(readelf -d "$prefix/unpacked/usr/bin/$program")
  grep -Eq 'NEEDED.*\[libstdc\+\+\.so\.' <<<"$dynamic" ||
    fail "the packaged $program does not load the system's libstdc++"
done

echo "install test: five programs, five manual pages and the examples installed and working;" \
  "the package depends on the system's C++ runtime"
