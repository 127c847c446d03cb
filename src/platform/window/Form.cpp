#include "platform/window/Form.h"

#include "platform/window/Application.h"
#include "platform/window/Control.h"

#include <utility>

namespace kestrune {

namespace {

constexpr wchar_t kFormClass[] = L"KestruneForm";
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;

void RegisterFormClass(WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = Application.Instance();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.hIcon = LoadIconW(Application.Instance(), MAKEINTRESOURCEW(1));
    windowClass.lpszClassName = kFormClass;
    RegisterClassExW(&windowClass);
}

bool IsPushButton(HWND window) {
    wchar_t className[16];
    if (!GetClassNameW(window, className, 16) || lstrcmpiW(className, WC_BUTTONW) != 0) return false;
    const LONG type = GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

}  // namespace

TForm::~TForm() {
    if (handle_) DestroyWindow(handle_);
}

void TForm::CreateFormWindow(const wchar_t* caption, int clientWidth, int clientHeight) {
    RegisterFormClass(WindowProc);
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, kFormStyle, FALSE, kFormExStyle);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    CreateWindowExW(kFormExStyle, kFormClass, caption, kFormStyle, left, top, width, height, nullptr, nullptr,
                    Application.Instance(), this);
}

void TForm::Show(int showCommand) {
    ShowWindow(handle_, showCommand);
    UpdateWindow(handle_);
    if (firstFocus_ && !IsIconic(handle_)) SetFocus(firstFocus_);
}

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
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_CLOSE:
        // A check run that is going on stops at its next event round; a
        // handler that processes no events finishes first.
        Application.Terminate();
        return 0;
    case WM_ENDSESSION:
        if (wParam) Application.Terminate();
        return 0;
    case WM_NCDESTROY: {
        HWND window = std::exchange(handle_, nullptr);
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    default:
        return DefWindowProcW(handle_, message, wParam, lParam);
    }
}

}  // namespace kestrune
