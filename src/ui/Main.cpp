#include "ui/Main.h"

#include "actions/MoveAll.h"
#include "actions/MoveDialog.h"
#include "actions/SavedList.h"
#include "check/catalog/CatalogFile.h"
#include "check/run/CheckRun.h"
#include "check/run/RunProgress.h"
#include "heal/Healing.h"
#include "platform/FileServices.h"
#include "platform/FolderFieldText.h"
#include "platform/InputLock.h"
#include "platform/PathText.h"
#include "platform/ShellServices.h"
#include "platform/window/AccessibleName.h"
#include "platform/window/Application.h"
#include "platform/window/Dpi.h"
#include "ui/FolderPicker.h"
#include "ui/MainFormIds.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kestrune {

TMainForm* MainForm = nullptr;

namespace {

constexpr wchar_t kCaption[] = L"JPEG/GIF/PNG/BMP-Kestrune";

void ShowBox(const std::wstring& text, const wchar_t* caption, UINT icon) {
    Application.MessageBox(text, caption, MB_OK | icon);
}

// The check run sees the window through this. New entries go into the list at
// once but are drawn only when the window next processes its events, once a
// frame, not one by one. Drawing them means turning the list's redraw back on,
// which also redraws its scroll bar; on some systems (Wine) that alone takes
// milliseconds. So the list is drawn at once only when a new entry lands in
// the visible page or the user's input or a paint request waits; entries
// further down only move the scroll bar, which follows a few times a second.
// A thorough run shows in the caption how far it has come, until it ends, and
// in the taskbar button too once the run is counted; "Prüfung abbrechen" ends
// it at the next event round, as closing the window does.
class WindowCheckRunHost : public CheckRunHost {
public:
    static constexpr uint64_t kScrollBarMs = 200;

    explicit WindowCheckRunHost(TMainForm& form) : form_(form), drawing_(form.ListBox1) { form_.SetCaption(kCaption); }
    ~WindowCheckRunHost() override {
        if (!shownAmount_.empty()) form_.SetCaption(kCaption);
    }
    WindowCheckRunHost(const WindowCheckRunHost&) = delete;
    WindowCheckRunHost& operator=(const WindowCheckRunHost&) = delete;

    std::wstring SourceFolderText() override { return form_.Edit1.Text(); }
    void SetSourceFolderText(const std::wstring& text) override { form_.Edit1.SetText(text); }
    bool IncludeSubfolders() override { return form_.CheckBox1.Checked(); }
    CheckDepth Depth() override {
        thorough_ = form_.CheckBox2.Checked();
        return thorough_ ? CheckDepth::Thorough : CheckDepth::Quick;
    }
    CatalogUse Checksums() override { return form_.CheckBox3.Checked() ? CatalogUse::Keep : CatalogUse::None; }
    void Warn(const std::wstring& text) override { ShowBox(text, Application.Title().c_str(), MB_ICONWARNING); }
    // Stays in the caption until the next run.
    void CatalogSaw(const std::wstring& summary) override {
        form_.SetCaption(Application.Title() + L" – " + summary);
        shownAmount_.clear();
    }
    void FileChecked(uint64_t bytes) override { progress_.FileChecked(bytes); }
    void CountKnown(uint64_t files, uint64_t bytes) override { progress_.CountKnown(RunTotal{files, bytes}); }
    void ClearSuspects() override { form_.ClearSuspects(); }
    void AppendSuspect(const std::wstring& path, const Verdict& verdict) override {
        drawing_.Hold();
        if (form_.ListBox1.InView(form_.AppendSuspect(path, verdict))) entryInView_ = true;
    }
    void ProcessPendingEvents() override {
        if (entryInView_ || Application.InputOrPaintWaiting() || GetTickCount64() - shownAt_ >= kScrollBarMs)
            ShowList();
        if (thorough_) ShowProgress();
        // Closing the window ends the run here, and so does a click on "Prüfung abbrechen".
        Application.ProcessMessagesOrAbort();
        if (stopAsked_) throw Abort();
    }
    void DisableInputs() override {
        form_.DisableInputs();
        if (thorough_) form_.OfferStop([this] { stopAsked_ = true; });
    }
    void EnableInputs() override { form_.EnableInputs(); }

private:
    void ShowList() {
        drawing_.Show();
        entryInView_ = false;
        shownAt_ = GetTickCount64();
    }
    void ShowProgress() {
        std::wstring amount = Application.Title() + L" – " + progress_.Text(GetTickCount64());
        if (amount != shownAmount_) {
            form_.SetCaption(amount);
            shownAmount_ = std::move(amount);
        }
        const std::optional<unsigned> percent = progress_.Percent();
        if (percent && percent != shownPercent_) {
            const RunProgress::Share done = *progress_.Done();
            form_.ShowProgress(done.done, done.all);
            shownPercent_ = percent;
        }
    }

