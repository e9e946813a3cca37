# Headers are reachable only through the targets that own them.
#
# Every game library (ddz_library) is registered here. Once all targets are defined,
# ddz_layers_finish() works out which target owns each header of the tree:
#   - a header beside a source of the target with the same name (Store.h beside Store.cpp);
#   - a header named by ddz_library(... HEADERS ...);
#   - any other header to the target with the most sources in the header's folder (the first
#     such target on a tie).
# It then links each target's headers into <build>/include/<target>/, under their paths in the
# source tree, and makes that folder a PUBLIC include directory of the target. A target sees its
# own headers and those of the targets it links, and nothing else: a header of a layer it does
# not link fails to compile. Tests, benchmarks, fuzz targets and tools add the source root as
# well, since they may use anything.
#
# The same ownership is written to <build>/layers.txt for the source check of the layer table
# (tests/unit/layers): one line per target ("target NAME DIRECT-DEPS...") and one per owned
# file ("file TARGET PATH", sources and headers, paths relative to the source root).

# A build may share another build's folder (the instrumented build of cmake/DdzPgo.cmake uses the
# one of the build it trains, so that both compile every header under the same path).
if(NOT DDZ_LAYER_INCLUDE_ROOT)
  set(DDZ_LAYER_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)
endif()

function(ddz_layer_register name)
  cmake_parse_arguments(ARG "" "" "HEADERS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY DDZ_LAYER_TARGETS ${name})
  set(headers)
  foreach(h ${ARG_HEADERS})
    if(NOT IS_ABSOLUTE ${h})
      set(h ${CMAKE_CURRENT_SOURCE_DIR}/${h})
    endif()
    list(APPEND headers ${h})
  endforeach()
  set_target_properties(${name} PROPERTIES DDZ_SOURCE_BASE ${CMAKE_CURRENT_SOURCE_DIR}
                                           DDZ_EXTRA_HEADERS "${headers}")
  target_include_directories(${name} PUBLIC ${DDZ_LAYER_INCLUDE_ROOT}/${name})
endfunction()

# The absolute paths of the sources of `target` (C and C++ files only).
function(ddz_layer_sources target out)
  get_target_property(base ${target} DDZ_SOURCE_BASE)
  get_target_property(srcs ${target} SOURCES)
  set(result)
  foreach(s ${srcs})
    if(NOT s MATCHES "\\.(c|cc|cpp)$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${s})
      set(s ${base}/${s})
    endif()
    cmake_path(NORMAL_PATH s)
    list(APPEND result ${s})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(ddz_layers_finish)
  get_property(targets GLOBAL PROPERTY DDZ_LAYER_TARGETS)
  set(root ${CMAKE_SOURCE_DIR})
  file(REMOVE_RECURSE ${DDZ_LAYER_INCLUDE_ROOT})

  # Pass 1: headers beside a source of the same name, and headers named explicitly.
  set(claimed)
  set(manifest)
  foreach(t ${targets})
    ddz_layer_sources(${t} srcs)
    set(owned_${t})
    foreach(s ${srcs})
      cmake_path(REMOVE_EXTENSION s LAST_ONLY OUTPUT_VARIABLE stem)
      if(EXISTS ${stem}.h)
        list(APPEND owned_${t} ${stem}.h)
      endif()
      cmake_path(GET s PARENT_PATH dir)
      list(APPEND dirs_${t} ${dir})
    endforeach()
    get_target_property(extra ${t} DDZ_EXTRA_HEADERS)
    if(extra)
      list(APPEND owned_${t} ${extra})
    endif()
    list(APPEND claimed ${owned_${t}})
    set(srcs_${t} ${srcs})
  endforeach()

  # Pass 2: every other header of the game's folders goes to the target with the most sources
  # in its folder.
  file(GLOB_RECURSE all_headers ${root}/*.h)
  foreach(h ${all_headers})
    file(RELATIVE_PATH rel ${root} ${h})
    if(rel MATCHES "^(build|tests|bench|testkit|tools|\\.)" OR h IN_LIST claimed)
      continue()
    endif()
    cmake_path(GET h PARENT_PATH hdir)
    set(best "")
    set(best_count 0)
    foreach(t ${targets})
      set(count 0)
      foreach(d ${dirs_${t}})
        if(d STREQUAL hdir)
          math(EXPR count "${count} + 1")
        endif()
      endforeach()
      if(count GREATER best_count)
        set(best ${t})
        set(best_count ${count})
      endif()
    endforeach()
    if(best)
      list(APPEND owned_${best} ${h})
    endif()
  endforeach()

  # The include farm and the manifest.
  foreach(t ${targets})
    get_target_property(deps ${t} LINK_LIBRARIES)
    set(dep_names)
    foreach(d ${deps})
      if(TARGET ${d})
        get_target_property(alias ${d} ALIASED_TARGET)
        if(alias)
          set(d ${alias})
        endif()
        list(APPEND dep_names ${d})
      endif()
    endforeach()
    string(JOIN " " dep_text ${dep_names})
    string(APPEND manifest "target ${t} ${dep_text}\n")
    list(REMOVE_DUPLICATES owned_${t})
    foreach(h ${owned_${t}})
      file(RELATIVE_PATH rel ${root} ${h})
      set(link ${DDZ_LAYER_INCLUDE_ROOT}/${t}/${rel})
      cmake_path(GET link PARENT_PATH link_dir)
      file(MAKE_DIRECTORY ${link_dir})
      file(CREATE_LINK ${h} ${link} SYMBOLIC)
      string(APPEND manifest "file ${t} ${rel}\n")
    endforeach()
    foreach(s ${srcs_${t}})
      file(RELATIVE_PATH rel ${root} ${s})
      string(APPEND manifest "file ${t} ${rel}\n")
    endforeach()
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/layers.txt "${manifest}")
endfunction()
