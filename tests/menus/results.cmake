# reef_test(menus_results_tests ...) for this part's tests