    TMainForm& form_;
    TListDrawingHold drawing_;
    bool entryInView_ = false;
    uint64_t shownAt_ = GetTickCount64();
    bool thorough_ = false;
    bool stopAsked_ = false;
    RunProgress progress_{GetTickCount64()};
    std::wstring shownAmount_;  // the caption while it shows the amount
    std::optional<unsigned> shownPercent_;  // what the taskbar button shows
};

// Moving all entries sees the window through this. The list is drawn a few
// times a second rather than after each removal, and paint requests and
// messages sent to the window are answered about every 50 ms, so the window
// stays drawn through a long action; the user's input waits until it ends.
// Removing an entry from the list moves every entry after it in the list's
// memory, which in a long list costs more than the rest of the window's work
// per entry once the move of the file has pushed that memory out of the
// processor's cache. So the entries moved in between leave the list together,
// each still with its own removal, right before the window is drawn or
// answers anyone; until then nobody sees the list, and the entries still to
// move are read past them.
class WindowMoveAllHost : public MoveAllHost {
public:
    static constexpr uint64_t kAnswerMs = 50;
    static constexpr uint64_t kListMs = 200;

    explicit WindowMoveAllHost(TMainForm& form)
        : form_(form), drawing_(form.ListBox1), all_(static_cast<ULONGLONG>(form.ListBox1.Count())) {}
    ~WindowMoveAllHost() override { RemoveMovedEntries(); }
    WindowMoveAllHost(const WindowMoveAllHost&) = delete;
    WindowMoveAllHost& operator=(const WindowMoveAllHost&) = delete;

    std::wstring SourceFolderText() override { return form_.Edit1.Text(); }
    int EntryCount() override { return form_.ListBox1.Count() - moved_; }
    std::wstring Entry(int position) override { return form_.ListBox1.Item(InList(position)); }
    void RemoveEntry(int position) override {
        drawing_.Hold();
        // The moved entries waiting for their removal lie together.
        if (moved_ > 0 && position != movedAt_) RemoveMovedEntries();
        movedAt_ = position;
        ++moved_;
    }
    void ReportFailure(const std::wstring& entry) override {
        // The box shows over the list as it stands.
        RemoveMovedEntries();
        drawing_.Show();
        ShowBox(L"Datei konnte nicht verschoben werden:\r\n" + entry, L"Fehler", MB_ICONERROR);
    }
    void ReportMissing(int count) override {
        RemoveMovedEntries();
        drawing_.Show();
        ShowBox(count == 1 ? L"Eine Datei der Liste fehlt; sie bleibt in der Liste."
                           : std::to_wstring(count) + L" Dateien der Liste fehlen; sie bleiben in der Liste.",
                L"Hinweis", MB_ICONINFORMATION);
    }
    void AfterEntry() override {
        ++done_;
        const uint64_t now = GetTickCount64();
        if (now - answeredAt_ < kAnswerMs) return;
        RemoveMovedEntries();
        if (now - shownAt_ >= kListMs) {
            drawing_.Show();
            form_.ShowProgress(done_, all_);
            shownAt_ = now;
        }
        Application.ProcessPaintAndSentMessages();
        answeredAt_ = GetTickCount64();
    }

private:
    // Where an entry of the list as moving all sees it stands in the list box.
    int InList(int position) const { return position < movedAt_ ? position : position + moved_; }
    void RemoveMovedEntries() {
        for (; moved_ > 0; --moved_) form_.ListBox1.Delete(movedAt_);
    }

