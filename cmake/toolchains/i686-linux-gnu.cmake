# 32-bit x86: long double is the x87's again, and double arithmetic runs on
# the x87 as well (no SSE2), with its excess precision.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(FTK2ZEF_QEMU qemu-i386)
# Debian 12's qemu-i386 (7.2) hangs in the first pthread_create of a
# dynamically linked i686 program; statically linked ones run.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
