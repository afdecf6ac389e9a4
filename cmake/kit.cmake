# Shared settings for every target of the kit.

set(KIT_WARNINGS
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wformat=2)
if(KIT_WERROR)
  list(APPEND KIT_WARNINGS -Werror)
endif()

if(KIT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

if(KIT_FUZZ)
  # Every library is instrumented for coverage; only the fuzz targets link
  # the libFuzzer driver.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# The usual hardening of a distributed binary, for optimised native builds.
if(NOT KIT_SANITIZE AND NOT KIT_FUZZ AND NOT WIN32 AND NOT EMSCRIPTEN)
  add_compile_options($<$<CONFIG:Release>:-D_FORTIFY_SOURCE=2>
                      -fstack-protector-strong)
  add_link_options(-Wl,-z,relro,-z,now)
endif()

# The web page carries its module whole and compiles it at every opening:
# there small code is worth more than the last part of the speed.
if(EMSCRIPTEN)
  add_compile_options(-Oz -flto)
  add_link_options(-Oz -flto)
endif()

if(KIT_CLANG_TIDY)
  find_program(CLANG_TIDY_EXE NAMES clang-tidy clang-tidy-14 REQUIRED)
  set(CMAKE_CXX_CLANG_TIDY ${CLANG_TIDY_EXE})
endif()

# kit_library(name sources...): a static library of one program's operations.
function(kit_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${KIT_WARNINGS})
endfunction()

# The Windows zip holds the programs at its top, beside their manual pages.
if(WIN32)
  set(KIT_INSTALL_BINDIR .)
else()
  set(KIT_INSTALL_BINDIR bin)
endif()

# kit_program(name sources... LIBS libs...): one of the kit's programs.
function(kit_program name)
  cmake_parse_arguments(arg "" "" "LIBS" ${ARGN})
  if(EMSCRIPTEN)
    # The web page holds every program in one module: each main is renamed
    # after its program, so that the sources stay those of the native build,
    # and web/ links them behind one dispatcher.
    add_library(${name} OBJECT ${arg_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PUBLIC ${arg_LIBS})
    target_compile_definitions(${name} PRIVATE main=${name}_main)
    target_compile_options(${name} PRIVATE ${KIT_WARNINGS})
    set_property(GLOBAL APPEND PROPERTY KIT_WEB_PROGRAMS ${name})
    return()
  endif()
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${arg_LIBS})
  target_compile_options(${name} PRIVATE ${KIT_WARNINGS})
  if(MINGW)
    # Windows has no C++ runtime of its own to share: each program carries
    # it, so that the .exe runs from an unpacked zip.
    target_link_options(${name} PRIVATE -static)
  endif()
  install(TARGETS ${name} RUNTIME DESTINATION ${KIT_INSTALL_BINDIR})
endfunction()

if(KIT_TESTS AND NOT KIT_FUZZ)
  include(GoogleTest)
  find_package(GTest)
  if(NOT GTest_FOUND)
    message(FATAL_ERROR
      "GoogleTest not found: apt-get install libgtest-dev, or -DBUILD_TESTING=OFF")
  endif()
endif()

# What every test process needs to find the built programs and the fixtures.
set(KIT_TEST_ENVIRONMENT
    "KIT_PROGRAM_DIR=${PROJECT_BINARY_DIR}/bin"
    "KIT_FIXTURE_DIR=${PROJECT_SOURCE_DIR}/tests/fixtures"
    "KIT_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    "KIT_SCRATCH_DIR=${PROJECT_BINARY_DIR}/test_cases")

# kit_test(name sources... [OWN_MAIN] LIBS libs...): one GoogleTest
# executable, each of its cases a CTest test of its own, so that a failure
# names the case; OWN_MAIN when a source defines main (it may answer 77 for a
# case that cannot run here). A no-op when tests are not built.
function(kit_test name)
  if(NOT KIT_TESTS OR KIT_FUZZ)
    return()
  endif()
  cmake_parse_arguments(arg "OWN_MAIN" "" "LIBS" ${ARGN})
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest)
  if(NOT arg_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_compile_options(${name} PRIVATE ${KIT_WARNINGS})
  # The folders the cases need are built into the test support library
  # (kit_test_support_paths), so each case also runs without ctest.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77)
endfunction()
