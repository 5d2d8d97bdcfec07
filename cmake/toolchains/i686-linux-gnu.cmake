# 32-bit x86: long double is the x87's again. Double arithmetic goes to
# SSE2, as the engine requires (the x87 would keep excess precision).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(FTK2ZEF_QEMU qemu-i386)
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
# Debian 12's qemu-i386 (7.2) hangs in the first pthread_create of a
# dynamically linked i686 program; statically linked ones run.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
