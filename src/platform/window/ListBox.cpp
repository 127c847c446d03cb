#include "platform/window/ListBox.h"

#include "platform/Error.h"
#include "platform/window/Application.h"

#include <windowsx.h>

namespace kestrune {

void TListBox::Clear() {
    SendMessageW(Handle(), LB_RESETCONTENT, 0, 0);
    EntriesMoved();
}

int TListBox::Add(const std::wstring& text) {
    const LRESULT at = SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (at == LB_ERR || at == LB_ERRSPACE) throw Error(L"Zeile kann nicht eingefügt werden");
    return static_cast<int>(at);
}

int TListBox::Count() const { return static_cast<int>(SendMessageW(Handle(), LB_GETCOUNT, 0, 0)); }

std::wstring TListBox::Item(int index) const {
    const LRESULT length = SendMessageW(Handle(), LB_GETTEXTLEN, index, 0);
    if (length == LB_ERR) throw Error(L"Listenindex überschreitet das Maximum (" + std::to_wstring(index) + L")");
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(Handle(), LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

void TListBox::Delete(int index) {
    SendMessageW(Handle(), LB_DELETESTRING, index, 0);
    EntriesMoved();
}

void TListBox::SetItemData(int index, LPARAM data) { SendMessageW(Handle(), LB_SETITEMDATA, index, data); }

LPARAM TListBox::ItemData(int index) const { return SendMessageW(Handle(), LB_GETITEMDATA, index, 0); }

int TListBox::ItemIndex() const { return static_cast<int>(SendMessageW(Handle(), LB_GETCURSEL, 0, 0)); }

bool TListBox::InView(int index) const {
    RECT item;
    RECT page;
    if (SendMessageW(Handle(), LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item)) == LB_ERR) return false;
    GetClientRect(Handle(), &page);
    return item.top < page.bottom && item.bottom > page.top;
}

void TListBox::SetItemIndex(int index) { SendMessageW(Handle(), LB_SETCURSEL, index, 0); }

void TListBox::SetRedraw(bool redraw) {
    SendMessageW(Handle(), WM_SETREDRAW, redraw, 0);
    if (redraw) InvalidateRect(Handle(), nullptr, TRUE);
}

void TListBox::SetItemHeight(int height) { SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, height); }

void TListBox::Created() { SetWindowSubclass(Handle(), HoverProc, 0, 0); }

// Reckoned from the first visible entry, as every entry is equally high:
// LB_ITEMFROMPOINT answers in 16 bits and so misses entries beyond 65,535.
void TListBox::PointerAt(POINT point) {
    const int height = static_cast<int>(SendMessageW(Handle(), LB_GETITEMHEIGHT, 0, 0));
    const int top = static_cast<int>(SendMessageW(Handle(), LB_GETTOPINDEX, 0, 0));
    RECT client;
    GetClientRect(Handle(), &client);
    int entry = PtInRect(&client, point) && height > 0 ? top + point.y / height : kNoEntry;
    if (entry >= Count()) entry = kNoEntry;
    if (entry == hovered_) return;
    hovered_ = entry;
    if (onHover) Application.Guard([&] { onHover(entry); });
}

// The pointer may rest on another entry now, which it shows once it moves;
// until then it shows none. Said once, however many entries go.
void TListBox::EntriesMoved() {
    const bool wasOnEntry = hovered_ >= 0;
    hovered_ = kUnknown;
    if (wasOnEntry && onHover) Application.Guard([&] { onHover(kNoEntry); });
}

void TListBox::ListMoved() {
    hovered_ = kUnknown;
    POINT point;
    if (!GetCursorPos(&point) || WindowFromPoint(point) != Handle()) return;
    ScreenToClient(Handle(), &point);
    PointerAt(point);
}

LRESULT CALLBACK TListBox::HoverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    auto* list = static_cast<TListBox*>(FromHandle(window));
    switch (message) {
    case WM_MOUSEMOVE:
        list->PointerAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        break;
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN: {
        const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
        list->ListMoved();
        return result;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(window, HoverProc, 0);
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

void TListDrawingHold::Hold() {
    if (!held_) list_.SetRedraw(false);
    held_ = true;
}

void TListDrawingHold::Show() {
    if (held_) list_.SetRedraw(true);
    held_ = false;
}

}  // namespace kestrune
