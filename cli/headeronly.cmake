# CLI11 and nlohmann::json for the command line, toml++ for the site profiles. All are header-only, so every build (the
# Windows cross build too) uses the build machine's copies. Natively their CMake packages are
# used (toml++ always from its header: Debian's CMake package points at a shared library). A cross
# build must not put the build machine's /usr/include on its include path (its C headers would
# shadow the target's), so there only these header folders are linked into a
# folder of the build tree and that folder is used.
if(NOT CMAKE_CROSSCOMPILING)
  find_package(CLI11 2.1 CONFIG QUIET)
  find_package(nlohmann_json 3.11 CONFIG QUIET)
endif()

function(lumaquest_header_only_target target header folder)
  if(TARGET ${target})
    return()
  endif()
  # NO_CMAKE_FIND_ROOT_PATH: a toolchain's CMAKE_FIND_ROOT_PATH would re-root the search away
  # from the build machine's headers.
  find_path(LUMAQUEST_${folder}_INCLUDE ${header} PATHS /usr/include /usr/local/include
    NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(links ${CMAKE_BINARY_DIR}/header-only)
  file(MAKE_DIRECTORY ${links})
  file(CREATE_LINK ${LUMAQUEST_${folder}_INCLUDE}/${folder} ${links}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED)
  target_include_directories(${target} SYSTEM INTERFACE ${links})
endfunction()

lumaquest_header_only_target(CLI11::CLI11 CLI/CLI.hpp CLI)
lumaquest_header_only_target(nlohmann_json::nlohmann_json nlohmann/json.hpp nlohmann)
lumaquest_header_only_target(tomlplusplus::tomlplusplus toml++/toml.h toml++)
