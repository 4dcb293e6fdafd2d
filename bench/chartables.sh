#!/bin/sh
# The sample chartables over about 2 million 5-minute steps, as whole processes, beside plain
# reference loops over the same files (bench/chartables_bench.cpp says what is measured).
#
#   bench/chartables.sh [--years N] [--runs R] [--first-year Y] [--keep DIR]
#
# BUILD_DIR: the build tree to use (default build/default, an optimised build).
# BENCH_CPU: the CPU to pin the benchmark and its children to (default: the last one); use
#            one that other work leaves alone, or "none" not to pin.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/default}
if [ ! -f "$build/build.ninja" ]; then
    cmake --preset default -S "$root" >/dev/null
fi
cmake --build "$build" --target chartables_bench >/dev/null
program=$build/bench/chartables_bench
cpu=${BENCH_CPU:-$(($(nproc --all) - 1))}
if [ "$cpu" = none ] || ! command -v taskset >/dev/null 2>&1; then
    exec "$program" "$@"
fi
echo "pinned to CPU $cpu"
exec taskset -c "$cpu" "$program" "$@"
