# Warnings for the project's own code.
add_compile_options(-Wall -Wextra -Wshadow=local -Wno-unused-parameter)
# g++ 12 reports false overlaps in inlined std::string appends at -O2
# (GCC bug 105651).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-restrict>)
endif()
if(QUILLON_WERROR)
  add_compile_options(-Werror)
endif()
