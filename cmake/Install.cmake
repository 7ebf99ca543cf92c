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
install(FILES ${CMAKE_SOURCE_DIR}/data/man/vellumo.1 ${CMAKE_SOURCE_DIR}/data/man/vellumo-diff.1
    DESTINATION share/man/man1)

# Desktop integration: the menu entry with the text types it opens, the icon in the hicolor
# theme, and the notices where a distribution expects them.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/vellumo.desktop DESTINATION share/applications)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/packaging/icons/hicolor DESTINATION share/icons)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/vellumo)
