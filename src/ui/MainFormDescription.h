#pragma once

#include "platform/window/Control.h"

#include <span>

namespace kestrune {

class TMainForm;

enum class FontRole { Form, Legend };

// One control of the main window as the form description gives it.
struct ControlDescription {
    TControl& (*control)(TMainForm&);
    int parent;  // position of the parent in the description, -1 for the window
    ControlPlacement placement;
    FontRole font;
    void (TMainForm::*onClick)();
    bool isDefault;
    int icon = 0;  // shown instead of the caption on a button, see TButton::icon
    // Shown as the control's tooltip, and on a button with an icon, whose
    // text does not say what it does, also its name for screen readers;
    // nullptr for none.
    const wchar_t* hint = nullptr;
};

// Parents before their children; within each parent, in tab order.
std::span<const ControlDescription> MainFormDescription();

}  // namespace kestrune
