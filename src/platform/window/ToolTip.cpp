#include "platform/window/ToolTip.h"

#include "platform/window/Application.h"

#include <commctrl.h>

namespace kestrune {

TToolTip::~TToolTip() {
    if (handle_) DestroyWindow(handle_);
}

void TToolTip::Create(HWND owner) {
    handle_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                              Application.Instance(), nullptr);
}

namespace {

// The control itself is the tool; with TTF_SUBCLASS the tooltip watches its
// mouse messages itself, without it the control relays them.
TTTOOLINFOW ToolOf(HWND control, const std::wstring& text, UINT watch = 0) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | watch;
    tool.hwnd = GetParent(control);
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = const_cast<wchar_t*>(text.c_str());
    return tool;
}

}  // namespace

void TToolTip::AddTool(HWND control, const std::wstring& text, UINT watch) {
    TTTOOLINFOW tool = ToolOf(control, text, watch);
    SendMessageW(handle_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TToolTip::Add(HWND control, const std::wstring& text) { AddTool(control, text, TTF_SUBCLASS); }

void TToolTip::AddRelayed(HWND control, const std::wstring& text) { AddTool(control, text, 0); }

void TToolTip::Relay(const MSG& mouse) {
    MSG relayed = mouse;
    SendMessageW(handle_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

// Turning the tooltip off and on again forgets the tip shown, so the next
// pointer message starts its wait anew; the one that brought the change is
// handed over at once, as the pointer may stay where it is.
void TToolTip::SetText(HWND control, const std::wstring& text) {
    TTTOOLINFOW tool = ToolOf(control, text);
    SendMessageW(handle_, TTM_ACTIVATE, FALSE, 0);
    SendMessageW(handle_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(handle_, TTM_ACTIVATE, TRUE, 0);
    POINT point;
    if (!GetCursorPos(&point)) return;
    MSG move{};
    move.hwnd = control;
    move.message = WM_MOUSEMOVE;
    move.time = GetMessageTime();
    move.pt = point;
    ScreenToClient(control, &point);
    move.lParam = MAKELPARAM(point.x, point.y);
    Relay(move);
}

void TToolTip::SetMaxWidth(int pixels) { SendMessageW(handle_, TTM_SETMAXTIPWIDTH, 0, pixels); }

void TToolTip::SetFont(HFONT font) { SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE); }

}  // namespace kestrune
