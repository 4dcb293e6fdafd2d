#!/bin/sh
# The sample chartables over about 2 million 5-minute steps, as whole processes, beside plain
# reference loops over the same files (bench/chartables_bench.cpp says what is measured).
#
#   bench/chartables.sh [--years N] [--runs R] [--first-year Y] [--keep DIR]
#
# BUILD_DIR: the build tree to use (default build/default, an optimised build).
# BENCH_CPU: the CPU to pin the benchmark and its children to (default: the one least busy
#            over a second before the start), or "none" not to pin.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/default}
if [ ! -f "$build/build.ninja" ]; then
    cmake --preset default -S "$root" >/dev/null
fi
cmake --build "$build" --target chartables_bench >/dev/null
program=$build/bench/chartables_bench
# Busy and total time of each CPU from /proc/stat, a second apart: the least busy one.
idlest_cpu() {
  sample() { awk '/^cpu[0-9]/ { busy = $2 + $3 + $4 + $7 + $8 + $9; print $1, busy, busy + $5 + $6 }' /proc/stat; }
  before=$(sample); sleep 1; after=$(sample)
  printf '%s\n%s\n' "$before" "$after" | awk '
    { if ($1 in busy) { b = $2 - busy[$1]; t = $3 - total[$1]; share = t > 0 ? b / t : 1
                        if (best == "" || share < least) { best = $1; least = share } }
      else { busy[$1] = $2; total[$1] = $3 } }
    END { sub("cpu", "", best); print best }'
}
cpu=${BENCH_CPU:-$(idlest_cpu)}
if [ "$cpu" = none ] || ! command -v taskset >/dev/null 2>&1; then
    exec "$program" "$@"
fi
echo "pinned to CPU $cpu"
exec taskset -c "$cpu" "$program" "$@"
