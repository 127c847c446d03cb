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

    // A folder of so many bad JPEG files that a check run of it lasts a few
    // seconds, long enough to be watched and used while it goes on.
    static constexpr int kMany = 20000;
    std::wstring ManyBadFiles() const { return MakeManyEmptyJpegs(L"many", kMany); }
};

}  // namespace kestrune::test
