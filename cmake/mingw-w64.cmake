# Toolchain for the Windows build: mingw-w64's posix-thread compilers (the default variant has no
# std::thread or std::mutex), the static libraries that scripts/setup-windows cross-builds into
# its cache, and Wine as the emulator, so CTest runs every Windows test program under Wine.
# Configure with: cmake -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
#                 [-DLUMAQUEST_WINDOWS_ARCH=i686]   (x86_64, the default: 64-bit; i686: 32-bit)
set(LUMAQUEST_WINDOWS_ARCH "x86_64" CACHE STRING "Windows architecture: x86_64 or i686")
if(NOT LUMAQUEST_WINDOWS_ARCH MATCHES "^(x86_64|i686)$")
  message(FATAL_ERROR "LUMAQUEST_WINDOWS_ARCH is x86_64 or i686, not ${LUMAQUEST_WINDOWS_ARCH}")
endif()
set(_lumaquest_triple ${LUMAQUEST_WINDOWS_ARCH}-w64-mingw32)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${LUMAQUEST_WINDOWS_ARCH})
set(CMAKE_C_COMPILER ${_lumaquest_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_lumaquest_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_lumaquest_triple}-windres)

if(DEFINED ENV{XDG_CACHE_HOME})
  set(_lumaquest_cache "$ENV{XDG_CACHE_HOME}")
else()
  set(_lumaquest_cache "$ENV{HOME}/.cache")
endif()
# One library cache per architecture; the 64-bit one keeps the folder it always had.
if(LUMAQUEST_WINDOWS_ARCH STREQUAL "i686")
  set(_lumaquest_cache_folder mingw-w64-i686)
else()
  set(_lumaquest_cache_folder mingw-w64)
endif()
set(LUMAQUEST_WINDOWS_DEPS "${_lumaquest_cache}/lumaquest/${_lumaquest_cache_folder}/prefix" CACHE PATH
    "Where scripts/setup-windows installed the cross-built libraries")
set(LUMAQUEST_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix" CACHE PATH
    "The Wine prefix the Windows programs and tests run in")

set(CMAKE_FIND_ROOT_PATH "${LUMAQUEST_WINDOWS_DEPS}" /usr/${_lumaquest_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Without -static a program exits with code 53 and no message for want of libstdc++-6.dll.
# Subsystem 6.1: the programs declare Windows 7 as the oldest Windows they run on.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-static -Wl,--major-subsystem-version,6 -Wl,--minor-subsystem-version,1 -Wl,--major-os-version,6 -Wl,--minor-os-version,1")

# wine-test fails a test that printed no GoogleTest result for it, whatever its exit status: a
# program Wine could not start may exit with 0 having run nothing.
set(CMAKE_CROSSCOMPILING_EMULATOR
    "${CMAKE_CURRENT_LIST_DIR}/wine-test;${CMAKE_CURRENT_LIST_DIR}/wine-run;${LUMAQUEST_WINE_PREFIX}")
# Test discovery runs the programs under Wine: do it when CTest runs, not on every build.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
