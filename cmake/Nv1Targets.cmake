# Shared compile settings and the helpers the folders' CMakeLists use.

# Our own code compiles without warnings under these flags (g++ 12 and clang 14).
set(NV1_WARNINGS -Wall -Wextra -Wpedantic)

if(NV1_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# nv1_apply_warnings(target): our warning flags on one of our own targets.
function(nv1_apply_warnings target)
  target_compile_options(${target} PRIVATE ${NV1_WARNINGS})
endfunction()

# nv1_add_test_program(NAME <name> LABEL <label> SOURCES <files...> [LIBS <libs...>])
# One GoogleTest program per module; each test case is registered with CTest under the label.
function(nv1_add_test_program)
  cmake_parse_arguments(T "" "NAME;LABEL" "SOURCES;LIBS" ${ARGN})
  # Each program writes only into a temporary folder of its own (tests/support/OwnTemporaryFolder.cpp).
  add_executable(${T_NAME} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/OwnTemporaryFolder.cpp)
  nv1_apply_warnings(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE nv1_game nv1_engine ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${T_NAME} PRIVATE
    NV1_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    NV1_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  # Listing a sanitizer build's tests can take longer than the default 5 s on a busy machine.
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS ${T_LABEL}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# nv1_add_benchmark(NAME <name> SOURCES <files...>)
function(nv1_add_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  nv1_apply_warnings(${B_NAME})
  target_link_libraries(${B_NAME} PRIVATE nv1_game nv1_engine ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${B_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY NV1_BENCHMARKS ${B_NAME})
endfunction()

# The headless programs on the built package that the scripts run at length, from the test
# build or the benchmark build, whichever comes first: the battle soak (scripts/soak.sh; its
# hashes compared between a Debug and a Release build by scripts/battle-replay-check.sh) and the
# whole game's play-through (scripts/playthrough.sh).
function(nv1_add_package_program NAME SOURCE)
  if(TARGET ${NAME})
    return()
  endif()
  add_executable(${NAME} ${PROJECT_SOURCE_DIR}/bench/${SOURCE})
  nv1_apply_warnings(${NAME})
  target_link_libraries(${NAME} PRIVATE nv1_game nv1_engine)
  target_include_directories(${NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  add_dependencies(${NAME} nv1_package)
  target_compile_definitions(${NAME} PRIVATE NV1_DEMO_PACKAGE="${CMAKE_BINARY_DIR}/apps/nv1/package")
endfunction()

function(nv1_add_battle_soak)
  nv1_add_package_program(battle_soak battle_soak.cpp)
  nv1_add_package_program(playthrough playthrough.cpp)
endfunction()
