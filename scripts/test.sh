#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test three times: a normal build, a build
# with the address and undefined-behaviour sanitizers, and a thread-sanitizer build of the
# threaded tests. The demo application's widget tests run offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
sv_install_packages "${SV_BUILD_PACKAGES[@]}" "${SV_APP_PACKAGES[@]}"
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
