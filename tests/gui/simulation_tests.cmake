# Tests of the simulation and legend windows, and a preview driver for looking at them.
add_executable(simulation_preview ${CMAKE_CURRENT_LIST_DIR}/simulation_preview.cpp)
target_link_libraries(simulation_preview PRIVATE cachesim_gui)

add_window_test(tst_simulation_setup ${CMAKE_CURRENT_LIST_DIR}/tst_simulation_setup.cpp
                ${CMAKE_CURRENT_LIST_DIR}/SimulationTestSupport.h)
add_window_test(tst_simulation_steps ${CMAKE_CURRENT_LIST_DIR}/tst_simulation_steps.cpp
                ${CMAKE_CURRENT_LIST_DIR}/SimulationTestSupport.h)
add_window_test(tst_simulation_views ${CMAKE_CURRENT_LIST_DIR}/tst_simulation_views.cpp
                ${CMAKE_CURRENT_LIST_DIR}/SimulationTestSupport.h)
add_window_test(tst_simulation_run ${CMAKE_CURRENT_LIST_DIR}/tst_simulation_run.cpp
                ${CMAKE_CURRENT_LIST_DIR}/SimulationTestSupport.h)
add_window_test(tst_legenda ${CMAKE_CURRENT_LIST_DIR}/tst_legenda.cpp)
