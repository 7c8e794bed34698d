# Warnings for the project's own code.
add_compile_options(-Wall -Wextra -Wshadow=local -Wno-unused-parameter)
if(QUILLON_WERROR)
  add_compile_options(-Werror)
endif()
