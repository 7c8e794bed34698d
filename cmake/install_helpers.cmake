# Install helpers for the programs' files.

set(QUILLON_GAMES_BINDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING
    "Where the launchers quillon and quillon-gallery go, relative to the prefix (games for a Debian package)")

# quillon_install_link(NAME POINTS_TO DESTINATION COMPONENT): installs the
# symbolic link DESTINATION/NAME -> POINTS_TO. The link is made in the build
# tree and installed as a file, so install_manifest.txt lists it and
# `uninstall` removes it.
function(quillon_install_link name points_to destination component)
  set(link ${PROJECT_BINARY_DIR}/links/${destination}/${name})
  get_filename_component(dir ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(CREATE_LINK ${points_to} ${link} SYMBOLIC)
  install(FILES ${link} DESTINATION ${destination} COMPONENT ${component})
endfunction()

# quillon_install_gzipped(FILE NAME DESTINATION COMPONENT): installs FILE
# compressed as Debian wants it (gzip -9n: no name, no time stamp) as
# DESTINATION/NAME.gz.
function(quillon_install_gzipped file name destination component)
  string(MAKE_C_IDENTIFIER "${destination}/${name}" id)
  set(compressed ${PROJECT_BINARY_DIR}/gzipped/${id}/${name}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/gzipped/${id}
    COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" sh ${file} ${compressed}
    DEPENDS ${file}
    VERBATIM)
  add_custom_target(gzip_${id} ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${destination} COMPONENT ${component})
endfunction()

# quillon_install_man(PAGE COMPONENT): the manual page PAGE (NAME.SECTION),
# compressed, in share/man/manSECTION.
function(quillon_install_man page component)
  get_filename_component(name ${page} NAME)
  string(REGEX MATCH "[0-9]$" section ${name})
  quillon_install_gzipped(${page} ${name} ${CMAKE_INSTALL_MANDIR}/man${section} ${component})
endfunction()
