# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Cross-builds for 64-bit Windows with Debian's mingw-w64 (the posix-threads compilers), finding
# libraries only in our own prefix (scripts/windows/build-deps) and running .exe under wine.
#   cmake -S . -B build-windows/game -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_sharobros_host x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_sharobros_host}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_sharobros_host}-g++-posix)
set(CMAKE_RC_COMPILER ${_sharobros_host}-windres)
set(CMAKE_AR ${_sharobros_host}-gcc-ar-posix)
set(CMAKE_RANLIB ${_sharobros_host}-gcc-ranlib-posix)

get_filename_component(_sharobros_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(SHAROBROS_WINDOWS_PREFIX "${_sharobros_root}/build-windows/deps/prefix"
    CACHE PATH "Where scripts/windows/build-deps installed the Windows libraries")
# try_compile projects read this file again without our cache.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SHAROBROS_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH "${SHAROBROS_WINDOWS_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "${SHAROBROS_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The compiler's runtime goes into each binary, so only our own DLLs and Windows' ship beside the
# game: libgcc and libstdc++ statically, and winpthread from a folder of build-deps that holds
# only its static archive (as libpthread.a too, which the compiler driver asks for).
set(_sharobros_static_runtime
    "-static-libgcc -static-libstdc++ -L${SHAROBROS_WINDOWS_PREFIX}/lib/mingw-static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_sharobros_static_runtime}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_sharobros_static_runtime}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_sharobros_static_runtime}")

# ctest and gtest_discover_tests start the .exe through wine, with our DLLs on its path.
set(CMAKE_CROSSCOMPILING_EMULATOR "${_sharobros_root}/scripts/windows/wine-run"
    "--dlls=${SHAROBROS_WINDOWS_PREFIX}/bin")
