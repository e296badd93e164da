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

# Headless code: every .cpp under src/ except the ui/ subfolders.
file(GLOB_RECURSE KG_ALL_SOURCES CONFIGURE_DEPENDS ${KG_ROOT}/src/*.cpp)
set(KG_CORE_SOURCES)
set(KG_UI_SOURCES)
foreach(f IN LISTS KG_ALL_SOURCES)
    if(f MATCHES "/src/[a-z]+/ui/")
        list(APPEND KG_UI_SOURCES ${f})
    else()
        list(APPEND KG_CORE_SOURCES ${f})
    endif()
endforeach()
list(FILTER KG_UI_SOURCES EXCLUDE REGEX "/src/mainwin/ui/kinsgrove_main\\.cpp$")
file(GLOB_RECURSE KG_UI_HEADERS CONFIGURE_DEPENDS ${KG_ROOT}/src/*/ui/*.h)

# The folders under src/, lowest first (src/README.md, scripts/check_layers.py).
set(KG_LAYERS platform controls app model files reports charts editing tools mainwin)
foreach(layer IN LISTS KG_LAYERS)
    set(KG_SOURCES_${layer})
    set(KG_UI_SOURCES_${layer})
    set(KG_UI_HEADERS_${layer})
endforeach()
foreach(f IN LISTS KG_CORE_SOURCES)
    if(f MATCHES "/src/([a-z]+)/")
        list(APPEND KG_SOURCES_${CMAKE_MATCH_1} ${f})
    endif()
endforeach()
foreach(f IN LISTS KG_UI_SOURCES)
    if(f MATCHES "/src/([a-z]+)/ui/")
        list(APPEND KG_UI_SOURCES_${CMAKE_MATCH_1} ${f})
    endif()
endforeach()
foreach(f IN LISTS KG_UI_HEADERS)
    if(f MATCHES "/src/([a-z]+)/ui/")
        list(APPEND KG_UI_HEADERS_${CMAKE_MATCH_1} ${f})
    endif()
endforeach()
