# Installation and the Debian package. An installed tree holds ovhost in bin/; the host's two
# libraries in a folder of their own, with the modules folder inside it (the module, its
# resource file and its help file), which ovhost searches after PATH; the host's interface
# headers and a CMake package config, so that others can build modules against it; the
# documentation and the man page.
file(RELATIVE_PATH OV_LIBS_FROM_BIN ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${OV_PRIVATE_LIBDIR})
set_target_properties(ovhost PROPERTIES INSTALL_RPATH "$ORIGIN/${OV_LIBS_FROM_BIN}")
set_target_properties(vextutil PROPERTIES INSTALL_RPATH "$ORIGIN/..")

install(TARGETS ovhost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ovwin ovhostcore LIBRARY DESTINATION ${OV_PRIVATE_LIBDIR})
install(TARGETS vextutil LIBRARY DESTINATION ${OV_MODULES_DIR})
install(FILES ${OV_BIN_DIR}/OvSolvoRes.dll ${OV_BIN_DIR}/vextutil.ovhelp
        DESTINATION ${OV_MODULES_DIR})

# The interface's headers name the platform layer's public headers ("ovwin/types.h"), so both
# go into one folder of their own.
set(OV_SDK_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/ovhost)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/sdk/include/ov ${PROJECT_SOURCE_DIR}/platform/include/ovwin
        DESTINATION ${OV_SDK_INCLUDEDIR})

include(CMakePackageConfigHelpers)
set(OV_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ovhost)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ovhostConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/ovhostConfig.cmake
                              INSTALL_DESTINATION ${OV_CMAKE_DIR}
                              PATH_VARS OV_SDK_INCLUDEDIR OV_PRIVATE_LIBDIR OV_MODULES_DIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ovhostConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ovhostConfig.cmake
              ${PROJECT_BINARY_DIR}/ovhostConfigVersion.cmake DESTINATION ${OV_CMAKE_DIR})

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}
        PATTERN "ovhost.1" EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The man page, compressed as Debian keeps them (no name or time stamp in the gzip header, so
# that two builds give the same package).
find_program(OV_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/ovhost.1.gz
                   COMMAND ${OV_GZIP} -9nc ${PROJECT_SOURCE_DIR}/docs/ovhost.1 >
                           ${PROJECT_BINARY_DIR}/ovhost.1.gz
                   DEPENDS ${PROJECT_SOURCE_DIR}/docs/ovhost.1)
add_custom_target(ovhost_man ALL DEPENDS ${PROJECT_BINARY_DIR}/ovhost.1.gz)
install(FILES ${PROJECT_BINARY_DIR}/ovhost.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vextutil)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The vextutil team <vextutil@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "LISP scripting host with the vextutil module and its SDK")
set(CPACK_PACKAGE_DESCRIPTION
    "ovhost runs LISP scripts headless, at a prompt or as tests, with the vextutil module\n\
loaded: fifty functions for text, files, the registry and INI files, processes, dialogs and\n\
stored settings. The package also holds the host's interface headers and a CMake package\n\
config for building modules of one's own.")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The host's own libraries come with the package: dpkg-shlibdeps finds them there.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/bin)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cmake, g++")
set(CPACK_STRIP_FILES ON)
include(CPack)
