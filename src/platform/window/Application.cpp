/*
 * Runs the thread's event loop and keeps a zero-sized popup window that carries the program's
 * title. Run waits for one message at a time, while the Process functions empty the queue through
 * Pump from inside a running handler; both paths end in Dispatch. Terminate posts WM_QUIT, so
 * terminated_ turns true once a loop takes that message out of the queue. Initialize must come
 * before other windows are made, as they read the instance handle from here.
 */
#include "platform/window/Application.h"

#include "platform/Error.h"
#include "platform/window/Form.h"

#include <commctrl.h>
#include <ole2.h>

namespace kestrune {

TApplication Application;

namespace {

constexpr wchar_t kWindowClass[] = L"KestruneApplication";

}  // namespace

void TApplication::Initialize(HINSTANCE instance) {
    instance_ = instance;
    // The shell's folder browser in its newer form needs OLE on this thread.
    OleInitialize(nullptr);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);
    handle_ = CreateWindowExW(0, kWindowClass, title_.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              instance, nullptr);
}

void TApplication::Finish() {
    if (handle_) DestroyWindow(handle_);
    handle_ = nullptr;
    OleUninitialize();
}

void TApplication::SetTitle(const std::wstring& title) {
    title_ = title;
    if (handle_) SetWindowTextW(handle_, title_.c_str());
}

void TApplication::Run() {
    MSG message;
    // Checked each round, as a Pump nested in a handler may have taken WM_QUIT already;
    // GetMessageW would then wait on.
    while (!terminated_) {
        // 0 means WM_QUIT and -1 an error; both end the loop.
        if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
            terminated_ = true;
            break;
        }
        Dispatch(message);
    }
}

void TApplication::ProcessMessages() { Pump(PM_REMOVE); }

void TApplication::ProcessPaintAndSentMessages() { Pump(PM_REMOVE | PM_QS_PAINT | PM_QS_SENDMESSAGE); }

void TApplication::Pump(UINT removal) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, removal)) {
        if (message.message == WM_QUIT)
            terminated_ = true;
        else
            Dispatch(message);
    }
}

void TApplication::ProcessMessagesOrAbort() {
    ProcessMessages();
    if (terminated_) throw Abort();
}

// The high word tells what is in the queue now, the low word what came since the last look.
bool TApplication::InputOrPaintWaiting() const { return HIWORD(GetQueueStatus(QS_INPUT | QS_PAINT)) != 0; }

void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::Dispatch(MSG& message) {
    // Tab, Enter and the default button work as in a dialog.
    if (mainForm_ && IsDialogMessageW(mainForm_->Handle(), &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

int TApplication::MessageBox(const std::wstring& text, const std::wstring& caption, UINT flags) {
    HWND owner = GetActiveWindow();
    // GetActiveWindow gives null while another program is in front.
    if (!owner && mainForm_) owner = mainForm_->Handle();
    return ::MessageBoxW(owner, text.c_str(), caption.c_str(), flags);
}

void TApplication::ShowException(const std::exception& error) {
    MessageBox(ErrorReportText(error), title_, MB_OK | MB_ICONERROR);
}

}  // namespace kestrune
