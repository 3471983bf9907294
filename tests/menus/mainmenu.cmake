reef_test(menus_mainmenu_tests
  ${CMAKE_CURRENT_LIST_DIR}/MainMenuPopupManagerScriptTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelImageHandlerTest.cpp
)
