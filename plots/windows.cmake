add_library(plot_windows STATIC plot_windows.cpp)
set_target_properties(plot_windows PROPERTIES AUTOMOC ON)
target_include_directories(plot_windows PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(plot_windows
  PUBLIC platform_toolkit main_window_logic texts
  PRIVATE project_options)
