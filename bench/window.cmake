# Speed of the simulation window: drawing a page and a half-step, the animated and batch runs.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets Test)
set(CMAKE_AUTOMOC ON)
add_executable(window_bench ${CMAKE_CURRENT_LIST_DIR}/window_bench.cpp)
target_link_libraries(window_bench PRIVATE cachesim_gui Qt6::Test benchmark::benchmark)
add_dependencies(benchmarks window_bench)
