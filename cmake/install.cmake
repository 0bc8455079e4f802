# Install rules, the CMake package, hanscribe.pc, and the Debian package (cpack -G DEB).
option(HANSCRIBE_INSTALL "Generate the install and package rules" ${PROJECT_IS_TOP_LEVEL})
if(NOT HANSCRIBE_INSTALL)
  return()
endif()

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# While the major version is 0 a minor release may change the interface, so the minor number is part
# of the soname and of the versions a find_package call accepts.
set_target_properties(hanscribe PROPERTIES
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
if(BUILD_SHARED_LIBS)
  # So that the tool finds the library wherever the tree is installed.
  set_target_properties(hanscribe_cli hanscribe_text PROPERTIES
    INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
endif()

install(TARGETS hanscribe EXPORT hanscribeTargets
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS hanscribe_cli hanscribe_text)
install(FILES ${HANSCRIBE_PUBLIC_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/hanscribe)
# The licence of the code and the notice of the data, also as one file under Debian's name for it.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE hanscribe_license)
file(READ ${PROJECT_SOURCE_DIR}/NOTICE hanscribe_notice)
file(WRITE ${PROJECT_BINARY_DIR}/copyright "${hanscribe_license}\n${hanscribe_notice}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/NOTICE)
install(FILES LICENSE NOTICE ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES doc/hanscribe.1 doc/hanscribe-text.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES completions/hanscribe.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME hanscribe)
install(FILES completions/hanscribe-text.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME hanscribe-text)

set(hanscribe_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/hanscribe)
install(EXPORT hanscribeTargets
  NAMESPACE hanscribe::
  DESTINATION ${hanscribe_cmake_dir})
configure_package_config_file(cmake/hanscribeConfig.cmake.in
  ${PROJECT_BINARY_DIR}/hanscribeConfig.cmake
  INSTALL_DESTINATION ${hanscribe_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/hanscribeConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/hanscribeConfig.cmake
  ${PROJECT_BINARY_DIR}/hanscribeConfigVersion.cmake
  DESTINATION ${hanscribe_cmake_dir})

# The prefix is only known at install time (cmake --install --prefix, or the package's /usr), so
# hanscribe.pc is written then.
install(CODE "
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  set(CMAKE_INSTALL_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
  set(CMAKE_INSTALL_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/cmake/hanscribe.pc.in\"
    \"${PROJECT_BINARY_DIR}/install-pc/hanscribe.pc\" @ONLY)
")
install(FILES ${PROJECT_BINARY_DIR}/install-pc/hanscribe.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

if(PROJECT_IS_TOP_LEVEL)
  set(CPACK_PACKAGE_NAME hanscribe)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Chinese text to Hanyu Pinyin")
  set(CPACK_PACKAGE_DESCRIPTION [[
hanscribe prints the Hanyu Pinyin readings of Chinese text in one of ten
styles: with tone marks or tone digits, without tones, initials, first
letters or finals. hanscribe-text converts text line by line, in context:
readings, the pinyin orthography, ruby annotation and words, on all cores.
The package also holds the C++ library the tool is built on, with its
headers, CMake package and pkg-config file.]])
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "hanscribe developers <maintainers@hanscribe.dev>")
  set(CPACK_DEBIAN_PACKAGE_SECTION text)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  include(CPack)
endif()
