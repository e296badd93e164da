#!/bin/sh
# Builds the fuzz targets with clang in build-fuzz and runs each for a short
# while on a copy of its seed corpus: fuzz.sh [SECONDS] (default 20 per file
# reader; the picture readers get at most 6 each). A fuzzer keeps one core
# busy, so as many run at a time as there are cores (KG_JOBS), each for its
# whole time.
set -eu
cd "$(dirname "$0")/.."

# fuzz.sh --one TARGET SECONDS DICT: one run on build-fuzz/corpus-TARGET; the
# fuzzer's progress lines go to build-fuzz/TARGET.log, its exit code to
# build-fuzz/TARGET.status. DICT may be "-" for none.
if [ "${1:-}" = "--one" ]; then
    target="$2"
    dictOption=""
    if [ "$4" != "-" ]; then dictOption="-dict=$4"; fi
    rc=0
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "./build-fuzz/$target" -max_total_time="$3" -timeout=10 -rss_limit_mb=2048 \
        $dictOption -print_final_stats=1 "build-fuzz/corpus-$target" > "build-fuzz/$target.log" 2>&1 || rc=$?
    echo "$rc" > "build-fuzz/$target.status"
    exit 0
fi

seconds="${1:-20}"
pictureSeconds=$(( seconds < 6 ? seconds : 6 ))
jobs="${KG_JOBS:-$(nproc)}"
if [ ! -f build-fuzz/build.ninja ]; then
    CC=clang CXX=clang++ cmake -S tests/fuzz -B build-fuzz -G Ninja
fi
cmake --build build-fuzz -j "$jobs"

# The runs, one "TARGET SECONDS DICT" a line, the longest first.
runs=build-fuzz/runs.txt
: > "$runs"

# add TARGET DICT SEED...: a run of TARGET on a fresh copy of the seeds, for
# RUN_SECONDS if set, else the default time.
add() {
    target="$1"
    dict="$2"
    shift 2
    rm -rf "build-fuzz/corpus-$target"
    mkdir -p "build-fuzz/corpus-$target"
    cp "$@" "build-fuzz/corpus-$target/"
    echo "$target ${RUN_SECONDS:-$seconds} $dict" >> "$runs"
}

add familyfile_fuzz tests/fuzz/familyfile.dict tests/files/golden/*.ahn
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
add gedcomlines_fuzz tests/fuzz/gedcomlines.dict build-fuzz/seeds-gedcom/*

add csvtable_fuzz tests/fuzz/csvtable.dict tests/files/golden/*.csv
# Report markup: a flags byte, then UTF-16 little-endian text.
add markup_fuzz - tests/fuzz/markup/*
for format in jpeg png tiff gif bmp; do
    RUN_SECONDS="$pictureSeconds" add "picture_${format}_fuzz" - tests/fuzz/pictures/"$format"/*
done
RUN_SECONDS="$pictureSeconds" add metafile_fuzz - tests/fuzz/metafiles/*

# Each run's end is read from its log, in the order of the list; a finding prints its end.
rm -f build-fuzz/*.status
xargs -L 1 -P "$jobs" ./scripts/fuzz.sh --one < "$runs"
status=0
while read -r target time dict; do
    if [ "$(cat "build-fuzz/$target.status" 2>/dev/null)" = 0 ]; then
        echo "$target:"
        grep -E '^stat::(number_of_executed_units|new_units_added)' "build-fuzz/$target.log"
    else
        tail -n 80 "build-fuzz/$target.log"
        echo "$target found a fault; see build-fuzz/$target.log" >&2
        status=1
    fi
done < "$runs"
exit "$status"
