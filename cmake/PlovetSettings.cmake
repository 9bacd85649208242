# Compiler settings every plovet target links privately.
add_library(plovet_settings INTERFACE)
target_compile_features(plovet_settings INTERFACE cxx_std_20)

option(PLOVET_WERROR "Treat warnings as errors" ON)
# A build made for tests: test-only environment variables (a stand-in platform, a stand-in
# library, plain http to loopback) are read only when this is on. Packages leave it off.
option(PLOVET_TEST_HOOKS "Build for tests: read the test-only environment variables" OFF)
set(PLOVET_SANITIZE "" CACHE STRING "Sanitizers: empty, 'address,undefined' or 'thread'")
set(PLOVET_SANITIZE_EXCLUDE "" CACHE STRING "Checks of PLOVET_SANITIZE left out, e.g. 'null,vptr'")

target_compile_options(plovet_settings INTERFACE
  -Wall -Wextra -Wpedantic
  -Wshadow -Wconversion -Wnon-virtual-dtor -Woverloaded-virtual
  -Wcast-align -Wdouble-promotion -Wextra-semi
  -Wimplicit-fallthrough -Wformat=2
  $<$<BOOL:${PLOVET_WERROR}>:-Werror>
  $<$<CONFIG:Debug>:-D_GLIBCXX_ASSERTIONS>)

# Asio and Beast are compiled once, in lib/asio, instead of in every source that includes them.
target_compile_definitions(plovet_settings INTERFACE
  BOOST_ASIO_SEPARATE_COMPILATION BOOST_BEAST_SEPARATE_COMPILATION)

# Every target is compiled as threaded code (_REENTRANT), not only those whose dependencies bring
# -pthread, so that a precompiled header fits all of them.
target_compile_options(plovet_settings INTERFACE -pthread)
target_link_options(plovet_settings INTERFACE -pthread)

