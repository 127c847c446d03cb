#pragma once

#include "platform/window/Control.h"

#include <functional>
#include <string>

namespace kestrune {

// A list box of texts, not sorted, with at most one selected entry. Each
// entry may carry a number of the program's, which goes where the entry goes.
class TListBox : public TControl {
public:
    // Gives the list its own window procedure back, since the window outlives
    // this object: a form destroys its controls' windows after their objects.
    ~TListBox() override;

    // Called when another entry comes under the pointer, as the pointer or
    // the list moves, with its position; -1 when the pointer is over no entry.
    std::function<void(int)> onHover;
    // Called with each mouse message the list gets, for a tooltip to watch.
    std::function<void(const MSG&)> onMouse;
    // Called where a context menu belongs, a point of the screen: where the
    // list was clicked with the right button, which selects the entry there
    // first, or, from the keyboard (the menu key, Shift+F10), at the selected
    // entry or the list's corner.
    std::function<void(POINT)> onContextMenu;

    void Clear();
    // Appends at the end and gives the new position; raises "Zeile kann nicht
    // eingefügt werden" when the list refuses.
    int Add(const std::wstring& text);
    int Count() const;
    std::wstring Item(int index) const;
    void Delete(int index);
    void SetItemData(int index, LPARAM data);
    LPARAM ItemData(int index) const;
    // The selected position, -1 when nothing is selected.
    int ItemIndex() const;
    // Whether the entry at this position lies, at least partly, in the visible page.
    bool InView(int index) const;
    void SetItemIndex(int index);
    void SetItemHeight(int height);
    // While off, changes are kept but not drawn; turning it on draws the list once.
    void SetRedraw(bool redraw);

protected:
    const wchar_t* ClassName() const override { return WC_LISTBOXW; }
    DWORD Style() const override { return WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT; }
    DWORD ExStyle() const override { return WS_EX_CLIENTEDGE; }
    void Created() override;

private:
    // Replaces the list's window procedure the classic way, not through the
    // common controls' subclass chain: that looks up a window property on
    // every message, which costs a server round trip on some systems (Wine),
    // and a check run sends the list several messages per suspect.
    static LRESULT CALLBACK ListProc(HWND, UINT, WPARAM, LPARAM);
    WNDPROC listProc_ = nullptr;
    // The entry at this point of the client area, or kNoEntry.
    int EntryAt(POINT point) const;
    // Finds the entry at this point of the client area and reports it when it changed.
    void PointerAt(POINT point);
    // Where a context menu asked for at lParam belongs, selecting the entry clicked.
    POINT ContextMenuAt(LPARAM lParam);
    // The list moved under the pointer: the entry there may be another one.
    void ListMoved();
    // Entries went, so those behind them moved up.
    void EntriesMoved();

    static constexpr int kNoEntry = -1;
    static constexpr int kUnknown = -2;
    int hovered_ = kUnknown;
};

// Keeps a list box from being drawn while a long action changes it entry by
// entry, since each redraw costs milliseconds on some systems (Wine), and
// draws it once when shown again or when the hold goes out of scope.
class TListDrawingHold {
public:
    explicit TListDrawingHold(TListBox& list) : list_(list) {}
    ~TListDrawingHold() { Show(); }
    TListDrawingHold(const TListDrawingHold&) = delete;
    TListDrawingHold& operator=(const TListDrawingHold&) = delete;

    void Hold();
    void Show();

private:
    TListBox& list_;
    bool held_ = false;
};

}  // namespace kestrune
