#pragma once

#include "check/ReasonTable.h"
#include "platform/window/Control.h"
#include "platform/window/Font.h"
#include "platform/window/Form.h"
#include "platform/window/ListBox.h"
#include "platform/window/PopupMenu.h"
#include "platform/window/SaveDialog.h"
#include "platform/window/ToolTip.h"
#include "ui/MainFormDescription.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

// The one window of the program.
class TMainForm : public TForm {
public:
    TMainForm();

    TGroupBox GroupBox1;
    TEdit Edit1;
    TButton Button5;
    TCheckBox CheckBox1;
    // Off: each file is judged by its ends. On: also by its image data.
    TCheckBox CheckBox2;
    // On: a thorough run keeps the checksums of what it found whole in a
    // catalog in the folder, or in the one kept above it, and compares with them.
    TCheckBox CheckBox3;
    TButton Button1;
    TGroupBox GroupBox2;
    TListBox ListBox1;
    TButton Button3;
    TButton Button2;
    TButton Button7;
    TButton Button8;
    TGroupBox GroupBox4;
    TEdit Edit2;
    TButton Button6;
    TButton Button4;
    TGroupBox GroupBox3;
    TLabel Label3;
    TLabel Label1;
    TLabel Label4;
    TLabel Label2;
    TLabel Label5;
    TLabel Label6;
    TLabel Label7;
    TLabel Label8;
    // The list's context menu: heal the selected entry or all of them from a backup.
    TPopupMenu PopupMenu1;
    TSaveDialog SaveDialog1;
    TSaveDialog SaveDialog2;
    TToolTip ToolTip1;
    // Shows the reason of the entry the pointer rests on.
    TToolTip ToolTip2;

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();

    void ListBox1Hover(int entry);
    void ListBox1ContextPopup(POINT at);
    // "Aus Sicherung wiederherstellen …": the selected entry, or every entry.
    void HealClick(bool all);
    void CheckBox2Click();
    void CheckBox3Click();
    void Edit1Change();
    void Edit1Exit();

    void DisableInputs();
    // Also takes back an offer to stop.
    void EnableInputs();
    // While the inputs are disabled for a long check run: Button1 stays usable,
    // reads "Prüfung abbrechen" and calls stop when clicked, until EnableInputs.
    void OfferStop(std::function<void()> stop);

    // The suspect list with each entry's reason.
    void ClearSuspects();
    // Appends the path and gives its position; the verdict says why it is listed.
    int AppendSuspect(const std::wstring& path, const Verdict& verdict);

    // Started with a path: shows its folder in Edit1 and checks it at once.
    void CheckAtStart(const std::wstring& path);

private:
    friend std::wstring SelectFolder(const std::wstring& title, bool newStyle, const std::wstring& initialFolder);

    // The window's fonts, made for one resolution.
    struct Fonts {
        explicit Fonts(int dpi);
        HFONT For(FontRole role) const;
        TFont form;
        TFont legend;
    };

    void CreateControls();
    void DpiChanged() override;
    void FilesDropped(const DroppedFiles& files) override;
    void SetInputsEnabled(bool enabled);
    std::vector<std::wstring> Entries() const;
    // What an action on the selected entry did, which a box says: done, the entry leaves the list.
    void EntryActedOn(int selected, bool done, const wchar_t* doneText, const wchar_t* failedText);
    // Whether the entry's file is gone, which a box then says: "Die Datei fehlt und " what.
    bool ReportedMissing(const std::wstring& entry, const wchar_t* what);
    void ForgetMissingEntry(int selected);
    // Ticks the boxes that keep checksums where the folder in Edit1 has a
    // catalog; where it has none, gives back what that tick changed.
    void FollowKeptChecksums();

    std::unique_ptr<Fonts> fonts_;
    std::wstring FInitialFolder;
    // Every entry of ListBox1 carries the number of its reason here.
    ReasonTable FReasons;
    // While a run may be stopped: what a click on Button1 does, and the text it had before.
    std::function<void()> FStopRun;
    std::wstring FButton1Text;
    // The folder of the catalog found for Edit1 when the boxes last followed it.
    std::optional<std::wstring> FChecksumsFolder;
    // The backup folder that healing uses, asked for once per check run.
    std::wstring FBackupFolder;
    // What CheckBox2 and CheckBox3 showed before they were ticked for a catalog, until the user changes them.
    std::optional<std::pair<bool, bool>> FBeforeChecksums;
};

extern TMainForm* MainForm;

}  // namespace kestrune
