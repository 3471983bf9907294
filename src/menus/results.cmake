target_sources(reefhunt_logic PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ResultWindowsTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WinPanelScript.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NumberAnim.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NextWorldScript.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TryAgainScript.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MenuManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShopScript.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorldChange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorldsSwipeScript.cpp)
