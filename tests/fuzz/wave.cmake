# The wave reader's fuzz target (included by tests/fuzz/CMakeLists.txt).
# Built with clang's libFuzzer. The reader and the stand-in's file I/O are
# compiled in directly (none of them holds a non-ASCII literal, so the CP932
# execution character set, which clang does not offer, is left out); the
# platform's memory blocks come from a small shim.
add_executable(wave_fuzzer
  ${CMAKE_CURRENT_LIST_DIR}/wave_fuzzer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wave_fuzz_memory.cpp
  ${PROJECT_SOURCE_DIR}/sound/wave.cpp
  ${PROJECT_SOURCE_DIR}/platform/audio/mmio.cpp
  ${PROJECT_SOURCE_DIR}/platform/regular_file.cpp
  ${PROJECT_SOURCE_DIR}/platform/text_encoding.cpp
  ${PROJECT_SOURCE_DIR}/platform/diagnostics.cpp
)
get_target_property(wave_fuzzer_options wave_fuzzer COMPILE_OPTIONS)
if(wave_fuzzer_options)
  list(FILTER wave_fuzzer_options EXCLUDE REGEX "exec-charset")
  set_target_properties(wave_fuzzer PROPERTIES COMPILE_OPTIONS "${wave_fuzzer_options}")
endif()
target_compile_options(wave_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(wave_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
target_include_directories(wave_fuzzer PRIVATE ${PROJECT_SOURCE_DIR})
