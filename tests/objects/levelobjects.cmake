reef_test(objects_level_tests
  ${CMAKE_CURRENT_LIST_DIR}/HOGhiddenObjectTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObjectEffectsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PressableControlsTest.cpp
)
