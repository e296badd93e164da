#!/bin/sh
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer in its own folder, and runs every test.
set -eu
cd "$(dirname "$0")/.."
./scripts/bootstrap.sh
# Includes against the layer order of src/README.md fail before anything is built.
python3 scripts/check_layers.py
# Line tables are all the sanitizers report from, and build a sixth faster than full debug information.
# GCC collects its own garbage less often (a unit takes up to half again as
# much memory): an eighth less compile time, the same machine code.
./scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 \
    "-DCMAKE_CXX_FLAGS=--param=ggc-min-expand=400 --param=ggc-min-heapsize=524288" \
    -DKG_SANITIZE=ON -DKG_BUILD_BENCH=OFF
# The file readers under libFuzzer (clang build in build-fuzz), 20 s each.
./scripts/fuzz.sh 20
export QT_QPA_PLATFORM=offscreen
# File types and settings of the tests go below a folder of their own, never the user's.
KG_TEST_HOME=$(mktemp -d)
# The temporary folder of the tests is one of their own: what a test leaves in it fails the run.
KG_TEST_TMP=$(mktemp -d)
# The link check runs as nobody when started as root and reads its copy of a site there.
chmod 755 "$KG_TEST_TMP"
trap 'rm -rf "$KG_TEST_HOME" "$KG_TEST_TMP"' EXIT
export XDG_DATA_HOME="$KG_TEST_HOME/data" XDG_CONFIG_HOME="$KG_TEST_HOME/config"
# Qt makes one in the temporary folder when none is given.
export XDG_RUNTIME_DIR="$KG_TEST_HOME/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Every test, those labelled `slow` included (the everyday run is `ctest -LE slow`).
# One more entry than cores: many wait for outside programs or child processes
# (measured on 2 cores: 987 s with 3 entries at a time against 1045 s with 2).
# Each test program writes an XML report, from which the tests over five
# seconds that lack the label slow are named.
status=0
TMPDIR="$KG_TEST_TMP" GTEST_OUTPUT="xml:$KG_TEST_HOME/reports/" \
    ctest --test-dir build-asan --output-on-failure -j "${KG_JOBS:-$(( $(nproc) + 1 ))}" || status=$?
python3 scripts/slow_tests.py "$KG_TEST_HOME/reports" tests/slow.txt
if [ -n "$(ls -A "$KG_TEST_TMP")" ]; then
    echo "The tests left these in the temporary folder:" >&2
    ls -lA "$KG_TEST_TMP" >&2
    status=1
fi
exit "$status"
