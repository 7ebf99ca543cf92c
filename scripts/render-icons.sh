#!/usr/bin/env bash
# Renders the program's icons (rsvg-convert, Debian librsvg2-bin; the toolbar's from the Tango
# icon theme, Debian tango-icon-theme):
# - the program icon's hicolor sizes under packaging/icons, and the window icon in data/icons;
# - each toolbar command's icon in data/icons at 22 pixels (the theme's own 22 pixel drawing)
#   and as NAME@2x.png at 44 pixels from its scalable drawing, for screens of twice the density.
# Run after changing an SVG or the table below, and commit the PNGs with it.
set -euo pipefail
cd "$(dirname "$0")/.."
svg=packaging/icons/hicolor/scalable/apps/vellumo.svg
command -v rsvg-convert >/dev/null || bash scripts/install-deps.sh
[ -d /usr/share/icons/Tango/scalable ] || bash scripts/install-deps.sh
for size in 16 22 24 32 48 64 128 256; do
    dir=packaging/icons/hicolor/${size}x${size}/apps
    mkdir -p "$dir"
    rsvg-convert -w "$size" -h "$size" "$svg" -o "$dir/vellumo.png"
done
rsvg-convert -w 64 -h 64 "$svg" -o data/icons/vellumo.png

tango=/usr/share/icons/Tango
# command               Tango icon
toolbar=(
    actFileNew          actions/document-new
    actFileOpen         actions/document-open
    actFileClose        actions/process-stop
    actFileSave         actions/document-save
    actFileSaveAs       actions/document-save-as
    actFilePrint        actions/document-print
    actFilePrintPreview actions/document-print-preview
    actCut              actions/edit-cut
    actCopy             actions/edit-copy
    actPaste            actions/edit-paste
    actUndo             actions/edit-undo
    actRedo             actions/edit-redo
    actIndent           actions/format-indent-more
    actUnindent         actions/format-indent-less
    actFind             actions/edit-find
    actFindNext         actions/go-down
    actReplace          actions/edit-find-replace
    actGotoLine         actions/go-jump
    actSpellCheck       apps/accessories-text-editor
    actThesaurus        apps/accessories-character-map
    actNextWindow       actions/go-next
    actPreviousWindow   actions/go-previous
    actWindowList       actions/format-justify-fill
    actHelp             apps/help-browser
)
for ((i = 0; i < ${#toolbar[@]}; i += 2)); do
    name=${toolbar[i]}
    icon=${toolbar[i + 1]}
    cp "$tango/22x22/$icon.png" "data/icons/$name.png"
    rsvg-convert -w 44 -h 44 "$tango/scalable/$icon.svg" -o "data/icons/$name@2x.png"
done
