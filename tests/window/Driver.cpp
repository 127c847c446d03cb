/*
 * Runs the program under test as a process of its own and works it from outside, by window
 * messages and by real mouse input. The constructor starts the process and finds the main window,
 * and the methods then look controls up by id below that window. State is read with sent messages
 * that have a time limit, while keys and button clicks are mostly posted, so a handler that opens
 * a dialog does not hold up the test. As posted work finishes later, its effects are awaited by
 * polling through WaitUntil. Dialogs, tooltips and menus are windows of their own and are found by
 * process or thread, window class and visibility.
 */
#include "Driver.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace kestrune::test {

namespace {

constexpr wchar_t kMainCaption[] = L"JPEG/GIF/PNG/BMP-Kestrune";
constexpr UINT kSendTimeout = kStepTimeoutMs;

// The time limit keeps a hung program from hanging the test too. The result starts at 0, so a send
// that fails reads like an answer of 0.
LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kSendTimeout, &result);
    return static_cast<LRESULT>(result);
}


// EnumWindows hands its callback a single pointer, so Search carries the process id in and the
// window out. Returning FALSE ends the search at the first match. The result is null while no
// caption fits, which the constructor takes as "not yet".
HWND FindMainWindow(DWORD processId) {
    struct Search {
        DWORD processId;
        HWND found;
    } search{processId, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            // A run started at once may already show how far it is, or what its catalog saw.
            const std::wstring caption = WindowText(window);
            if (owner == s->processId && (caption == kMainCaption || caption.starts_with(L"Kestrune \u2013 "))) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// #32770 is the class the system gives its dialogs, message boxes included. Since a disabled
// dialog is left out, a box shown on top of another dialog is reported and the one waiting behind
// it is not.
std::vector<HWND> ProgramDialogs(DWORD processId, HWND mainWindow) {
    struct Search {
        DWORD processId;
        HWND mainWindow;
        std::vector<HWND> found;
    } search{processId, mainWindow, {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            // A dialog that shows a box of its own is disabled meanwhile.
            if (owner == s->processId && window != s->mainWindow && IsWindowVisible(window) &&
                IsWindowEnabled(window) && ClassOf(window) == L"#32770")
                s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// "&Ja" becomes "Ja", so tests can name a button as the user reads it.
std::wstring WithoutMnemonic(std::wstring text) {
    text.erase(std::remove(text.begin(), text.end(), L'&'), text.end());
    return text;
}

// Posted rather than sent, because a dialog's message loop looks at Enter before any window
// procedure does, and a sent message would go past that loop. In the release, the two top bits say
// that the key was down and is now going up; the low 1 is the repeat count.
void PostEnter(HWND target) {
    PostMessageW(target, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(target, WM_KEYUP, VK_RETURN, 0xC0000001);
}

// After it was answered, a dialog is gone or, when the system keeps it for later, hidden.
bool Answered(HWND dialog) { return !IsWindow(dialog) || !IsWindowVisible(dialog); }

// WaitForDialog takes a visible button as the sign that a dialog has its controls, not just its
// frame. Window class names ignore case, hence the comparison that does too.
bool HasVisibleButton(HWND dialog) {
    const std::vector<HWND> children = ChildWindows(dialog);
    return std::any_of(children.begin(), children.end(), [](HWND child) {
        return IsWindowVisible(child) && lstrcmpiW(ClassOf(child).c_str(), L"Button") == 0;
    });
}

// A press and release of the left button where the pointer is, stamped with
// the given time, or the system's when it is 0.
void LeftClickAt(DWORD time) {
    INPUT click[2]{};
    click[0].type = click[1].type = INPUT_MOUSE;
    click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    click[0].mi.time = click[1].mi.time = time;
    // Both events go in with one call, so no other input can come between press and release.
    SendInput(2, click, sizeof click[0]);
}

}  // namespace

// The condition is tried before the clock is looked at, so it runs at least once even with a limit
// of 0. Only the pauses between tries are limited: a condition that itself takes long can overrun
// the end.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (!condition()) {
        if (GetTickCount64() > end) return false;
        Sleep(20);
    }
    return true;
}

// "/build/a.exe" becomes "Z:\build\a.exe"; Z: is the drive under which Wine usually shows the Unix
// root.
std::wstring BuiltFile(const wchar_t* unixPath) {
    std::wstring path = std::wstring(L"Z:") + unixPath;
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

// WM_GETTEXT is sent because GetWindowText does not fetch the text of a control in another
// process. The system carries the buffer across for this message. Text beyond 4095 characters is
// cut, and a window that does not answer gives an empty string.
std::wstring WindowText(HWND window) {
    wchar_t buffer[4096] = {};
    DWORD_PTR length = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer), SMTO_NORMAL, kSendTimeout,
                        &length);
    return std::wstring(buffer, std::min<size_t>(length, 4095));
}

// EnumChildWindows also visits children of children. Control relies on this, since a box such as
// CheckBox3 lies in a group box and not directly in the main window.
std::vector<HWND> ChildWindows(HWND parent) {
    std::vector<HWND> children;
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM data) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    return children;
}

// The buffer starts zeroed, so a window that vanished meanwhile has an empty class name and
// matches no class searched for.
std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// Unlike GetDlgItem, this searches at every depth, where an id may occur more than once; the class
// name then tells the controls apart. Without a class name the first control with the id is taken.
HWND DialogItem(HWND dialog, int id, const wchar_t* className) {
    for (HWND child : ChildWindows(dialog))
        if (GetDlgCtrlID(child) == id && (!className || lstrcmpiW(ClassOf(child).c_str(), className) == 0))
            return child;
    return nullptr;
}

std::wstring DialogItemText(HWND dialog, int id) {
    HWND item = DialogItem(dialog, id);
    return item ? WindowText(item) : std::wstring();
}

void SetDialogItemText(HWND dialog, int id, const std::wstring& text) {
    if (HWND item = DialogItem(dialog, id)) Send(item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::vector<std::wstring> ComboItems(HWND combo) {
    std::vector<std::wstring> items;
    const int count = static_cast<int>(Send(combo, CB_GETCOUNT));
    // An error is answered with -1, which leaves the list empty.
    for (int i = 0; i < count; ++i) {
        wchar_t buffer[1024] = {};
        Send(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buffer));
        items.emplace_back(buffer);
    }
    return items;
}

// The result is -1 when nothing is selected.
int ComboSelection(HWND combo) { return static_cast<int>(Send(combo, CB_GETCURSEL)); }

RunningProgram::RunningProgram(int showCommand, const std::wstring& currentFolder, const std::wstring& arguments) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showCommand);
    const std::wstring program = BuiltFile(KESTRUNE_EXE_W);
    // The quotes keep a path with spaces together as one argument. The string must be writable, as
    // CreateProcessW may change the command line it is given.
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        currentFolder.empty() ? nullptr : currentFolder.c_str(), &startup, &process_.info))
        throw std::runtime_error("Kestrune.exe cannot be started");
    // This returns once the program first waits for input, which does not prove that its main
    // window is up; hence the polling that follows.
    WaitForInputIdle(Process(), kStepTimeoutMs);
    if (!WaitUntil([&] { return (window_ = FindMainWindow(ProcessId())) != nullptr; })) {
        // No destructor runs after a throwing constructor: end the program here,
        // or it would outlive the test and hold its output open.
        Kill();
        // The member process_ is complete by now, so its own destructor still closes the handles.
        throw std::runtime_error("the main window did not appear");
    }
}

