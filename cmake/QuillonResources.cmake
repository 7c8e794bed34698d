# quillon_read_resource_list(<resources.list> <types> <names> <files>)
#
# Reads the lines "TYPE NAME FILE" of a resource list (blank lines and lines
# starting with # skipped) into three lists of equal length, FILE made
# absolute against the list's folder, and makes CMake configure again when
# the list changes. A line that is not "TYPE NAME FILE" is an error.
function(quillon_read_resource_list list types_var names_var files_var)
  get_filename_component(list_file ${list} ABSOLUTE)
  get_filename_component(base ${list_file} DIRECTORY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  file(STRINGS ${list_file} lines)
  set(types "")
  set(names "")
  set(files "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    if(NOT line MATCHES "^([^ \t]+)[ \t]+([^ \t]+)[ \t]+(.+)$")
      message(FATAL_ERROR "${list_file}: cannot read the line '${line}'")
    endif()
    get_filename_component(file "${CMAKE_MATCH_3}" ABSOLUTE BASE_DIR ${base})
    list(APPEND types "${CMAKE_MATCH_1}")
    list(APPEND names "${CMAKE_MATCH_2}")
    list(APPEND files "${file}")
  endforeach()
  set(${types_var} "${types}" PARENT_SCOPE)
  set(${names_var} "${names}" PARENT_SCOPE)
  set(${files_var} "${files}" PARENT_SCOPE)
endfunction()

# quillon_add_resources(<executable>
#     [LIST <resources.list>]   lines "TYPE NAME FILE", FILE relative to the list
#     [BITMAPS <file.bmp>...]   bitmap resources named by the file name without .bmp
#     [DIALOGS <file.dlg>...]   dialog templates named by the file name without .dlg
#     [WAVES <file.wav>...]     WAVE resources named by the file name (0.wav)
#     [FILES <file>...]         loose files (waves, MIDI) put beside the program
#     [DESTINATION <dir>])      where `install` puts the loose files
#
# Embeds the resources into the executable, which registers them at start-up
# (the platform's FindResourceA, LoadImageA, ktDraw::LoadObject,
# ktSound::LoadObject and the dialogs find them), and copies the loose files
# into the folder of the built program, where ktSystem::ModuleDirectory
# points. Relative paths are taken from the calling CMakeLists.txt's folder.
function(quillon_add_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "LIST;DESTINATION" "BITMAPS;DIALOGS;WAVES;FILES")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quillon_add_resources: unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/embed_resources.cmake)
  set(entries "")
  set(inputs "")

  if(ARG_LIST)
    quillon_read_resource_list(${ARG_LIST} types names files)
    foreach(type name file IN ZIP_LISTS types names files)
      string(APPEND entries "${type} ${name} ${file}\n")
    endforeach()
    list(APPEND inputs ${files})
  endif()
  foreach(kind BITMAPS:2:NAME_WLE DIALOGS:5:NAME_WLE WAVES:WAVE:NAME)
    string(REPLACE ":" ";" kind "${kind}")
    list(GET kind 0 argument)
    list(GET kind 1 type)
    list(GET kind 2 part)
    foreach(file IN LISTS ARG_${argument})
      get_filename_component(file ${file} ABSOLUTE)
      get_filename_component(name ${file} ${part})
      string(APPEND entries "${type} ${name} ${file}\n")
      list(APPEND inputs ${file})
    endforeach()
  endforeach()
  foreach(file IN LISTS inputs)
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "quillon_add_resources(${target}): ${file} does not exist")
    endif()
  endforeach()

  if(entries)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
    file(CONFIGURE OUTPUT ${dir}/resources.list CONTENT "${entries}")
    add_custom_command(
      OUTPUT ${dir}/embedded_resources.cpp
      COMMAND ${CMAKE_COMMAND} -DMODE=table -DLIST=${dir}/resources.list -DBASE=${dir}
              -DOUTPUT=${dir}/embedded_resources.cpp -P ${script}
      DEPENDS ${dir}/resources.list ${inputs} ${script}
      COMMENT "Embedding the resources of ${target}"
      VERBATIM)
    target_sources(${target} PRIVATE ${dir}/embedded_resources.cpp)
  endif()

  if(ARG_FILES)
    set(files "")
    foreach(file IN LISTS ARG_FILES)
      get_filename_component(file ${file} ABSOLUTE)
      list(APPEND files ${file})
    endforeach()
    add_custom_target(${target}_files
      COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${target}>
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${files} $<TARGET_FILE_DIR:${target}>
      COMMENT "Putting the files of ${target} beside it"
      VERBATIM)
    add_dependencies(${target} ${target}_files)
    if(ARG_DESTINATION)
      install(FILES ${files} DESTINATION ${ARG_DESTINATION})
    endif()
  endif()
endfunction()
