# IBM Z: big-endian, and long double a 128-bit quad.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(FTK2ZEF_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
