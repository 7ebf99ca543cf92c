# Fails the build when a source of a core or engine library includes a header of a layer
# above it, or a subsystem's window code includes the main window's own classes. Run by
# _vellumo_check_layer with -DLAYER=core|engine|subsystem -DFILES=... -DSTAMP=...
if(LAYER STREQUAL "subsystem")
    # A subsystem's windows reach the main window only through app/ui/workspace.h.
    set(forbidden "^[ \t]*#[ \t]*include[ \t]*[<\"]([a-z_]+/)*(mainwindow|documenttabs|documentfiles|mainworkspace)\\.h[>\"]")
elseif(LAYER STREQUAL "engine")
    set(forbidden "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]|Qt[A-Za-z]+/|Qsci/)")
else()
    set(forbidden "^[ \t]*#[ \t]*include[ \t]*[<\"]((QtGui|QtWidgets|QtPrintSupport|QtNetwork|Qsci)[/>\"]|Q(Application|GuiApplication|Widget|Dialog|MainWindow|MessageBox|Color|Font|Pixmap|Image|Icon|Painter|KeySequence|Action|Menu|Clipboard|Printer)[>\"])")
endif()
string(REPLACE "|" ";" FILES "${FILES}")
foreach(f IN LISTS FILES)
    if(NOT EXISTS ${f})
        continue()
    endif()
    file(STRINGS ${f} lines REGEX "#[ \t]*include")
    foreach(line IN LISTS lines)
        if(line MATCHES "${forbidden}")
            message(FATAL_ERROR "${f}: a ${LAYER} source may not include this: ${line}")
        endif()
    endforeach()
endforeach()
file(TOUCH ${STAMP})
