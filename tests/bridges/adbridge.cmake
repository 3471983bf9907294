reef_test(bridges_adbridge_tests InputTest.cpp TavorindCMSTest.cpp)
