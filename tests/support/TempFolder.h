#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrune::test {

// A fresh folder below the temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path, ending in "\".
    const std::wstring& Path() const { return path_; }
    // Writes a file below the folder, making its folders first; returns its full path.
    std::wstring Write(const std::wstring& relative, std::string_view bytes) const;
    // Writes over a file below the folder and gives it back its last write
    // time, as a flipped bit on a disk, or a tagging tool that keeps the time,
    // leaves it; returns its full path.
    std::wstring RewriteKeepingTime(const std::wstring& relative, std::string_view bytes) const;
    std::wstring MakeFolder(const std::wstring& relative) const;
    // Makes count empty files 1.jpg, 2.jpg, ... in a new folder quickly; returns the folder.
    std::wstring MakeManyEmptyJpegs(const std::wstring& relative, int count) const;
    // Makes a chain of folders quickly, even thousands deep; returns its full path.
    std::wstring MakeDeepFolder(const std::wstring& relative) const;

private:
    std::wstring path_;
};

// Bytes from a list of values, for fixtures written in hexadecimal.
std::string Bytes(std::initializer_list<int> values);

// The names a folder holds, sorted, without "." and "..".
std::vector<std::wstring> FolderContent(const std::wstring& folder);

// The whole content of a file, or nothing when it cannot be read.
std::string ReadAll(const std::wstring& path);

void RemoveTree(const std::wstring& folder);

// Makes the hard links 1.jpg to count.jpg of a file beside it; under Wine
// quickly, with a Unix tool. Returns false when the system can make none.
bool MakeHardLinks(const std::wstring& file, int count);

// Makes a folder link; under Wine, whose own call makes none, as a Unix link.
// Returns false when the system can make no link.
bool MakeFolderLink(const std::wstring& link, const std::wstring& target);

}  // namespace kestrune::test
