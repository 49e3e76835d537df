# Toolchain for the Windows build: mingw-w64's posix-thread compilers (the default variant has no
# std::thread or std::mutex), the static libraries that scripts/setup-windows cross-builds into
# its cache, and Wine as the emulator, so CTest runs every Windows test program under Wine.
# Configure with: cmake -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(DEFINED ENV{XDG_CACHE_HOME})
  set(_lumaquest_cache "$ENV{XDG_CACHE_HOME}")
else()
  set(_lumaquest_cache "$ENV{HOME}/.cache")
endif()
set(LUMAQUEST_WINDOWS_DEPS "${_lumaquest_cache}/lumaquest/mingw-w64/prefix" CACHE PATH
    "Where scripts/setup-windows installed the cross-built libraries")
set(LUMAQUEST_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix" CACHE PATH
    "The Wine prefix the Windows programs and tests run in")

set(CMAKE_FIND_ROOT_PATH "${LUMAQUEST_WINDOWS_DEPS}" /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Without -static a program exits with code 53 and no message for want of libstdc++-6.dll.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# wine-test fails a test that printed no GoogleTest result for it, whatever its exit status: a
# program Wine could not start may exit with 0 having run nothing.
set(CMAKE_CROSSCOMPILING_EMULATOR
    "${CMAKE_CURRENT_LIST_DIR}/wine-test;${CMAKE_CURRENT_LIST_DIR}/wine-run;${LUMAQUEST_WINE_PREFIX}")
# Test discovery runs the programs under Wine: do it when CTest runs, not on every build.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
