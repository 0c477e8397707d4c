# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (apt-get install
# g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64): the preset "windows" uses this file.
# The win32 thread model's compiler: the program starts no thread, and the posix model's
# winpthread, linked in statically, would bring calls such as SetSystemTime,
# SuspendThread, SetThreadContext and OpenProcess into its imports, which antivirus
# heuristics hold against a program.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RIFRA_MINGW_TRIPLE x86_64-w64-mingw32)
find_program(CMAKE_CXX_COMPILER NAMES ${RIFRA_MINGW_TRIPLE}-g++-win32 REQUIRED)
# C for the benchmarks' GDI floor (bench/gdi_floor.c) only.
find_program(CMAKE_C_COMPILER NAMES ${RIFRA_MINGW_TRIPLE}-gcc-win32 REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${RIFRA_MINGW_TRIPLE}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${RIFRA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
