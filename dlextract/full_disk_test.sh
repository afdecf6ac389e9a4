#!/usr/bin/env bash
# dlextract on a disk too small for its output: one line naming the output
# file, status 1, the earlier output and the input unchanged, and no
# temporary file left behind. Needs a small tmpfs, so it is skipped (status
# 77) where mounting is not permitted.
set -uo pipefail

program="${KIT_PROGRAM_DIR:?}/dlextract"
[ "$(id -u)" -eq 0 ] || { echo "skipped: mounting needs root"; exit 77; }
disk=$(mktemp -d) || exit 1
if ! mount -t tmpfs -o size=64k tmpfs "$disk" 2>/dev/null; then
  rmdir "$disk"
  echo "skipped: cannot mount a tmpfs here"
  exit 77
fi
# Copies of every file before the run, and the captured streams, stay off the
# small disk.
aside=$(mktemp -d) || exit 1
trap 'cd / && umount "$disk" && rmdir "$disk" && rm -rf "$aside"' EXIT
cd "$disk" || exit 1

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# 43 KiB of list text in a 64 KiB file system: the input fits, a copy of
# nearly the same size does not.
{
  printf '<DL>\n'
  for i in $(seq 1 1200); do printf '<dd>line %05d of the glossary text\n' "$i"; done
  printf '</DL>\n'
} >big.html
printf 'an older output\n' >big.html.out
cp big.html big.html.out "$aside/"

"$program" big.html >"$aside/out.txt" 2>"$aside/err.txt"
status=$?
[ "$status" -eq 1 ] || fail "full disk: status $status, expected 1"
printf 'Error: could not write output file big.html.out\nReason: No space left on device\n' \
  >"$aside/expected_err.txt"
cmp -s "$aside/err.txt" "$aside/expected_err.txt" ||
  fail "full disk: stderr was '$(cat "$aside/err.txt")'"
[ -s "$aside/out.txt" ] && fail "full disk: something on stdout"
for f in big.html big.html.out; do
  cmp -s "$f" "$aside/$f" || fail "full disk: $f changed"
done
left=$(ls -A | tr '\n' ' ')
[ "$left" = "big.html big.html.out " ] || fail "full disk: files left: $left"
rm -f big.html big.html.out

# The same disk with room to spare writes the output whole.
printf 'x<DL><dt><em>T</em><dd>d</DL>y' >small.html
"$program" small.html >"$aside/out.txt" 2>"$aside/err.txt"
status=$?
[ "$status" -eq 0 ] || fail "room to spare: status $status, expected 0"
[ -s "$aside/err.txt" ] && fail "room to spare: stderr was '$(cat "$aside/err.txt")'"
[ "$(cat small.html.out)" = "@@Td" ] || fail "room to spare: output '$(cat small.html.out)'"

[ "$failures" -eq 0 ] && echo "full disk test passed"
exit $((failures > 0))
