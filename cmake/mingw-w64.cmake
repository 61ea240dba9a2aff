# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the POSIX-threads flavour: the default one
# has no std::thread or std::mutex).
#
# Building the Windows SDK (scripts/windows-sdk.sh) uses this file as it is. Building the program
# against that SDK also passes -DLUMAPLAN_WINDOWS_SDK=<folder>: libraries, headers and CMake packages
# are then looked up only there and in MinGW's own folder, never among the build machine's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(LUMAPLAN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LUMAPLAN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LUMAPLAN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${LUMAPLAN_MINGW_TRIPLE}-windres)

# try_compile projects read this file again: hand them the SDK folder too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LUMAPLAN_WINDOWS_SDK)
if(LUMAPLAN_WINDOWS_SDK)
  set(CMAKE_FIND_ROOT_PATH ${LUMAPLAN_WINDOWS_SDK} /usr/${LUMAPLAN_MINGW_TRIPLE})
  set(CMAKE_PREFIX_PATH ${LUMAPLAN_WINDOWS_SDK})
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
endif()
