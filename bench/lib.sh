# Shared by the benchmark scripts: sourced, not run.
# Builds the optimised programs and the measuring tool, and offers helpers.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench_build="$repo/build/bench"
bin="$bench_build/bin"
data="${KIT_BENCH_DATA:-$bench_build/data}"
runs="${KIT_BENCH_RUNS:-5}"
mkdir -p "$data"

cmake -S "$repo" -B "$bench_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKIT_TESTS=OFF >/dev/null
cmake --build "$bench_build" >/dev/null
g++ -O2 -std=c++20 -o "$bench_build/measure" "$repo/bench/measure.cc"

# measure [-i input] [-o output] -- command...: prints "median_seconds peak_kib".
measure() { "$bench_build/measure" -n "$runs" "$@"; }

# seconds_of / kib_of: the two fields of a measure line.
seconds_of() { echo "${1% *}"; }
kib_of() { echo "${1#* }"; }

# ratio a b: a / b with three decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }'; }

# mib bytes: a byte count in MiB with one decimal.
mib() { awk -v b="$1" 'BEGIN { printf "%.1f", b / 1048576 }'; }

file_size() { stat -c %s "$1"; }

# The cost of reading a file once and throwing it away, as cat does it.
cat_seconds() { seconds_of "$(measure -i "$1" -- cat)"; }

machine_line() {
  echo "$(uname -m), $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GiB", $2/1048576}' /proc/meminfo), $(uname -r); $(date -u +%Y-%m-%d)"
}
