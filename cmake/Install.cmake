# Install rules and the CMake package "TavroAppSys" (find_package(TavroAppSys) in a plug-in or
# host project gives the imported targets TavroAppSys::appsys, ::tools, ::platform, ::headers).
include(CMakePackageConfigHelpers)

set_target_properties(tavro_headers PROPERTIES EXPORT_NAME headers)
install(TARGETS tavro_headers tavro_platform tavro_tools tavro_appsys
    EXPORT TavroAppSysTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/include/TAVRO DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/TavroAppSys)
install(EXPORT TavroAppSysTargets NAMESPACE TavroAppSys:: DESTINATION ${config_dir})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/TavroAppSysConfig.cmake.in
    ${CMAKE_BINARY_DIR}/TavroAppSysConfig.cmake INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/TavroAppSysConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/TavroAppSysConfig.cmake
    ${CMAKE_BINARY_DIR}/TavroAppSysConfigVersion.cmake DESTINATION ${config_dir})

# What a plug-in author starts from: the README and the docs, and the plug-in template (copy the
# folder and build it against this prefix).
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/plugins/template/
    DESTINATION ${CMAKE_INSTALL_DATADIR}/${PROJECT_NAME}/template)
