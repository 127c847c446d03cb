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
    // Shown as the control's tooltip; nullptr for none.
    const wchar_t* hint = nullptr;
    // Whether the hint is also the control's name for screen readers, for a
    // control whose text does not say what it does.
    bool hintNames = false;
};

// Parents before their children; within each parent, in tab order.
std::span<const ControlDescription> MainFormDescription();

}  // namespace kestrune
