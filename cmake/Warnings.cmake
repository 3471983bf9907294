# Project-wide compile options: warnings (as errors when REEF_WERROR), sanitizers when asked.
add_library(reefhunt_options INTERFACE)
target_compile_options(reefhunt_options INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(REEF_WERROR)
  target_compile_options(reefhunt_options INTERFACE -Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # g++ 12 at -O3 reports overlaps inside std::string's own copies that cannot happen (a known false alarm).
  target_compile_options(reefhunt_options INTERFACE -Wno-restrict)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND NOT EMSCRIPTEN)
  # The pool gives the general heap back what it served by size; clang declares that form only when asked.
  target_compile_options(reefhunt_options INTERFACE -fsized-deallocation)
endif()
if(REEF_SANITIZE)
  # GCC's and clang's "undefined" leave out float-to-int overflow, which data and commands can reach.
  target_compile_options(reefhunt_options INTERFACE -fsanitize=address,undefined,float-cast-overflow
                                                    -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(reefhunt_options INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()
if(REEF_FUZZ)
  # Coverage for libFuzzer in every object; only the fuzz programs link its main. clang 14 cannot emit the
  # function-type check's prologue for split coroutines under coverage, so that one check is left out.
  target_compile_options(reefhunt_options INTERFACE -fsanitize=fuzzer-no-link -fno-sanitize=function)
endif()
if(EMSCRIPTEN)
  # Bad scene data and failed host calls are thrown and caught; emscripten only catches with -fexceptions.
  target_compile_options(reefhunt_options INTERFACE -Wno-deprecated-experimental-coroutine -fexceptions)
  target_link_options(reefhunt_options INTERFACE -fexceptions)
endif()
