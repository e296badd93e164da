#!/bin/sh
# Installs the Debian packages the build needs, only those that are missing.
set -eu

PACKAGES="cmake ninja-build g++ pkg-config qt6-base-dev libjpeg-dev libpng-dev libtiff-dev libgif-dev
zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev ccache fonts-liberation2 fonts-dejavu-core
qt6-translations-l10n xdg-utils xvfb clang libclang-rt-14-dev lld python3 poppler-utils libxml2-utils libgedcom-perl locales
libreoffice-writer-nogui texlive-latex-base texlive-lang-german texlive-lang-greek texlive-lang-cyrillic cm-super tidy gramps
libreoffice-draw-nogui libreoffice-calc-nogui libwmf-bin fonts-urw-base35 imagemagick libtiff-tools pngcheck linkchecker"
# The export is tested under these locales (a fresh system has only C and POSIX).
LOCALES="de_DE.UTF-8 en_US.UTF-8"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

missing_locales=""
for l in $LOCALES; do
    # locale -a writes "de_DE.utf8" for "de_DE.UTF-8".
    short=$(echo "$l" | sed 's/UTF-8$/utf8/')
    if ! locale -a 2>/dev/null | grep -qx "$short"; then
        missing_locales="$missing_locales $l"
    fi
done

[ -z "$missing" ] && [ -z "$missing_locales" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    echo "These packages or locales are missing and neither root nor sudo is available:$missing$missing_locales" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    $SUDO apt-get update -q
    # shellcheck disable=SC2086
    $SUDO apt-get install -y -q --no-install-recommends $missing
fi
for l in $missing_locales; do
    echo "Generating locale $l"
    $SUDO sed -i "s/^# *\($l UTF-8\)/\1/" /etc/locale.gen
    grep -q "^$l UTF-8" /etc/locale.gen || echo "$l UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
done
[ -z "$missing_locales" ] || $SUDO locale-gen
