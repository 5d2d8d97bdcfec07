/*
 * Finds the system dialog open on the calling thread, reads its controls into a SeenChooser and
 * answers it, all through window messages. shown() yields the handle that title(), read() and
 * answer() take, so it comes first and must run on the thread that opened the dialog. Reading uses
 * sent messages, whose results are there on return; the final button press or keys are posted, so
 * answer() returns before the dialog has acted on them.
 */
#include "tests/ui/systemchooser.h"

#include <QDir>
#include <QTest>
#include <windows.h>

// After windows.h, which it needs.
#include <commctrl.h>

#include "tests/ui/boxanswerer.h"

namespace systemchooser {

namespace {

// The longest wait for a name to appear in the file list; the wait ends sooner once it is there.
constexpr int kListWaitMs = 5000;
// The controls of the system's file dialog, by their identifiers in the
// system's dialog templates: the file-name box (an edit, or a combo box
// holding one) and the file types.
constexpr int kNameEdit = 0x480;
constexpr int kNameCombo = 0x47c;
constexpr int kTypeCombo = 0x470;

QString classOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return QString::fromWCharArray(name);
}

// The extra character is room for the closing NUL. Reading back through c_str() stops at that NUL,
// so a reported length larger than the real text does no harm.
QString textOf(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(window, text.data(), length + 1);
    return QString::fromWCharArray(text.c_str());
}

HWND nameBox(HWND dialog) {
    if (HWND edit = GetDlgItem(dialog, kNameEdit))
        return edit;
    return FindWindowExW(GetDlgItem(dialog, kNameCombo), nullptr, L"Edit", nullptr);
}

// Returning FALSE ends the enumeration, so the first visible match is kept; "#32770" is the window
// class of the system's dialogs.
BOOL CALLBACK findDialog(HWND window, LPARAM found) {
    if (IsWindowVisible(window) && classOf(window) == QLatin1String("#32770")) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// The first descendant of window of that class.
HWND descendant(HWND window, const wchar_t* className) {
    // A callback for the system cannot capture variables, so the class name sought and the result
    // travel through the LPARAM in this struct.
    struct Search {
        const wchar_t* className;
        HWND found;
    } search{className, nullptr};
    // EnumChildWindows also visits children of children, which FindWindowExW does not, so the list
    // is found however deep it is nested.
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            wchar_t name[64] = {};
            GetClassNameW(child, name, 64);
            if (wcscmp(name, s->className) != 0)
                return TRUE;
            s->found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Whether the dialog's list of files shows name (it fills it meanwhile).
bool lists(HWND dialog, const QString& name) {
    // The list may not have been created yet; false then just means not listed so far, and read()
    // asks again.
    HWND list = descendant(dialog, L"SysListView32");
    if (!list)
        return false;
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int item = 0; item < count; ++item) {
        wchar_t text[MAX_PATH] = {};
        LVITEMW request = {};
        request.iSubItem = 0;
        request.pszText = text;
        request.cchTextMax = MAX_PATH;
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item),
                     reinterpret_cast<LPARAM>(&request));
        // The whole label must match, including its case.
        if (QString::fromWCharArray(text) == name)
            return true;
    }
    return false;
}

QString comboText(HWND combo, WPARAM item) {
    const auto length = SendMessageW(combo, CB_GETLBTEXTLEN, item, 0);
    // CB_ERR is -1, which would make a buffer of size 0 below, so it has to be caught first.
    if (length == CB_ERR)
        return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(combo, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(text.data()));
    return QString::fromWCharArray(text.c_str());
}

} // namespace

QString title(quintptr dialog) { return textOf(reinterpret_cast<HWND>(dialog)); }

quintptr shown() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findDialog, reinterpret_cast<LPARAM>(&found));
    return reinterpret_cast<quintptr>(found);
}

void read(quintptr handle, const QString& awaited, SeenChooser& seen) {
    const auto dialog = reinterpret_cast<HWND>(handle);
    seen.system = true;
    seen.title = textOf(dialog);
    seen.onTop = (GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    HWND types = GetDlgItem(dialog, kTypeCombo);
    const auto count = SendMessageW(types, CB_GETCOUNT, 0, 0);
    // The count is tested against CB_ERR before the cast, as -1 turned into the unsigned WPARAM
    // would be a huge number.
    for (WPARAM item = 0; count != CB_ERR && item < WPARAM(count); ++item)
        seen.nameFilters << comboText(types, item);
    const auto selected = SendMessageW(types, CB_GETCURSEL, 0, 0);
    if (selected != CB_ERR)
        seen.selectedNameFilter = comboText(types, static_cast<WPARAM>(selected));
    HWND name = nameBox(dialog);
    seen.shownName = textOf(name);
    DWORD start = 0, end = 0;
    SendMessageW(name, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // end lies one past the last selected character: "out.txt" selected whole gives 0 and 7, hence
    // mid(0, 7).
    seen.shownSelected = seen.shownName.mid(int(start), int(end - start));
    // qWaitFor handles events between its tries, which lets the dialog go on filling its list
    // meanwhile.
    if (!awaited.isEmpty())
        seen.listed = QTest::qWaitFor([&] { return lists(dialog, awaited); }, kListWaitMs);
}

void answer(quintptr handle, QString name, bool typed) {
    const auto dialog = reinterpret_cast<HWND>(handle);
    if (name.isEmpty()) {
        // A box that asks a question has a No button; the file dialog has none and gets Cancel.
        const int no = GetDlgItem(dialog, IDNO) ? IDNO : IDCANCEL;
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(no, BN_CLICKED), 0);
        return;
    }
    HWND box = nameBox(dialog);
    // As a user types a path there.
    name = QDir::toNativeSeparators(name);
    if (!typed) {
        // Sent, not posted: the text is a temporary that lives only until this statement ends, and
        // SendMessageW returns after the box has taken it.
        SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.toStdWString().c_str()));
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
        return;
    }
    // Into the box that has the focus, as the keyboard sends them, then
    // Enter, which the dialog takes as Open.
    SetFocus(box);
    // Selecting everything makes the first typed character replace the old name.
    SendMessageW(box, EM_SETSEL, 0, -1);
    // Posted messages keep their order, so Enter arrives after the last character.
    for (const QChar c : name)
        PostMessageW(box, WM_CHAR, c.unicode(), 1);
    PostMessageW(box, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(box, WM_KEYUP, VK_RETURN, 0xC0000001);
}

} // namespace systemchooser
