#!/usr/bin/env bash
# Builds the Qt 6 library of QScintilla from Debian's source package with AddressSanitizer and
# UndefinedBehaviorSanitizer, so that memory faults inside the editing control are reported at
# the instruction that makes them. Only the sanitizer builds link it; the product links Debian's.
#
#   scripts/build-sanitized-qscintilla.sh OUT_DIR
#
# Needs what `scripts/install-deps.sh --exercise` installs. Leaves OUT_DIR/include/Qsci/*.h and OUT_DIR/lib/libqscintilla2_qt6.so; a second run with the
# library already there does nothing.
set -euo pipefail

out=$(realpath -m "${1:?usage: $0 OUT_DIR}")
jobs=${JOBS:-$(nproc)}
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all -g -O1"

if [ -f "$out/lib/libqscintilla2_qt6.so" ] && [ -f "$out/include/Qsci/qsciscintilla.h" ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

# apt-get source needs source lines; add them beside the binary ones when there are none.
if ! apt-get source --print-uris qscintilla2 >/dev/null 2>&1; then
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
            $sudo tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
    else
        grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
            $sudo tee /etc/apt/sources.list.d/debian-src.list >/dev/null
    fi
    $sudo apt-get update -qq
fi

src="$out/source"
rm -rf "$src"
mkdir -p "$src"
(cd "$src" && apt-get source -qq qscintilla2 >/dev/null)
tree=$(find "$src" -mindepth 1 -maxdepth 1 -type d -name 'qscintilla2-*' | head -n 1)
[ -n "$tree" ] || { echo "no qscintilla2 source tree in $src" >&2; exit 1; }

# Built as Debian builds it (qmake, release, the control's own assertions left in, as no
# NDEBUG is defined), with the sanitizers added.
qtbuild="$src/build-qt6"
mkdir -p "$qtbuild"
(
    cd "$qtbuild"
    qmake6 "$tree/src/qscintilla.pro" CONFIG+=release CONFIG-=debug_and_release \
        "QMAKE_CXXFLAGS_RELEASE=$flags" "QMAKE_LFLAGS+=-fsanitize=address,undefined" >/dev/null
    make -s -j "$jobs" >/dev/null
)

mkdir -p "$out/include" "$out/lib"
rm -rf "$out/include/Qsci"
cp -r "$tree/src/Qsci" "$out/include/Qsci"
cp -P "$qtbuild"/libqscintilla2_qt6.so* "$out/lib/"
echo "QScintilla with sanitizers: $out/lib/libqscintilla2_qt6.so"
