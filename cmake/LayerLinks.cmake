# Each layer of libtavro_appsys.so links alone: a shared library of the layer's objects and of the
# object libraries under it, linked with --no-undefined, so that the build fails when a layer
# needs a symbol that only a layer above it (the manager's app/ above all) defines.
# tavro_layer_links_alone(<layer> [<object library under it>...])
function(tavro_layer_links_alone layer)
    add_library(${layer}_alone SHARED)
    target_link_libraries(${layer}_alone PRIVATE ${layer} ${ARGN})
    target_link_options(${layer}_alone PRIVATE "LINKER:--no-undefined")
    set_target_properties(${layer}_alone PROPERTIES LIBRARY_OUTPUT_DIRECTORY
        ${CMAKE_BINARY_DIR}/layers)
endfunction()

tavro_layer_links_alone(tavro_services)
tavro_layer_links_alone(tavro_message tavro_services)
tavro_layer_links_alone(tavro_project tavro_services)
tavro_layer_links_alone(tavro_story tavro_services)
tavro_layer_links_alone(tavro_tools_service tavro_services)
tavro_layer_links_alone(tavro_draw tavro_services)
