# Installs the built tree into a fresh prefix, builds plugins/template against that prefix alone,
# lists the built module in a TAVRO.APP and lets appsys-host load it. Run with cmake -P.
foreach(var TAVRO_BUILD_DIR TEMPLATE_DIR WORK_DIR GENERATOR HOST)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "BuildPluginTemplate.cmake needs -D${var}=...")
    endif()
endforeach()

function(run_step what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${what} failed (${rc}):\n${out}")
    endif()
    message(STATUS "${what}: ok")
    set(step_output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
set(build ${WORK_DIR}/build)

run_step("install" ${CMAKE_COMMAND} --install ${TAVRO_BUILD_DIR} --prefix ${prefix})
set(flags "")
if(SANITIZE)
    set(flags "-fsanitize=address,undefined")
endif()
run_step("configure" ${CMAKE_COMMAND} -S ${TEMPLATE_DIR} -B ${build} -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
    "-DCMAKE_CXX_FLAGS=${flags}" "-DCMAKE_MODULE_LINKER_FLAGS=${flags}")
run_step("build" ${CMAKE_COMMAND} --build ${build} -j 2)
if(NOT EXISTS ${build}/my_plugin.so)
    message(FATAL_ERROR "the template built no my_plugin.so")
endif()

set(plugins ${WORK_DIR}/plugins)
file(MAKE_DIRECTORY ${plugins})
file(COPY ${build}/my_plugin.so DESTINATION ${plugins})
file(WRITE ${plugins}/TAVRO.APP "my_plugin.so\n")
run_step("load in appsys-host" ${HOST} run --plugins ${plugins})
if(NOT step_output MATCHES "my_plugin: the view is [0-9]+ x [0-9]+ pixels")
    message(FATAL_ERROR "the template plug-in did not run in the host:\n${step_output}")
endif()
message("${step_output}")
