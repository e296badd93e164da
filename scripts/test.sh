#!/bin/sh
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer in its own folder, and runs every test.
set -eu
cd "$(dirname "$0")/.."
./scripts/bootstrap.sh
# Includes against the layer order of src/README.md fail before anything is built.
python3 scripts/check_layers.py
# Line tables are all the sanitizers report from, and build a sixth faster than full debug information.
./scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 \
    -DKG_SANITIZE=ON -DKG_BUILD_BENCH=OFF
# The file readers under libFuzzer (clang build in build-fuzz), 20 s each.
./scripts/fuzz.sh 20
export QT_QPA_PLATFORM=offscreen
# File types and settings of the tests go below a folder of their own, never the user's.
KG_TEST_HOME=$(mktemp -d)
trap 'rm -rf "$KG_TEST_HOME"' EXIT
export XDG_DATA_HOME="$KG_TEST_HOME/data" XDG_CONFIG_HOME="$KG_TEST_HOME/config"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Every test, those labelled `slow` included (the everyday run is `ctest -LE slow`).
ctest --test-dir build-asan --output-on-failure -j "${KG_JOBS:-$(nproc)}"
