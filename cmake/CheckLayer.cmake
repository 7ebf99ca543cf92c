# Fails the build when a source of a core or engine library includes a header of a layer
# above it, a subsystem's window code includes the shell's own classes, or a test
# program has QtTest's own main. Run by _vellumo_check_layer with
# -DLAYER=core|engine|subsystem|test -DFILES=... -DSTAMP=...
set(filter "#[ \t]*include")
set(what "a ${LAYER} source may not include this")
if(LAYER STREQUAL "test")
    # QtTest's mains run a test in the user's own HOME and XDG folders; the test mains of
    # tests/support (VELLUMO_TEST_MAIN, VELLUMO_GUI_TEST_MAIN) give it fresh ones first.
    set(forbidden "^[ \t]*QTEST_[A-Z_]*MAIN[ \t]*\\(")
    set(filter "QTEST_")
    set(what "a test takes its main from tests/support, not this")
elseif(LAYER STREQUAL "subsystem")
    # A subsystem's windows reach the main window only through app/ui/workspace.h, and a
    # document only through its face (app/ui/document.h): the window, the tab set, a tab's
    # panes and ruler, the file service and the shell's own commands stay the shell's.
    set(shell "mainwindow|mainworkspace|documenttabs|documenttab|documentfiles|documenthost")
    string(APPEND shell "|ruler|windowlist|filecommands|encodingcommands|recentfiles")
    string(APPEND shell "|favorites|recovery|openpreview|aboutbox|application|singleinstance")
    set(forbidden "^[ \t]*#[ \t]*include[ \t]*[<\"]([a-z_.]+/)*app/ui/(${shell})\\.h[>\"]")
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
    file(STRINGS ${f} lines REGEX "${filter}")
    foreach(line IN LISTS lines)
        if(line MATCHES "${forbidden}")
            message(FATAL_ERROR "${f}: ${what}: ${line}")
        endif()
    endforeach()
endforeach()
file(TOUCH ${STAMP})
