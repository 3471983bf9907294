# reef_test(objects_loadbutton_tests ...) for this part's tests
