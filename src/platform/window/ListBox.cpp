#include "platform/window/ListBox.h"

#include "platform/Error.h"

namespace kestrune {

void TListBox::Clear() { SendMessageW(Handle(), LB_RESETCONTENT, 0, 0); }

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

void TListBox::Delete(int index) { SendMessageW(Handle(), LB_DELETESTRING, index, 0); }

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

void TListDrawingHold::Hold() {
    if (!held_) list_.SetRedraw(false);
    held_ = true;
}

void TListDrawingHold::Show() {
    if (held_) list_.SetRedraw(true);
    held_ = false;
}

}  // namespace kestrune
