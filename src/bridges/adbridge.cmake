target_sources(reefhunt_logic PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AdBridgeTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TavorindCMS.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Input.cpp)
