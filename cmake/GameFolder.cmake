# reef_game_folder(Name BEHAVIOURS A B ... [SOURCES x.cpp ...]): adds one game folder's sources to the game's
# library and makes its registration, register<Name>Types(), from its one list of behaviours. A new behaviour
# is its header, its source and its name in that list.
function(reef_game_folder name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "BEHAVIOURS;SOURCES")
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(includes "")
  set(adds "")
  set(sources ${ARG_SOURCES})
  foreach(behaviour IN LISTS ARG_BEHAVIOURS)
    string(APPEND includes "#include \"${folder}/${behaviour}.hpp\"\n")
    string(APPEND adds "    registry.add<${behaviour}>();\n")
    list(APPEND sources ${behaviour}.cpp)
  endforeach()
  set(registration ${CMAKE_CURRENT_BINARY_DIR}/${name}Types.cpp)
  file(CONFIGURE OUTPUT ${registration} CONTENT [[
// Made by reef_game_folder from the list of behaviours in this folder's CMakeLists.txt.
#include "platform/TypeRegistry.hpp"
@includes@
namespace reef {

void register@name@Types(TypeRegistry& registry) {
@adds@}

} // namespace reef
]] @ONLY)
  target_sources(reefhunt_logic PRIVATE ${sources} ${registration})
endfunction()
