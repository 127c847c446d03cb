/*
 * Wraps a list box and puts its own window procedure before the system's, to report the pointer
 * and the context menu by entry. ListProc calls the handlers and passes on to listProc_ what it
 * does not answer itself. hovered_ holds the entry last reported, so onHover runs when the entry
 * changes and not at every move; it is reset to kUnknown when entries may have shifted under a
 * resting pointer.
 */
#include "platform/window/ListBox.h"

#include "platform/Error.h"
#include "platform/window/Application.h"

#include <windowsx.h>

namespace kestrune {

TListBox::~TListBox() {
    // The window may outlive this object, and the base destructor clears the pointer to it.
    // ListProc would then work with a null list, so the system's procedure is put back first.
    if (listProc_) SetWindowLongPtrW(Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(listProc_));
}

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
    // LB_GETTEXT also writes a terminating null, which the length leaves out; the resize below
    // cuts it off.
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
    // An entry partly in view counts: in a page 100 high one from 90 to 110 does, one that starts
    // at 100 does not.
    return item.top < page.bottom && item.bottom > page.top;
}

void TListBox::SetItemIndex(int index) { SendMessageW(Handle(), LB_SETCURSEL, index, 0); }

void TListBox::SetRedraw(bool redraw) {
    SendMessageW(Handle(), WM_SETREDRAW, redraw, 0);
    // Switching the drawing on again does not repaint what changed meanwhile.
    if (redraw) InvalidateRect(Handle(), nullptr, TRUE);
}

void TListBox::SetItemHeight(int height) { SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, height); }

void TListBox::Created() {
    // Create has stored the object's pointer in the window before it calls this, so ListProc finds
    // it from its first message on.
    listProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListProc)));
}

// Reckoned from the first visible entry, as every entry is equally high:
// LB_ITEMFROMPOINT answers in 16 bits and so misses entries beyond 65,535.
int TListBox::EntryAt(POINT point) const {
    const int height = static_cast<int>(SendMessageW(Handle(), LB_GETITEMHEIGHT, 0, 0));
    const int top = static_cast<int>(SendMessageW(Handle(), LB_GETTOPINDEX, 0, 0));
    RECT client;
    GetClientRect(Handle(), &client);
    // With entries 16 high and entry 100 on top, a point at y 40 lies on entry 102. The test of
    // the height keeps an error or zero out of the division.
    const int entry = PtInRect(&client, point) && height > 0 ? top + point.y / height : kNoEntry;
    return entry < Count() ? entry : kNoEntry;
}

void TListBox::PointerAt(POINT point) {
    const int entry = EntryAt(point);
    if (entry == hovered_) return;
    // Set before the call, so that a handler which processes events is not called again for the
    // same entry.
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

POINT TListBox::ContextMenuAt(LPARAM lParam) {
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // From the keyboard the message holds no point.
    if (at.x != -1 || at.y != -1) {
        POINT inList = at;
        ScreenToClient(Handle(), &inList);
        // A right click selects the entry under it first, so that the menu opens for that entry;
        // beside the entries the selection stays.
        if (const int entry = EntryAt(inList); entry != kNoEntry) SetItemIndex(entry);
        return at;
    }
    RECT item{};
    if (ItemIndex() < 0 || SendMessageW(Handle(), LB_GETITEMRECT, ItemIndex(), reinterpret_cast<LPARAM>(&item)) == LB_ERR)
        GetClientRect(Handle(), &item);
    // The left edge at half height of the selected entry: from 32 to 48 that is 40. Without a
    // selection the client area takes the entry's place.
    at = {item.left, item.bottom > item.top ? item.top + (item.bottom - item.top) / 2 : item.top};
    ClientToScreen(Handle(), &at);
    return at;
}

void TListBox::ListMoved() {
    // Forgotten so that PointerAt reports again even if the index is the same. If the pointer is
    // elsewhere, nothing is reported.
    hovered_ = kUnknown;
    POINT point;
    if (!GetCursorPos(&point) || WindowFromPoint(point) != Handle()) return;
    ScreenToClient(Handle(), &point);
    PointerAt(point);
}

LRESULT CALLBACK TListBox::ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* list = static_cast<TListBox*>(FromHandle(window));
    // The pointer's moves and clicks; a wheel's message holds no point in the list.
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && message != WM_MOUSEWHEEL &&
        message != WM_MOUSEHWHEEL && list->onMouse) {
        // Rebuilt as the queue would give it: lParam keeps the point in the list, pt holds it on
        // the screen.
        MSG mouse{window, message, wParam, lParam, static_cast<DWORD>(GetMessageTime()),
                  {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}};
        ClientToScreen(window, &mouse.pt);
        Application.Guard([&] { list->onMouse(mouse); });
    }
    switch (message) {
    case WM_CONTEXTMENU:
        if (!list->onContextMenu) break;
        Application.Guard([&] { list->onContextMenu(list->ContextMenuAt(lParam)); });
        return 0;
    case WM_MOUSEMOVE:
        list->PointerAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        break;
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN: {
        // The list box goes first, as ListMoved must see the entries where the scrolling has put
        // them.
        const LRESULT result = CallWindowProcW(list->listProc_, window, message, wParam, lParam);
        list->ListMoved();
        return result;
    }
    }
    return CallWindowProcW(list->listProc_, window, message, wParam, lParam);
}

// held_ lets Hold and Show be called repeatedly; the drawing is switched only when the state
// changes.
void TListDrawingHold::Hold() {
    if (!held_) list_.SetRedraw(false);
    held_ = true;
}

void TListDrawingHold::Show() {
    if (held_) list_.SetRedraw(true);
    held_ = false;
}

}  // namespace kestrune
