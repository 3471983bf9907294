target_sources(reefhunt_logic PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LoadButtonTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HOGbuttonLoadLevel.cpp
)
