#!/usr/bin/env bash
# Builds and runs every test: a normal build with g++, then the same tests built with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer, so that both compilers see all of our code with
# warnings as errors. Also checks the formatting of our own sources.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
nolu_ensure_packages

bash scripts/check-format.sh

run_suite() {
    local build_dir=$1
    shift
    cmake -S . -B "$build_dir" -G Ninja "$@"
    cmake --build "$build_dir"
    # Some tests open windows: give them a virtual display when there is none.
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
    else
        ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
    fi
}

echo "== Tests"
run_suite build/test -DCMAKE_BUILD_TYPE=Release

echo "== Tests built with clang, AddressSanitizer and UndefinedBehaviorSanitizer"
# Fresh memory is filled, so that a reader that runs past a terminating zero is caught.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:max_malloc_fill_size=1048576 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOLU_SANITIZE=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
