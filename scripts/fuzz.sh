#!/bin/sh
# Builds the fuzz targets with clang in build-fuzz and runs each for a short
# while on a copy of its seed corpus: fuzz.sh [SECONDS] (default 25).
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-25}"
if [ ! -f build-fuzz/build.ninja ]; then
    CC=clang CXX=clang++ cmake -S tests/fuzz -B build-fuzz -G Ninja
fi
cmake --build build-fuzz -j "${KG_JOBS:-$(nproc)}"

rm -rf build-fuzz/corpus
mkdir -p build-fuzz/corpus
cp tests/files/golden/*.ahn build-fuzz/corpus/
# The fuzzer's progress lines go to a log; a finding prints its end.
if ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ./build-fuzz/familyfile_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -dict=tests/fuzz/familyfile.dict -print_final_stats=1 build-fuzz/corpus > build-fuzz/fuzz.log 2>&1; then
    grep -E '^stat::(number_of_executed_units|new_units_added)' build-fuzz/fuzz.log
else
    tail -n 80 build-fuzz/fuzz.log
    echo "familyfile_fuzz found a fault; see build-fuzz/fuzz.log" >&2
    exit 1
fi
