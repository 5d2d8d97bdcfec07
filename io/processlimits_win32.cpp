#include "io/processlimits.h"

#include <limits>
#include <windows.h>

namespace ftk {

std::size_t openFilesLeft() { return std::numeric_limits<std::size_t>::max(); }

std::size_t memoryLeft() { return std::numeric_limits<std::size_t>::max(); }

// A new thread reserves the stack the program's header asks for.
std::size_t threadStackBytes() {
    const auto* const program = reinterpret_cast<const unsigned char*>(::GetModuleHandleW(nullptr));
    const auto* const dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(program);
    const auto* const nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(program + dos->e_lfanew);
    return static_cast<std::size_t>(nt->OptionalHeader.SizeOfStackReserve);
}

} // namespace ftk
