reef_test(menus_mainmenu_tests
  ${CMAKE_CURRENT_LIST_DIR}/MainMenuPopupManagerScriptTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelImageHandlerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainMenuSceneTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutoplayTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CoinBalanceTest.cpp
)
# The bot's tests run the simulator, so it must be built first.
add_dependencies(menus_mainmenu_tests reefhunt-sim)
