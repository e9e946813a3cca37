# One place for the project's warning flags.
function(ddz_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wold-style-cast
                                           -Woverloaded-virtual -Wpedantic)
  if(DDZ_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A game library: warnings on; its headers reach only the targets that link it (DdzLayers).
function(ddz_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;HEADERS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  ddz_warnings(${name})
  # The libraries keep implicit narrowing conversions out (signedness aside).
  target_compile_options(${name} PRIVATE -Wconversion)
  ddz_layer_register(${name} HEADERS ${ARG_HEADERS})
endfunction()
