# Cross-building for 64-bit Windows with mingw-w64 (Debian: g++-mingw-w64-x86-64).
#   cmake -S . -B build-win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake ...
# For the full program, point CMAKE_PREFIX_PATH at Qt 6 for Windows (built with the same
# compiler) and at the Windows builds of Highway, giflib, libimagequant and libjpeg-turbo.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(HUESET_MINGW_PREFIX x86_64-w64-mingw32 CACHE STRING "Prefix of the mingw-w64 tools")
# The POSIX threads flavour: the standard library's threads and mutexes need it, as Qt does.
find_program(CMAKE_C_COMPILER NAMES ${HUESET_MINGW_PREFIX}-gcc-posix ${HUESET_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${HUESET_MINGW_PREFIX}-g++-posix ${HUESET_MINGW_PREFIX}-g++ REQUIRED)
set(CMAKE_RC_COMPILER ${HUESET_MINGW_PREFIX}-windres)

# Libraries and headers come from the Windows side only; programs (moc, rcc) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${HUESET_MINGW_PREFIX} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Unicode Win32 calls throughout (FindWindowW, GetCommandLineW), and a program that needs no
# compiler run-time beside it.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
