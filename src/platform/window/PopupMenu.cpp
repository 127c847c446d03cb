/*
 * Keeps one callback per menu item and runs the chosen one once the menu has closed. The item at
 * position n has command number n + 1, so adding, enabling and choosing each convert between the
 * two.
 */
#include "platform/window/PopupMenu.h"

#include "platform/Error.h"
#include "platform/window/Application.h"

namespace kestrune {

TPopupMenu::TPopupMenu() : menu_(CreatePopupMenu()) {
    if (!menu_) throw Error(L"Kontextmenü kann nicht angelegt werden");
}

// Items are numbered from 1, as 0 is what a dismissed menu gives.
size_t TPopupMenu::Add(const std::wstring& caption, std::function<void()> onClick) {
    clicks_.push_back(std::move(onClick));
    AppendMenuW(menu_.get(), MF_STRING, clicks_.size(), caption.c_str());
    return clicks_.size() - 1;
}

void TPopupMenu::SetEnabled(size_t item, bool enabled) {
    EnableMenuItem(menu_.get(), static_cast<UINT>(item + 1), MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void TPopupMenu::Popup(HWND owner, POINT screen) {
    // TPM_RETURNCMD makes the call give back the chosen number instead of sending owner a command
    // message, so the callback can run right here.
    const UINT chosen = static_cast<UINT>(TrackPopupMenuEx(menu_.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                                           screen.x, screen.y, owner, nullptr));
    if (chosen == 0 || chosen > clicks_.size()) return;
    Application.Guard([&] { clicks_[chosen - 1](); });
}

}  // namespace kestrune
