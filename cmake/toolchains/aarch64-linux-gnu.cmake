# ARM64: long double is a 128-bit quad, so no x87 arithmetic at all.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(FTK2ZEF_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
