#!/bin/sh
# Builds the benchmarks (optimised, preset "bench") and, on the bundled
# machines "large" and "max", reads the whole model as the command-line
# program does, then runs the program itself ("ctrl all show config detail")
# as a whole process. One machine per benchmark process, so that each peak
# resident size is its own. Extra arguments go to every run, e.g.
#   scripts/bench.sh --benchmark_repetitions=5
# A machine file of one's own: QZDRX_SIM_MACHINE=file scripts/bench.sh env
set -e
cd "$(dirname "$0")/.."
cmake --preset bench >/dev/null
cmake --build build/bench -j4 --target drxbench qzdrxcli-sim
machines="large max"
if [ "$1" = env ]; then
    machines=env
    shift
fi
for machine in $machines; do
    build/bench/drxbench --benchmark_filter="BM_ReadWholeModel/$machine/" "$@"
    build/bench/drxbench --benchmark_filter="BM_CommandLine/$machine/" "$@"
done
