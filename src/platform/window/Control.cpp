#include "platform/window/Control.h"

#include "platform/window/Application.h"
#include "platform/window/Dpi.h"

#include <commctrl.h>

#include <utility>

namespace kestrune {

void TControl::Create(HWND parent, const ControlPlacement& placement) {
    placement_ = placement;
    handle_ = CreateWindowExW(ExStyle(), ClassName(), placement.caption, WS_CHILD | WS_VISIBLE | Style(),
                              placement.left, placement.top, placement.width, placement.height, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(placement.id)),
                              Application.Instance(), nullptr);
    SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    Created();
}

void TControl::Place(int dpi, HFONT font) {
    SetWindowPos(handle_, nullptr, ScaleToDpi(placement_.left, dpi), ScaleToDpi(placement_.top, dpi),
                 ScaleToDpi(placement_.width, dpi), ScaleToDpi(placement_.height, dpi),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    Placed(dpi);
}

TControl::~TControl() {
    if (handle_) SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
}

TControl* TControl::FromHandle(HWND handle) {
    return reinterpret_cast<TControl*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
}

bool TControl::Enabled() const { return IsWindowEnabled(handle_); }

void TControl::SetEnabled(bool enabled) { EnableWindow(handle_, enabled); }

std::wstring TControl::Text() const {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(handle_)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(handle_, text.data(), static_cast<int>(text.size()))));
    return text;
}

void TControl::SetText(const std::wstring& text) { SetWindowTextW(handle_, text.c_str()); }

void ReflectCommand(WPARAM wParam, LPARAM lParam) {
    HWND sender = reinterpret_cast<HWND>(lParam);
    if (!sender) return;
    if (TControl* control = TControl::FromHandle(sender))
        Application.Guard([&] { control->Command(HIWORD(wParam)); });
}

namespace {

// When a click came: the time of the input or the posted message that made it,
// however late it is handled. A click sent from another thread, such as an
// accessibility tool's, has no such time and comes when it is handled.
DWORD ClickTime() { return InSendMessage() ? GetTickCount() : static_cast<DWORD>(GetMessageTime()); }

}  // namespace

void TButton::Command(WORD code) {
    if (code != BN_CLICKED || !onClick) return;
    if (oncePerDoubleClick) {
        const DWORD at = ClickTime();
        // Signed, as a click that came before the last one is within its time too.
        if (lastClick_ && static_cast<LONG>(at - *lastClick_) < static_cast<LONG>(GetDoubleClickTime())) return;
        lastClick_ = at;
    }
    onClick();
}

void TButton::PostClick() const {
    PostMessageW(GetParent(Handle()), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Handle()), BN_CLICKED),
                 reinterpret_cast<LPARAM>(Handle()));
}

DWORD TButton::Style() const {
    return WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | (icon ? BS_ICON : 0);
}

// The icon is loaded in the size the resolution asks for, from the sizes its resource holds.
void TButton::Placed(int dpi) {
    if (!icon) return;
    const int size = ScaleToDpi(16, dpi);
    IconHandle image(static_cast<HICON>(
        LoadImageW(Application.Instance(), MAKEINTRESOURCEW(icon), IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
    SendMessageW(Handle(), BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(image.Get()));
    image_ = std::move(image);
}

bool TCheckBox::Checked() const { return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TCheckBox::SetChecked(bool checked) {
    SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::Command(WORD code) {
    if (code == BN_CLICKED && onClick) onClick();
}

void TEdit::Command(WORD code) {
    if (code == EN_CHANGE && onChange) onChange();
    if (code == EN_KILLFOCUS && onLeave) onLeave();
}

namespace {

// The button class does not pass on what its children send, so the group box
// reflects their commands itself and hands colour requests to its parent. As a
// parent it must also paint the ground its children stand on.
LRESULT CALLBACK GroupBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    switch (message) {
    case WM_ERASEBKGND: {
        RECT area;
        GetClientRect(window, &area);
        FillRect(reinterpret_cast<HDC>(wParam), &area, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    case WM_COMMAND:
        ReflectCommand(wParam, lParam);
        return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return SendMessageW(GetParent(window), message, wParam, lParam);
    default:
        return DefSubclassProc(window, message, wParam, lParam);
    }
}

}  // namespace

void TGroupBox::Created() { SetWindowSubclass(Handle(), GroupBoxProc, 0, 0); }

}  // namespace kestrune
