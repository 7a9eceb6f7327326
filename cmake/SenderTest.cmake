# The test executables share one precompiled header of the heavy headers nearly all of them read
# (GoogleTest, GoogleMock, the JSON library): parsing them took a good part of each test file's
# compile time. A test compiled with flags the header does not fit falls back to the plain
# headers (GCC checks), so the sharing never changes what a test means. clang (the fuzz build) has
# stricter rules and builds no tests that would gain.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_executable(sender_test_pch_host ${CMAKE_CURRENT_LIST_DIR}/test_pch_host.cpp)
  target_link_libraries(sender_test_pch_host PRIVATE GTest::gmock GTest::gtest nlohmann_json::nlohmann_json)
  target_precompile_headers(sender_test_pch_host PRIVATE
    <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp>
    <algorithm> <atomic> <chrono> <condition_variable> <functional> <map> <memory> <mutex> <optional>
    <set> <string> <thread> <vector>)
  target_compile_options(sender_test_pch_host PRIVATE $<$<CONFIG:Release>:-O0> -fPIC)
  set(SENDER_TEST_PCH sender_test_pch_host)
endif()

# Test code is compiled without optimisation, the code under test with it: the tests' own speed does
# not matter (their time goes to the libraries, the servers they start and the waits), and the
# larger test files took about a third longer to compile at -O1 than at -O0 (and -O2 half as long
# again as -O1). The libraries keep -O2.
function(sender_test_build_settings target)
  if(SENDER_TEST_PCH)
    target_precompile_headers(${target} REUSE_FROM ${SENDER_TEST_PCH})
    # Executables that link Qt are compiled with -fPIC (Qt asks for it), the others with -fPIE; one
    # header fits only one of them, so every test takes -fPIC.
    target_compile_options(${target} PRIVATE -fPIC)
  endif()
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O0>)
  # A test executable of several files is compiled as one: they read the same heavy headers (Qt,
  # WebRTC, the libraries under test), which are then parsed and instantiated once.
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
endfunction()

# What every test runs with: the ThreadSanitizer builds' suppressions (those of the build with the
# WebRTC components hold the libraries under the engine as well).
set(SENDER_TEST_ENVIRONMENT "")
if(SENDER_TSAN AND SENDER_SANITIZE_WEBRTC)
  set(SENDER_TEST_ENVIRONMENT ENVIRONMENT "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/testing/tsan-webrtc.supp")
elseif(SENDER_TSAN)
  set(SENDER_TEST_ENVIRONMENT ENVIRONMENT "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/testing/tsan.supp")
endif()

# sender_discover_tests(target [TIMEOUT seconds] [LABELS label...])
# Every GoogleTest case of the executable becomes its own CTest test, listed when ctest runs, with
# the build's environment. gtest_discover_tests writes its properties out as one flat list, so a
# second label was read as a property name and what followed it (the time limit, the suppressions)
# was lost: the labels are set by a script of their own, run after the listing.
function(sender_discover_tests target)
  cmake_parse_arguments(D "" "TIMEOUT" "LABELS" ${ARGN})
  if(target IN_LIST SENDER_SANITIZER_MEDIA_SUITES)
    list(APPEND D_LABELS sanitized-media)
  endif()
  set(properties ${SENDER_TEST_ENVIRONMENT})
  if(D_TIMEOUT)
    # Code under the sanitizers runs a few times slower (the test receiver in the media build too).
    if(SENDER_SANITIZE OR SENDER_TSAN)
      math(EXPR D_TIMEOUT "${D_TIMEOUT} * 3")
    endif()
    list(APPEND properties TIMEOUT ${D_TIMEOUT})
  endif()
  # Listing a sanitizer build of a binary that holds WebRTC takes seconds on a loaded machine.
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30 TEST_LIST ${target}_cases
    PROPERTIES ${properties})
  if(D_LABELS)
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake")
    file(WRITE "${script}" "foreach(test IN LISTS ${target}_cases)\n"
      "  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${D_LABELS}\")\nendforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
  endif()
endfunction()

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
  sender_test_build_settings(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest GTest::gtest_main)
  if(T_NETNS)
    set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/testing/netns-run)
  endif()
  sender_discover_tests(${T_NAME} TIMEOUT ${T_TIMEOUT} LABELS ${T_LABELS})
endfunction()
