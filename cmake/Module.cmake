# Each module sees only its own headers and those of the modules it declares: hc_include_tree
# makes BINARY_DIR/include/TREE/<path> a link to the source folder at <path>, and the target takes
# that include tree instead of the repository root. A module including a header of a module it
# does not depend on (the engine including the game, say) fails to build.
function(hc_include_tree target scope tree rel_path)
  set(root ${PROJECT_BINARY_DIR}/include/${tree})
  set(link ${root}/${rel_path})
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${link})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${rel_path} ${link} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# hc_module(NAME [DEPS targets...] [PRIVATE_DEPS targets...]): a static library from every .cpp in
# the current folder, whose headers are reached by their path from the repository root.
function(hc_module name)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${srcs})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  hc_include_tree(${name} PUBLIC ${name} ${rel})
  target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
endfunction()

# Tests and benchmarks reach their own helpers (tests/..., bench/...) besides the headers of the
# modules they link.
function(hc_test_includes target)
  hc_include_tree(${target} PRIVATE hc_tests tests)
  hc_include_tree(${target} PRIVATE hc_tests bench)
endfunction()

# hc_test(NAME [LIBS targets...]): one GoogleTest program from every .cpp in the current folder.
function(hc_test name)
  cmake_parse_arguments(T "" "" "LIBS;ALONE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    message(STATUS "${name}: no test sources yet")
    return()
  endif()
  add_executable(${name} ${srcs})
  # With HC_UNITY_TESTS the sources compile in batches of eight, so the test framework and the
  # engine's headers are parsed once a batch instead of once a file. ALONE names sources whose
  # file-local helpers clash with a neighbour's.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${HC_UNITY_TESTS} UNITY_BUILD_BATCH_SIZE 8)
  foreach(src ${T_ALONE})
    set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
  hc_test_includes(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    HC_SOURCE_DIR="${PROJECT_SOURCE_DIR}" HC_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  include(GoogleTest)
  # Value-parameterised cases are named by their instantiation's name generator, never by the
  # bytes of their parameter, so names stay the same between builds and can be picked with -R.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 300)
endfunction()

# hc_bench(NAME SOURCES... [LIBS targets...])
function(hc_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  hc_test_includes(${name})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()

# Adds every immediate subfolder of the current folder that has a CMakeLists.txt.
macro(hc_add_subfolders)
  file(GLOB _children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _children)
  foreach(_child ${_children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endmacro()
