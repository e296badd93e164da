#!/bin/sh
# Configures and builds one build folder: build.sh FOLDER [cmake options...]
set -eu
cd "$(dirname "$0")/.."
dir="$1"; shift
if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja "$@"
fi
cmake --build "$dir" -j "${KG_JOBS:-$(nproc)}"
