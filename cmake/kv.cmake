# Shared build rules for Kalvex components.

set(KV_WARNINGS -Wall -Wextra -Wshadow)

option(KV_SANITIZE "Build with AddressSanitizer and UBSan" OFF)
if(KV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz build (clang): everything carries libFuzzer's coverage counters and
# the sanitizers; the fuzz targets link the fuzzer itself (fuzz/).
option(KV_FUZZ "Build the libFuzzer targets (clang, ASan, UBSan)" OFF)
if(KV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KV_FUZZ needs clang (cmake --preset fuzz)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -O1)
  add_link_options(-fsanitize=address,undefined)
endif()

# Test fixtures shared by several components (real files from other programs).
set(KV_CORPUS_DIR ${PROJECT_SOURCE_DIR}/corpus)

function(kv_warnings target)
  target_compile_options(${target} PRIVATE ${KV_WARNINGS})
endfunction()

# The C++ runtime is the program's. A tool started once for each file of a
# batch spent most of its start binding the shared C++ runtime's own symbols
# (some 3,000 of them, in every process); so the developer tools carry the
# runtime themselves (kv_program_runtime) and give it to the platform
# libraries and converter modules they load, which name no runtime of their
# own. Every other program (the shell, the tests) links the shared runtime,
# which the libraries and modules then use. The platform stays one set of
# shared libraries, so a process still has one table of memory handles,
# file handles and loaded modules. Not under the sanitizers or clang.
set(KV_PROGRAM_RUNTIME OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT KV_SANITIZE AND NOT KV_FUZZ)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++.a
                  OUTPUT_VARIABLE KV_LIBSTDCXX_ARCHIVE OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(IS_ABSOLUTE "${KV_LIBSTDCXX_ARCHIVE}" AND EXISTS "${KV_LIBSTDCXX_ARCHIVE}")
    set(KV_PROGRAM_RUNTIME ON)
  endif()
endif()

# A shared library or module without the C++ runtime: the C library, libm
# and the shared unwinder, as the compiler would link them, but no libstdc++.
function(kv_without_runtime target)
  if(KV_PROGRAM_RUNTIME)
    target_link_options(${target} PRIVATE -nodefaultlibs)
    target_link_libraries(${target} PRIVATE m gcc_s gcc c gcc_s gcc)
  endif()
endfunction()

# kv_program_runtime(target): a program that carries the whole C++ runtime
# and lends it to the libraries and modules it loads.
function(kv_program_runtime target)
  if(KV_PROGRAM_RUNTIME)
    target_link_options(${target} PRIVATE -static-libstdc++ -Wl,--export-dynamic)
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${KV_LIBSTDCXX_ARCHIVE}>")
  endif()
endfunction()

# kv_platform_library(name SOURCES ... [LIBS ...]): a shared platform stand-in.
function(kv_platform_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  kv_without_runtime(${name})
  kv_warnings(${name})
endfunction()

# kv_module(name SOURCES ... [LIBS ...]): a converter library, loaded at run
# time by its DOS name (NAME.DLL is name.so), never linked. Its code is
# compiled once, into the object library name_code, which the module's tests
# link as well (kv_module_test). A module outside a tests/ folder is one the
# program loads: the target kalvex, which ./kalvex builds, includes it.
function(kv_module name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name}_code OBJECT ${A_SOURCES})
  set_target_properties(${name}_code PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${name}_code PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name}_code PUBLIC ${A_LIBS})
  kv_warnings(${name}_code)

  add_library(${name} MODULE)
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so" KV_MODULE_LIBS "${A_LIBS}")
  target_link_libraries(${name} PRIVATE ${name}_code ${A_LIBS})
  # Under clang's sanitizers the runtime comes with the program, not the
  # module; so does the C++ runtime when the program carries it (a module
  # is loaded with every symbol bound at once, so one missing fails there).
  if(NOT KV_FUZZ AND NOT KV_PROGRAM_RUNTIME)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  kv_without_runtime(${name})

  file(RELATIVE_PATH inside ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT "/${inside}" MATCHES "/tests(/|$)")
    add_dependencies(kalvex ${name})
  endif()
endfunction()

# kv_test(name SOURCES ... [LIBS ...] [DEPENDS ...]): a GoogleTest program run by
# CTest. KV_BIN_DIR tells a test where the program and the modules lie.
# Every test program links the shared test support (tests/support).
function(kv_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS} kvtestsupport GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    KV_BIN_DIR="${KV_BIN_DIR}" KV_CORPUS_DIR="${KV_CORPUS_DIR}"
    KV_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  # Tests are not tidied (cmake --preset tidy): their fixtures are bytes.
  set_target_properties(${name} PROPERTIES BUILD_RPATH "${KV_BIN_DIR}" CXX_CLANG_TIDY "")
  kv_warnings(${name})
  if(A_DEPENDS)
    add_dependencies(${name} ${A_DEPENDS})
  endif()
  include(GoogleTest)
  gtest_discover_tests(${name} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()

# kv_module_test(module SOURCES ... [NAME name] [LIBS ...] [DEPENDS ...]): a
# test program (module_test unless NAME says) with the module's code linked
# in, to drive it in-process, and the module built beside it for the tests
# that load it.
function(kv_module_test module)
  cmake_parse_arguments(A "" "NAME" "SOURCES;LIBS;DEPENDS" ${ARGN})
  if(NOT A_NAME)
    set(A_NAME ${module}_test)
  endif()
  get_target_property(moduleLibs ${module} KV_MODULE_LIBS)
  kv_test(${A_NAME}
    SOURCES ${A_SOURCES}
    LIBS ${A_LIBS} ${module}_code ${moduleLibs}
    DEPENDS ${module} ${A_DEPENDS})
endfunction()

# The Python that runs the peer scripts: the system's, where the peers'
# Debian packages (dbfread, olefile ...) are installed.
find_program(KV_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT KV_SYSTEM_PYTHON)
  set(KV_SYSTEM_PYTHON python3)
endif()

# kv_peer_test(name COMMAND ...): a test that runs an independent program
# against ours; it exits 77 (skipped) when the peer is not installed. The
# Python peer scripts find tests/support/peers.py on PYTHONPATH.
function(kv_peer_test name)
  cmake_parse_arguments(A "" "" "COMMAND" ${ARGN})
  add_test(NAME ${name} COMMAND ${A_COMMAND})
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300
    ENVIRONMENT "PYTHONPATH=${PROJECT_SOURCE_DIR}/tests/support")
endfunction()

# kv_untidy_tests(dir): no target of a tests/, fuzz/ or bench/ directory
# under dir is tidied (cmake --preset tidy): the fixture builders, seed
# writers, test support and benchmark programs, like kv_test's programs.
function(kv_untidy_tests dir)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    kv_untidy_tests(${sub})
  endforeach()
  file(RELATIVE_PATH inside ${PROJECT_SOURCE_DIR} ${dir})
  if("/${inside}" MATCHES "/(tests|fuzz|bench)(/|$)")
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT type STREQUAL "UTILITY")
        set_target_properties(${target} PROPERTIES CXX_CLANG_TIDY "")
      endif()
    endforeach()
  endif()
endfunction()