// The program gets the chance to end by itself and is killed only when it has not done so in time.
RunningProgram::~RunningProgram() {
    if (!Close()) Kill();
}

// As the destructor of a member, this runs after the body of ~RunningProgram, so Close and Kill
// still have a valid process handle to work with.
RunningProgram::ProcessHandles::~ProcessHandles() {
    if (info.hThread) CloseHandle(info.hThread);
    if (info.hProcess) CloseHandle(info.hProcess);
}

void RunningProgram::Kill() {
    TerminateProcess(Process(), 1);
    // TerminateProcess only sets the end going. Waiting makes sure the process is gone before the
    // test goes on.
    WaitForSingleObject(Process(), kStepTimeoutMs);
}

bool RunningProgram::Close(DWORD timeoutMs) {
    // A wait of 0 only asks whether the program has already ended.
    if (WaitForSingleObject(Process(), 0) == WAIT_OBJECT_0) return true;
    // A modal dialog keeps the main window from being used, so open dialogs are asked to close
    // first. Posting does not wait for a program that no longer answers; the wait below sets the
    // limit.
    for (HWND dialog : ProgramDialogs(ProcessId(), window_)) PostMessageW(dialog, WM_CLOSE, 0, 0);
    PostMessageW(window_, WM_CLOSE, 0, 0);
    return WaitForSingleObject(Process(), timeoutMs) == WAIT_OBJECT_0;
}

