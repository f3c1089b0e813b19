# Shared build settings and the helpers every folder uses to declare tests and benchmarks.

if(SIGHTBOX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Warnings apply to our own targets only, never to the system headers we include.
function(sightbox_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
endfunction()

# sightbox_add_gtest(NAME name LABEL unit|integration|gui SOURCES ... LIBS ... [TIMEOUT s])
# One GoogleTest executable; every test case is discovered and carries the label.
function(sightbox_add_gtest)
  cmake_parse_arguments(T "" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  if(NOT TARGET sightbox_test_workdir)
    # Each test program's own working directory, so that programs running in parallel never share
    # the log, temp or conf folder found from it; and the end of a program whose sound engine runs.
    add_library(sightbox_test_workdir OBJECT ${PROJECT_SOURCE_DIR}/tests/PrivateWorkingDirectory.cpp
                                             ${PROJECT_SOURCE_DIR}/tests/EndOfTestProgram.cpp)
    target_link_libraries(sightbox_test_workdir PRIVATE GTest::gtest)
    sightbox_warnings(sightbox_test_workdir)
  endif()
  add_executable(${T_NAME} ${T_SOURCES} $<TARGET_OBJECTS:sightbox_test_workdir>)
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  sightbox_warnings(${T_NAME})
  # Discovered tests lose all but the first entry of an ENVIRONMENT list, so the environment is
  # set by running each test (and the discovery) through env.
  set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR
    "/usr/bin/env;QT_QPA_PLATFORM=offscreen;SIGHTBOX_TREE=${SIGHTBOX_TREE}")
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT})
endfunction()

# sightbox_add_bench(NAME name SOURCES ... LIBS ...)
# A benchmark runs in full from scripts/bench and with --smoke (a few iterations) under CTest.
function(sightbox_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} Threads::Threads)
  sightbox_warnings(${B_NAME})
  if(SIGHTBOX_TESTS)
    # A working directory per benchmark: the "../log" found from it is its own, not shared with
    # the other smoke runs going on at the same time.
    set(smoke_dir ${CMAKE_BINARY_DIR}/bench/smoke/${B_NAME}/bin)
    file(MAKE_DIRECTORY ${smoke_dir})
    add_test(NAME ${B_NAME}.smoke COMMAND ${B_NAME} --smoke WORKING_DIRECTORY ${smoke_dir})
    set_tests_properties(${B_NAME}.smoke PROPERTIES LABELS bench-smoke TIMEOUT 300
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SIGHTBOX_TREE=${SIGHTBOX_TREE}")
  endif()
endfunction()
