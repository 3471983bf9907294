# reef_test(bridges_hostbridge_tests ...) for this part's tests