HWND RunningProgram::Control(int id) const {
    for (HWND child : ChildWindows(window_))
        if (GetDlgCtrlID(child) == id) return child;
    // Throwing stops the test at a wrong id. A null window would instead make Send return 0, which
    // reads like a real answer.
    throw std::runtime_error("no control with id " + std::to_string(id));
}

// True means that the folder is in the field and the click is posted, not that the run has begun
// or ended.
bool RunningProgram::StartCheck(const std::wstring& folder) {
    if (!Type(ids::Edit1, folder)) return false;
    Click(ids::Button1);
    return true;
}

bool RunningProgram::CheckFolder(const std::wstring& folder, int listed) {
    // The entries are awaited before the inputs: right after the posted click the inputs may still
    // be free, and WaitIdle would be content before the run had begun.
    return StartCheck(folder) && WaitUntilListed(listed) && WaitIdle();
}

bool RunningProgram::Type(int id, const std::wstring& text) {
    HWND field = Control(id);
    // Everything is selected so that the one backspace clears the field. The characters then come
    // one by one, as from a keyboard, and the program sees the text change at each.
    Send(field, EM_SETSEL, 0, -1);
    PostMessageW(field, WM_CHAR, VK_BACK, 0);
    for (wchar_t c : text) PostMessageW(field, WM_CHAR, c, 1);
    return WaitUntil([&] { return Text(id) == text; });
}

void RunningProgram::PressEnter(int id) { PostEnter(Control(id)); }

void RunningProgram::AwaitSeparateClick(int id) const {
    const auto last = clickedAt_.find(id);
    if (last == clickedAt_.end()) return;
    // A little more, for the clocks' steps.
    const ULONGLONG separate = last->second + GetDoubleClickTime() + 50;
    const ULONGLONG now = GetTickCount64();
    // The comparison must come first: the values are unsigned, and a difference below zero would
    // wrap to a huge sleep.
    if (now < separate) Sleep(static_cast<DWORD>(separate - now));
}

void RunningProgram::Click(int id) {
    AwaitSeparateClick(id);
    // Posted, so this returns before the program has acted. A sent click that opens a modal dialog
    // would not come back until that dialog was closed.
    PostMessageW(Control(id), BM_CLICK, 0, 0);
    clickedAt_[id] = GetTickCount64();
}

bool RunningProgram::ClickHandled(int id) {
    AwaitSeparateClick(id);
    DWORD_PTR result = 0;
    // Sent, so true means that the click's handler has finished; false means that it did not
    // within the limit.
    const bool handled = SendMessageTimeoutW(Control(id), BM_CLICK, 0, 0, SMTO_NORMAL, kStepTimeoutMs, &result) != 0;
    clickedAt_[id] = GetTickCount64();
    return handled;
}

std::wstring RunningProgram::Text(int id) const { return WindowText(Control(id)); }

bool RunningProgram::Enabled(int id) const { return IsWindowEnabled(Control(id)); }

bool RunningProgram::Checked(int id) const { return Send(Control(id), BM_GETCHECK) == BST_CHECKED; }

int RunningProgram::ListCount() const {
    return static_cast<int>(Send(Control(ids::ListBox1), LB_GETCOUNT));
}

