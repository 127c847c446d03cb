/*
 * Shows the main form, starts a check for the first command-line argument if there is one, and
 * then runs the application's loop.
 */
#include "platform/CommandLine.h"
#include "platform/window/Application.h"
#include "ui/Main.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    using namespace kestrune;
    Application.Initialize(instance);
    Application.SetTitle(L"Kestrune");
    {
        TMainForm form;
        Application.SetMainForm(&form);
        form.Show(showCommand);
        // "Senden an", a folder dropped onto the program's file, or a command line.
        const std::vector<std::wstring> arguments = CommandLineArguments(GetCommandLineW());
        if (!arguments.empty()) form.CheckAtStart(arguments.front());
        Application.Run();
        // The form is destroyed at the end of this block, so Application lets go of its address
        // first.
        Application.SetMainForm(nullptr);
    }
    Application.Finish();
    return 0;
}
