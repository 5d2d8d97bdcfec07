#include "io/widenames.h"

#include <windows.h>

namespace ftk {

namespace {

// The wide form of text in code page, or an empty one where it does not read.
std::wstring widened(const std::string& text, UINT codePage, DWORD flags) {
    const int size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(codePage, flags, text.data(), size, wide.data(), length);
    return wide;
}

} // namespace

std::wstring wideName(const std::string& name) {
    if (name.empty())
        return {};
    const std::wstring wide = widened(name, CP_UTF8, MB_ERR_INVALID_CHARS);
    return wide.empty() ? widened(name, CP_ACP, 0) : wide;
}

std::string utf8Name(const std::wstring& name) {
    const int size = static_cast<int>(name.size());
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, name.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string narrow(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, name.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

std::string narrowName(const std::wstring& wide) {
    const int size = static_cast<int>(wide.size());
    BOOL lossy = FALSE;
    const int length = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size,
                                             nullptr, 0, nullptr, &lossy);
    if (lossy || (length <= 0 && size != 0))
        return utf8Name(wide);
    std::string ansi(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, ansi.data(), length,
                          nullptr, nullptr);
    return ansi;
}

} // namespace ftk
