# The program's sources and the settings every build of it shares: the desktop build
# (CMakeLists.txt) and the web page's (web/CMakeLists.txt) include this file.
# Before including it, set RIFRA_ROOT to the source tree's root and, optionally,
# RIFRA_DEFAULT_BUILD_TYPE. It defines RIFRA_CORE_SOURCES and the library rifra_core:
# everything but the device that shows the screen and reads the input (screen/device.h,
# keys/input.h), which each program brings: the library headless (the headless screen
# and its script), rifra_window (the window core, backends/window_core.h) with one
# window driver, or the page's canvas.

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  if(NOT RIFRA_DEFAULT_BUILD_TYPE)
    set(RIFRA_DEFAULT_BUILD_TYPE RelWithDebInfo)
  endif()
  set(CMAKE_BUILD_TYPE ${RIFRA_DEFAULT_BUILD_TYPE} CACHE STRING "Build type" FORCE)
endif()

set(RIFRAZIONE_DRIVER_DIR "/usr/share/hershey-fonts" CACHE PATH
    "Directory where the graphics library looks for its font files (Debian's hershey-fonts-data)")

# The turtle's arithmetic is specified operation by operation; fused multiply-adds
# would move pixels.
add_compile_options(-Wall -Wextra -Wpedantic -ffp-contract=off)
include_directories(${RIFRA_ROOT})

# The fonts' file access (screen/font_file.h), as each system offers it.
if(WIN32)
  set(RIFRA_FILE_ACCESS ${RIFRA_ROOT}/backends/win32_font_file.cpp)
else()
  set(RIFRA_FILE_ACCESS ${RIFRA_ROOT}/screen/font_file.cpp)
endif()

set(RIFRA_CORE_SOURCES
  ${RIFRA_ROOT}/turtle/turtle.cpp
  ${RIFRA_ROOT}/optics/optics_math.cpp
  ${RIFRA_ROOT}/turtle/draw_helpers.cpp
  ${RIFRA_ROOT}/demo/demo_state.cpp
  ${RIFRA_ROOT}/demo/program.cpp
  ${RIFRA_ROOT}/demo/command_line.cpp
  ${RIFRA_ROOT}/demo/settings_file.cpp
  ${RIFRA_ROOT}/maths/number_text.cpp
  ${RIFRA_ROOT}/demo/labels.cpp
  ${RIFRA_ROOT}/demo/language.cpp
  ${RIFRA_ROOT}/demo/scene.cpp
  ${RIFRA_ROOT}/demo/update.cpp
  ${RIFRA_ROOT}/demo/gestures.cpp
  ${RIFRA_ROOT}/demo/media.cpp
  ${RIFRA_ROOT}/demo/state_words.cpp
  ${RIFRA_ROOT}/demo/voice.cpp
  ${RIFRA_ROOT}/demo/standard_streams.cpp
  ${RIFRA_ROOT}/screen/graphics.cpp
  ${RIFRA_ROOT}/screen/palette.cpp
  ${RIFRA_ROOT}/screen/line.cpp
  ${RIFRA_ROOT}/screen/fill.cpp
  ${RIFRA_ROOT}/screen/text.cpp
  ${RIFRA_ROOT}/screen/stroke_font.cpp
  ${RIFRA_ROOT}/screen/font_places.cpp
  ${RIFRA_ROOT}/screen/accented.cpp
  ${RIFRA_FILE_ACCESS}
  ${RIFRA_ROOT}/screen/bitmap_font.cpp
  ${RIFRA_ROOT}/screen/screen_rgb.cpp
  ${RIFRA_ROOT}/screen/display_scaler.cpp
  ${RIFRA_ROOT}/screen/output.cpp
  ${RIFRA_ROOT}/screen/output_region.cpp
  ${RIFRA_ROOT}/screen/output_text.cpp
  ${RIFRA_ROOT}/screen/panel_view.cpp
  ${RIFRA_ROOT}/screen/panel.cpp
  ${RIFRA_ROOT}/screen/lesson_view.cpp
  ${RIFRA_ROOT}/screen/lesson.cpp
  ${RIFRA_ROOT}/screen/output_compose.cpp
  ${RIFRA_ROOT}/keys/pc_key_press.cpp
  ${RIFRA_ROOT}/keys/sdl_keymap.cpp
  ${RIFRA_ROOT}/keys/x11_keymap.cpp
  ${RIFRA_ROOT}/keys/win32_keymap.cpp)

# Every language's table (demo/language.h), gathered for demo/language.cpp: a new
# language is a new file in demo/languages/.
file(GLOB RIFRA_LANGUAGE_FILES CONFIGURE_DEPENDS ${RIFRA_ROOT}/demo/languages/*.def)
set(RIFRA_LANGUAGE_INCLUDES "")
foreach(table ${RIFRA_LANGUAGE_FILES})
  string(APPEND RIFRA_LANGUAGE_INCLUDES "#include \"${table}\"\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/generated/languages.inc CONTENT "${RIFRA_LANGUAGE_INCLUDES}" @ONLY)
# For every target built from RIFRA_CORE_SOURCES (the fuzzers' instrumented copy too).
include_directories(${CMAKE_CURRENT_BINARY_DIR}/generated)

add_library(rifra_core STATIC ${RIFRA_CORE_SOURCES})
target_compile_definitions(rifra_core PRIVATE RIFRAZIONE_DRIVER_DIR="${RIFRAZIONE_DRIVER_DIR}")

# The screen without a device and input from a script: the snapshot tool, the tests,
# the benchmarks and the walks.
add_library(headless STATIC ${RIFRA_ROOT}/backends/headless_script.cpp)
target_link_libraries(headless PUBLIC rifra_core)

# The window core, for the programs that show a window through a driver.
if(NOT EMSCRIPTEN)
  add_library(rifra_window STATIC ${RIFRA_ROOT}/backends/window_core.cpp)
  target_link_libraries(rifra_window PUBLIC rifra_core)
endif()