    TMainForm& form_;
    TListDrawingHold drawing_;
    const ULONGLONG all_;
    ULONGLONG done_ = 0;
    int movedAt_ = 0;
    int moved_ = 0;  // moved, still in the list box from movedAt_ on
    uint64_t answeredAt_ = GetTickCount64();
    uint64_t shownAt_ = answeredAt_;
};

}  // namespace

TMainForm::Fonts::Fonts(int dpi)
    : form(L"Tahoma", ScaleToDpi(-11, dpi), DEFAULT_CHARSET), legend(L"Tahoma", ScaleToDpi(-11, dpi), ANSI_CHARSET) {}

HFONT TMainForm::Fonts::For(FontRole role) const {
    return role == FontRole::Legend ? legend.Handle() : form.Handle();
}

TMainForm::TMainForm() {
    MainForm = this;
    SaveDialog1.defaultExt = L".txt";
    SaveDialog1.filter = L"Textdateien (*.txt)|*.txt|Alle Dateien (*.*)|*.*";
    SaveDialog2.filter = L"Alle Dateien (*.*)|*.*";
    CreateFormWindow(kCaption, 633, 449);
    ToolTip1.Create(Handle());
    ToolTip2.Create(Handle());
    CreateControls();
    // A second click on these would undo or repeat the first: a run stopped
    // or started again, a file opened twice, the moves that failed tried again.
    for (TButton* button : {&Button1, &Button2, &Button4}) button->oncePerDoubleClick = true;
    ToolTip2.AddRelayed(ListBox1.Handle(), L"");
    ListBox1.onMouse = [this](const MSG& mouse) { ToolTip2.Relay(mouse); };
    ListBox1.onHover = [this](int entry) { ListBox1Hover(entry); };
    PopupMenu1.Add(L"&Aus Sicherung wiederherstellen \u2026", [this] { HealClick(false); });
    PopupMenu1.Add(L"A&lle aus Sicherung wiederherstellen \u2026", [this] { HealClick(true); });
    ListBox1.onContextMenu = [this](POINT at) { ListBox1ContextPopup(at); };
    CheckBox2.onClick = [this] { CheckBox2Click(); };
    CheckBox3.onClick = [this] { CheckBox3Click(); };
    Edit1.onChange = [this] { Edit1Change(); };
    Edit1.onLeave = [this] { Edit1Exit(); };
    DpiChanged();
    CheckBox1.SetChecked(true);
    SetDefaultButtonId(ids::Button5);
    SetFirstFocus(Edit1.Handle());
    AcceptDroppedFiles(true);
}

void TMainForm::CreateControls() {
    const auto description = MainFormDescription();
    for (const ControlDescription& entry : description) {
        TControl& control = entry.control(*this);
        if (auto* button = dynamic_cast<TButton*>(&control)) {
            button->isDefault = entry.isDefault;
            button->icon = entry.icon;
            if (entry.onClick) button->onClick = [this, click = entry.onClick] { (this->*click)(); };
        }
        HWND parent = entry.parent < 0 ? Handle() : description[static_cast<size_t>(entry.parent)].control(*this).Handle();
        control.Create(parent, entry.placement);
        if (entry.hint) {
            ToolTip1.Add(control.Handle(), entry.hint);
            if (entry.icon != 0) SetAccessibleName(control.Handle(), entry.hint);
        }
    }
}

