/*
 * Creates the top-level window and turns its messages into calls on the TForm object. WindowProc
 * ties the two together at WM_NCCREATE, and until WM_NCDESTROY the messages go to HandleMessage,
 * which reflects commands to the controls and runs the hooks DpiChanged and FilesDropped under
 * Application.Guard. Closing the window only asks the event loop to end; the window itself stays
 * until the destructor destroys it.
 */
#include "platform/window/Form.h"

#include "platform/window/Application.h"
#include "platform/window/Control.h"
#include "platform/window/Dpi.h"

#include <utility>

namespace kestrune {

namespace {

constexpr wchar_t kFormClass[] = L"KestruneForm";
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;
// Asks, before WM_DPICHANGED, for the window size at a new resolution (Windows 10 and later).
constexpr UINT kGetDpiScaledSize = 0x02E4;

void RegisterFormClass(WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = Application.Instance();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The class takes a system colour as its index plus one, so that index 0 differs from no
    // brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.hIcon = LoadIconW(Application.Instance(), MAKEINTRESOURCEW(1));
    windowClass.lpszClassName = kFormClass;
    RegisterClassExW(&windowClass);
}

// The class is compared first, as the low style bits mean something else in other classes. Check
// boxes and group boxes are buttons too, but their type fails the second test.
bool IsPushButton(HWND window) {
    wchar_t className[16];
    if (!GetClassNameW(window, className, 16) || lstrcmpiW(className, WC_BUTTONW) != 0) return false;
    const LONG type = GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

}  // namespace

TForm::~TForm() {
    // The derived part is gone by now, so a hook called during the destruction is the empty one of
    // TForm.
    if (handle_) DestroyWindow(handle_);
}

void TForm::CreateFormWindow(const wchar_t* caption, int clientWidth, int clientHeight) {
    RegisterFormClass(WindowProc);
    clientWidth_ = clientWidth;
    clientHeight_ = clientHeight;
    // Made on the primary display first, so that its size can follow that display's resolution.
    CreateWindowExW(kFormExStyle, kFormClass, caption, kFormStyle, 0, 0, 0, 0, nullptr, nullptr,
                    Application.Instance(), this);
    // WM_NCCREATE has set handle_ while CreateWindowExW ran, so its result is not needed here.
    dpi_ = WindowDpi(handle_);
    const SIZE frame = FrameSize(dpi_);
    // A frame 620 wide on a screen of 1920 starts at 650.
    SetWindowPos(handle_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - frame.cx) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - frame.cy) / 2, frame.cx, frame.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE TForm::FrameSize(int dpi) const {
    return kestrune::FrameSize(clientWidth_, clientHeight_, kFormStyle, kFormExStyle, dpi);
}

void TForm::Show(int showCommand) {
    ShowWindow(handle_, showCommand);
    UpdateWindow(handle_);
    if (firstFocus_ && !IsIconic(handle_)) SetFocus(firstFocus_);
}

void TForm::SetCaption(const std::wstring& caption) { SetWindowTextW(handle_, caption.c_str()); }

void TForm::ShowBusy(bool busy) {
    // Set before the pointer is refreshed, as that sends WM_SETCURSOR at once and its handler
    // reads busy_.
    busy_ = busy;
    RefreshPointer();
    if (busy)
        taskbar_.Indeterminate(handle_);
    else
        taskbar_.Clear(handle_);
}

void TForm::ShowProgress(ULONGLONG done, ULONGLONG all) { taskbar_.Set(handle_, done, all); }

// The pointer changes when it next moves; over the form it changes at once.
void TForm::RefreshPointer() const {
    POINT point;
    if (!GetCursorPos(&point)) return;
    HWND under = WindowFromPoint(point);
    if (under != handle_ && !IsChild(handle_, under)) return;
    // Imitates what Windows sends when the mouse moves: the hit-test code in the low word, the
    // mouse message in the high one. A control under the pointer passes it to the form first by
    // default.
    SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
                 MAKELPARAM(SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y)), WM_MOUSEMOVE));
}

void TForm::AcceptDroppedFiles(bool accept) { DragAcceptFiles(handle_, accept); }

// Answers the dialog handling in Application's Dispatch, which asks for the button to click when
// Enter is pressed. With the focus in an edit field or on a check box the form's default button is
// named.
int TForm::DefaultButtonId() const {
    HWND focus = GetFocus();
    if (focus && IsChild(handle_, focus) && IsPushButton(focus)) return GetDlgCtrlID(focus);
    return defaultButtonId_;
}

LRESULT CALLBACK TForm::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* form = static_cast<TForm*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->handle_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Some messages, such as WM_GETMINMAXINFO, come before WM_NCCREATE, when no object is known
    // yet.
    if (!form) return DefWindowProcW(window, message, wParam, lParam);
    return form->HandleMessage(message, wParam, lParam);
}

LRESULT TForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        ReflectCommand(wParam, lParam);
        return 0;
    case DM_GETDEFID:
        return MAKELRESULT(DefaultButtonId(), DC_HASDEFID);
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        // Lets the text of labels and check boxes stand on the form's own colour. Group boxes hand
        // their children's requests on to here.
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case kGetDpiScaledSize:
        *reinterpret_cast<SIZE*>(lParam) = FrameSize(LOWORD(wParam));
        // TRUE makes Windows use this size for the rectangle it suggests in WM_DPICHANGED, in
        // place of the old size scaled in proportion.
        return TRUE;
    case WM_DPICHANGED: {
        // Stored first, as DpiChanged overrides read it through Dpi().
        dpi_ = LOWORD(wParam);
        Application.Guard([this] { DpiChanged(); });
        const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(handle_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                     suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SETCURSOR:
        // Asked by every control under the pointer first.
        if (!busy_) return DefWindowProcW(handle_, message, wParam, lParam);
        SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
        return TRUE;
    case WM_DROPFILES: {
        // Frees the drop's memory at the end of this case, so FilesDropped must copy what it wants
        // to keep.
        const DroppedFiles files(reinterpret_cast<HDROP>(wParam));
        Application.Guard([&] { FilesDropped(files); });
        return 0;
    }
    case WM_CLOSE:
        // A check run that is going on stops at its next event round; a
        // handler that processes no events finishes first.
        Application.Terminate();
        return 0;
    case WM_ENDSESSION:
        // wParam is zero when the end of the session was called off; the program then goes on.
        if (wParam) Application.Terminate();
        return 0;
    case WM_NCDESTROY: {
        // Emptied so that the destructor does not destroy the window a second time; the local copy
        // still serves the last default handling.
        HWND window = std::exchange(handle_, nullptr);
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    default:
        return DefWindowProcW(handle_, message, wParam, lParam);
    }
}

}  // namespace kestrune