bool RunningProgram::WaitUntilListed(int count, DWORD timeoutMs) const {
    // More entries than asked for will do as well, since a run may add several between two looks.
    return WaitUntil([&] { return ListCount() >= count; }, timeoutMs);
}

std::wstring RunningProgram::ListItem(int index) const {
    HWND list = Control(ids::ListBox1);
    const LRESULT length = Send(list, LB_GETTEXTLEN, static_cast<WPARAM>(index));
    // The length leaves out the terminating null that LB_GETTEXT writes: a text of 5 needs room
    // for 6 and is cut back to 5 afterwards. The index must be that of an existing entry.
    std::wstring item(static_cast<size_t>(length) + 1, L'\0');
    Send(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item.data()));
    item.resize(static_cast<size_t>(length));
    return item;
}

std::vector<std::wstring> RunningProgram::ListItems() const {
    std::vector<std::wstring> items;
    const int count = ListCount();
    for (int i = 0; i < count; ++i) items.push_back(ListItem(i));
    return items;
}

void RunningProgram::ScrollListTo(int index) {
    // Near the end of the list the system scrolls only as far as it can, so the entry need not end
    // up on top. PointAtEntry therefore asks for the top index.
    Send(Control(ids::ListBox1), LB_SETTOPINDEX, static_cast<WPARAM>(index));
}

void RunningProgram::PointAtEntry(int index) const {
    HWND list = Control(ids::ListBox1);
    const int height = static_cast<int>(Send(list, LB_GETITEMHEIGHT));
    const int top = static_cast<int>(Send(list, LB_GETTOPINDEX));
    RECT client;
    GetClientRect(list, &client);
    // With rows 16 high and entry 3 on top, entry 5 has its middle at (5 - 3) * 16 + 8 = 40.
    // Nothing is scrolled here, so the entry must already be in view.
    POINT middle{client.right / 2, (index - top) * height + height / 2};
    ClientToScreen(list, &middle);
    PointAt(middle);
}

