# Third-party libraries.
#
# Debian 12 packages (installed by scripts/setup.sh) are found in the usual places. SDL3 and
# libchdr are not packaged for Debian 12: scripts/setup.sh builds them into a project-local
# prefix, CORVANE_DEPS_PREFIX (environment or cache; default <repo>/.deps/prefix).
#
# Targets:
#   GTest::gtest GTest::gmock GTest::gtest_main GTest::gmock_main   (CORVANE_BUILD_TESTS)
#   benchmark::benchmark                                             (CORVANE_BUILD_BENCH)
#   fmt::fmt              {fmt}
#   toml11::toml11        header-only TOML parser (toml11 3.x API)
#   corvane::stb          stb headers (<stb_image.h>, <stb_image_write.h>, ...) and Debian's
#                         libstb, which already holds the implementations: do not define
#                         STB_*_IMPLEMENTATION.
#   corvane::webp         libwebp + libwebpmux
#   corvane::xxhash       xxHash
#   ZLIB::ZLIB            zlib
#   corvane::zstd         Zstandard
#   corvane::sdl3         SDL3 3.2 from the prefix (shared)
#   corvane::chdr         libchdr from the prefix (shared); #include <libchdr/chd.h>
#
# SDL3 is for the app, tests and benchmarks; of the two, the runtime links only libchdr (its
# disc image reader). Executables linking them find the prefix through their build-tree RPATH, and through
# the install RPATH once installed, so LD_LIBRARY_PATH is never needed.

include_guard(GLOBAL)

get_filename_component(_corvane_repo_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
if(DEFINED ENV{CORVANE_DEPS_PREFIX} AND NOT "$ENV{CORVANE_DEPS_PREFIX}" STREQUAL "")
  set(_corvane_default_prefix "$ENV{CORVANE_DEPS_PREFIX}")
else()
  set(_corvane_default_prefix "${_corvane_repo_root}/.deps/prefix")
endif()
set(CORVANE_DEPS_PREFIX "${_corvane_default_prefix}" CACHE PATH
    "Prefix holding the SDL3 and libchdr built by scripts/setup.sh")

list(PREPEND CMAKE_PREFIX_PATH "${CORVANE_DEPS_PREFIX}")
if(DEFINED ENV{PKG_CONFIG_PATH} AND NOT "$ENV{PKG_CONFIG_PATH}" STREQUAL "")
  set(ENV{PKG_CONFIG_PATH} "${CORVANE_DEPS_PREFIX}/lib/pkgconfig:$ENV{PKG_CONFIG_PATH}")
else()
  set(ENV{PKG_CONFIG_PATH} "${CORVANE_DEPS_PREFIX}/lib/pkgconfig")
endif()
# Installed binaries keep pointing at the prefix libraries they were linked against.
set(CMAKE_INSTALL_RPATH_USE_LINK_PATH ON)

set(_corvane_setup_hint "run scripts/setup.sh deps (it installs the Debian packages and builds SDL3 and libchdr into ${CORVANE_DEPS_PREFIX})")

macro(_corvane_require_package name)
  find_package(${name} ${ARGN} QUIET)
  if(NOT ${name}_FOUND)
    message(FATAL_ERROR "${name} not found: ${_corvane_setup_hint}")
  endif()
endmacro()

find_package(PkgConfig QUIET)
if(NOT PKG_CONFIG_FOUND)
  message(FATAL_ERROR "pkg-config not found: ${_corvane_setup_hint}")
endif()

function(_corvane_pkg_target target)
  string(MAKE_C_IDENTIFIER "${target}" _var)
  pkg_check_modules(${_var} QUIET IMPORTED_TARGET GLOBAL ${ARGN})
  if(NOT ${_var}_FOUND)
    message(FATAL_ERROR "pkg-config module(s) ${ARGN} not found: ${_corvane_setup_hint}")
  endif()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_link_libraries(${target} INTERFACE PkgConfig::${_var})
endfunction()

# --- Debian packages ---------------------------------------------------------------------
if(CORVANE_BUILD_TESTS OR NOT DEFINED CORVANE_BUILD_TESTS)
  _corvane_require_package(GTest CONFIG)
endif()
if(CORVANE_BUILD_BENCH OR NOT DEFINED CORVANE_BUILD_BENCH)
  _corvane_require_package(benchmark CONFIG)
endif()
_corvane_require_package(fmt CONFIG)
_corvane_require_package(toml11 CONFIG)
_corvane_require_package(ZLIB)

_corvane_pkg_target(corvane::stb stb)
_corvane_pkg_target(corvane::webp libwebp libwebpmux)
_corvane_pkg_target(corvane::xxhash libxxhash)
_corvane_pkg_target(corvane::zstd libzstd)

# --- project-local prefix ----------------------------------------------------------------
find_package(SDL3 3.2 CONFIG QUIET COMPONENTS SDL3-shared
             PATHS "${CORVANE_DEPS_PREFIX}" NO_DEFAULT_PATH)
if(NOT SDL3_FOUND)
  message(FATAL_ERROR "SDL3 3.2 not found in ${CORVANE_DEPS_PREFIX}: ${_corvane_setup_hint}")
endif()
add_library(corvane::sdl3 INTERFACE IMPORTED GLOBAL)
target_link_libraries(corvane::sdl3 INTERFACE SDL3::SDL3-shared)

if(NOT "${CORVANE_DEPS_PREFIX}" STREQUAL "${_CORVANE_CHDR_PREFIX}")
  unset(CORVANE_CHDR_INCLUDE_DIR CACHE)
  unset(CORVANE_CHDR_LIBRARY CACHE)
  set(_CORVANE_CHDR_PREFIX "${CORVANE_DEPS_PREFIX}" CACHE INTERNAL "")
endif()
find_path(CORVANE_CHDR_INCLUDE_DIR libchdr/chd.h
          PATHS "${CORVANE_DEPS_PREFIX}/include" NO_DEFAULT_PATH)
find_library(CORVANE_CHDR_LIBRARY chdr
             PATHS "${CORVANE_DEPS_PREFIX}/lib" NO_DEFAULT_PATH)
if(NOT CORVANE_CHDR_INCLUDE_DIR OR NOT CORVANE_CHDR_LIBRARY)
  message(FATAL_ERROR "libchdr not found in ${CORVANE_DEPS_PREFIX}: ${_corvane_setup_hint}")
endif()
add_library(corvane::chdr SHARED IMPORTED GLOBAL)
set_target_properties(corvane::chdr PROPERTIES
  IMPORTED_LOCATION "${CORVANE_CHDR_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${CORVANE_CHDR_INCLUDE_DIR}")

message(STATUS "corvane: SDL3 ${SDL3_VERSION} and libchdr from ${CORVANE_DEPS_PREFIX}")
