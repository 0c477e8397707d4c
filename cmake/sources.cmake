# The sources of the program proper, shared by every build of it (desktop, web).
# Paths are relative to the source tree's root, RIFRA_ROOT.
set(RIFRA_CORE_SOURCES
  ${RIFRA_ROOT}/turtle/turtle.cpp
  ${RIFRA_ROOT}/optics/optics_math.cpp
  ${RIFRA_ROOT}/optics/draw_helpers.cpp
  ${RIFRA_ROOT}/demo/demo_state.cpp
  ${RIFRA_ROOT}/demo/program.cpp
  ${RIFRA_ROOT}/demo/labels.cpp
  ${RIFRA_ROOT}/demo/scene.cpp
  ${RIFRA_ROOT}/demo/update.cpp
  ${RIFRA_ROOT}/platform/graphics.cpp
  ${RIFRA_ROOT}/platform/stroke_font.cpp
  ${RIFRA_ROOT}/platform/font_file.cpp
  ${RIFRA_ROOT}/platform/bitmap_font.cpp
  ${RIFRA_ROOT}/platform/screen_rgb.cpp)
