# The program's translations: translations/vellumo_<language>.ts, kept up to date with the
# sources by lupdate (`cmake --build build --target update_translations`), each built by
# lrelease into translations/vellumo_<language>.qm in the data folder beside the program and
# installed with the data. Debian's qt6-l10n-tools has the two programs but no CMake package
# for them, so they are called directly.
set(vellumo_qt_bin ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS})
find_program(VELLUMO_LRELEASE NAMES lrelease lrelease-qt6 HINTS ${vellumo_qt_bin} REQUIRED)
find_program(VELLUMO_LUPDATE NAMES lupdate lupdate-qt6 HINTS ${vellumo_qt_bin} REQUIRED)

file(GLOB VELLUMO_TS_FILES ${CMAKE_SOURCE_DIR}/translations/*.ts)
set(vellumo_qm_dir ${VELLUMO_RUNTIME_DIR}/translations)
set(vellumo_qm_files)
foreach(ts ${VELLUMO_TS_FILES})
    get_filename_component(base ${ts} NAME_WE)
    set(qm ${vellumo_qm_dir}/${base}.qm)
    add_custom_command(OUTPUT ${qm}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${vellumo_qm_dir}
        COMMAND ${VELLUMO_LRELEASE} -silent -nounfinished ${ts} -qm ${qm}
        DEPENDS ${ts}
        COMMENT "Building the translation ${base}.qm"
        VERBATIM)
    list(APPEND vellumo_qm_files ${qm})
endforeach()
add_custom_target(vellumo_translations ALL DEPENDS ${vellumo_qm_files})
install(FILES ${vellumo_qm_files} DESTINATION share/vellumo/translations)

# Reads every text marked for translation under src/ into the .ts files, keeping the
# translations made and dropping those of texts that are gone.
add_custom_target(update_translations
    COMMAND ${VELLUMO_LUPDATE} -silent -locations none -no-obsolete ${CMAKE_SOURCE_DIR}/src
        -ts ${VELLUMO_TS_FILES}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    VERBATIM)
