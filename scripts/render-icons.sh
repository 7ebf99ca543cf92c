#!/usr/bin/env bash
# Renders the program icon's PNG sizes from its SVG (rsvg-convert, Debian librsvg2-bin):
# the hicolor theme's sizes under packaging/icons, and the window icon in data/icons.
# Run after changing the SVG, and commit the PNGs with it.
set -euo pipefail
cd "$(dirname "$0")/.."
svg=packaging/icons/hicolor/scalable/apps/vellumo.svg
command -v rsvg-convert >/dev/null || bash scripts/install-deps.sh
for size in 16 22 24 32 48 64 128 256; do
    dir=packaging/icons/hicolor/${size}x${size}/apps
    mkdir -p "$dir"
    rsvg-convert -w "$size" -h "$size" "$svg" -o "$dir/vellumo.png"
done
rsvg-convert -w 64 -h 64 "$svg" -o data/icons/vellumo.png
