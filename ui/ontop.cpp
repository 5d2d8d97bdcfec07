#include "ui/ontop.h"

#include <QApplication>
#include <QDialog>

#ifdef _WIN32
#include <windows.h>
#endif

namespace ftk {

bool windowOnTopShown() {
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return true;
    }
    return false;
}

#ifdef _WIN32
// The class of the system's dialog windows.
static bool isSystemDialog(HWND window) {
    wchar_t name[8] = {};
    return GetClassNameW(window, name, 8) > 0 && wcscmp(name, L"#32770") == 0;
}

// A window of this thread about to be activated: a system's dialog is put
// on top first, above the windows that stay there.
static LRESULT CALLBACK raiseSystemDialog(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        const auto window = reinterpret_cast<HWND>(wParam);
        if (isSystemDialog(window))
            SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
#endif

int execAboveWindowsOnTop(QDialog& dialog) {
    const bool onTop = windowOnTopShown();
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
#ifdef _WIN32
    HHOOK hook = onTop ? SetWindowsHookExW(WH_CBT, raiseSystemDialog, nullptr, GetCurrentThreadId())
                       : nullptr;
    const int result = dialog.exec();
    if (hook)
        UnhookWindowsHookEx(hook);
    return result;
#else
    return dialog.exec();
#endif
}

} // namespace ftk
