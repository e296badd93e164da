#!/bin/sh
# Installs the Debian packages the build needs, only those that are missing.
set -eu

PACKAGES="cmake ninja-build g++ pkg-config qt6-base-dev libjpeg-dev libpng-dev libtiff-dev libgif-dev
zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev ccache fonts-liberation2 fonts-dejavu-core
xdg-utils xvfb clang libclang-rt-14-dev python3 poppler-utils libxml2-utils libgedcom-perl"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    echo "These packages are missing and neither root nor sudo is available:$missing" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# shellcheck disable=SC2086
$SUDO apt-get install -y -q --no-install-recommends $missing
