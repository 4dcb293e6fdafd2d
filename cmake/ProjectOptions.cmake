# One place for the compiler options every target of the project shares.

option(WB_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(WB_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz targets of fuzz/ (libFuzzer, clang only): every target is instrumented for the
# fuzzer's coverage and built with AddressSanitizer and UndefinedBehaviorSanitizer.
option(WB_FUZZ "Build the libFuzzer targets of fuzz/ (clang)" OFF)

if(WB_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "WB_FUZZ needs clang (libFuzzer): use the fuzz preset")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # libstdc++ 12 offers std::expected only to compilers that announce the concepts of C++20
  # in full. Clang 16 implements what <expected> needs (conditionally trivial special
  # members) but announces the concepts only from clang 19 on; clang 14 lacks them.
  if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 16)
    message(FATAL_ERROR "WB_FUZZ needs clang 16 or later (scripts/install-deps --fuzz)")
  endif()
  if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 19)
    add_compile_options(-Wno-builtin-macro-redefined -U__cpp_concepts -D__cpp_concepts=202002L)
  endif()
endif()

# Warnings for one of our own targets (never for third-party code).
function(wb_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion-null)
  target_compile_features(${target} PUBLIC cxx_std_20)
endfunction()

# A static library of ours: wb_library(name SOURCES ... LIBS ...)
function(wb_library name)
  cmake_parse_arguments(L "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_LIBS})
  wb_target_options(${name})
endfunction()

# A GoogleTest program registered with CTest: wb_test(name SOURCES ... LIBS ...)
function(wb_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  wb_target_options(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120
                       PROPERTIES ENVIRONMENT "WB_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# A Google Benchmark program (not run by CTest): wb_benchmark(name SOURCES ... LIBS ...)
function(wb_benchmark name)
  if(NOT TARGET benchmark::benchmark)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  wb_target_options(${name})
endfunction()
