# reef_test(objects_levelobjects_tests ...) for this part's tests