// Every size follows the resolution; the old fonts go only once no control uses them.
void TMainForm::DpiChanged() {
    auto fonts = std::make_unique<Fonts>(Dpi());
    for (const ControlDescription& entry : MainFormDescription())
        entry.control(*this).Place(Dpi(), fonts->For(entry.font));
    // A new font resets the list's item height.
    ListBox1.SetItemHeight(ScaleToDpi(13, Dpi()));
    ToolTip1.SetFont(fonts->form.Handle());
    ToolTip2.SetFont(fonts->form.Handle());
    // A long reason, such as the system's message, breaks into lines as wide as the list.
    ToolTip2.SetMaxWidth(ScaleToDpi(585, Dpi()));
    fonts_ = std::move(fonts);
}

void TMainForm::SetInputsEnabled(bool enabled) {
    for (TControl* input : std::initializer_list<TControl*>{&Button1, &Button2, &Button3, &Button4, &Button5,
                                                            &Button6, &CheckBox1, &CheckBox2, &CheckBox3})
        input->SetEnabled(enabled);
    // Nothing is dropped onto the fields while they wait for a long action.
    AcceptDroppedFiles(enabled);
    ShowBusy(!enabled);
}

void TMainForm::DisableInputs() { SetInputsEnabled(false); }

void TMainForm::CheckAtStart(const std::wstring& path) {
    Edit1.SetText(FolderFieldText(path));
    // The run starts before Edit1 could lose the focus, which a folder on the network waits for.
    FollowKeptChecksums();
    Button1.PostClick();
}

// A folder dropped onto the destination group fills its field, anywhere else
// the source field; of several, the first counts, and a file gives its folder.
void TMainForm::FilesDropped(const DroppedFiles& files) {
    // While a long action works the form takes no drops; one already on its
    // way when the action began is ignored here, as the locked inputs are
    // (the folder button among them; Button1 may stay usable, to stop a run).
    if (!Button5.Enabled() || files.Count() == 0) return;
    const bool onDestination = ChildWindowFromPointEx(Handle(), files.Point(), CWP_SKIPINVISIBLE) == GroupBox4.Handle();
    (onDestination ? Edit2 : Edit1).SetText(FolderFieldText(files.Path(0)));
}

void TMainForm::EnableInputs() {
    SetInputsEnabled(true);
    if (!FStopRun) return;
    FStopRun = nullptr;
    Button1.SetText(FButton1Text);
}

void TMainForm::OfferStop(std::function<void()> stop) {
    FStopRun = std::move(stop);
    FButton1Text = Button1.Text();
    Button1.SetText(L"Prüfung abbrechen");
    Button1.SetEnabled(true);
}

// Only a run that reads every byte can keep checksums.
void TMainForm::CheckBox2Click() {
    FBeforeChecksums.reset();
    if (!CheckBox2.Checked()) CheckBox3.SetChecked(false);
}

void TMainForm::CheckBox3Click() {
    FBeforeChecksums.reset();
    if (CheckBox3.Checked()) CheckBox2.SetChecked(true);
}

// A folder typed on the network is looked at once it is typed, as each look
// at a name not there may take seconds.
void TMainForm::Edit1Change() {
    if (GetFocus() == Edit1.Handle() && OnNetwork(Edit1.Text())) return;
    FollowKeptChecksums();
}

void TMainForm::Edit1Exit() { FollowKeptChecksums(); }

