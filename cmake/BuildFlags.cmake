# Build flags shared by every target.
#
# WebRTC (libtgowt) was compiled with its run-time checks on, and its class layouts depend on that:
# a translation unit compiled with the assert-disabling macro sees different layouts and corrupts the
# heap. CMake's default Release flags add that macro, so the optimised configurations are replaced
# here with -O2 alone. Never add it anywhere in this project.
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

set(CMAKE_C_FLAGS_RELEASE "-O2" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_RELEASE "-O2" CACHE STRING "" FORCE)
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 -g" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g" CACHE STRING "" FORCE)
set(CMAKE_C_FLAGS_MINSIZEREL "-Os" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_MINSIZEREL "-Os" CACHE STRING "" FORCE)

add_compile_options(-Wall -Wextra -Wno-unused-parameter)

if(SENDER_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(SENDER_FUZZ)
  # Every library of the fuzz build is instrumented for coverage, so the fuzzers are guided by the
  # code they exercise, not only by their own entry points.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(SENDER_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# gold links the WebRTC-heavy executables about ten times faster than the default linker (the archive
# of WebRTC is large); it comes with binutils, so it is always there.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=gold" SENDER_LINKER_GOLD)
if(SENDER_LINKER_GOLD)
  add_link_options(-fuse-ld=gold)
endif()
