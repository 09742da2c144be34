# Tests of the settings window, start-up and the about window.
add_window_test(tst_main ${CMAKE_CURRENT_LIST_DIR}/tst_main.cpp)
add_window_test(tst_main_windows ${CMAKE_CURRENT_LIST_DIR}/tst_main_windows.cpp)

# The layout once more on a screen scaled by 1.5, as on a high-density display.
add_test(NAME tst_main_scaled COMMAND tst_main layoutFitsItsTexts accessibleNames)
set_tests_properties(tst_main_scaled PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=1.5" TIMEOUT 300)
