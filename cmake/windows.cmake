# The Windows program, its zip and its installer, cross-built on Debian with mingw-w64:
#     cmake --preset windows && cmake --build --preset windows          # build-windows/rifrazione.exe
#     cmake --build --preset windows --target package                   # the zip, the MSI, SHA256SUMS
#     cmake --build --preset windows --target msi                       # the MSI alone
#     cmake --build --preset windows --target sign                      # the same, signed, in signed/
# Included by CMakeLists.txt, after program.cmake, when the toolchain is Windows'
# (cmake/mingw-w64-x86_64.cmake). The program is one file that needs only Windows' own
# DLLs: the C++ runtime and libgcc are linked in. The icon is drawn by the
# snapshot tool, so the build needs that tool and rifra-ico built for the machine that
# builds: RIFRA_HOST_TOOLS names a build of this tree that has them, else they are built
# first in host-tools/ under this build.

enable_language(RC)

set(RIFRA_HOST_TOOLS "" CACHE PATH
    "A build of this tree for the building machine holding rifrazione-snapshot and rifra-ico (empty: built here)")
option(RIFRA_WINDOWS_TEST_PROGRAMS "Also build rifrazione-walk.exe and rifra-message-box.exe, for the tests run under Wine" OFF)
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
  ${RIFRA_ROOT}/backends/win32_messages.cpp ${RIFRA_ROOT}/backends/win32_settings_files.cpp
  ${RIFRA_ROOT}/backends/voice_sapi.cpp ${RIFRA_WINDOWS_MATH} ${gen}/rifrazione.rc)
target_link_libraries(rifrazione PRIVATE rifra_window)
# No build time in the PE header, and no build folder in the program: two builds of a
# commit give the same bytes.
target_link_options(rifrazione PRIVATE -static -s -Wl,--no-insert-timestamp)

# The font beside the program, where it looks first.
add_custom_command(TARGET rifrazione POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${RIFRAZIONE_FONT_FILE} $<TARGET_FILE_DIR:rifrazione>/rowmans.jhf
  VERBATIM)

if(RIFRA_WINDOWS_TEST_PROGRAMS)
  # The walk of tests/web, on the headless screen: its digests must be the desktop's.
  add_executable(rifrazione-walk ${RIFRA_ROOT}/tests/web/walk.cpp ${RIFRA_WINDOWS_MATH})
  target_link_libraries(rifrazione-walk PRIVATE headless)
  target_link_options(rifrazione-walk PRIVATE -static)
  # Reads and closes the message box the program shows for its command line, and runs
  # the program as a command prompt does, reading the prompt's console.
  add_executable(rifra-message-box ${RIFRA_ROOT}/tests/windows/message_box.cpp)
  add_executable(rifra-console-run ${RIFRA_ROOT}/tests/windows/console_run.cpp)
  target_link_options(rifra-message-box PRIVATE -static)
  target_link_options(rifra-console-run PRIVATE -static -municode)
endif()

# The benchmarks' floor under Wine (bench/wine_bench.py): the least a GDI program does
# to follow the arrow keys. Built, not run, so that it keeps compiling.
enable_language(C)
add_executable(rifra-gdi-floor WIN32 ${RIFRA_ROOT}/bench/gdi_floor.c)
set_target_properties(rifra-gdi-floor PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON)
target_link_options(rifra-gdi-floor PRIVATE -static)

# The release files, the same bytes from every build of a commit (packaging/windows/
# release.py; its times are the commit's, or SOURCE_DATE_EPOCH's):
#   package  rifrazione-VERSION-windows-x64.zip, one folder rifrazione-VERSION/ that runs
#            from wherever it is copied, for teachers; the MSI (below); SHA256SUMS
#   msi      rifrazione-VERSION-windows-x64.msi, for a school's IT (wixl): per machine under
#            Program Files, a Start-menu entry, silent install, upgrade in place
#   sign     the same, the program and the MSI signed (osslsigncode), in signed/: needs
#            RIFRAZIONE_SIGN_CERT and RIFRAZIONE_SIGN_KEY
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(RIFRA_WIXL wixl)
set(RIFRAZIONE_SIGN_CERT "" CACHE FILEPATH "The code-signing certificate (PEM, with its chain) for the target sign")
set(RIFRAZIONE_SIGN_KEY "" CACHE FILEPATH "Its private key (PEM, unencrypted): keep it out of the sources")
set(RIFRAZIONE_SIGN_TIMESTAMP_URL "" CACHE STRING "An RFC 3161 time-stamp server for the signatures (empty: none)")

