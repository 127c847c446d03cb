#pragma once

#include <windows.h>

#include <utility>

namespace kestrune {

// A font the program made, deleted when it goes out of scope.
class TFont {
public:
    TFont(const wchar_t* face, int height, BYTE charset)
        : handle_(CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face)) {}
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;
    ~TFont() {
        if (handle_) DeleteObject(handle_);
    }

    HFONT Handle() const { return handle_; }

private:
    HFONT handle_;
};

}  // namespace kestrune
