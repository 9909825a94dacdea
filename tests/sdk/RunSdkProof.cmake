# Installs the built tree into a fresh prefix, then configures, builds and runs the project of
# this folder against that prefix. Run with cmake -P; see tests/app/CMakeLists.txt.
foreach(var TAVRO_BUILD_DIR SDK_SOURCE_DIR WORK_DIR GENERATOR)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "RunSdkProof.cmake needs -D${var}=...")
    endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/../support/SdkProject.cmake)
sdk_build_project(${SDK_SOURCE_DIR})

execute_process(COMMAND ${build}/sdk_host ${build}/plugins RESULT_VARIABLE rc
    OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the SDK host failed (${rc})")
endif()
