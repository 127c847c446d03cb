#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kestrune::test {

// Waits until the condition holds, polling; false after the timeout.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 20000);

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
    void StartCheck(const std::wstring& folder);
    // The same, then waits until the run has listed at least this many and ended.
    bool CheckFolder(const std::wstring& folder, int listed);
    // Replaces the field's text by typing it, character by character.
    void Type(int id, const std::wstring& text);
    void PressEnter(int id);
    void Click(int id);
    std::wstring Text(int id) const;
    bool Enabled(int id) const;
    bool Checked(int id) const;

    std::vector<std::wstring> ListItems() const;
    std::wstring ListItem(int index) const;
    int ListCount() const;
    bool WaitUntilListed(int count, DWORD timeoutMs = 60000) const;
    int Selected() const;
    void Select(int index);
    // Scrolls the list so that this entry is its first visible one.
    void ScrollListTo(int index);
    // What the screen shows of the control's client area, one 0x00RRGGBB value per pixel.
    std::vector<uint32_t> Pixels(int id) const;

    // Waits until no check run or other long action holds the inputs locked.
    bool WaitIdle(DWORD timeoutMs = 60000) const;
    // Waits for a dialog of the program other than the main window.
    ShownDialog WaitForDialog(DWORD timeoutMs = 20000) const;
    bool NoDialogFor(DWORD ms) const;
    // Waits until a dialog has gone, after a box it showed was answered.
    static bool WaitClosed(const ShownDialog& dialog);
    // Clicks a dialog's button by its caption (mnemonic marks ignored).
    void Answer(const ShownDialog& dialog, const std::wstring& button) const;
    // Types a full path into a file dialog and confirms it.
    void ChooseFile(const ShownDialog& dialog, const std::wstring& path) const;
    // Presses Enter in a dialog, on whatever has its focus.
    void AnswerEnter(const ShownDialog& dialog) const;

    // Asks the program to close and waits for it to end.
    bool Close(DWORD timeoutMs = 20000);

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

    ProcessHandles process_;
    HWND window_ = nullptr;
};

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
