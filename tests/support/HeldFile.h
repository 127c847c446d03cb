#pragma once

#include "platform/UniqueHandle.h"

#include <string>

namespace kestrune::test {

// A file that another process holds open with sharing denied, for as long as
// this object lives: the helper kestrune_hold_file.exe beside the test.
class HeldFile {
public:
    explicit HeldFile(const std::wstring& path);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // Whether the other process holds the file.
    bool Held() const { return held_; }

private:
    FileHandle process_;
    FileHandle toHelper_;  // its standard input: closing it lets the file go
    bool held_ = false;
};

}  // namespace kestrune::test
