# Helpers that give every target of the project the same flags, and the
# checks that keep the core of the system headless.

set(HALVETRA_WARNINGS
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual
  -Wimplicit-fallthrough -Wcast-qual -Werror)

# GCC 12 optimising as a Release build does (-O3) reports an overlap in the
# copy inside std::string::insert wherever it inlines "text" + std::string
# (GCC bug 105329): the two ranges never overlap. Which call sites it names
# moves with the inlining of each batch of the unity build, so this one
# warning is left out for that compiler and that build type alone; -Werror
# and every other warning stay.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND HALVETRA_WARNINGS $<$<CONFIG:Release>:-Wno-restrict>)
endif()

set(HALVETRA_SANITIZER_FLAGS
  -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

# The sanitizer build exists to run the tests: unoptimised, its libraries
# compile in a third less time than at -O1, and the tests, a few minutes of
# CPU, run slower by less than that. Line tables only, which is all a
# report's stack needs.
set(HALVETRA_SANITIZER_COMPILE_FLAGS -O0 -g1)

# Test code gains nothing from optimisation or full debug information and
# is most of what the build compiles: the work the tests drive is in the
# libraries, which keep their optimisation. Line tables still place a
# failure.
if(HALVETRA_SANITIZE OR HALVETRA_DEBUG_INFO)
  set(HALVETRA_TEST_COMPILE_FLAGS -O0 -g1)
else()
  set(HALVETRA_TEST_COMPILE_FLAGS -O0 -g0)
endif()
# Under the sanitizers the undefined-behaviour checks watch the libraries
# the tests drive, not the tests' own code: instrumenting that code takes
# more than a third of the sanitizer build's time for the test programs.
# The address checks stay, so that a library that overruns a buffer a test
# gave it is caught; the programs link both runtimes.
if(HALVETRA_SANITIZE)
  list(APPEND HALVETRA_TEST_COMPILE_FLAGS -fno-sanitize=undefined)
endif()

set_property(GLOBAL PROPERTY HALVETRA_HEADLESS_TARGETS "")

function(halvetra_target_defaults target)
  target_compile_options(${target} PRIVATE ${HALVETRA_WARNINGS})
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/generated>)
  if(HALVETRA_SANITIZE)
    target_compile_options(${target} PRIVATE ${HALVETRA_SANITIZER_FLAGS} ${HALVETRA_SANITIZER_COMPILE_FLAGS})
    target_link_options(${target} PRIVATE ${HALVETRA_SANITIZER_FLAGS})
  endif()
endfunction()

