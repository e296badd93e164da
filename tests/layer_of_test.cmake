# Each source file's folder is read below the checkout's own src/, wherever
# the checkout lies: also below a folder named src, or one named like a layer.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/KgLayerOf.cmake)

function(expect root file layer ui)
    kg_layer_of("${root}" "${root}/${file}" got_layer got_ui)
    if(NOT got_layer STREQUAL "${layer}" OR NOT got_ui STREQUAL "${ui}")
        message(FATAL_ERROR "${root}/${file}: layer '${got_layer}' ui ${got_ui}, expected '${layer}' ui ${ui}")
    endif()
endfunction()

foreach(root /work/kinsgrove /home/anna/src/kinsgrove /src/files/ui/src/app /home/anna/src/model/src/mainwin)
    expect(${root} src/files/GedcomImport.cpp files FALSE)
    expect(${root} src/files/ui/GedcomFehlerForm.cpp files TRUE)
    expect(${root} src/platform/ui/QtPrinter.h platform TRUE)
    expect(${root} src/mainwin/MainCommands.cpp mainwin FALSE)
    expect(${root} tests/files/GedcomImport_test.cpp "" FALSE)
endforeach()
