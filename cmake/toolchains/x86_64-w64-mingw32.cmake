# 64-bit Windows with Debian's mingw-w64 cross compiler, POSIX threads
# model (so that std::thread works). The programs are linked statically:
# under wine and on a user's machine there is no libwinpthread-1.dll nor a
# C++ runtime beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(FTK2ZEF_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${FTK2ZEF_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FTK2ZEF_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${FTK2ZEF_TRIPLE}-windres)
# Libraries built for Windows elsewhere (the static Qt of scripts/windows-qt)
# join through -DCMAKE_FIND_ROOT_PATH.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${FTK2ZEF_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# No link time in the programs' headers: the same bytes from every build.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")
# Tests run under wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
