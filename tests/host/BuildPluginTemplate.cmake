# Installs the built tree into a fresh prefix, builds the plug-in template that the prefix carries
# against that prefix alone, lists the built module in a TAVRO.APP and lets appsys-host load it.
# The prefix carries the README and the docs too, and its template is the source tree's
# (TEMPLATE_DIR). Run with cmake -P.
foreach(var TAVRO_BUILD_DIR TEMPLATE_DIR WORK_DIR GENERATOR HOST)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "BuildPluginTemplate.cmake needs -D${var}=...")
    endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/../support/SdkProject.cmake)
sdk_build_project(${WORK_DIR}/prefix/share/TavroAppSys/template)
foreach(file CMakeLists.txt MyPlugin.cpp)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${TEMPLATE_DIR}/${file}
        ${prefix}/share/TavroAppSys/template/${file} RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
        message(FATAL_ERROR "the installed template's ${file} is not the source tree's")
    endif()
endforeach()
foreach(file README.md docs/demo-site.png)
    if(NOT EXISTS ${prefix}/share/doc/TavroAppSys/${file})
        message(FATAL_ERROR "the SDK carries no share/doc/TavroAppSys/${file}")
    endif()
endforeach()
if(NOT EXISTS ${build}/my_plugin.so)
    message(FATAL_ERROR "the template built no my_plugin.so")
endif()

set(plugins ${WORK_DIR}/plugins)
file(MAKE_DIRECTORY ${plugins})
file(COPY ${build}/my_plugin.so DESTINATION ${plugins})
file(WRITE ${plugins}/TAVRO.APP "my_plugin.so\n")
run_step("load in appsys-host" ${HOST} run --plugins ${plugins} --save ${WORK_DIR}/saved.tvxp)
if(NOT step_output MATCHES "my_plugin: the view is [0-9]+ x [0-9]+ pixels" OR
   NOT step_output MATCHES "my_plugin: the project is about to be saved")
    message(FATAL_ERROR "the template plug-in did not run in the host:\n${step_output}")
endif()
message("${step_output}")