# halvetra_library(name [HEADLESS] [NO_UNITY] SOURCES ... LINKS ...)
# HEADLESS libraries may link Qt Core at most; halvetra_check_headless()
# fails the configuration when one of them reaches Qt Gui or Widgets.
function(halvetra_library name)
  cmake_parse_arguments(ARG "HEADLESS;STATIC;NO_UNITY" "" "SOURCES;LINKS" ${ARGN})
  if(ARG_STATIC)
    add_library(${name} STATIC ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  else()
    add_library(${name} SHARED ${ARG_SOURCES})
  endif()
  halvetra_target_defaults(${name})
  # The program loads sixteen of these libraries at every start, and the
  # loader's work grows with what they export and with the calls it must
  # bind. Inline functions are compiled into each library that uses them,
  # so they need not be exported; and a library's calls to its own
  # functions go straight to them instead of through the loader's tables.
  target_compile_options(${name} PRIVATE -fvisibility-inlines-hidden -fno-semantic-interposition)
  # The same for calls between a library's own files: the linker binds them
  # inside the library, so the loader looks none of them up. Every program
  # of the system is compiled position-independent (Qt asks for it), so a
  # function's address taken in a program is still the library's own.
  if(NOT ARG_STATIC)
    target_link_options(${name} PRIVATE -Wl,-Bsymbolic-functions)
  endif()
  # A library's files spend most of their compile time in the same Qt and
  # standard headers; in batches of eight they parse them once a batch,
  # which cuts the libraries' compile time by half or more. A file of a
  # batch sees the names its neighbours define at file scope, so file-local
  # names must differ within a library, and Qt's keyword macros (slots,
  # emit) are off so that a neighbour's Qt header cannot turn an ordinary
  # name into one. A file with a per-file option compiles alone (CMake
  # leaves it out of the batches).
  # NO_UNITY: a library whose files still share file-local names compiles
  # file by file until they are renamed.
  target_compile_definitions(${name} PRIVATE QT_NO_KEYWORDS)
  if(NOT ARG_NO_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
  if(ARG_LINKS)
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  endif()
  if(ARG_HEADLESS)
    set_property(GLOBAL APPEND PROPERTY HALVETRA_HEADLESS_TARGETS ${name})
  endif()
endfunction()

# halvetra_embed(shared STATIC_LIBRARY ...): the whole of each static
# library goes into the shared library, which exports it. Each shared
# library costs the program's start a file to map and relocate, so a core
# that only one shared library's windows stand on travels inside it; its
# tests still link the core alone, without widgets. The static library is
# linked privately: the shared library's users take its functions from the
# shared library and never link a second copy, whose statics (response
# tables, sinks, counters) would live twice in one process. The test
# SharedObjects.NoDefinitionTwiceInOneProcess checks that on the binaries.
function(halvetra_embed shared)
  foreach(core IN LISTS ARGN)
    target_link_libraries(${shared} PRIVATE ${core})
    target_link_options(${shared} PRIVATE
      "SHELL:-Wl,--whole-archive $<TARGET_FILE:${core}> -Wl,--no-whole-archive")
  endforeach()
endfunction()

# halvetra_program_link_order(target): the loader looks every symbol up in
# the program's libraries in the order they are named, and most of the
# look-ups at a start are Qt's, the C++ runtime's and SQLite's own (SQLite
# binds its own functions at load). Named after our sixteen libraries, each
# of those look-ups first passes all of ours; named first, they are found
# at once. Every program of the system needs the libraries named here, so
# they are kept even where nothing before them refers to them yet.
function(halvetra_program_link_order target)
  target_link_options(${target} BEFORE PRIVATE
    -Wl,--push-state,--no-as-needed
    $<TARGET_LINKER_FILE:Qt6::PrintSupport> $<TARGET_LINKER_FILE:Qt6::Widgets>
    $<TARGET_LINKER_FILE:Qt6::Gui> $<TARGET_LINKER_FILE:Qt6::Core>
    -lstdc++ -l:libm.so.6 -lgcc_s -l:libc.so.6 ${SQLite3_LIBRARIES}
    -Wl,--pop-state)
endfunction()

# halvetra_runtime_first(target): the C++ runtime named before every other
# library of a test or benchmark. A static library (the test framework's)
# that uses a template of the standard library the runtime also exports
# would otherwise take it from the first of our static libraries that holds
# an instance of it: the linker then copies that library's whole object
# into the test, beside the shared library of ours that already holds it,
# and the process has two of its statics.
function(halvetra_runtime_first target)
  target_link_options(${target} BEFORE PRIVATE
    -Wl,--push-state,--no-as-needed -lstdc++ -l:libm.so.6 -lgcc_s -l:libc.so.6 -Wl,--pop-state)
endfunction()

# halvetra_test(name SOURCES ... LINKS ... [QT | GUI] [LABELS ...])
# One GoogleTest executable, registered with CTest test by test. QT tests
# run with a QCoreApplication, GUI tests with a QApplication on Qt's
# offscreen platform.
function(halvetra_test name)
  cmake_parse_arguments(ARG "QT;GUI;NO_UNITY" "PREFIX" "SOURCES;LINKS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_property(GLOBAL APPEND PROPERTY HALVETRA_TEST_TARGETS ${name})
  halvetra_target_defaults(${name})
  target_compile_options(${name} PRIVATE ${HALVETRA_TEST_COMPILE_FLAGS})
  # Most of a test file's compile time is the test framework's and Qt's
  # headers: compiled in batches (a unity build), a program parses them once
  # a batch. Batches of sixteen take some 15% less CPU than batches of eight;
  # the many test programs still keep the cores busy side by side.
  # The files of a batch share one anonymous namespace and Qt's keyword
  # macros (slots, signals, emit), so their own names must differ. GCC
  # takes a file of a batch for a header and would warn of every fixture
  # in an anonymous namespace.
  # NO_UNITY: a program whose files still share file-local names compiles
  # file by file until they are renamed.
  if(NOT ARG_NO_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  if(ARG_GUI)
    set(main testmain_gui)
  elseif(ARG_QT)
    set(main testmain_core)
  else()
    set(main GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} testsupport ${main} GTest::gmock GTest::gtest)
  halvetra_runtime_first(${name})
  target_compile_definitions(${name} PRIVATE
    HALVETRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    HALVETRA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(labels ${ARG_LABELS})
  set(env "")
  if(ARG_GUI)
    list(APPEND labels gui)
    list(APPEND env QT_QPA_PLATFORM=offscreen)
  else()
    list(APPEND labels headless)
    set_property(GLOBAL APPEND PROPERTY HALVETRA_HEADLESS_TEST_TARGETS ${name})
  endif()
  list(APPEND env
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/.ci/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  # PREFIX: the cases of a second program built from the same test files
  # (the engine's cases on the server) under names of their own. Window
  # tests keep a process per case even in whole programs: each starts its
  # own application and several run against real time.
  # A whole program runs all its cases in one process, and takes their
  # sum: the server cases took four minutes together on two loaded cores,
  # near the five a run gives a test by default.
  if(HALVETRA_WHOLE_TEST_PROGRAMS AND NOT ARG_GUI)
    add_test(NAME ${ARG_PREFIX}${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${ARG_PREFIX}${name} PROPERTIES LABELS "${labels}" ENVIRONMENT "${env}" TIMEOUT 900)
    return()
  endif()
  include(GoogleTest)
  gtest_discover_tests(${name}
    TEST_PREFIX "${ARG_PREFIX}"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS "${labels}" ENVIRONMENT "${env}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# halvetra_benchmark(name [OWN_MAIN] SOURCES ... LINKS ...): built, not run
# by CTest. OWN_MAIN: the sources bring their own main() (for a benchmark
# that starts itself as a child process, for example).
function(halvetra_benchmark name)
  if(NOT HALVETRA_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "OWN_MAIN" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_property(GLOBAL APPEND PROPERTY HALVETRA_BENCHMARK_TARGETS ${name})
  halvetra_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} benchmark::benchmark)
  halvetra_runtime_first(${name})
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE benchmark::benchmark_main)
  endif()
endfunction()

# Walks the link closure of every headless library and fails when it
# reaches Qt Gui, Widgets or Print Support.
function(_halvetra_link_closure target out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(type ${current} TYPE)
    get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(private ${current} LINK_LIBRARIES)
      if(private)
        list(APPEND links ${private})
      endif()
    endif()
    foreach(link IN LISTS links)
      if(link AND NOT link MATCHES "^\\$<")
        list(APPEND todo ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(halvetra_check_headless)
  get_property(targets GLOBAL PROPERTY HALVETRA_HEADLESS_TARGETS)
  foreach(target IN LISTS targets)
    _halvetra_link_closure(${target} closure)
    foreach(forbidden Qt6::Gui Qt6::Widgets Qt6::PrintSupport)
      if(forbidden IN_LIST closure)
        message(FATAL_ERROR "${target} is a headless library but links ${forbidden}")
      endif()
    endforeach()
  endforeach()
endfunction()

# halvetra_program_target(name TARGETS ...): a target that builds what the
# program needs to run and no test, and the test that keeps it so; the
# target `tests`, every test program with what the tests start; and
# `headless_tests`, the test programs without windows (CTest label
# "headless"), which the sanitizer build makes.
function(halvetra_program_target name)
  cmake_parse_arguments(ARG "" "" "TARGETS" ${ARGN})
  add_custom_target(${name})
  add_dependencies(${name} ${ARG_TARGETS})

  get_property(tests GLOBAL PROPERTY HALVETRA_TEST_TARGETS)
  get_property(benchmarks GLOBAL PROPERTY HALVETRA_BENCHMARK_TARGETS)
  add_custom_target(tests)
  add_dependencies(tests ${tests})
  get_property(headless_tests GLOBAL PROPERTY HALVETRA_HEADLESS_TEST_TARGETS)
  add_custom_target(headless_tests)
  add_dependencies(headless_tests ${headless_tests})

  if(CMAKE_GENERATOR STREQUAL "Ninja")
    add_test(NAME ProgramBuild.BuildsNoTest
      COMMAND ${CMAKE_COMMAND} -DNINJA=${CMAKE_MAKE_PROGRAM} -DBUILD_DIR=${PROJECT_BINARY_DIR}
        -DTARGET=${name} "-DTEST_TARGETS=${tests};${benchmarks}"
        -P ${PROJECT_SOURCE_DIR}/cmake/CheckProgramBuild.cmake)
    set_tests_properties(ProgramBuild.BuildsNoTest PROPERTIES LABELS headless)
  endif()
endfunction()
