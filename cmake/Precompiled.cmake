# Precompiled headers: the standard library's and nlohmann json's headers are parsed once per build instead of
# once per source, which was about half of most sources' compile time. One header serves every C++ target
# (REUSE_FROM) so it is built once; the tests' adds gtest. Only outside headers are in it, never the
# project's own, so an edit to an engine header rebuilds no more than it did.
option(REEF_PCH "Precompile the standard library's, nlohmann json's and gtest's headers" ON)

set(REEF_PCH_HEADERS <algorithm> <cmath> <cstdint> <functional> <map> <memory> <optional> <string> <string_view>
                     <vector> <nlohmann/json.hpp>)

# With std::string's headers precompiled, g++ 12's optimiser no longer exempts their inlined copies from its
# bounds checks and reports `std::string(x) + "..."` as out of bounds (a known false alarm). So an optimised
# g++ 12 build keeps the game's and the front ends' sources as they were, with every warning, and gives the
# precompiled header to the tests only, without those two checks.
set(REEF_PCH_TESTS_ONLY OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13
   AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(REEF_PCH_TESTS_ONLY ON)
endif()

# reef_pch_owner(NAME headers...): a target that only builds the precompiled header of these headers, with
# the project's compile options, for reef_share_pch to share.
function(reef_pch_owner name)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Only builds the precompiled header.\n")
  add_library(${name} OBJECT ${source})
  target_link_libraries(${name} PRIVATE reefhunt_options)
  if(REEF_CORE_ONLY)
    target_include_directories(${name} SYSTEM PRIVATE ${REEF_WEB_INCLUDE})
  else()
    target_link_libraries(${name} PRIVATE nlohmann_json::nlohmann_json)
  endif()
  target_precompile_headers(${name} PRIVATE ${ARGN})
  if(REEF_PCH_TESTS_ONLY)
    target_compile_options(${name} PRIVATE -Wno-array-bounds -Wno-stringop-overflow)
  endif()
endfunction()

# reef_share_pch(): every C++ target of the project built with the project's options reads the shared
# precompiled header; those that link gtest read the tests' one. Run last, so targets added anywhere get it.
function(reef_share_pch)
  if(NOT REEF_PCH)
    return()
  endif()
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      get_target_property(links ${target} LINK_LIBRARIES)
      if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" OR target MATCHES "^reefhunt(_test)?_pch$"
         OR NOT "reefhunt_options" IN_LIST links)
        continue()
      endif()
      set(headers ${REEF_PCH_HEADERS})
      set(owner reefhunt_pch)
      if(TARGET reefhunt_test_pch AND ("GTest::gtest" IN_LIST links OR "reefhunt_test_support" IN_LIST links))
        list(APPEND headers <gtest/gtest.h>)
        set(owner reefhunt_test_pch)
      elseif(REEF_PCH_TESTS_ONLY)
        continue()
      endif()
      if(REEF_PCH_TESTS_ONLY)
        target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow)
      endif()
      if(links MATCHES "SDL|reefhunt_desktop")
        # SDL's flags define _REENTRANT, and g++ refuses a precompiled header made without it: these
        # targets make their own, when they have sources enough to gain from it.
        get_target_property(sources ${target} SOURCES)
        list(LENGTH sources count)
        if(count GREATER 2)
          target_precompile_headers(${target} PRIVATE ${headers})
        endif()
      else()
        target_precompile_headers(${target} REUSE_FROM ${owner})
      endif()
    endforeach()
  endwhile()
endfunction()

if(REEF_PCH AND NOT REEF_PCH_TESTS_ONLY)
  reef_pch_owner(reefhunt_pch ${REEF_PCH_HEADERS})
endif()