std::wstring RunningProgram::ShownToolTip() const {
    struct Search {
        DWORD processId;
        std::wstring text;
    } search{ProcessId(), {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            // A tooltip window may exist while it is hidden, so visibility decides. When none is
            // shown, the text stays empty.
            if (owner != s->processId || !IsWindowVisible(window) || ClassOf(window) != TOOLTIPS_CLASSW) return TRUE;
            s->text = WindowText(window);
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.text;
}

void PointAt(HWND control) {
    RECT area;
    GetWindowRect(control, &area);
    PointAt(POINT{(area.left + area.right) / 2, (area.top + area.bottom) / 2});
}

void PointAt(POINT screen) {
    INPUT move{};
    move.type = INPUT_MOUSE;
    // Absolute mouse positions run from 0 to 65535 across the primary screen, whatever its size.
    // On a screen 1920 wide, x = 1919 gives 65535 and x = 960 gives 32785.
    move.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    move.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &move, sizeof move);
    // The system moves the pointer in its own time; a click must not come before it has.
    (void)WaitUntil([&] {
        POINT at;
        // One pixel either way is allowed for the rounding in the scaling above.
        return GetCursorPos(&at) && std::abs(at.x - screen.x) <= 1 && std::abs(at.y - screen.y) <= 1;
    }, 2000);
}

// The click lands wherever the pointer is, so PointAt comes first.
void RightClick() {
    INPUT click[2]{};
    click[0].type = click[1].type = INPUT_MOUSE;
    click[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    click[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    SendInput(2, click, sizeof click[0]);
}

void ClickWithMouse(HWND control) {
    PointAt(control);
    LeftClickAt(0);
}

// Stamped as a hand makes them, so that they stay a double-click even when
// this thread is late for the second.
void DoubleClickWithMouse(HWND control) {
    constexpr DWORD kBetweenMs = 100;
    PointAt(control);
    const DWORD first = GetTickCount();
    LeftClickAt(first);
    Sleep(kBetweenMs);
    LeftClickAt(first + kBetweenMs);
}

// The pixels are copied from the screen, so they show what the user sees, along with anything that
// covers the control. They come row by row from the top: the pixel at x, y is at y * width + x.
std::vector<uint32_t> RunningProgram::Pixels(int id) const {
    HWND control = Control(id);
    RECT client;
    GetClientRect(control, &client);
    POINT origin{0, 0};
    ClientToScreen(control, &origin);
    const int width = client.right;
    const int height = client.bottom;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;  // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    // At 32 bits a pixel the rows need no padding, so the bitmap fits the vector exactly.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    // GetDIBits requires that the bitmap is not selected into a device context, so the previous
    // one is put back first.
    SelectObject(memory, previous);
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(), &format, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // The top byte of a 32-bit BI_RGB pixel carries no colour and may hold anything; cleared, it
    // cannot make equal pictures differ.
    for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
    return pixels;
}

int RunningProgram::Selected() const {
    return static_cast<int>(Send(Control(ids::ListBox1), LB_GETCURSEL));
}

void RunningProgram::Select(int index) {
    // A selection set by this message sends the program no LBN_SELCHANGE, unlike one made by the
    // user.
    Send(Control(ids::ListBox1), LB_SETCURSEL, static_cast<WPARAM>(index));
}

bool RunningProgram::WaitIdle(DWORD timeoutMs) const {
    // The inputs are freed one after another: wait for the last of them too.
    return WaitUntil([&] { return std::all_of(std::begin(kLockedInputs), std::end(kLockedInputs),
                                              [&](int id) { return Enabled(id); }); },
                     timeoutMs);
}

ShownDialog RunningProgram::WaitForDialog(DWORD timeoutMs) const {
    ShownDialog dialog;
    const bool shown = WaitUntil(
        [&] {
            const std::vector<HWND> dialogs = ProgramDialogs(ProcessId(), window_);
            if (dialogs.empty()) return false;
            // The handle is taken afresh at each try, so a dialog that closes during the wait is
            // not held on to.
            dialog.handle = dialogs.front();
            return HasVisibleButton(dialog.handle);
        },
        timeoutMs);
    if (!shown) throw std::runtime_error("no dialog appeared");
    // Its thread answers a sent message only once it is back in its message
    // loop, which is after the dialog has laid itself out.
    Send(dialog.handle, WM_NULL);
    dialog.caption = WindowText(dialog.handle);
    for (HWND child : ChildWindows(dialog.handle)) {
        if (!IsWindowVisible(child)) continue;
        const std::wstring type = ClassOf(child);
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        if (lstrcmpiW(type.c_str(), L"Static") == 0) {
            // The style holds other flags beside the type, so the type bits are masked out before
            // comparing. An icon has no text to collect.
            if ((style & SS_TYPEMASK) == SS_ICON) {
                dialog.hasIcon = true;
            } else {
                const std::wstring text = WindowText(child);
                if (!text.empty()) dialog.text += (dialog.text.empty() ? L"" : L"\n") + text;
            }
        } else if (lstrcmpiW(type.c_str(), L"Button") == 0) {
            // Check boxes and group boxes have the class Button too, so visible ones are listed
            // here as well.
            dialog.buttons.push_back(WithoutMnemonic(WindowText(child)));
        }
    }
    return dialog;
}

bool RunningProgram::NoDialogFor(DWORD ms) const {
    // The good case takes the whole time given; a dialog that appears ends the wait early with
    // false.
    return !WaitUntil([&] { return !ProgramDialogs(ProcessId(), window_).empty(); }, ms);
}

bool RunningProgram::WaitClosed(const ShownDialog& dialog) {
    // Stricter than the wait in Answer: a dialog that is merely hidden does not count as closed.
    return WaitUntil([&] { return !IsWindow(dialog.handle); });
}

bool RunningProgram::Answer(const ShownDialog& dialog, const std::wstring& button) const {
    for (HWND child : ChildWindows(dialog.handle)) {
        if (lstrcmpiW(ClassOf(child).c_str(), L"Button") == 0 && IsWindowVisible(child) &&
            WithoutMnemonic(WindowText(child)) == button) {
            // Posted because the answer may bring up the next dialog from within the click's
            // handler, as "Ja" does before a confirmation. False means that the dialog stayed; a
            // caption that no button has throws instead.
            PostMessageW(child, BM_CLICK, 0, 0);
            return WaitUntil([&] { return Answered(dialog.handle); });
        }
    }
    throw std::runtime_error("the dialog has no such button");
}

bool RunningProgram::ChooseFile(const ShownDialog& dialog, const std::wstring& path) const {
    constexpr int kFileNameField = 0x47c;
    // The path is sent and so stands in the field before the posted click on OK is handled. When
    // the dialog then raises a box of its own, the wait ends too, and WaitForDialog can pick that
    // box up.
    HWND field = DialogItem(dialog.handle, kFileNameField, L"Edit");
    Send(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    PostMessageW(DialogItem(dialog.handle, IDOK, L"Button"), BM_CLICK, 0, 0);
    // A dialog that shows a box of its own is disabled meanwhile.
    return WaitUntil([&] { return Answered(dialog.handle) || !IsWindowEnabled(dialog.handle); });
}

bool RunningProgram::AnswerEnter(const ShownDialog& dialog) const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // GetFocus knows only the calling thread's focus, so the dialog's thread is asked for it.
    // Enter goes to the focused control as a real key would, or to the dialog when nothing has the
    // focus.
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog.handle, nullptr), &info);
    PostEnter(info.hwndFocus ? info.hwndFocus : dialog.handle);
    return WaitUntil([&] { return Answered(dialog.handle); });
}

// The browser takes the folder to select as a path in its own process, so
// the path is written there first.
bool RunningProgram::ChooseFolder(const ShownDialog& browser, const std::wstring& folder) const {
    HWND tree = nullptr;
    for (HWND child : ChildWindows(browser.handle))
        if (ClassOf(child) == WC_TREEVIEWW) tree = child;
    if (!tree) return false;
    // A change from this item is the sign that the browser has taken the selection.
    const LRESULT before = Send(tree, TVM_GETNEXTITEM, TVGN_CARET);
    const size_t bytes = (folder.size() + 1) * sizeof(wchar_t);
    void* there = VirtualAllocEx(Process(), nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!there) return false;
    bool selected = false;
    // A selection asked for while the browser still fills its tree is lost: it is asked for again.
    if (WriteProcessMemory(Process(), there, folder.c_str(), bytes, nullptr)) {
        for (int attempt = 0; attempt < 20 && !selected; ++attempt) {
            // The system carries no memory across for messages from WM_USER upwards, unlike
            // WM_SETTEXT, so the pointer must be valid in the browser's process. TRUE says that it
            // points to a path and not to an item list.
            SendMessageW(browser.handle, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(there));
            selected = WaitUntil([&] { return Send(tree, TVM_GETNEXTITEM, TVGN_CARET) != before; }, 1000);
        }
    }
    VirtualFreeEx(Process(), there, 0, MEM_RELEASE);
    return selected && Answer(browser, L"OK");
}

// A menu's loop reads the keys from its thread's queue, whichever window they are posted to.
bool RunningProgram::ChooseMenuItem(wchar_t mnemonic) const {
    const DWORD thread = GetWindowThreadProcessId(window_, nullptr);
    HWND menu = nullptr;
    const bool shown = WaitUntil([&] {
        // Cleared at each try, so that a menu seen earlier does not count as the one shown now.
        menu = nullptr;
        EnumThreadWindows(
            thread,
            [](HWND window, LPARAM found) {
                // #32768 is the system's class for menu windows.
                if (ClassOf(window) != L"#32768" || !IsWindowVisible(window)) return TRUE;
                *reinterpret_cast<HWND*>(found) = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&menu));
        return menu != nullptr;
    });
    if (!shown) return false;
    PostMessageW(window_, WM_CHAR, mnemonic, 1);
    // A destroyed window counts as not visible, so this covers a menu that is hidden as well as
    // one that is gone. It does not wait for the chosen command to finish.
    return WaitUntil([&] { return !IsWindowVisible(menu); });
}

}  // namespace kestrune::test
