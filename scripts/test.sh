#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test three times: a normal build, a build
# with the address and undefined-behaviour sanitizers, and a thread-sanitizer build of the
# threaded tests; the demo application's widget tests run offscreen. Then runs each fuzz target,
# built with clang under the address and undefined-behaviour sanitizers, over its committed corpus
# and a fixed number of inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
sv_install_packages "${SV_BUILD_PACKAGES[@]}" "${SV_APP_PACKAGES[@]}" "${SV_FUZZ_PACKAGES[@]}"
export QT_QPA_PLATFORM=offscreen

jobs=$(nproc)
build_and_test() {
  local dir=$1; shift
  local label=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSV_BUILD_APP=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" $label
}

build_and_test build/test ""
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build_and_test build/asan "" -DSV_SANITIZE=address,undefined
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  build_and_test build/tsan "-L threads" -DSV_SANITIZE=thread

# Inputs per fuzz target: the pipeline targets cost a synthesis per input. Under a minute and a
# half in all.
fuzz_targets=(save_file:800 phoneme:1000 pull_jump:600 escape_parser:10000 token_reader:5000 preprocessor:10000)
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DSV_SANITIZE=address,undefined -DSV_BUILD_FUZZERS=ON >/dev/null
cmake --build build/fuzz -j "$jobs" --target "${fuzz_targets[@]/%:*/_fuzzer}"
mkdir -p build/fuzz/home
for entry in "${fuzz_targets[@]}"; do
  name=${entry%%:*}
  runs=${entry##*:}
  # The committed corpus is copied, so that the inputs the run adds stay in the build.
  rm -rf "build/fuzz/corpus/$name"
  mkdir -p build/fuzz/corpus
  cp -r "fuzz/corpus/$name" "build/fuzz/corpus/$name"
  echo "fuzzing $name for $runs inputs"
  XDG_CONFIG_HOME=build/fuzz/home XDG_DATA_HOME=build/fuzz/home \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
    "build/fuzz/fuzz/${name}_fuzzer" -runs="$runs" -max_len=512 -seed=1 -print_final_stats=1 \
    "build/fuzz/corpus/$name" 2>&1 | tail -n 3
  [ "${PIPESTATUS[0]}" -eq 0 ] || exit 1
done
