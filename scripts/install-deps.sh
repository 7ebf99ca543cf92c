#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking Vellumo need.
# Idempotent: quiet and quick when everything is already there.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ pkg-config make
    qt6-base-dev qt6-l10n-tools libqscintilla2-qt6-dev libtidy-dev libhunspell-dev libmythes-dev
    libcurl4-openssl-dev libeditorconfig-dev libuchardet-dev libgit2-dev
    # run time
    hunspell-en-us mythes-en-us xdg-utils fonts-liberation2 tango-icon-theme qt6-translations-l10n
    # tests and benchmarks
    libgtest-dev libbenchmark-dev xvfb xauth x11-utils xdotool imagemagick hyperfine openbox
    grep diffutils git
    poppler-utils python3-aiosmtpd
    # the language servers the client is tested against
    clangd
    # checks: formatting, the installed desktop file, the Debian package and its AppStream
    # entry, the icon's sizes
    clang-format desktop-file-utils dpkg-dev librsvg2-bin lintian appstream
    # a compiler cache for repeated builds (CI)
    ccache
)
if [ "${1:-}" = "--bench" ]; then
    packages+=(scite featherpad agrep tre-agrep ripgrep time libx11-dev libxtst-dev python3 locales
        enscript ghostscript)
fi
if [ "${1:-}" = "--exercise" ]; then
    packages+=(qmake6 qt6-base-dev-tools)
fi
if [ "${1:-}" = "--fuzz" ]; then
    packages+=(clang libclang-rt-14-dev)
fi
if [ "${1:-}" = "--tidy" ]; then
    packages+=(clang-tidy-22)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
