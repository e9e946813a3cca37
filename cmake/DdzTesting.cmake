# ddz_test(NAME SOURCES ... DEPS ...): one GoogleTest executable registered with CTest.
# Every test case gets DDZ_TEST_TIMEOUT seconds: a hung case fails alone instead of holding the
# whole run (the slowest case, under the sanitizers on two cores, takes a few seconds).
set(DDZ_TEST_TIMEOUT 300 CACHE STRING "Seconds one test case may take before CTest stops it")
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
                       PROPERTIES ENVIRONMENT "DDZ_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
                                  TIMEOUT ${DDZ_TEST_TIMEOUT})
endfunction()
