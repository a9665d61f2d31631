# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds for the web with Debian's Emscripten, finding libraries only in our own prefix
# (scripts/web/build-deps) and the toolchain's frozen system libraries, and running the .js
# programs under node.
#   cmake -S . -B build-web/game -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake
get_filename_component(_sharobros_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(SHAROBROS_WEB_PREFIX "${_sharobros_root}/build-web/deps/prefix"
    CACHE PATH "Where scripts/web/build-deps installed the web libraries")
# try_compile projects read this file again without our cache.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SHAROBROS_WEB_PREFIX)

# Node 20 would load the .wasm with its own fetch, which cannot read a file: CMake's checks that
# run a program would then see it fail.
find_program(SHAROBROS_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${SHAROBROS_NODE};--no-experimental-fetch")

include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

list(PREPEND CMAKE_FIND_ROOT_PATH "${SHAROBROS_WEB_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${SHAROBROS_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The optimizer that runs when a program is linked finds Debian's acorn only on this path (the
# machine's node may not be Debian's).
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)

# Emscripten's own old SDL headers would come before ours.
set(CMAKE_C_FLAGS_INIT "-sUSE_SDL=0")
set(CMAKE_CXX_FLAGS_INIT "-sUSE_SDL=0")
