#pragma once

#include <windows.h>
#include <commctrl.h>

#include "platform/UniqueHandle.h"

#include <functional>
#include <optional>
#include <string>

namespace kestrune {

// Where a control sits, at 96 pixels per inch, and what it shows, as a form
// description gives it.
struct ControlPlacement {
    int left, top, width, height;
    const wchar_t* caption;
    int id;
};

// A standard control that holds its window. The parent reflects each
// WM_COMMAND back to the control that sent it.
class TControl {
public:
    TControl() = default;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;
    // The window stays, as its parent destroys it, perhaps after this object is
    // gone; what it sends from then on no longer reaches this object.
    virtual ~TControl();

    void Create(HWND parent, const ControlPlacement& placement);
    // Moves the control to its placement scaled to this resolution and gives it the font.
    void Place(int dpi, HFONT font);
    HWND Handle() const { return handle_; }

    bool Enabled() const;
    void SetEnabled(bool enabled);
    std::wstring Text() const;
    void SetText(const std::wstring& text);

    // Called with the notification code of a reflected WM_COMMAND.
    virtual void Command(WORD) {}
    static TControl* FromHandle(HWND handle);

protected:
    virtual const wchar_t* ClassName() const = 0;
    virtual DWORD Style() const = 0;
    virtual DWORD ExStyle() const { return 0; }
    virtual void Created() {}
    virtual void Placed(int) {}

private:
    HWND handle_ = nullptr;
    ControlPlacement placement_{};
};

// Sends a WM_COMMAND that reached a parent on to the control it came from.
void ReflectCommand(WPARAM wParam, LPARAM lParam);

class TButton : public TControl {
public:
    std::function<void()> onClick;
    bool isDefault = false;
    // For a button whose second click would undo or repeat its first: a click
    // within the system's double-click time of the last click it acted on is
    // dropped, so that a double-click acts once. The time counts from when
    // that click came, even while its handler still runs.
    bool oncePerDoubleClick = false;
    // An icon of the program's resources shown instead of the caption, 0 for none;
    // the caption stays the button's text. Drawn 16 pixels wide at 96 pixels per inch.
    int icon = 0;
    void Command(WORD code) override;
    // Clicks the button once the events waiting before it have been handled.
    void PostClick() const;

protected:
    const wchar_t* ClassName() const override { return WC_BUTTONW; }
    DWORD Style() const override;
    void Placed(int dpi) override;

private:
    IconHandle image_;
    std::optional<DWORD> lastClick_;  // when the last click it acted on came
};

class TCheckBox : public TControl {
public:
    // When the user ticks or unticks it; SetChecked calls nothing.
    std::function<void()> onClick;
    bool Checked() const;
    void SetChecked(bool checked);
    void Command(WORD code) override;

protected:
    const wchar_t* ClassName() const override { return WC_BUTTONW; }
    DWORD Style() const override { return WS_TABSTOP | BS_AUTOCHECKBOX; }
};

class TEdit : public TControl {
public:
    // When its text changed, by the user or by SetText.
    std::function<void()> onChange;
    // When it loses the keyboard focus.
    std::function<void()> onLeave;
    void Command(WORD code) override;

protected:
    const wchar_t* ClassName() const override { return WC_EDITW; }
    DWORD Style() const override { return WS_TABSTOP | ES_AUTOHSCROLL; }
    DWORD ExStyle() const override { return WS_EX_CLIENTEDGE; }
};

class TLabel : public TControl {
protected:
    const wchar_t* ClassName() const override { return WC_STATICW; }
    DWORD Style() const override { return SS_LEFT | SS_NOPREFIX; }
};

// A group box also parents the controls inside it.
class TGroupBox : public TControl {
protected:
    const wchar_t* ClassName() const override { return WC_BUTTONW; }
    DWORD Style() const override { return BS_GROUPBOX; }
    DWORD ExStyle() const override { return WS_EX_CONTROLPARENT; }
    void Created() override;
};

}  // namespace kestrune
