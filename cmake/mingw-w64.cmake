# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, which
# C++ threads and Qt need). QUILLSPOT_WINDOWS_PREFIX names the prefix that
# scripts/windows-toolchain.sh builds: its Qt, OpenSSL, libcurl, zlib and GoogleTest are found
# there, never on the build machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUILLSPOT_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUILLSPOT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUILLSPOT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUILLSPOT_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${QUILLSPOT_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${QUILLSPOT_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# try_compile projects read this file again: they need the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILLSPOT_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${QUILLSPOT_MINGW_TRIPLE} ${QUILLSPOT_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Wine runs the test programs, and GoogleTest's discovery, on the build machine.
find_program(QUILLSPOT_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(QUILLSPOT_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILLSPOT_WINE64})
endif()
