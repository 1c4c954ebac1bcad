add_library(plots_logic STATIC
  ${CMAKE_CURRENT_LIST_DIR}/plot_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plot_series.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plot_paint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plot_image.cpp)
target_include_directories(plots_logic PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(plots_logic
  PUBLIC engine platform_numerics platform_canvas main_window_logic texts
  PRIVATE project_options)
target_compile_definitions(plots_logic PRIVATE QT_NO_CONTEXTLESS_CONNECT)
