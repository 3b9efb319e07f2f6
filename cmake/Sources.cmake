# Source collection. Each folder's sources are globbed, so adding a file needs no
# edit here. Files ending in _main.cpp are program entry points and stay out of
# the libraries.
# A folder named with a leading "-" (for example -cli/strings) is left out of
# the folders collected before it.
function(drx_collect out)
  set(all)
  foreach(dir IN LISTS ARGN)
    if(dir MATCHES "^-(.*)$")
      list(FILTER all EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${CMAKE_MATCH_1}/")
      continue()
    endif()
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
    list(FILTER found EXCLUDE REGEX "_main\\.cpp$")
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# A program and its -sim twin. The twin's entry installs the simulated machine
# (sim/<name>_main.cpp) and then runs the same program body.
function(drx_program name entry frontend)
  add_executable(${name} ${entry})
  target_link_libraries(${name} PRIVATE ${frontend})
  if(EXISTS ${CMAKE_SOURCE_DIR}/sim/${name}_main.cpp)
    add_executable(${name}-sim ${CMAKE_SOURCE_DIR}/sim/${name}_main.cpp)
    target_link_libraries(${name}-sim PRIVATE ${frontend} drxsim)
  endif()
endfunction()

# One test executable per folder under tests/ (tests/support is shared code).
function(drx_tests)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  add_library(drxtestsupport STATIC ${support} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_link_libraries(drxtestsupport PUBLIC drxsim drxcli drxscripting drxmediascan GTest::gtest)
  target_include_directories(drxtestsupport PUBLIC ${CMAKE_SOURCE_DIR}/tests)
  file(GLOB dirs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tests/*)
  foreach(dir IN LISTS dirs)
    get_filename_component(leaf ${dir} NAME)
    if(NOT IS_DIRECTORY ${dir} OR leaf STREQUAL "support")
      continue()
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(NOT sources)
      continue()
    endif()
    add_executable(test_${leaf} ${sources})
    target_link_libraries(test_${leaf} PRIVATE drxtestsupport GTest::gtest_main)
    target_compile_definitions(test_${leaf} PRIVATE
      DRX_SOURCE_DIR="${CMAKE_SOURCE_DIR}" DRX_TEST_DATA_DIR="${dir}")
    # A folder's tests may need helper targets of their own (stand-in libraries).
    if(EXISTS ${dir}/TestTargets.cmake)
      include(${dir}/TestTargets.cmake)
    endif()
    gtest_discover_tests(test_${leaf} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;UBSAN_OPTIONS=print_stacktrace=1")
  endforeach()
endfunction()
