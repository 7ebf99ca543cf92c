# What `cmake --install` puts under the prefix. The program looks for its data folder at
# ../share/vellumo from its own folder (src/app/core/paths.cpp), so these places are fixed
# rather than taken from GNUInstallDirs; nothing of the prefix is compiled in, so a tree
# installed anywhere (a package's root, a temporary prefix) finds its files.

foreach(program vellumo vellumo-diff) # vellumo-grep installs itself with its engine
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION bin)
    endif()
endforeach()

# The data folder; the man pages kept under data/ go where man looks for them instead.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION share/vellumo PATTERN man EXCLUDE)

# The man pages and the change log go in compressed as Debian wants them: gzip -9 without
# a name or time stamp (-n), so that the same sources give the same bytes.
find_program(VELLUMO_GZIP gzip REQUIRED)
# OUTPUT is NAME.gz: SOURCE is copied to NAME, which gzip then replaces.
function(_vellumo_gzip source output)
    string(REGEX REPLACE "\\.gz$" "" plain ${output})
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${plain}
        COMMAND ${VELLUMO_GZIP} -9nf ${plain}
        DEPENDS ${source} VERBATIM)
endfunction()
set(man_pages)
foreach(page vellumo vellumo-grep vellumo-diff)
    set(gz ${CMAKE_BINARY_DIR}/packaging/${page}.1.gz)
    _vellumo_gzip(${CMAKE_SOURCE_DIR}/data/man/${page}.1 ${gz})
    list(APPEND man_pages ${gz})
endforeach()
set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
_vellumo_gzip(${CMAKE_SOURCE_DIR}/packaging/changelog ${changelog})
add_custom_target(vellumo_compressed_docs ALL DEPENDS ${man_pages} ${changelog})
install(FILES ${man_pages} DESTINATION share/man/man1)

# Desktop integration: the menu entry with the text types it opens, the icon in the hicolor
# theme, and the notices where a distribution expects them.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/vellumo.desktop DESTINATION share/applications)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/packaging/icons/hicolor DESTINATION share/icons)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${changelog} DESTINATION share/doc/vellumo)
# The AppStream entry through which software centres list the program.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/org.vellumo.vellumo.metainfo.xml
    DESTINATION share/metainfo)
