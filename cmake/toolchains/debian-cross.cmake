# Shared by the toolchain files beside it, each of which names its processor
# and its qemu-user program first: Debian's cross compiler for that
# processor, the target's libraries under /usr/<triple>, and every target
# program (the tests, and their discovery at build time) run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(FTK2ZEF_CROSS_TRIPLE ${CMAKE_SYSTEM_PROCESSOR}-linux-gnu)
set(CMAKE_C_COMPILER ${FTK2ZEF_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${FTK2ZEF_CROSS_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${FTK2ZEF_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${FTK2ZEF_QEMU} -L /usr/${FTK2ZEF_CROSS_TRIPLE})
