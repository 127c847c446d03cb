/*
 * Lays out the main window as one constant table, a row for each control with its parent,
 * placement, caption, identifier, font and click handler. A row holds no control itself but a
 * function that finds it in whichever TMainForm it is given, so the table needs no window to
 * exist. Parents are named by their row number, which ties the group constants to the order of the
 * rows. Code outside reaches the table only through the span returned at the end.
 */
#include "ui/MainFormDescription.h"

#include "ui/Main.h"
#include "ui/MainFormIds.h"
#include "ui/ResourceIds.h"

namespace kestrune {

namespace {

// Each member pointer given as template argument makes a function of its own, and all of them
// share the signature that ControlDescription::control stores. That lets one table hold edits,
// buttons, labels and other control types side by side.
template <auto Member>
TControl& Slot(TMainForm& form) {
    // The member converts to its TControl base by reference, so the result is the form's own
    // control and is valid only as long as that form.
    return form.*Member;
}

// Rows count from 0, so -1 can't be mistaken for a row.
constexpr int kWindow = -1;
constexpr int kGroup1 = 0;
// GroupBox1 is row 0 and its six children are rows 1 to 6, so the next group is row 7. A row added
// or removed above a group shifts its number, and the compiler won't notice a stale one.
constexpr int kGroup2 = 7;
// 7 plus the group itself and its five children, rows 8 to 12.
constexpr int kGroup4 = 13;
// Rows 14 to 16 belong to the group at 13.
constexpr int kGroup3 = 17;

// Used by both Button5 and Button6, so the wording has to suit either folder.
constexpr wchar_t kFolderHint[] = L"Ordner auswählen";
constexpr wchar_t kThoroughHint[] =
    L"Liest jede Datei ganz und prüft ihre Bilddaten: findet Schäden im Bild, dauert länger";
// The two literals join with nothing between them; the space ending the first keeps the words
// apart.
constexpr wchar_t kChecksumsHint[] =
    L"Merkt sich die Prüfsummen jeder unversehrten Datei im Ordner: eine spätere gründliche Prüfung findet jedes "
    L"veränderte Bit und liest unveränderte Dateien nur noch";

// The folder buttons show the program's open-folder symbol; their text stays
// "1", so their tooltip and their name for screen readers say what they do.
const ControlDescription kControls[] = {
    {Slot<&TMainForm::GroupBox1>, kWindow, {8, 8, 617, 89, L"Ordner angeben", ids::GroupBox1}, FontRole::Form, nullptr, false},
    {Slot<&TMainForm::Edit1>, kGroup1, {16, 32, 361, 21, L"", ids::Edit1}, FontRole::Form, nullptr, false},
    {Slot<&TMainForm::Button5>, kGroup1, {384, 32, 27, 25, L"1", ids::Button5}, FontRole::Form, &TMainForm::Button5Click, true, KESTRUNE_FOLDER_ICON, kFolderHint},
    {Slot<&TMainForm::CheckBox1>, kGroup1, {16, 56, 172, 17, L"Unterordner miteinbeziehen", ids::CheckBox1}, FontRole::Form, nullptr, false},
    {Slot<&TMainForm::CheckBox2>, kGroup1, {192, 56, 110, 17, L"Gründlich prüfen", ids::CheckBox2}, FontRole::Form, nullptr, false, 0, kThoroughHint},
    {Slot<&TMainForm::CheckBox3>, kGroup1, {306, 56, 132, 17, L"Prüfsummen merken", ids::CheckBox3}, FontRole::Form, nullptr, false, 0, kChecksumsHint},
    {Slot<&TMainForm::Button1>, kGroup1, {448, 48, 153, 25, L"Dateien überprüfen ...", ids::Button1}, FontRole::Form, &TMainForm::Button1Click, false},

    {Slot<&TMainForm::GroupBox2>, kWindow, {8, 104, 617, 225, L"Mögliche fehlerhafte Dateien", ids::GroupBox2}, FontRole::Form, nullptr, false},
    {Slot<&TMainForm::ListBox1>, kGroup2, {16, 24, 585, 153, L"", ids::ListBox1}, FontRole::Form, nullptr, false},
    {Slot<&TMainForm::Button3>, kGroup2, {16, 184, 153, 25, L"Liste speichern", ids::Button3}, FontRole::Form, &TMainForm::Button3Click, false},
    {Slot<&TMainForm::Button2>, kGroup2, {176, 184, 137, 25, L"Datei öffnen", ids::Button2}, FontRole::Form, &TMainForm::Button2Click, false},
    {Slot<&TMainForm::Button7>, kGroup2, {320, 184, 137, 25, L"Datei verschieben", ids::Button7}, FontRole::Form, &TMainForm::Button7Click, false},
    {Slot<&TMainForm::Button8>, kGroup2, {464, 184, 137, 25, L"Datei löschen", ids::Button8}, FontRole::Form, &TMainForm::Button8Click, false},

    {Slot<&TMainForm::GroupBox4>, kWindow, {8, 336, 361, 105, L"Mögliche fehlerhafte Dateien verschieben nach", ids::GroupBox4}, FontRole::Form, nullptr, false},
    {Slot<&TMainForm::Edit2>, kGroup4, {16, 24, 297, 21, L"", ids::Edit2}, FontRole::Form, nullptr, false},
    {Slot<&TMainForm::Button6>, kGroup4, {320, 24, 27, 25, L"1", ids::Button6}, FontRole::Form, &TMainForm::Button6Click, false, KESTRUNE_FOLDER_ICON, kFolderHint},
    {Slot<&TMainForm::Button4>, kGroup4, {176, 64, 169, 25, L"Dateien verschieben", ids::Button4}, FontRole::Form, &TMainForm::Button4Click, false},

    {Slot<&TMainForm::GroupBox3>, kWindow, {376, 336, 249, 105, L"Prüfmuster", ids::GroupBox3}, FontRole::Form, nullptr, false},
    {Slot<&TMainForm::Label3>, kGroup3, {16, 24, 45, 13, L"JP(E)G:", ids::Label3}, FontRole::Legend, nullptr, false},
    {Slot<&TMainForm::Label1>, kGroup3, {64, 24, 177, 13, L"FF D8 FF .. FF D9", ids::Label1}, FontRole::Legend, nullptr, false},
    {Slot<&TMainForm::Label4>, kGroup3, {16, 40, 45, 13, L"GIF:", ids::Label4}, FontRole::Legend, nullptr, false},
    {Slot<&TMainForm::Label2>, kGroup3, {64, 40, 177, 13, L"47 49 46 38 37|39 61 .. 00 3B", ids::Label2}, FontRole::Legend, nullptr, false},
    {Slot<&TMainForm::Label5>, kGroup3, {16, 56, 45, 13, L"PNG:", ids::Label5}, FontRole::Legend, nullptr, false},
    {Slot<&TMainForm::Label6>, kGroup3, {64, 56, 177, 13, L"89 50 4E 47 .. 60 82", ids::Label6}, FontRole::Legend, nullptr, false},
    {Slot<&TMainForm::Label7>, kGroup3, {16, 72, 45, 13, L"BMP:", ids::Label7}, FontRole::Legend, nullptr, false},
    {Slot<&TMainForm::Label8>, kGroup3, {64, 72, 177, 13, L"42 4D .. %", ids::Label8}, FontRole::Legend, nullptr, false},
};

}  // namespace

// The span takes its length from the array, so a new row needs no count changed, and it stays
// valid after the call because the array is static.
std::span<const ControlDescription> MainFormDescription() { return kControls; }

}  // namespace kestrune
