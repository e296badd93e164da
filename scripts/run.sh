#!/bin/sh
# Installs what is missing, builds the program and starts it.
set -eu
cd "$(dirname "$0")/.."
./scripts/bootstrap.sh
./scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKG_BUILD_TESTS=OFF
exec ./build/kinsgrove "$@"
