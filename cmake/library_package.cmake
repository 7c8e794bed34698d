# The library as a package: Quillon::kt (the four layers with the platform),
# Quillon::sdl_host (the SDL entry, platform::RunOnSdlHost) and
# Quillon::headless_host (for a program's own tests), the same names inside
# this tree, through add_subdirectory or FetchContent, and after
# find_package(Quillon) on an installed prefix (headers under
# include/quillon/, static libraries, a CMake package, pkg-config files).
include(CMakePackageConfigHelpers)

set(QUILLON_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/quillon)
set(QUILLON_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Quillon)

# What user code needs to be right: C++20, and narrow string literals in
# CP932, the code page every A-style call of the platform reads (a Japanese
# text built as UTF-8 shows as garbage). Only g++ can do that; TRANSLIT lets
# the standard headers' few non-CP932 literals through.
add_library(quillon_kt INTERFACE)
target_link_libraries(quillon_kt INTERFACE quillon_app quillon_draw quillon_sound quillon_platform)
target_compile_features(quillon_kt INTERFACE cxx_std_20)
target_compile_options(quillon_kt INTERFACE
  $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-fexec-charset=CP932//TRANSLIT>)

set(quillon_exported quillon_host quillon_platform quillon_app quillon_draw quillon_sound quillon_kt
                     host_sdl host_headless)
set_target_properties(quillon_host PROPERTIES EXPORT_NAME host)
set_target_properties(quillon_platform PROPERTIES EXPORT_NAME platform)
set_target_properties(quillon_app PROPERTIES EXPORT_NAME app)
set_target_properties(quillon_draw PROPERTIES EXPORT_NAME draw)
set_target_properties(quillon_sound PROPERTIES EXPORT_NAME sound)
set_target_properties(quillon_kt PROPERTIES EXPORT_NAME kt)
set_target_properties(host_sdl PROPERTIES EXPORT_NAME sdl_host OUTPUT_NAME quillon_host_sdl)
set_target_properties(host_headless PROPERTIES EXPORT_NAME headless_host OUTPUT_NAME quillon_host_headless)
foreach(target IN LISTS quillon_exported)
  get_target_property(name ${target} EXPORT_NAME)
  add_library(Quillon::${name} ALIAS ${target})
endforeach()

install(TARGETS ${quillon_exported} EXPORT QuillonTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
        INCLUDES DESTINATION ${QUILLON_INSTALL_INCLUDEDIR})
# Every header of the layers and the platform, at the paths user code writes
# ("app/shell.h", "platform/entry.h").
foreach(folder app draw sound platform)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder} DESTINATION ${QUILLON_INSTALL_INCLUDEDIR} COMPONENT dev
          FILES_MATCHING PATTERN "*.h")
endforeach()

install(EXPORT QuillonTargets NAMESPACE Quillon:: DESTINATION ${QUILLON_INSTALL_CMAKEDIR} COMPONENT dev)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/QuillonConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/QuillonConfig.cmake INSTALL_DESTINATION ${QUILLON_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/QuillonConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/QuillonConfig.cmake
              ${PROJECT_BINARY_DIR}/package/QuillonConfigVersion.cmake
              ${CMAKE_CURRENT_LIST_DIR}/QuillonResources.cmake
              ${CMAKE_CURRENT_LIST_DIR}/embed_resources.cmake
        DESTINATION ${QUILLON_INSTALL_CMAKEDIR} COMPONENT dev)

# pkg-config: quillon (the layers and the platform) and quillon-sdl (the SDL
# entry on top of it).
# Relocatable: the prefix is found from the file's own place.
file(RELATIVE_PATH QUILLON_PC_PREFIX_FROM_PC /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
foreach(pc quillon quillon-sdl)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${pc}.pc.in ${PROJECT_BINARY_DIR}/package/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/package/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
endforeach()
