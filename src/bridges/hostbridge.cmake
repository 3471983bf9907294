target_sources(reefhunt_logic PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/HostBridgeTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostActivity.cpp
)
