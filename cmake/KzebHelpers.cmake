# A library made of every C++ source of one folder (not its subfolders), or of the named subfolders
# of it when any are given. New files join the build on the next build without editing any
# CMakeLists. A folder without sources yet gives an interface library, so that its users link it the
# same way.
function(kzeb_library name dir)
  set(folders ${dir})
  if(ARGN)
    list(TRANSFORM ARGN PREPEND "${dir}/" OUTPUT_VARIABLE folders)
  endif()
  set(sources)
  set(headers)
  foreach(folder IN LISTS folders)
    file(GLOB folder_sources CONFIGURE_DEPENDS "${folder}/*.cpp")
    file(GLOB folder_headers CONFIGURE_DEPENDS "${folder}/*.h")
    list(APPEND sources ${folder_sources})
    list(APPEND headers ${folder_headers})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
  endif()
endfunction()

# Links a library made by kzeb_library to its dependencies, whichever kind it turned out to be.
function(kzeb_link name)
  get_target_property(kind ${name} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${name} INTERFACE ${ARGN})
  else()
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
endfunction()

# One GoogleTest executable per test source, so that one unfinished test file never blocks the others.
# Tests run from the build tree's root, with the offscreen Qt platform; the macro KZEB_SOURCE_DIR lets a
# test find files of the source tree (the .po files of languages/).
# Labels let CI run the tests where timing could matter once more under load: LABEL names the folder's
# tests (the window tests); elsewhere a test source that starts threads, or drives the background
# saving, is labelled "threads" by itself. TIMEOUT only guards against a hang: tests wait for threads by
# their completion, never against the clock.
function(kzeb_add_tests dir)
  cmake_parse_arguments(ARG "" "LABEL" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${dir}/*.cpp")
  foreach(src IN LISTS tests)
    get_filename_component(name "${src}" NAME_WE)
    add_executable(${name} "${src}")
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE KZEB_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
    file(STRINGS "${src}" thread_lines REGEX "std::thread|TAutoSaveThread|TSaveJob")
    if(ARG_LABEL)
      list(APPEND properties LABELS ${ARG_LABEL})
    elseif(thread_lines)
      list(APPEND properties LABELS threads)
    endif()
    # Rows of parameterised tests are named by their name generators; CTest takes those names as they are.
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      NO_PRETTY_VALUES
      WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
      PROPERTIES ${properties})
  endforeach()
endfunction()
