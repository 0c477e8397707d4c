# The Windows program and its zip, cross-built on Debian with mingw-w64:
#     cmake --preset windows && cmake --build --preset windows          # build-windows/rifrazione.exe
#     cmake --build --preset windows --target package                   # the zip beside it
# Included by CMakeLists.txt, after program.cmake, when the toolchain is Windows'
# (cmake/mingw-w64-x86_64.cmake). The program is one file that needs only Windows' own
# DLLs: the C++ runtime, libgcc and winpthread are linked in. The icon is drawn by the
# snapshot tool, so the build needs that tool and rifra-ico built for the machine that
# builds: RIFRA_HOST_TOOLS names a build of this tree that has them, else they are built
# first in host-tools/ under this build.

enable_language(RC)

set(RIFRA_HOST_TOOLS "" CACHE PATH
    "A build of this tree for the building machine holding rifrazione-snapshot and rifra-ico (empty: built here)")
option(RIFRA_WINDOWS_TEST_PROGRAMS "Also build rifrazione-walk.exe, for the tests run under Wine" OFF)
set(RIFRAZIONE_FONT_FILE "/usr/share/hershey-fonts/rowmans.jhf" CACHE FILEPATH
    "The stroked font that travels beside the program (Debian's hershey-fonts-data)")
if(NOT EXISTS "${RIFRAZIONE_FONT_FILE}")
  message(FATAL_ERROR "${RIFRAZIONE_FONT_FILE} is missing: apt-get install hershey-fonts-data")
endif()

# Windows 10's headers (the calls of Windows 8 and 10 are looked up when the program
# starts); every text call in its wide form; C's printf family by mingw-w64's own,
# which rounds as the C standard says, as glibc does.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00 WINVER=0x0A00
                        __USE_MINGW_ANSI_STDIO=1)

if(RIFRA_HOST_TOOLS)
  set(host_snapshot ${RIFRA_HOST_TOOLS}/rifrazione-snapshot)
  set(host_ico ${RIFRA_HOST_TOOLS}/rifra-ico)
  set(host_depends ${host_snapshot} ${host_ico})
else()
  include(ExternalProject)
  set(host_dir ${CMAKE_BINARY_DIR}/host-tools)
  set(host_snapshot ${host_dir}/rifrazione-snapshot)
  set(host_ico ${host_dir}/rifra-ico)
  # No toolchain file: the machine's own compiler.
  ExternalProject_Add(rifra_host_tools
    SOURCE_DIR ${RIFRA_ROOT}
    BINARY_DIR ${host_dir}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DRIFRAZIONE_WINDOW=OFF -DRIFRAZIONE_TESTS=OFF -DRIFRA_BENCH=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target rifrazione-snapshot rifra-ico
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${host_snapshot} ${host_ico})
  set(host_depends rifra_host_tools)
endif()

# The icon at the sizes Windows asks for at 100 to 200 % scale, and Explorer's largest.
set(gen ${CMAKE_CURRENT_BINARY_DIR}/windows)
set(RIFRA_WINDOWS_ICON_SIZES 16 20 24 32 40 48 64 256)
set(icon_pngs)
foreach(size ${RIFRA_WINDOWS_ICON_SIZES})
  add_custom_command(OUTPUT ${gen}/icon-${size}.png
    COMMAND ${host_snapshot} --icon ${size} --out ${gen}/icon-${size}.png ${RIFRA_ICON_KEYS}
    DEPENDS ${host_depends}
    VERBATIM)
  list(APPEND icon_pngs ${gen}/icon-${size}.png)
endforeach()
set(RIFRA_ICO ${gen}/rifrazione.ico)
add_custom_command(OUTPUT ${RIFRA_ICO}
  COMMAND ${host_ico} ${RIFRA_ICO} ${icon_pngs}
  DEPENDS ${icon_pngs} ${host_depends}
  COMMENT "Drawing the program's icon"
  VERBATIM)

# The resources: icon, manifest, version.
set(RIFRA_MANIFEST ${gen}/rifrazione.manifest)
set(RIFRA_VENDOR "The rifrazione developers")
file(STRINGS ${RIFRA_ROOT}/LICENSE RIFRA_COPYRIGHT REGEX "^Copyright" LIMIT_COUNT 1)
configure_file(${RIFRA_ROOT}/packaging/windows/rifrazione.manifest.in ${RIFRA_MANIFEST} @ONLY)
configure_file(${RIFRA_ROOT}/packaging/windows/rifrazione.rc.in ${gen}/rifrazione.rc @ONLY)
set_source_files_properties(${gen}/rifrazione.rc PROPERTIES OBJECT_DEPENDS "${RIFRA_ICO};${RIFRA_MANIFEST}")

# The correctly rounded sin, cos and atan (maths/exact_trig.h) in each program.
set(RIFRA_WINDOWS_MATH ${RIFRA_ROOT}/maths/win32_libm.cpp ${RIFRA_ROOT}/maths/exact_trig.cpp)

add_executable(rifrazione WIN32 ${RIFRA_ROOT}/demo/main.cpp ${RIFRA_ROOT}/backends/win32_window.cpp
  ${RIFRA_WINDOWS_MATH} ${gen}/rifrazione.rc)
target_link_libraries(rifrazione PRIVATE rifra_window)
target_link_options(rifrazione PRIVATE -static -s)

# The font beside the program, where it looks first.
add_custom_command(TARGET rifrazione POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${RIFRAZIONE_FONT_FILE} $<TARGET_FILE_DIR:rifrazione>/rowmans.jhf
  VERBATIM)

if(RIFRA_WINDOWS_TEST_PROGRAMS)
  # The walk of tests/web, on the headless screen: its digests must be the desktop's.
  add_executable(rifrazione-walk ${RIFRA_ROOT}/tests/web/walk.cpp ${RIFRA_WINDOWS_MATH})
  target_link_libraries(rifrazione-walk PRIVATE headless)
  target_link_options(rifrazione-walk PRIVATE -static)
endif()

# The zip: one folder, rifrazione-VERSION/, that runs from wherever it is copied.
set(folder rifrazione-${PROJECT_VERSION})
foreach(text LEGGIMI README)
  configure_file(${RIFRA_ROOT}/packaging/windows/${text}.txt.in ${gen}/${text}.txt @ONLY NEWLINE_STYLE CRLF)
endforeach()
configure_file(${RIFRA_ROOT}/LICENSE ${gen}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${RIFRA_ROOT}/packaging/windows/LICENSE-fonts.txt ${gen}/LICENSE-fonts.txt @ONLY NEWLINE_STYLE CRLF)
install(TARGETS rifrazione RUNTIME DESTINATION ${folder})
install(FILES ${RIFRAZIONE_FONT_FILE} ${gen}/LICENSE-fonts.txt ${gen}/LICENSE.txt ${gen}/LEGGIMI.txt ${gen}/README.txt
        DESTINATION ${folder})

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME rifrazione)
set(CPACK_PACKAGE_VENDOR "${RIFRA_VENDOR}")
set(CPACK_PACKAGE_FILE_NAME rifrazione-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)  # the folder is the install's own
include(CPack)
