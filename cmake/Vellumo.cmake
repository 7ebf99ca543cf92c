# Build helpers that keep each target a few lines long and hold the layering rules:
#   engine  plain C++ with no Qt at all
#   core    Qt6::Core only; the build fails if a source reaches for widgets, GUI or the editor
#   ui      widgets, printing and the editing control

set(VELLUMO_SOURCE_ROOT ${CMAKE_SOURCE_DIR}/src)

# QScintilla for Qt 6 ships no CMake package: find its header and library by hand.
find_path(QSCINTILLA_INCLUDE_DIR Qsci/qsciscintilla.h
    HINTS ${Qt6_DIR}/../../../../include/x86_64-linux-gnu/qt6 /usr/include/x86_64-linux-gnu/qt6
          /usr/include/qt6)
find_library(QSCINTILLA_LIBRARY NAMES qscintilla2_qt6)
if(NOT QSCINTILLA_INCLUDE_DIR OR NOT QSCINTILLA_LIBRARY)
    message(FATAL_ERROR "QScintilla for Qt 6 not found (Debian: libqscintilla2-qt6-dev)")
endif()
add_library(QScintilla::QScintilla UNKNOWN IMPORTED)
set_target_properties(QScintilla::QScintilla PROPERTIES
    IMPORTED_LOCATION ${QSCINTILLA_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${QSCINTILLA_INCLUDE_DIR}
    INTERFACE_COMPILE_DEFINITIONS QSCINTILLA_DLL
    INTERFACE_LINK_LIBRARIES "Qt6::Widgets;Qt6::PrintSupport")

# A core source may not include anything of QtGui, QtWidgets, QtPrintSupport or QScintilla.
# The plain forms (<QWidget>) already fail, as core targets do not see those include folders;
# this check catches the module-prefixed forms (<QtWidgets/QWidget>) that would slip through.
function(_vellumo_check_layer target layer)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.layer-ok)
    get_target_property(srcs ${target} SOURCES)
    set(abs)
    foreach(s IN LISTS srcs)
        get_filename_component(a ${s} ABSOLUTE)
        list(APPEND abs ${a})
    endforeach()
    string(REPLACE ";" "|" joined "${abs}")
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DLAYER=${layer} -DSTAMP=${stamp} "-DFILES=${joined}"
                -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayer.cmake
        DEPENDS ${abs} ${CMAKE_SOURCE_DIR}/cmake/CheckLayer.cmake
        COMMENT "Checking includes of ${target}" VERBATIM)
    add_custom_target(${target}_layer DEPENDS ${stamp})
    add_dependencies(${target} ${target}_layer)
endfunction()

# vellumo_engine(name SOURCES ...)  plain C++, no Qt
function(vellumo_engine name)
    cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
    add_library(${name} STATIC ${A_SOURCES})
    target_include_directories(${name} PUBLIC ${VELLUMO_SOURCE_ROOT})
    target_link_libraries(${name} PUBLIC ${A_DEPENDS})
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    _vellumo_check_layer(${name} engine)
endfunction()

# vellumo_core(name SOURCES ... [DEPENDS ...])  Qt6::Core only
function(vellumo_core name)
    cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
    add_library(${name} STATIC ${A_SOURCES})
    target_include_directories(${name} PUBLIC ${VELLUMO_SOURCE_ROOT})
    target_link_libraries(${name} PUBLIC Qt6::Core ${A_DEPENDS})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    _vellumo_check_layer(${name} core)
endfunction()

# vellumo_ui(name SOURCES ... [DEPENDS ...])  widgets and the editing control
function(vellumo_ui name)
    cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
    add_library(${name} STATIC ${A_SOURCES})
    target_include_directories(${name} PUBLIC ${VELLUMO_SOURCE_ROOT})
    target_link_libraries(${name} PUBLIC Qt6::Widgets Qt6::PrintSupport Qt6::Network
        QScintilla::QScintilla ${A_DEPENDS})
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
    if(NOT name STREQUAL "vellumo_app_ui")
        _vellumo_check_layer(${name} subsystem)
    endif()
endfunction()

# vellumo_test(name SOURCES ... DEPENDS ... [GUI])
# One QtTest executable run by CTest. The test main (tests/support) gives every run fresh
# XDG folders and HOME, so no test touches the user's own settings, trash or runtime folder;
# the build refuses QtTest's own mains.
function(vellumo_test name)
    cmake_parse_arguments(A "GUI" "" "SOURCES;DEPENDS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${A_DEPENDS})
    if(A_GUI)
        target_link_libraries(${name} PRIVATE vellumo_testsupport_gui)
    else()
        target_link_libraries(${name} PRIVATE vellumo_testsupport)
    endif()
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_compile_definitions(${name} PRIVATE
        VELLUMO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VELLUMO_RUNTIME_DIR="${VELLUMO_RUNTIME_DIR}")
    _vellumo_check_layer(${name} test)
    add_test(NAME ${name} COMMAND ${name})
    # One property per variable: a ;-joined list would be split apart by CMake.
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT QT_QPA_PLATFORM=offscreen)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT VELLUMO_TEST=1)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT VELLUMO_DATA_DIR=${VELLUMO_RUNTIME_DIR})
    set_property(TEST ${name} PROPERTY TIMEOUT 300)
endfunction()
