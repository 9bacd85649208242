# Fuzz targets of the parsers of outside input (libFuzzer).
#
# With PLOVET_FUZZ=ON (the `asan` preset: clang++, ASan+UBSan) every plovet target is compiled
# with -fsanitize=fuzzer-no-link on top of the sanitizers, so the code under test reports its
# coverage to the fuzzer; each fuzz target is linked with -fsanitize=fuzzer, which brings
# libFuzzer's main. The tests and programs of that tree carry the same coverage counters and run
# as usual: one tree serves the tests and the fuzz targets. With PLOVET_FUZZ=OFF (every other
# preset) the function below does nothing.
#
#   plovet_fuzz_target(<name> SOURCES <files...> LIBS <targets...>)
#
# builds the executable <name> from SOURCES, one of which defines
#   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
# linked with LIBS. Its seed corpus is the folder testdata/fuzz/<name>/ beside the calling
# CMakeLists.txt: a few small, checked-in inputs. Each target becomes the CTest test
# fuzz.<name> (label "fuzz"), which fuzzes for PLOVET_FUZZ_SECONDS within PLOVET_FUZZ_RSS_MB and
# fails on any crash, sanitizer report, leak, input slower than 10 s or memory overrun; what it
# finds is written to <build>/fuzz-artifacts/<name>-crash-*. New inputs go to
# <build>/fuzz-corpus/<name>/, never into the source tree. The target `fuzz_targets` builds
# every fuzz target and nothing else.
#
# Sources named *_fuzz.cc are left out of plovet_library and plovet_test, so a folder's glob may
# pick them up. Callers guard the call for trees without this module:
#   if(COMMAND plovet_fuzz_target)
#     plovet_fuzz_target(base_json_fuzz SOURCES json_fuzz.cc LIBS plovet_base)
#   endif()

option(PLOVET_FUZZ "Build the libFuzzer targets (clang only)" OFF)
set(PLOVET_FUZZ_SECONDS 20 CACHE STRING "How long each fuzz.<name> test fuzzes, in seconds")
set(PLOVET_FUZZ_RSS_MB 1024 CACHE STRING "Memory limit of each fuzz target, in MB")

if(PLOVET_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "PLOVET_FUZZ needs clang++ (use the asan preset)")
  endif()
  target_compile_options(plovet_settings INTERFACE -fsanitize=fuzzer-no-link)
  target_link_options(plovet_settings INTERFACE -fsanitize=fuzzer-no-link)
  add_custom_target(fuzz_targets)
endif()

function(plovet_fuzz_target name)
  if(NOT PLOVET_FUZZ)
    return()
  endif()
  cmake_parse_arguments(PF "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT PF_SOURCES)
    message(FATAL_ERROR "plovet_fuzz_target(${name}): no SOURCES")
  endif()
  set(_seeds ${CMAKE_CURRENT_SOURCE_DIR}/testdata/fuzz/${name})
  if(NOT IS_DIRECTORY ${_seeds})
    message(FATAL_ERROR "plovet_fuzz_target(${name}): no seed corpus in ${_seeds}")
  endif()

  add_executable(${name} ${PF_SOURCES})
  target_link_libraries(${name} PRIVATE ${PF_LIBS} plovet_settings)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz_targets ${name})

  set(_work ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
  set(_artifacts ${CMAKE_BINARY_DIR}/fuzz-artifacts)
  file(MAKE_DIRECTORY ${_work} ${_artifacts})
  add_test(NAME fuzz.${name}
    COMMAND ${name} -max_total_time=${PLOVET_FUZZ_SECONDS} -rss_limit_mb=${PLOVET_FUZZ_RSS_MB}
            -timeout=10 -print_final_stats=1 -artifact_prefix=${_artifacts}/${name}-
            ${_work} ${_seeds})
  math(EXPR _limit "${PLOVET_FUZZ_SECONDS} * 3 + 120")
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT ${_limit})
endfunction()
