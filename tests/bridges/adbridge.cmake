# reef_test(bridges_adbridge_tests ...) for this part's tests
