#!/usr/bin/env bash
# Runs two builds of the four programs on the same inputs and compares what
# they do, byte for byte: standard output and standard error apart, both
# streams joined into one file (`>f 2>&1`, so their order counts too), the
# exit status, and the files the programs write (dlextract's output, the
# table fieldmend renames in). Meant for changes that must not change any
# output.
#
#   bench/same_output.sh BEFORE_DIR AFTER_DIR INPUT...
#
# BEFORE_DIR and AFTER_DIR hold cite2source, list2domain, dlextract and
# fieldmend; each INPUT is a file or a folder searched for files. Every
# program runs on every input, whatever its kind: cite2source in line and
# paragraph mode, each also with --xml, list2domain with each delimiter name
# and with --xml, dlextract, fieldmend listing and in its dialog (answers
# from ANSWERS, by default the example's). Both builds must know --xml and
# -d csv.
# PROGRAMS, a list of program names, keeps the runs to those programs (for
# large inputs that only one program reads). ANY_STYLE=1 runs cite2source in
# its four modes with --any-style as well (both builds must know it).
# Prints the number of cases, runs and differences and names each difference;
# exits 1 when there is one.
set -euo pipefail

[ $# -ge 3 ] || { sed -n '2,23p' "$0" >&2; exit 2; }
repo=$(cd "$(dirname "$0")/.." && pwd)
before=$(cd "$1" && pwd)
after=$(cd "$2" && pwd)
shift 2
answers=${ANSWERS:-$repo/examples/twin_fields.answers}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cases=0
differences=0

# run_in version dir program args...: runs the program of version in dir,
# twice: once with the streams apart (dir/out, dir/err, dir/status) and once
# joined (dir/joined, dir/joined_status). Input for the dialog comes from
# the answers file. Each run starts on a fresh copy of the input (dir/in).
run_in() {
  local version=$1 dir=$2 program=$3
  shift 3
  local bin=$before
  [ "$version" = after ] && bin=$after
  local status=0
  rm -rf "$dir/run" && mkdir "$dir/run" && cp "$dir/in" "$dir/run/in"
  (cd "$dir/run" && "$bin/$program" "$@" <"$answers" >../out 2>../err) || status=$?
  echo "$status" >"$dir/status"
  (cd "$dir/run" && rm -f ../files && for f in *; do
    [ "$f" = in ] || echo "$f" >>../files
    cat "$f" >>../files
  done)
  status=0
  rm -rf "$dir/run" && mkdir "$dir/run" && cp "$dir/in" "$dir/run/in"
  (cd "$dir/run" && "$bin/$program" "$@" <"$answers" >../joined 2>&1) || status=$?
  echo "$status" >"$dir/joined_status"
}

# compare label program args...: one case, run by both versions on $input.
compare() {
  local label=$1
  shift
  local a="$scratch/before" b="$scratch/after" what
  mkdir -p "$a" "$b"
  cp "$input" "$a/in"
  cp "$input" "$b/in"
  run_in before "$a" "$@"
  run_in after "$b" "$@"
  cases=$((cases + 1))
  for what in out err status files joined joined_status; do
    if ! cmp -s "$a/$what" "$b/$what"; then
      differences=$((differences + 1))
      echo "differs: $label: $what" >&2
    fi
  done
}

programs=" ${PROGRAMS:-cite2source list2domain dlextract fieldmend} "
wanted() { [[ $programs == *" $1 "* ]]; }

mapfile -t inputs < <(find "$@" -type f | LC_ALL=C sort)
for input in "${inputs[@]}"; do
  name=${input#"$repo"/}
  if wanted cite2source; then
    compare "$name: cite2source" cite2source in
    compare "$name: cite2source -p" cite2source -p in
    compare "$name: cite2source --xml" cite2source --xml in
    compare "$name: cite2source -p --xml" cite2source -p --xml in
    if [ "${ANY_STYLE:-}" = 1 ]; then
      compare "$name: cite2source --any-style" cite2source --any-style in
      compare "$name: cite2source -p --any-style" cite2source -p --any-style in
      compare "$name: cite2source --xml --any-style" cite2source --xml --any-style in
      compare "$name: cite2source -p --xml --any-style" \
        cite2source -p --xml --any-style in
    fi
  fi
  if wanted list2domain; then
    for delimiter in tab space colon equal hyphen other csv; do
      compare "$name: list2domain -d $delimiter" list2domain -d "$delimiter" in
    done
    compare "$name: list2domain --xml" list2domain --xml in
  fi
  if wanted dlextract; then
    compare "$name: dlextract" dlextract in
  fi
  if wanted fieldmend; then
    compare "$name: fieldmend -l" fieldmend -l in
    compare "$name: fieldmend (dialog)" fieldmend in
  fi
done

echo "inputs: ${#inputs[@]}; cases: $cases; runs: $((4 * cases)) (each case by" \
  "both builds, with the streams apart and joined); differences: $differences"
[ "$differences" -eq 0 ]
