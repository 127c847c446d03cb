#pragma once

#include "TempFolder.h"

#include <string>

namespace kestrune::test {

// Folders of image files for the window tests.
class Fixture : public TempFolder {
public:
    // Bad b.png and a.jpg with a subfolder s holding a bad c.jpg, beside good
    // files; returns the folder without a trailing delimiter.
    std::wstring PassOrderTree() const {
        Write(L"pics\\b.png", "bad");
        Write(L"pics\\a.jpg", "bad");
        Write(L"pics\\good.jpg", "\xFF\xD8\xFF\xFF\xD9");
        Write(L"pics\\s\\c.jpg", "bad");
        return Path() + L"pics";
    }

    // A folder of count bad JPEG files.
    std::wstring ManyBadFiles(int count) const {
        for (int i = 0; i < count; ++i) Write(L"many\\" + std::to_wstring(i) + L".jpg", "bad");
        return Path() + L"many";
    }
};

}  // namespace kestrune::test
