# sender_add_test(NAME name SOURCES ... LIBS ... [LABELS ...] [TIMEOUT seconds] [NETNS])
# One GoogleTest executable; every test case becomes its own CTest test so that ctest -j spreads them.
# NETNS runs the executable (listing and cases) inside a private network namespace of its own
# (testing/netns-run), for tests that send multicast: nothing they send leaves the machine.
function(sender_add_test)
  cmake_parse_arguments(T "NETNS" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest GTest::gtest_main)
  if(T_NETNS)
    set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/testing/netns-run)
  endif()
  set(environment "")
  if(SENDER_TSAN)
    set(environment ENVIRONMENT "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/testing/tsan.supp")
  endif()
  # Listing a sanitizer build of a binary that holds WebRTC takes seconds on a loaded machine.
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT} ${environment})
endfunction()
