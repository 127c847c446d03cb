/*
 * Finds a window's resolution and the outer size that gives a wanted client area, by the
 * per-display functions of user32.dll where it exports them, else by the system-wide figures.
 */
#include "platform/window/Dpi.h"

namespace kestrune {

namespace {

// Functions that Windows 7 lacks, looked up when first needed; null there.
template <typename Function>
Function NewerUserFunction(const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

class ScreenContext {
public:
    ScreenContext() = default;
    ScreenContext(const ScreenContext&) = delete;
    ScreenContext& operator=(const ScreenContext&) = delete;
    ~ScreenContext() { ReleaseDC(nullptr, handle_); }
    HDC Handle() const { return handle_; }

private:
    HDC handle_ = GetDC(nullptr);
};

int SystemDpi() { return GetDeviceCaps(ScreenContext().Handle(), LOGPIXELSX); }

}  // namespace

int WindowDpi(HWND window) {
    // Looked up once, as the variable is static; a null result is kept too and leads to SystemDpi
    // on each call.
    static const auto dpiForWindow = NewerUserFunction<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
    const UINT dpi = dpiForWindow ? dpiForWindow(window) : 0;
    return dpi ? static_cast<int>(dpi) : SystemDpi();
}

SIZE FrameSize(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, int dpi) {
    static const auto adjustForDpi =
        NewerUserFunction<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
    // At 144 pixels per inch a client width of 400 becomes 600 here.
    RECT frame{0, 0, ScaleToDpi(clientWidth, dpi), ScaleToDpi(clientHeight, dpi)};
    // Without the newer function the window's frame is the system's.
    if (adjustForDpi)
        adjustForDpi(&frame, style, FALSE, exStyle, static_cast<UINT>(dpi));
    else
        AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    // The adjusted rectangle starts left of and above 0, so its right and bottom alone would be
    // too small.
    return {frame.right - frame.left, frame.bottom - frame.top};
}

}  // namespace kestrune
