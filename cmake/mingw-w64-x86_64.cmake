# Cross-builds the core and krv68ctl for 64-bit Windows with Debian's mingw-w64 (posix threads):
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DKRV68_GUI=OFF -DKRV68_BENCH=OFF
# The programs are linked statically, so a single .exe runs on a PC without the compiler's DLLs.
# krv68.exe: -DCMAKE_PREFIX_PATH=<the Qt for Windows prefix>; its Qt DLLs come with the installer.
# When wine64 is installed, ctest runs the test programs under it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
# Prefixes given on the command line (Qt for Windows from scripts/qt-windows.sh) lie outside
# that root; find_package only looks inside roots, so they become roots too.
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config must not hand out the host's Linux libraries.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${mingw_triplet}/lib/pkgconfig)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(KRV68_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(KRV68_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KRV68_WINE})
endif()
