# Precompiled headers for GCC trees (debug, release, asan, tsan).
#
# nlohmann-json and GoogleTest/GoogleMock are parsed by a large share of the translation
# units (json.h alone reaches about a third of them), at several seconds each under the
# sanitizers. Each tree compiles two precompiled headers once, one for libraries and programs and
# one for test binaries (the same plus gtest and gmock), and every target that links
# plovet_settings reuses one of them. Nothing in the sources changes: the headers are
# force-included, and each file still includes what it uses.
#
# Clang (the asan tree) rejects a precompiled header made with other macro definitions, so it
# builds without; PLOVET_PCH=OFF turns them off everywhere. GCC refuses a precompiled header
# when a macro it depends on is defined differently, so the headers here must not depend on a
# target's own definitions (fmt does, through FMT_SHARED, and stays out).
#
# plovet_apply_pch() is called once at the end of the top-level CMakeLists.txt and walks every
# target of the tree, so folders need no lines of their own.
#
# Off by default: the headers compile to 115 and 163 MB, and loading them costs each translation
# unit more (mostly kernel time faulting the image in) than parsing the headers saves. Measured
# on the sanitizer tree, a small test file took 8.2 s without and 12.2 s with, a file that uses
# json 11 s without and 15 s with.

option(PLOVET_PCH "Precompile the heavy third-party headers (GCC only)" OFF)

set(_plovet_pch_lib_headers <nlohmann/json.hpp>)
set(_plovet_pch_test_headers ${_plovet_pch_lib_headers} <gtest/gtest.h> <gmock/gmock.h>)

function(_plovet_pch_targets_in dir out)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subdirs)
    _plovet_pch_targets_in(${_sub} _more)
    list(APPEND _targets ${_more})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()

function(plovet_apply_pch)
  # Only unoptimised trees: with the headers precompiled, GCC 12 reports false buffer overruns
  # (-Warray-bounds, -Wstringop-overflow) inside std::string copies at -O2 and -O3.
  if(NOT PLOVET_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR
     NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    return()
  endif()
  set(_source ${CMAKE_BINARY_DIR}/plovet_pch.cc)
  if(NOT EXISTS ${_source})
    file(WRITE ${_source} "// The translation unit that builds a precompiled header.\n")
  endif()
  add_library(plovet_pch_lib OBJECT ${_source})
  target_link_libraries(plovet_pch_lib PRIVATE plovet_settings nlohmann_json::nlohmann_json)
  target_precompile_headers(plovet_pch_lib PRIVATE ${_plovet_pch_lib_headers})
  if(BUILD_TESTING)
    add_library(plovet_pch_test OBJECT ${_source})
    # The test binaries' GoogleTest flags (-DGTEST_HAS_PTHREAD=1) must be those of the header.
    target_link_libraries(plovet_pch_test PRIVATE plovet_settings nlohmann_json::nlohmann_json
      GTest::gmock_main)
    target_precompile_headers(plovet_pch_test PRIVATE ${_plovet_pch_test_headers})
  endif()

  _plovet_pch_targets_in(${PROJECT_SOURCE_DIR} _all)
  foreach(_t IN LISTS _all)
    if(_t MATCHES "^plovet_pch_")
      continue()
    endif()
    get_target_property(_type ${_t} TYPE)
    if(NOT _type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(_links ${_t} LINK_LIBRARIES)
    if(NOT _links OR NOT "plovet_settings" IN_LIST _links)
      continue()
    endif()
    if(_links MATCHES "GTest::")
      target_precompile_headers(${_t} REUSE_FROM plovet_pch_test)
    else()
      target_precompile_headers(${_t} REUSE_FROM plovet_pch_lib)
    endif()
  endforeach()
endfunction()
