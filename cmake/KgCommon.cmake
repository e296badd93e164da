# What every build of the sources shares (the main build and the fuzz build in
# tests/fuzz): C++20, the default build type, ccache, the layer order and the
# sources under src/ split into headless code (KG_CORE_SOURCES, per folder
# KG_SOURCES_<folder>) and forms (KG_UI_SOURCES without the program's main,
# KG_UI_HEADERS for moc; per folder KG_UI_SOURCES_<folder>, KG_UI_HEADERS_<folder>).
# Include it right after project(); it finds no package itself, so a build
# of the headless library alone needs no Qt Widgets.
get_filename_component(KG_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# Headless code: every .cpp under src/ except the ui/ subfolders. A file's
# folder is read below the checkout's own src/, so a checkout that lies
# below another folder named src (~/src/kinsgrove) builds alike.
include(${CMAKE_CURRENT_LIST_DIR}/KgLayerOf.cmake)
file(GLOB_RECURSE KG_ALL_SOURCES CONFIGURE_DEPENDS ${KG_ROOT}/src/*.cpp)
file(GLOB_RECURSE KG_UI_HEADERS CONFIGURE_DEPENDS ${KG_ROOT}/src/*/ui/*.h)

# The folders under src/, lowest first (src/README.md, scripts/check_layers.py).
set(KG_LAYERS platform controls app model files reports charts editing tools mainwin)
foreach(layer IN LISTS KG_LAYERS)
    set(KG_SOURCES_${layer})
    set(KG_UI_SOURCES_${layer})
    set(KG_UI_HEADERS_${layer})
endforeach()
set(KG_CORE_SOURCES)
set(KG_UI_SOURCES)
foreach(f IN LISTS KG_ALL_SOURCES)
    kg_layer_of("${KG_ROOT}" "${f}" layer is_ui)
    if(is_ui)
        if(NOT f STREQUAL "${KG_ROOT}/src/mainwin/ui/kinsgrove_main.cpp")
            list(APPEND KG_UI_SOURCES ${f})
            list(APPEND KG_UI_SOURCES_${layer} ${f})
        endif()
    elseif(layer)
        list(APPEND KG_CORE_SOURCES ${f})
        list(APPEND KG_SOURCES_${layer} ${f})
    endif()
endforeach()
foreach(f IN LISTS KG_UI_HEADERS)
    kg_layer_of("${KG_ROOT}" "${f}" layer is_ui)
    if(is_ui)
        list(APPEND KG_UI_HEADERS_${layer} ${f})
    endif()
endforeach()

# Eight sources of a folder are compiled as one unit, which parses the shared
# headers once. These sources keep file-local helpers whose names another
# source of their folder uses too, so they are compiled on their own.
set(KG_UNITY_ALONE
    ${KG_ROOT}/src/platform/IniText.cpp
    ${KG_ROOT}/src/platform/MetafileWriters.cpp
    ${KG_ROOT}/src/platform/PictureWriters.cpp
    ${KG_ROOT}/src/controls/PagePrint.cpp
    ${KG_ROOT}/src/controls/PagePrinter.cpp
    ${KG_ROOT}/src/model/GedcomDate.cpp
    ${KG_ROOT}/src/files/GedcomLexer.cpp
    ${KG_ROOT}/src/reports/FormatHtml.cpp
    ${KG_ROOT}/src/reports/FormatLatex.cpp
    ${KG_ROOT}/src/reports/FormatRtf.cpp
    ${KG_ROOT}/src/reports/FormatText.cpp
    ${KG_ROOT}/src/reports/PersonalSheets.cpp
    ${KG_ROOT}/src/charts/FrameGrid.cpp
    ${KG_ROOT}/src/editing/EnterPartner.cpp
    ${KG_ROOT}/src/editing/SheetTagTrees.cpp
    ${KG_ROOT}/src/platform/Locale.cpp
    ${KG_ROOT}/src/controls/ui/QProgBar.cpp
    ${KG_ROOT}/src/controls/ui/Win95pie.cpp
    ${KG_ROOT}/src/app/ui/AppStart.cpp
    ${KG_ROOT}/src/platform/ProfileIni.cpp
    ${KG_ROOT}/src/charts/ui/PrintDialogForm.cpp
)
function(kg_unity_build target)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    set_source_files_properties(${KG_UNITY_ALONE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
