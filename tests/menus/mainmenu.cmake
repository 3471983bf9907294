# reef_test(menus_mainmenu_tests ...) for this part's tests
