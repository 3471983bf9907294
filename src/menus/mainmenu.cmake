target_sources(reefhunt_logic PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MainMenuTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainMenuPopupManagerScript.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelImageHandler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CoinBalance.cpp
)
