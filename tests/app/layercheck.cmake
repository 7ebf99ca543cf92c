# The include check a subsystem's window code gets: each case is one line of a source, and
# the check must refuse it or let it through. Run with -DCHECK=<CheckLayer.cmake> -DWORK=<dir>.
set(refused
    "#include \"app/ui/documenttab.h\""
    "#include \"app/ui/documenttabs.h\""
    "#include \"app/ui/mainwindow.h\""
    "#include \"app/ui/mainworkspace.h\""
    "#include \"app/ui/ruler.h\""
    "#include \"app/ui/documentfiles.h\""
    "  #  include <app/ui/documenttab.h>"
    "#include \"../../app/ui/documenttab.h\"")
set(allowed
    "#include \"app/ui/workspace.h\""
    "#include \"app/ui/document.h\""
    "#include \"app/ui/editorview.h\""
    "#include \"search/ui/outputwindow.h\""
    "// #include \"app/ui/documenttab.h\"")

file(MAKE_DIRECTORY ${WORK})
set(failures)
function(check line expect_refused)
    set(source ${WORK}/case.cpp)
    file(WRITE ${source} "${line}\n")
    file(REMOVE ${WORK}/stamp)
    execute_process(COMMAND ${CMAKE_COMMAND} -DLAYER=subsystem -DFILES=${source}
                            -DSTAMP=${WORK}/stamp -P ${CHECK}
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
    if(expect_refused AND rc EQUAL 0)
        set(failures "${failures}\n  let through: ${line}" PARENT_SCOPE)
    elseif(NOT expect_refused AND (NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/stamp))
        set(failures "${failures}\n  refused: ${line}" PARENT_SCOPE)
    endif()
endfunction()
foreach(line IN LISTS refused)
    check("${line}" TRUE)
endforeach()
foreach(line IN LISTS allowed)
    check("${line}" FALSE)
endforeach()
if(failures)
    message(FATAL_ERROR "The subsystem include check is wrong:${failures}")
endif()
