# ddz_test(NAME SOURCES ... DEPS ...): one GoogleTest executable registered with CTest.
function(ddz_test name)
  if(NOT DDZ_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  ddz_warnings(${name})
  target_compile_options(${name} PRIVATE -Wno-old-style-cast)
  # One variable only: the discovered tests split a list of them apart; tests that need the build
  # tree take it as a compile definition.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "DDZ_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