# The short texts beside the program, one per language (LEGGIMI.txt, README.txt, ...):
# every packaging/windows/*.txt.in (the MSI names each too: rifrazione.wxs), each in two
# versions, true for the unsigned program and for the signed one (in signed/): between
# the lines "[if unsigned]" or "[if signed]" and "[end]" what only one of them says.
file(GLOB RIFRA_WINDOWS_TEXTS CONFIGURE_DEPENDS ${RIFRA_ROOT}/packaging/windows/*.txt.in)
set(unsigned_readmes)
set(signed_readmes)
foreach(text ${RIFRA_WINDOWS_TEXTS})
  get_filename_component(name ${text} NAME)
  string(REGEX REPLACE "\\.in$" "" name ${name})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${text})
  file(READ ${text} body)
  foreach(variant unsigned signed)
    set(other signed)
    set(folder ${gen})
    if(variant STREQUAL "signed")
      set(other unsigned)
      set(folder ${gen}/signed)
    endif()
    # The blocks hold no "[": a block ends at the first "[end]".
    string(REGEX REPLACE "\\[if ${other}\\]\n[^[]*\\[end\\]\n" "" kept "${body}")
    string(REGEX REPLACE "\\[(if unsigned|if signed|end)\\]\n" "" kept "${kept}")
    if(kept MATCHES "\\[(if|end)")
      message(FATAL_ERROR "${text}: an [if ...] or [end] line left unmatched")
    endif()
    file(WRITE ${folder}/${name}.in "${kept}")
    configure_file(${folder}/${name}.in ${folder}/${name} @ONLY NEWLINE_STYLE CRLF)
    list(APPEND ${variant}_readmes ${folder}/${name})
  endforeach()
endforeach()
configure_file(${RIFRA_ROOT}/LICENSE ${gen}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${RIFRA_ROOT}/packaging/windows/LICENSE-fonts.txt ${gen}/LICENSE-fonts.txt @ONLY NEWLINE_STYLE CRLF)
set(release ${Python3_EXECUTABLE} ${RIFRA_ROOT}/packaging/windows/release.py)
set(release_name rifrazione-${PROJECT_VERSION}-windows-x64)
set(release_texts ${RIFRAZIONE_FONT_FILE} ${gen}/LICENSE-fonts.txt ${gen}/LICENSE.txt ${unsigned_readmes})
set(signed_texts ${RIFRAZIONE_FONT_FILE} ${gen}/LICENSE-fonts.txt ${gen}/LICENSE.txt ${signed_readmes})

# The commands that write the zip, the MSI (signed with a certificate, when one is
# given) and SHA256SUMS of the program `exe` into `dir`, in order, into ZIP, MSI and
# SUMS. The targets run them at every build: they take a second, and a new commit
# gives new times.
function(rifra_release dir exe cert)
  set(zip ${dir}/${release_name}.zip)
  set(msi ${dir}/${release_name}.msi)
  set(signing)
  set(texts ${release_texts})
  if(cert)
    set(signing --cert ${RIFRAZIONE_SIGN_CERT} --key ${RIFRAZIONE_SIGN_KEY} --timestamp=${RIFRAZIONE_SIGN_TIMESTAMP_URL})
    set(texts ${signed_texts})
  endif()
  set(ZIP COMMAND ${release} zip --source ${RIFRA_ROOT} --out ${zip} --folder rifrazione-${PROJECT_VERSION}
          ${exe} ${texts} PARENT_SCOPE)
  set(MSI COMMAND ${release} msi --source ${RIFRA_ROOT} --out ${msi} --wxs ${RIFRA_ROOT}/packaging/windows/rifrazione.wxs
          --tables ${RIFRA_ROOT}/packaging/windows/rifrazione-tables.sql --version ${PROJECT_VERSION}
          --manufacturer ${RIFRA_VENDOR} --contact ${RIFRAZIONE_MAINTAINER} --homepage=${RIFRAZIONE_HOMEPAGE} ${signing}
          ${exe} ${texts} PARENT_SCOPE)
  set(summed ${exe} ${zip})
  if(RIFRA_WIXL)
    list(APPEND summed ${msi})
  endif()
  set(SUMS COMMAND ${release} sums --out ${dir}/SHA256SUMS ${summed} PARENT_SCOPE)
endfunction()

rifra_release(${CMAKE_BINARY_DIR} $<TARGET_FILE:rifrazione> "")
# CMake keeps the name "package" for CPack while a build holds CPack's settings, as one
# made before the zip was release.py's does.
file(REMOVE ${CMAKE_BINARY_DIR}/CPackConfig.cmake ${CMAKE_BINARY_DIR}/CPackSourceConfig.cmake)
if(RIFRA_WIXL)
  add_custom_target(package ${ZIP} ${MSI} ${SUMS} DEPENDS rifrazione ${RIFRA_ICO} VERBATIM)
  add_custom_target(msi ${MSI} DEPENDS rifrazione ${RIFRA_ICO} VERBATIM)
else()
  message(STATUS "rifrazione: no wixl, so the target package makes no MSI and msi fails: apt-get install wixl")
  add_custom_target(package ${ZIP} ${SUMS} DEPENDS rifrazione VERBATIM)
  add_custom_target(msi COMMAND ${CMAKE_COMMAND} -E echo "msi: wixl is missing: apt-get install wixl"
                        COMMAND ${CMAKE_COMMAND} -E false VERBATIM)
endif()

if(RIFRAZIONE_SIGN_CERT AND RIFRAZIONE_SIGN_KEY)
  set(signed ${CMAKE_BINARY_DIR}/signed)
  rifra_release(${signed} ${signed}/rifrazione.exe signed)
  add_custom_target(sign
    COMMAND ${CMAKE_COMMAND} -E make_directory ${signed}
    COMMAND ${release} sign --cert ${RIFRAZIONE_SIGN_CERT} --key ${RIFRAZIONE_SIGN_KEY}
            --timestamp=${RIFRAZIONE_SIGN_TIMESTAMP_URL} --in $<TARGET_FILE:rifrazione> --out ${signed}/rifrazione.exe
    ${ZIP} ${MSI} ${SUMS}
    DEPENDS rifrazione ${RIFRA_ICO}
    COMMENT "Signing rifrazione.exe and the MSI into ${signed}"
    VERBATIM)
else()
  add_custom_target(sign
    COMMAND ${CMAKE_COMMAND} -E echo "sign: set RIFRAZIONE_SIGN_CERT and RIFRAZIONE_SIGN_KEY to the certificate and its key"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
endif()