if(PLOVET_SANITIZE)
  target_compile_options(plovet_settings INTERFACE
    -fsanitize=${PLOVET_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(plovet_settings INTERFACE -fsanitize=${PLOVET_SANITIZE})
  # PLOVET_SANITIZE_EXCLUDE leaves checks out: with GCC at -O0, UBSan's null, alignment and vptr
  # checks instrument every pointer use and make the Asio/Beast sources take up to twice as long
  # to compile.
  if(PLOVET_SANITIZE_EXCLUDE)
    target_compile_options(plovet_settings INTERFACE -fno-sanitize=${PLOVET_SANITIZE_EXCLUDE})
  endif()
  if(PLOVET_SANITIZE MATCHES "undefined" AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Clang 14 cannot place the function check's prologue data on the parts a coroutine is split
    # into ("Cannot represent a difference across sections"), and the relay of forwarded
    # connections is written as coroutines.
    target_compile_options(plovet_settings INTERFACE -fno-sanitize=function)
  endif()
  if(PLOVET_SANITIZE MATCHES "thread" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 warns that Asio's atomic_thread_fence is invisible to TSan.
    target_compile_options(plovet_settings INTERFACE -Wno-tsan)
  endif()
endif()

if(PLOVET_SANITIZE)
  # The sanitizer trees are only built to be tested, and their programs are big (a few hundred MB).
  # As position-independent executables the dynamic loader spends about half of each start
  # applying millions of relative relocations, and every end-to-end test starts the program many
  # times: they link at a fixed address instead. lld links them several times faster than the
  # default linker.
  target_link_options(plovet_settings INTERFACE
    $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
  find_program(PLOVET_LLD NAMES ld.lld)
  if(PLOVET_LLD)
    target_link_options(plovet_settings INTERFACE -fuse-ld=lld)
  endif()
endif()

if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # The test trees compile each folder's sources as a few combined files (a target's sources
  # parse the same heavy headers, GoogleTest above all, once per batch instead of once per file:
  # a third of the compile time). Names local to a source file must therefore be unique within
  # its target. In a combined file a source's own classes count as defined in a header, so GCC
  # would warn about each that has a member from an unnamed namespace.
  target_compile_options(plovet_settings INTERFACE -Wno-subobject-linkage)
endif()

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # Clang's -Wconversion also warns of sign changes, which GCC's (the one CI gates on) does not.
  target_compile_options(plovet_settings INTERFACE -Wno-sign-conversion)
endif()

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 reports false -Wrestrict overlaps inside std::string copies at -O2 and above.
  target_compile_options(plovet_settings INTERFACE -Wno-restrict)
endif()

if(CMAKE_BUILD_TYPE STREQUAL "Release")
  target_compile_options(plovet_settings INTERFACE -D_FORTIFY_SOURCE=2 -fstack-protector-strong)
endif()

# plovet_library(NAME name SOURCES ... DEPS ...): one static library per folder,
# includes written from the source root. Fuzz sources (*_fuzz.cc) are left out.
function(plovet_library)
  cmake_parse_arguments(PL "" "NAME" "SOURCES;DEPS;SYSTEM_DEPS" ${ARGN})
  list(FILTER PL_SOURCES EXCLUDE REGEX "_fuzz\\.cc$")
  add_library(${PL_NAME} STATIC ${PL_SOURCES})
  target_include_directories(${PL_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${PL_NAME} PUBLIC ${PL_DEPS} ${PL_SYSTEM_DEPS} PRIVATE plovet_settings)
endfunction()

# plovet_test(NAME name SOURCES ... DEPS ... [LABELS ...] [EXCLUDE filter]): one GoogleTest
# binary, each of its suites registered with CTest as a test (plovet_gtest_suites); EXCLUDE (a
# GoogleTest filter such as "Suite.*") leaves cases out that run only in a set-up of their own,
# registered by the caller. A binary labelled "concurrency" is also run under TSan.
function(plovet_test)
  cmake_parse_arguments(PT "" "NAME;TIMEOUT;EXCLUDE" "SOURCES;DEPS;LABELS" ${ARGN})
  list(FILTER PT_SOURCES EXCLUDE REGEX "_fuzz\\.cc$")
  add_executable(${PT_NAME} ${PT_SOURCES})
  target_link_libraries(${PT_NAME} PRIVATE ${PT_DEPS} GTest::gmock_main plovet_settings)
  if(NOT PT_LABELS)
    set(PT_LABELS unit)
  endif()
  if("concurrency" IN_LIST PT_LABELS)
    plovet_concurrency_test(${PT_NAME})
  endif()
  # Test names carry the binary's name ("sdk_test.ProxyPorts") so `ctest -R <folder>` selects a
  # folder's tests.
  plovet_gtest_suites(${PT_NAME} PREFIX "${PT_NAME}." EXCLUDE "${PT_EXCLUDE}" TIMEOUT "${PT_TIMEOUT}"
    LABELS ${PT_LABELS})
endfunction()

# plovet_concurrency_test(<target>...): test binaries whose cases carry the "concurrency" label.
# The target `concurrency_tests` builds them (and what they need) and nothing else, which is all
# the TSan stage builds. plovet_test registers its binaries itself.
add_custom_target(concurrency_tests)
function(plovet_concurrency_test)
  add_dependencies(concurrency_tests ${ARGN})
  foreach(_t IN LISTS ARGN)
    set_property(GLOBAL APPEND PROPERTY PLOVET_CONCURRENCY_TESTS "$<TARGET_FILE:${_t}>")
  endforeach()
endfunction()

# Writes <build>/concurrency_tests.txt, the binaries that `concurrency_tests` builds, one a
# line; scripts/test checks that every binary with concurrency-labelled cases is among them.
function(plovet_write_concurrency_list)
  get_property(_files GLOBAL PROPERTY PLOVET_CONCURRENCY_TESTS)
  list(JOIN _files "\n" _text)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/concurrency_tests.txt CONTENT "${_text}\n")
endfunction()