void TMainForm::FollowKeptChecksums() {
    // A run has read the boxes at its start; the folder text it writes back changes nothing.
    if (!CheckBox3.Enabled()) return;
    const std::optional<std::wstring> kept = ChecksumsFolderFor(Edit1.Text());
    const bool same = kept && FChecksumsFolder ? SameNameIgnoringCase(*kept, *FChecksumsFolder) : kept == FChecksumsFolder;
    // The boxes follow a new catalog, or its going; otherwise the user's choice stands.
    if (same) return;
    FChecksumsFolder = kept;
    if (kept) {
        if (!FBeforeChecksums) FBeforeChecksums.emplace(CheckBox2.Checked(), CheckBox3.Checked());
        CheckBox2.SetChecked(true);
        CheckBox3.SetChecked(true);
    } else if (FBeforeChecksums) {
        CheckBox2.SetChecked(FBeforeChecksums->first);
        CheckBox3.SetChecked(FBeforeChecksums->second);
        FBeforeChecksums.reset();
    }
}

void TMainForm::ClearSuspects() {
    ListBox1.Clear();
    FReasons.Clear();
}

int TMainForm::AppendSuspect(const std::wstring& path, const Verdict& verdict) {
    const int at = ListBox1.Add(path);
    ListBox1.SetItemData(at, static_cast<LPARAM>(FReasons.Add(verdict)));
    return at;
}

void TMainForm::ListBox1Hover(int entry) {
    ToolTip2.SetText(ListBox1.Handle(), entry < 0 ? L"" : FReasons.Text(static_cast<size_t>(ListBox1.ItemData(entry))));
}

// Once its file has left, the entry goes and nothing stays selected.
void TMainForm::EntryActedOn(int selected, bool done, const wchar_t* doneText, const wchar_t* failedText) {
    if (!done) {
        ShowBox(failedText, L"Fehler", MB_ICONERROR);
        return;
    }
    ShowBox(doneText, L"Bestätigung", MB_ICONINFORMATION);
    ListBox1.Delete(selected);
    ListBox1.SetItemIndex(-1);
}

std::vector<std::wstring> TMainForm::Entries() const {
    std::vector<std::wstring> entries;
    for (int i = 0; i < ListBox1.Count(); ++i) entries.push_back(ListBox1.Item(i));
    return entries;
}

void TMainForm::Button1Click() {
    if (FStopRun) {
        FStopRun();
        return;
    }
    FBackupFolder.clear();
    WindowCheckRunHost host(*this);
    RunCheck(host);
}

void TMainForm::Button2Click() {
    const int selected = ListBox1.ItemIndex();
    if (selected < 0) return;
    if (ReportedMissing(ListBox1.Item(selected), L"kann nicht geöffnet werden")) return;
    OpenWithAssociatedProgram(Application.Handle(), ListBox1.Item(selected));
}

void TMainForm::Button3Click() {
    if (!SaveDialog1.Execute(Handle())) return;
    SaveList(SaveDialog1.fileName, Entries());
}

void TMainForm::Button4Click() {
    if (Edit2.Text().empty()) return;
    InputLock lock(*this);
    Edit2.SetText(IncludeTrailingDelimiter(Edit2.Text()));
    WindowMoveAllHost host(*this);
    MoveAllEntries(Edit2.Text(), host);
}

void TMainForm::Button5Click() {
    const std::wstring folder = SelectFolder(L"Ordner auswählen", false, L"");
    if (!folder.empty()) Edit1.SetText(IncludeTrailingDelimiter(folder));
}

void TMainForm::Button6Click() {
    const std::wstring folder = SelectFolder(L"Ordner auswählen", true, L"");
    if (!folder.empty()) Edit2.SetText(IncludeTrailingDelimiter(folder));
}

void TMainForm::Button7Click() {
    const int selected = ListBox1.ItemIndex();
    if (selected < 0) return;
    const std::wstring entry = ListBox1.Item(selected);
    if (ReportedMissing(entry, L"kann nicht verschoben werden")) return;
    const MoveDialogSettings settings = MoveDialogSettingsFor(entry);
    SaveDialog2.defaultExt = settings.defaultExt;
    SaveDialog2.filter = settings.filter;
    if (!SaveDialog2.Execute(Handle())) return;
    EntryActedOn(selected, RelocateFile(entry, SaveDialog2.fileName), L"Datei erfolgreich verschoben",
                 L"Datei konnte nicht verschoben werden");
}

