#pragma once

#include <windows.h>

namespace kestrune {

// A form description gives its sizes at 96 pixels per inch, Windows' 100 %.
constexpr int kDesignDpi = 96;

inline int ScaleToDpi(int value, int dpi) { return MulDiv(value, dpi, kDesignDpi); }

// The pixels per inch the window is drawn at: those of its display where
// Windows tells them (10 and later), else the system's.
int WindowDpi(HWND window);

// The size of a window with this style whose client area has, at this
// resolution, the scaled size of these design figures.
SIZE FrameSize(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, int dpi);

}  // namespace kestrune
