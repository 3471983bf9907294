target_sources(reefhunt_logic PRIVATE ${CMAKE_CURRENT_LIST_DIR}/AdBridgeTypes.cpp)