void TMainForm::Button8Click() {
    const int selected = ListBox1.ItemIndex();
    if (selected < 0) return;
    if (!FileExists(ListBox1.Item(selected)) && CatalogKeeps(ListBox1.Item(selected))) {
        ForgetMissingEntry(selected);
        return;
    }
    if (Application.MessageBox(L"Datei wirklich löschen?", L"Sicherheitsabfrage",
                               MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON1) != IDYES)
        return;
    EntryActedOn(selected, RemoveFile(ListBox1.Item(selected)), L"Datei erfolgreich gelöscht",
                 L"Datei konnte nicht gelöscht werden");
}

bool TMainForm::ReportedMissing(const std::wstring& entry, const wchar_t* what) {
    if (FileExists(entry)) return false;
    ShowBox(L"Die Datei fehlt und " + std::wstring(what) + L":\r\n" + entry, L"Fehler", MB_ICONERROR);
    return true;
}

// A file gone from a catalogued folder is listed until its catalog forgets it.
void TMainForm::ForgetMissingEntry(int selected) {
    if (Application.MessageBox(L"Die Datei fehlt. Ihre Prüfsummen im Prüfsummenkatalog vergessen?",
                               L"Sicherheitsabfrage", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON1) != IDYES)
        return;
    EntryActedOn(selected, ForgetRecordOf(ListBox1.Item(selected)), L"Die Prüfsummen der Datei sind vergessen",
                 L"Die Prüfsummen der Datei können nicht vergessen werden");
}

// Nothing is healed while a run holds the catalog or another action works.
void TMainForm::ListBox1ContextPopup(POINT at) {
    const bool idle = Button5.Enabled();
    PopupMenu1.SetEnabled(0, idle && ListBox1.ItemIndex() >= 0);
    PopupMenu1.SetEnabled(1, idle && ListBox1.Count() > 0);
    PopupMenu1.Popup(Handle(), at);
}

void TMainForm::HealClick(bool all) {
    const int selected = ListBox1.ItemIndex();
    if (!all && selected < 0) return;
    if (FBackupFolder.empty()) {
        const std::wstring folder = SelectFolder(L"Sicherungsordner auswählen", false, L"");
        if (folder.empty()) return;
        if (const std::optional<std::wstring> problem = BackupFolderProblem(folder, Edit1.Text())) {
            ShowBox(*problem, L"Fehler", MB_ICONERROR);
            return;
        }
        FBackupFolder = folder;
    }
    InputLock lock(*this);
    const std::vector<std::wstring> entries = all ? Entries() : std::vector<std::wstring>{ListBox1.Item(selected)};
    const HealReport report =
        HealFromBackup({FBackupFolder, Edit1.Text(), Edit2.Text().empty() ? L"" : IncludeTrailingDelimiter(Edit2.Text())},
                       entries, [&](const HealResult& result) {
            // A photo not healed says why in its tooltip, after why it is listed.
            for (int i = 0; i < ListBox1.Count(); ++i) {
                if (ListBox1.Item(i) != result.path) continue;
                if (Healed(result.outcome)) {
                    ListBox1.Delete(i);
                } else {
                    const std::wstring& listedFor = FReasons.Text(static_cast<size_t>(ListBox1.ItemData(i)));
                    ListBox1.SetItemData(i, static_cast<LPARAM>(FReasons.AddText(listedFor + L"; " + RefusalText(result))));
                }
                break;
            }
        });
    ListBox1.SetItemIndex(-1);
    SetCaption(Application.Title() + L" \u2013 " + report.CountText());
    if (!report.problem.empty()) ShowBox(report.problem, Application.Title().c_str(), MB_ICONWARNING);
}

}  // namespace kestrune
