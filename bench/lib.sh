# Shared by the benchmark scripts: sourced, not run.
# Builds the optimised programs and the measuring tool, and offers helpers.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench_build="$repo/build/bench"
bin="$bench_build/bin"
data="${KIT_BENCH_DATA:-$bench_build/data}"
runs="${KIT_BENCH_RUNS:-7}"
# A directory holding the programs of an earlier build, measured in turns
# with these ("before" and "after" in one run); empty for none.
before="${KIT_BENCH_BEFORE:-}"
mkdir -p "$data"

cmake -S "$repo" -B "$bench_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKIT_TESTS=OFF >/dev/null
cmake --build "$bench_build" >/dev/null
g++ -O2 -std=c++20 -o "$bench_build/measure" "$repo/bench/measure.cc"

# measure [-w] [-i input] [-o output] -- command... [-- command...]...:
# prints one line "median_seconds peak_kib" per command; several commands run
# in turns, and with -w each timed run follows an untimed one (measure.cc).
measure() { "$bench_build/measure" -n "$runs" "$@"; }

# seconds_of / kib_of: the two fields of a measure line.
seconds_of() { echo "${1% *}"; }
kib_of() { echo "${1#* }"; }

# ratio a b: a / b with three decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }'; }

# sum a b: a + b with six decimals.
sum() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", a + b }'; }

# mib bytes: a byte count in MiB with one decimal.
mib() { awk -v b="$1" 'BEGIN { printf "%.1f", b / 1048576 }'; }

# within value limit: "met" when value <= limit, else "missed".
within() { awk -v v="$1" -v l="$2" 'BEGIN { print (v <= l ? "met" : "missed") }'; }

file_size() { stat -c %s "$1"; }

# The programs measured: "after" (this build) alone, or "before" and "after".
versions() {
  if [ -n "$before" ]; then echo before after; else echo after; fi
}
# program_of version name: the path of a program in that version.
program_of() { if [ "$1" = before ]; then echo "$before/$2"; else echo "$bin/$2"; fi; }

load_average() { cut -d' ' -f1-3 /proc/loadavg; }

machine_line() {
  echo "$(uname -m), $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GiB", $2/1048576}' /proc/meminfo), $(uname -r); $(date -u +%Y-%m-%d); load average before the run: $(load_average)"
}
