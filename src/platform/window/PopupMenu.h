#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace kestrune {

// A menu that pops up at a point of the screen, such as a list's context
// menu; each item calls its own function once the menu has closed. Screen
// readers name each item by its caption.
class TPopupMenu {
public:
    TPopupMenu();

    // Appends an item; gives its position.
    size_t Add(const std::wstring& caption, std::function<void()> onClick);
    void SetEnabled(size_t item, bool enabled);
    // Shows the menu, owned by owner, until an item is chosen or it is
    // dismissed; an error in the chosen item's function goes to the general report.
    void Popup(HWND owner, POINT screen);

private:
    struct Destroy {
        void operator()(HMENU menu) const { DestroyMenu(menu); }
    };
    std::unique_ptr<std::remove_pointer_t<HMENU>, Destroy> menu_;
    std::vector<std::function<void()>> clicks_;
};

}  // namespace kestrune
