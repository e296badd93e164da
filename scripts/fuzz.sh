#!/bin/sh
# Builds the fuzz targets with clang in build-fuzz and runs each for a short
# while on a copy of its seed corpus: fuzz.sh [SECONDS] (default 20 per file
# reader; the picture readers get at most 6 each).
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-20}"
pictureSeconds=$(( seconds < 6 ? seconds : 6 ))
if [ ! -f build-fuzz/build.ninja ]; then
    CC=clang CXX=clang++ cmake -S tests/fuzz -B build-fuzz -G Ninja
fi
cmake --build build-fuzz -j "${KG_JOBS:-$(nproc)}"

# run TARGET DICT SEED...: the fuzzer's progress lines go to a log; a finding prints its end.
# DICT may be "-" for none; RUN_SECONDS overrides the time.
run() {
    target="$1"
    dict="$2"
    shift 2
    time="${RUN_SECONDS:-$seconds}"
    dictOption=""
    if [ "$dict" != "-" ]; then dictOption="-dict=$dict"; fi
    rm -rf "build-fuzz/corpus-$target"
    mkdir -p "build-fuzz/corpus-$target"
    cp "$@" "build-fuzz/corpus-$target/"
    if ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "./build-fuzz/$target" -max_total_time="$time" -timeout=10 -rss_limit_mb=2048 \
        $dictOption -print_final_stats=1 "build-fuzz/corpus-$target" > "build-fuzz/$target.log" 2>&1; then
        echo "$target:"
        grep -E '^stat::(number_of_executed_units|new_units_added)' "build-fuzz/$target.log"
    else
        tail -n 80 "build-fuzz/$target.log"
        echo "$target found a fault; see build-fuzz/$target.log" >&2
        exit 1
    fi
}

run familyfile_fuzz tests/fuzz/familyfile.dict tests/files/golden/*.ahn
# The GEDCOM seeds get a first byte that lets the reader find the encoding and a second that hands nothing back.
mkdir -p build-fuzz/seeds-gedcom
for f in tests/files/gedcom/*.ged; do
    { printf '\001\000'; cat "$f"; } > "build-fuzz/seeds-gedcom/$(basename "$f")"
done
# The smaller files of the shared corpus as well (copied into the build folder only).
corpus="${KG_CORPUS:-$(pwd)/../shared/corpus}"
if [ -d "$corpus" ]; then
    find "$corpus" -name '*.ged' -size -24k | while read -r f; do
        { printf '\001\000'; cat "$f"; } > "build-fuzz/seeds-gedcom/corpus-$(echo "$f" | tr '/ ' '__')"
    done
fi
run gedcomlines_fuzz tests/fuzz/gedcomlines.dict build-fuzz/seeds-gedcom/*

for format in jpeg png tiff gif bmp; do
    RUN_SECONDS="$pictureSeconds" run "picture_${format}_fuzz" - tests/fuzz/pictures/"$format"/*
done
RUN_SECONDS="$pictureSeconds" run metafile_fuzz - tests/fuzz/metafiles/*
run csvtable_fuzz tests/fuzz/csvtable.dict tests/files/golden/*.csv
# Report markup: a flags byte, then UTF-16 little-endian text.
run markup_fuzz - tests/fuzz/markup/*
