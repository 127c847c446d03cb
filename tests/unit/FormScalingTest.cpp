/*
 * Sends a real form window WM_DPICHANGED and compares the places Windows then reports for the form
 * and its button with the suggested rectangle and the rescaled layout.
 */
#include "platform/window/Control.h"
#include "platform/window/Form.h"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

// A form with one button, counting how often it was told of a new resolution.
class OneButtonForm : public TForm {
public:
    OneButtonForm() {
        CreateFormWindow(L"Maßstab", 200, 100);
        button.Create(Handle(), {10, 20, 30, 40, L"1", 7});
        DpiChanged();
    }
    TButton button;
    int changes = 0;

protected:
    void DpiChanged() override {
        ++changes;
        button.Place(Dpi(), nullptr);
    }
};

RECT WindowArea(HWND window) {
    RECT area;
    GetWindowRect(window, &area);
    return area;
}

bool operator==(const RECT& a, const RECT& b) { return EqualRect(&a, &b); }

TEST(Dpi, ANewResolutionRescalesTheControlsAndTakesTheSuggestedPlace) {
    OneButtonForm form;
    RECT suggested{40, 30, 40 + 420, 30 + 260};
    SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(form.Dpi(), 192);
    // One call comes from the constructor, the other from the message.
    EXPECT_EQ(form.changes, 2);
    EXPECT_TRUE(WindowArea(form.Handle()) == suggested);
    RECT button = WindowArea(form.button.Handle());
    // GetWindowRect gave screen coordinates, so both corners are mapped into the form. 192 dpi is
    // twice 96: {10, 20} sized 30 by 40 becomes {20, 40} sized 60 by 80.
    MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT*>(&button), 2);
    EXPECT_TRUE(button == (RECT{20, 40, 20 + 60, 40 + 80}));
}

}  // namespace
}  // namespace kestrune
