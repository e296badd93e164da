# kg_layer_of(ROOT FILE LAYER_VAR UI_VAR): the folder under ROOT/src/ that FILE
# lies in (empty outside src/'s folders) and whether it lies in that folder's
# ui/. Only the path below ROOT/src/ counts, never the folders above the checkout.
function(kg_layer_of root file layer_var ui_var)
    file(RELATIVE_PATH rel "${root}/src" "${file}")
    set(layer "")
    set(ui FALSE)
    if(rel MATCHES "^([a-z]+)/ui/[^/]+$")
        set(layer ${CMAKE_MATCH_1})
        set(ui TRUE)
    elseif(rel MATCHES "^([a-z]+)/")
        set(layer ${CMAKE_MATCH_1})
    endif()
    set(${layer_var} "${layer}" PARENT_SCOPE)
    set(${ui_var} ${ui} PARENT_SCOPE)
endfunction()
