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
        Application.Run();
        Application.SetMainForm(nullptr);
    }
    Application.Finish();
    return 0;
}
