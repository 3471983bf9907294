target_sources(reefhunt_logic PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LevelObjectsTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClickEffect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HOGhiddenObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HOGShakeTarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HOGAnimateColors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HOGButtonFunction.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HOGtoggleSound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackButtonScript.cpp
)
