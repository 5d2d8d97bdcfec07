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

bool ansiText(const std::wstring& wide, std::string& ansi) {
    ansi.clear();
    if (wide.empty())
        return true;
    const int size = static_cast<int>(wide.size());
    // No best fit: "Ω" must not become "O", a name of another file.
    BOOL lossy = FALSE;
    const int length = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size,
                                             nullptr, 0, nullptr, &lossy);
    if (lossy || length <= 0)
        return false;
    ansi.assign(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, ansi.data(), length,
                          nullptr, nullptr);
    return true;
}

std::string narrowName(const std::wstring& wide) {
    // ANSI bytes that also read as UTF-8 ("Ã©" is C3 A9, the UTF-8 of "é")
    // would be read back by wideName as another name.
    std::string ansi;
    if (ansiText(wide, ansi) && wideName(ansi) == wide)
        return ansi;
    return utf8Name(wide);
}

} // namespace ftk
