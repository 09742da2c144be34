# Tests of the simulation and legend windows, and a preview driver for looking at them.
add_executable(simulation_preview ${CMAKE_CURRENT_LIST_DIR}/simulation_preview.cpp)
target_link_libraries(simulation_preview PRIVATE cachesim_gui)

add_window_test(tst_simulation_setup ${CMAKE_CURRENT_LIST_DIR}/tst_simulation_setup.cpp
                ${CMAKE_CURRENT_LIST_DIR}/SimulationTestSupport.h)
add_window_test(tst_simulation_steps ${CMAKE_CURRENT_LIST_DIR}/tst_simulation_steps.cpp
                ${CMAKE_CURRENT_LIST_DIR}/SimulationTestSupport.h)
if(comma_locale_environment)
  set_property(TEST tst_simulation_steps APPEND PROPERTY ENVIRONMENT "${comma_locale_environment}")
endif()
add_window_test(tst_simulation_views ${CMAKE_CURRENT_LIST_DIR}/tst_simulation_views.cpp
                ${CMAKE_CURRENT_LIST_DIR}/SimulationTestSupport.h)
add_window_test(tst_simulation_run ${CMAKE_CURRENT_LIST_DIR}/tst_simulation_run.cpp
                ${CMAKE_CURRENT_LIST_DIR}/SimulationTestSupport.h)
add_window_test(tst_legenda ${CMAKE_CURRENT_LIST_DIR}/tst_legenda.cpp)
add_window_test(tst_simulation_layout ${CMAKE_CURRENT_LIST_DIR}/tst_simulation_layout.cpp
                ${CMAKE_CURRENT_LIST_DIR}/SimulationTestSupport.h)
# The same on a screen scaled by one and a half, as on a high-density display.
add_test(NAME tst_simulation_layout_scaled COMMAND tst_simulation_layout)
set_tests_properties(tst_simulation_layout_scaled PROPERTIES
                     ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=1.5" TIMEOUT 300)
