add_executable(plots_bench ${CMAKE_CURRENT_LIST_DIR}/plots_bench.cpp)
target_link_libraries(plots_bench PRIVATE plots_logic engine Qt6::Gui benchmark::benchmark project_options)
target_compile_definitions(plots_bench PRIVATE QT_NO_CONTEXTLESS_CONNECT)
