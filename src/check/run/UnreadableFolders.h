#pragma once

#include <string>
#include <vector>

namespace kestrune {

// The folders a run could not read, each once with the first error it met:
// what they hold is unknown, so none of it counts as missing.
class UnreadableFolders {
public:
    // folder: full, ending in "\"; error: the system's.
    void Note(const std::wstring& folder, unsigned long error);
    std::vector<std::wstring> Folders() const;
    bool Empty() const { return folders_.empty(); }
    // What the run says of them, as a German sentence.
    std::wstring Text() const;

private:
    struct Folder {
        std::wstring path;
        unsigned long error;
    };
    std::vector<Folder> folders_;
};

}  // namespace kestrune
