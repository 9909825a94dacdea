# Shared steps of the scripts that try the SDK from outside the source tree (run with cmake -P):
# run_step(), and sdk_build_project(<source dir>) which installs the built tree into
# ${WORK_DIR}/prefix and configures and builds <source dir> against that prefix alone in
# ${WORK_DIR}/build (the variable `build` names it afterwards).

# Runs one command; fails the script with its output when it fails. The output is left in
# step_output.
function(run_step what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${what} failed (${rc}):\n${out}")
    endif()
    message(STATUS "${what}: ok")
    set(step_output "${out}" PARENT_SCOPE)
endfunction()

macro(sdk_build_project source_dir)
    file(REMOVE_RECURSE ${WORK_DIR})
    set(prefix ${WORK_DIR}/prefix)
    set(build ${WORK_DIR}/build)
    run_step("install" ${CMAKE_COMMAND} --install ${TAVRO_BUILD_DIR} --prefix ${prefix})
    set(flags "")
    if(SANITIZE)
        set(flags "-fsanitize=address,undefined")
    endif()
    run_step("configure" ${CMAKE_COMMAND} -S ${source_dir} -B ${build} -G ${GENERATOR}
        -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
        "-DCMAKE_CXX_FLAGS=${flags}" "-DCMAKE_EXE_LINKER_FLAGS=${flags}"
        "-DCMAKE_MODULE_LINKER_FLAGS=${flags}")
    run_step("build" ${CMAKE_COMMAND} --build ${build} -j 2)
endmacro()
