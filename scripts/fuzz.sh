#!/usr/bin/env bash
# Builds the libFuzzer harnesses (preset "fuzz", needs clang) and runs each for
# a bounded time, one after the other, over its corpus folder
# build/fuzz/corpus/<harness> (kept between runs, so every run goes on from the
# last), with the seeds of fuzz/seeds/<harness> when there are any. A crash
# leaves its input in build/fuzz/artifacts/ and fails the script.
#
#   scripts/fuzz.sh [seconds-per-harness] [harness ...]
#
# Seconds default to 60; without names every harness runs. DRX_FUZZ_BUILD_JOBS
# bounds the build's parallelism (default 4).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
[ $# -gt 0 ] && shift
# Debian's clang-14 package alone installs only the versioned driver names.
compilers=()
if ! command -v clang++ >/dev/null && command -v clang++-14 >/dev/null; then
  compilers=(-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14)
fi
cmake --preset fuzz "${compilers[@]}" >/dev/null
cmake --build build/fuzz --target fuzzers -j "${DRX_FUZZ_BUILD_JOBS:-4}"

harnesses=("$@")
if ((${#harnesses[@]} == 0)); then
  for path in build/fuzz/fuzz/fuzz_*; do
    [ -x "$path" ] && harnesses+=("$(basename "$path")")
  done
fi

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p build/fuzz/artifacts
failed=()
for harness in "${harnesses[@]}"; do
  # Absolute paths: a harness may change its working directory while it runs
  # an input (files a command saves land in a private one).
  corpus="$PWD/build/fuzz/corpus/$harness"
  log="build/fuzz/$harness.log"
  mkdir -p "$corpus"
  # Seeds kept in the tree are read alongside; new inputs go to the corpus only.
  seeds=()
  [ -d "fuzz/seeds/$harness" ] && seeds=("$PWD/fuzz/seeds/$harness")
  echo "== $harness (${seconds}s)"
  if build/fuzz/fuzz/"$harness" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
       -artifact_prefix="$PWD/build/fuzz/artifacts/$harness-" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    grep -E "^stat::number_of_executed_units|^Done" "$log" || true
  else
    failed+=("$harness")
    grep -E "ERROR|runtime error|SUMMARY|Test unit written" "$log" | head -20 || true
  fi
done
if ((${#failed[@]})); then
  echo "fuzzing found faults in: ${failed[*]} (logs in build/fuzz/, inputs in build/fuzz/artifacts/)"
  exit 1
fi
echo "every harness ran ${seconds}s without a fault"
