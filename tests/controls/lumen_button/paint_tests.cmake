# The button's drawing: caption, focus rectangle, gradients, paint routine and
# the themes' looks, plus render_button, which draws one button into a BMP.

# Rendering a button on the test host, BMP files, and the looks written out
# step by step as the reference for the drawing.
add_library(lumen_button_paint_support STATIC
  image.cpp
  button_render.cpp
  expected_looks.cpp
)
target_link_libraries(lumen_button_paint_support PUBLIC lumen_button_test_support)

add_executable(render_button render_button.cpp)
target_link_libraries(render_button PRIVATE lumen_button_paint_support Qt6::Gui)

add_executable(lumen_button_paint_tests
  caption_test.cpp
  focus_rect_test.cpp
  gradient_test.cpp
  draw_button_test.cpp
  golden_looks_test.cpp
  theme_layout_test.cpp
  expr_test.cpp
  draw_icon_test.cpp
  property_table_test.cpp
)
target_link_libraries(lumen_button_paint_tests PRIVATE lumen_button_paint_support)
target_include_directories(lumen_button_paint_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(lumen_button_paint_tests PRIVATE
  RENDER_BUTTON_PATH="$<TARGET_FILE:render_button>"
  GOLDEN_OUTPUT_DIR="${CMAKE_CURRENT_BINARY_DIR}/golden")
add_dependencies(lumen_button_paint_tests render_button)
gtest_discover_tests(lumen_button_paint_tests DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
