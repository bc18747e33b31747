# Shared build settings and helpers for the engine, the game, tests, benchmarks and tools

# Warnings and sanitizers for every target of ours
function(velmor_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(VELMOR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Programs take the whole engine archive: component, system and effect types register themselves
# from files nothing else refers to, and a plain archive link would drop them. Given once, ahead of
# the objects, so the usual (possibly repeated) archive entries later on the line add nothing twice.
# Tests link only what they use, so each one sees the systems it sets up and no others
function(velmor_link_whole_engine target)
  target_link_options(${target} PRIVATE "LINKER:--whole-archive" "$<TARGET_FILE:velmor>"
                      "$<TARGET_FILE:velmor_core>" "LINKER:--no-whole-archive")
  target_link_libraries(${target} PRIVATE velmor)
endfunction()

if(VELMOR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Adds every direct subfolder of DIR that has a CMakeLists.txt, so a subsystem brings its own
# sources and tests without touching a shared list
function(velmor_add_subdirectories dir)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(list ${lists})
    get_filename_component(sub ${list} DIRECTORY)
    add_subdirectory(${sub})
  endforeach()
endfunction()

set(VELMOR_LSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/lsan.supp)

# velmor_add_test(NAME name LABELS unit|gl|browser|audio|slow... SOURCES ... [LIBS ...] [TIMEOUT s]
#                 [ENVIRONMENT VAR=value ...] [CORE])
# Builds a GoogleTest executable and registers it with CTest. Tests labelled gl or browser need an
# X display: scripts/test starts one Xvfb for the whole run and exports DISPLAY. A CORE test links
# the platform-free engine only (velmor_core), so it proves its subject needs no SDL, GL or browser
function(velmor_add_test)
  cmake_parse_arguments(T "CORE" "NAME;TIMEOUT" "LABELS;SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  velmor_target_defaults(${T_NAME})
  if(T_CORE)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} velmor_core_testing GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} velmor_testing GTest::gtest GTest::gmock)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS "${T_LABELS}"
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "VELMOR_NO_CRASH_BOX=1;SDL_NO_SIGNAL_HANDLERS=1;MALLOC_TRIM_THRESHOLD_=67108864;LSAN_OPTIONS=suppressions=${VELMOR_LSAN_SUPPRESSIONS}:print_suppressions=0;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;${T_ENVIRONMENT}")
endfunction()
