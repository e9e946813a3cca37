# Release builds optimised from a profile of the game's own self-play.
#
# With DDZ_PGO on, the build first makes an instrumented ddz-selfplay in a build folder of its
# own (`pgo-training` under the build folder), plays a fixed set of games with it (the same
# start every time, so the profile and therefore the build are the same from run to run), and
# then compiles everything with that profile: the compiler lays out the hot paths of the game,
# the computer players and the table straight and inlines where the games spend their time.
#
# The instrumented build writes its counts under `pgo-profile`, named by each object's path
# relative to its own build folder, so that the objects of this build find them by the same
# relative path. An object whose code changed since the counts were taken is compiled again
# after the training has been played again (every target waits for it).

# Played by the instrumented program: the game alone and at the table, as the benchmarks do.
set(DDZ_PGO_TRAINING_GAMES_BARE 20000)
set(DDZ_PGO_TRAINING_GAMES_TABLE 2000)

function(ddz_pgo_flags_generate dir)
  add_compile_options(-fprofile-generate=${dir} -fprofile-prefix-path=${CMAKE_BINARY_DIR}
                      -fprofile-update=single)
  add_link_options(-fprofile-generate=${dir})
endfunction()

function(ddz_pgo_flags_use dir)
  # A function no training game reaches keeps the ordinary optimisation (partial training);
  # counts from an older version of a file are a warning, not an error, and that file is
  # compiled again once the training has been replayed.
  add_compile_options(-fprofile-use=${dir} -fprofile-prefix-path=${CMAKE_BINARY_DIR}
                      -fprofile-partial-training -fprofile-correction -Wno-missing-profile
                      -Wno-error=coverage-mismatch
                      # GCC 12 warns of std::string copies it inlines deeper with the profile
                      # (sizes it cannot bound); the builds without a profile still check it.
                      -Wno-stringop-overflow)
  add_link_options(-Wno-stringop-overflow)
endfunction()

function(ddz_pgo_training_project dir)
  include(ExternalProject)
  set(training ${CMAKE_BINARY_DIR}/pgo-training)
  set(selfplay ${training}/apps/ddz-selfplay/ddz-selfplay)
  # Played at fixed addresses and with an empty environment where the system allows it: a few
  # tables hash pointers, and some counts take the values of addresses on the stack, so with the
  # addresses drawn anew at each run (or the stack moved by the environment's size) the counts
  # would differ from run to run, and the build with them.
  find_program(DDZ_SETARCH setarch)
  find_program(DDZ_ENV env)
  if(DDZ_SETARCH)
    set(selfplay ${DDZ_SETARCH} ${CMAKE_HOST_SYSTEM_PROCESSOR} -R ${selfplay})
  endif()
  if(DDZ_ENV)
    set(selfplay ${DDZ_ENV} -i ${selfplay})
  endif()
  ExternalProject_Add(ddz_pgo_training
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${training}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DDDZ_PGO=OFF -DDDZ_PGO_GENERATE=${dir}
               -DDDZ_BUILD_TESTS=OFF -DDDZ_BUILD_BENCH=OFF -DDDZ_HOST_JNI=${DDZ_HOST_JNI}
               -DDDZ_LAYER_INCLUDE_ROOT=${CMAKE_BINARY_DIR}/include
               -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER} -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
    CMAKE_GENERATOR ${CMAKE_GENERATOR}
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${training} --target ddz-selfplay
    # The counts of the last training are dropped first: they add up otherwise.
    INSTALL_COMMAND ${CMAKE_COMMAND} -E rm -rf ${dir}
    COMMAND ${selfplay} --games ${DDZ_PGO_TRAINING_GAMES_BARE} --bare --start 1700000000
    COMMAND ${selfplay} --games ${DDZ_PGO_TRAINING_GAMES_TABLE} --start 1700000000
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON
    LOG_INSTALL ON)
endfunction()

# Every target of ours that compiles waits for the training, so that it reads the new counts.
function(ddz_pgo_after_training)
  set(dirs ${CMAKE_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        add_dependencies(${t} ddz_pgo_training)
      endif()
    endforeach()
  endwhile()
endfunction()
