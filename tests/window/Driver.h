#pragma once

#include "ui/MainFormIds.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kestrune::test {

// Time enough for a step of the program on a loaded two-core machine under Wine.
constexpr DWORD kStepTimeoutMs = 30000;

// The inputs a check run or another long action locks, every one of them.
inline constexpr int kLockedInputs[] = {ids::Button1, ids::Button2, ids::Button3, ids::Button4,
                                        ids::Button5, ids::Button6, ids::CheckBox1, ids::CheckBox2,
                                        ids::CheckBox3};

// Waits until the condition holds, polling; false after the timeout.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = kStepTimeoutMs);

// The Windows path of a file of the build, given its Unix path: Wine shows the
// Unix root as drive Z:.
std::wstring BuiltFile(const wchar_t* unixPath);

// A message box, dialog or browser the program shows, read from outside.
struct ShownDialog {
    HWND handle = nullptr;
    std::wstring caption;
    std::wstring text;  // the texts of its static controls, joined by newlines
    std::vector<std::wstring> buttons;  // the captions of its visible buttons
    bool hasIcon = false;
};

// Kestrune.exe started in a real window and driven from outside, as a user
// would: typing into fields, clicking buttons, reading the list and answering
// the boxes it shows.
class RunningProgram {
public:
    // arguments: the command line after the program's name, as given.
    explicit RunningProgram(int showCommand = SW_SHOWNORMAL, const std::wstring& currentFolder = {},
                            const std::wstring& arguments = {});
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    HWND Window() const { return window_; }
    HWND Control(int id) const;
    DWORD ProcessId() const { return process_.info.dwProcessId; }
    HANDLE Process() const { return process_.info.hProcess; }

    // Types the folder into the source field and clicks "Dateien überprüfen ...".
    [[nodiscard]] bool StartCheck(const std::wstring& folder);
    // The same, then waits until the run has listed at least this many and ended.
    [[nodiscard]] bool CheckFolder(const std::wstring& folder, int listed);
    // Replaces the field's text by typing it, character by character, and
    // waits until the field shows it.
    [[nodiscard]] bool Type(int id, const std::wstring& text);
    void PressEnter(int id);
    // Two clicks on one control come at least the system's double-click time
    // apart, as a user's separate clicks do: the program takes quicker ones
    // on some buttons as a double-click, which acts once.
    // Clicks without waiting, for a click that shows a box or starts a long action.
    void Click(int id);
    // Clicks and returns once the program has handled the click, for a click
    // after which no box is expected: nothing sent later can overtake it.
    [[nodiscard]] bool ClickHandled(int id);
    std::wstring Text(int id) const;
    bool Enabled(int id) const;
    bool Checked(int id) const;

    std::vector<std::wstring> ListItems() const;
    std::wstring ListItem(int index) const;
    int ListCount() const;
    [[nodiscard]] bool WaitUntilListed(int count, DWORD timeoutMs = 2 * kStepTimeoutMs) const;
    int Selected() const;
    void Select(int index);
    // Scrolls the list so that this entry is its first visible one.
    void ScrollListTo(int index);
    // Moves the pointer onto the middle of a visible entry of the list.
    void PointAtEntry(int index) const;
    // The text of the program's tooltip while one shows, else empty.
    std::wstring ShownToolTip() const;
    // What the screen shows of the control's client area, one 0x00RRGGBB value per pixel.
    std::vector<uint32_t> Pixels(int id) const;

    // Waits until no check run or other long action holds any input locked.
    [[nodiscard]] bool WaitIdle(DWORD timeoutMs = 2 * kStepTimeoutMs) const;
    // Waits for a dialog of the program other than the main window, laid out
    // with its buttons; raises an error when none comes.
    ShownDialog WaitForDialog(DWORD timeoutMs = kStepTimeoutMs) const;
    [[nodiscard]] bool NoDialogFor(DWORD ms) const;
    // Waits until a dialog has gone, after a box it showed was answered.
    [[nodiscard]] static bool WaitClosed(const ShownDialog& dialog);
    // Clicks a dialog's button by its caption (mnemonic marks ignored) and waits
    // until the dialog has gone.
    [[nodiscard]] bool Answer(const ShownDialog& dialog, const std::wstring& button) const;
    // Types a full path into a file dialog and confirms it; waits until the
    // dialog has gone or shows a box of its own, such as an overwrite prompt.
    [[nodiscard]] bool ChooseFile(const ShownDialog& dialog, const std::wstring& path) const;
    // Presses Enter in a dialog, on whatever has its focus, and waits until it has gone.
    [[nodiscard]] bool AnswerEnter(const ShownDialog& dialog) const;
    // Selects a folder in the folder browser, as a click in its tree does,
    // confirms it and waits until the browser has gone.
    [[nodiscard]] bool ChooseFolder(const ShownDialog& browser, const std::wstring& folder) const;
    // Waits for a context menu of the program and chooses the item whose
    // mnemonic is the letter, as its underline shows; false when none shows.
    [[nodiscard]] bool ChooseMenuItem(wchar_t mnemonic) const;

    // Asks the program to close and waits for it to end.
    [[nodiscard]] bool Close(DWORD timeoutMs = kStepTimeoutMs);

private:
    // The started process and its first thread, closed when they go.
    struct ProcessHandles {
        PROCESS_INFORMATION info{};
        ProcessHandles() = default;
        ProcessHandles(const ProcessHandles&) = delete;
        ProcessHandles& operator=(const ProcessHandles&) = delete;
        ~ProcessHandles();
    };

    // Ends the program at once and waits until it has gone.
    void Kill();
    // Waits until a click on the control can no longer make a double-click with the last one.
    void AwaitSeparateClick(int id) const;

    ProcessHandles process_;
    HWND window_ = nullptr;
    std::map<int, ULONGLONG> clickedAt_;  // when each control was last clicked
};

// Moves the pointer to the middle of a control, as a hand on the mouse would.
void PointAt(HWND control);
// Moves the pointer to a point of the screen.
void PointAt(POINT screen);
// Moves the pointer to the middle of a control and clicks the left button there.
void ClickWithMouse(HWND control);
// Clicks the right button where the pointer is.
void RightClick();
// Moves the pointer to the middle of a control and double-clicks there as a
// hand does: a second click 100 ms after the first, well within the system's
// double-click time.
void DoubleClickWithMouse(HWND control);

std::wstring WindowText(HWND window);
std::vector<HWND> ChildWindows(HWND parent);
std::wstring ClassOf(HWND window);

// The dialog's control with this identifier and its text.
std::wstring DialogItemText(HWND dialog, int id);
void SetDialogItemText(HWND dialog, int id, const std::wstring& text);
// The entries of a combo box in a dialog.
std::vector<std::wstring> ComboItems(HWND combo);
HWND DialogItem(HWND dialog, int id, const wchar_t* className = nullptr);
int ComboSelection(HWND combo);

}  // namespace kestrune::test
