/*
 * Makes, fills, reads and removes folders of fixtures through Win32 calls, and hands bulk work to
 * a Unix tool where UnixPath yields a name. Such a tool runs on after its start, so the code polls
 * with WaitFor for the last thing it makes or removes. MakeDeepFolder, MakeManyEmptyJpegs and
 * RemoveTree fall back to plain Win32 loops when the tool does not start or its effect does not
 * show in time; the two link functions report failure instead. Extended lifts the MAX_PATH limit
 * for the calls that may meet deep paths.
 */
#include "TempFolder.h"

#include "UnixTool.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace kestrune::test {

namespace {

// The prefix also turns off path normalisation, so the path must be absolute, with backslashes and
// without "." or ".." parts. A path that has the prefix already comes back unchanged.
std::wstring Extended(const std::wstring& path) {
    return path.rfind(L"\\\\?\\", 0) == 0 ? path : L"\\\\?\\" + path;
}

// Failures are not reported here; a caller notices them when it uses the folder.
void MakeFolders(const std::wstring& folder) {
    if (GetFileAttributesW(Extended(folder).c_str()) != INVALID_FILE_ATTRIBUTES) return;
    // The search starts behind the root, "C:\" being three characters: for C:\a\b the loop makes
    // C:\a and the call after it makes C:\a\b. A parent that exists already makes CreateDirectoryW
    // fail, which does no harm.
    for (size_t at = folder.find(L'\\', 3); at != std::wstring::npos; at = folder.find(L'\\', at + 1))
        CreateDirectoryW(Extended(folder.substr(0, at)).c_str(), nullptr);
    CreateDirectoryW(Extended(folder).c_str(), nullptr);
}

// The folder must not be empty, since back() needs a character.
std::wstring WithDelimiter(const std::wstring& folder) { return folder.back() == L'\\' ? folder : folder + L"\\"; }

bool Exists(const std::wstring& path) { return GetFileAttributesW(Extended(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

// base must end in a backslash: the search appends "*" to it, and the last line cuts exactly one
// character off. The content goes first because RemoveDirectoryW takes only an empty folder.
void RemoveTreeWin32(const std::wstring& base) {
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(Extended(base + L"*").c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = Extended(base + name);
            // A read-only entry would refuse its deletion. The branches below still judge by the
            // attributes in data, read before this change.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            // This comes before the test for a folder, since a folder link carries both flags and
            // descending into it would delete the content of its target. RemoveDirectoryW removes
            // a link to a folder, DeleteFileW one to a file.
            if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                RemoveDirectoryW(path.c_str()) || DeleteFileW(path.c_str());
            else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTreeWin32(base + name + L"\\");
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(search, &data));
        // The open search would keep the folder from being removed, so it ends first.
        FindClose(search);
    }
    RemoveDirectoryW(Extended(base.substr(0, base.size() - 1)).c_str());
}

}  // namespace

TempFolder::TempFolder() {
    // The process ID keeps test programs that run side by side apart, the counter the folders
    // within one of them.
    static std::atomic<int> counter{0};
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    // CreateDirectoryW fails on a name that exists, so the loop ends with a folder made by this
    // object, and the destructor removes nothing that was there before.
    do {
        path_ = std::wstring(temp) + L"kestrune-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(++counter) + L"\\";
    } while (!CreateDirectoryW(path_.c_str(), nullptr));
}

TempFolder::~TempFolder() { RemoveTree(path_); }

std::wstring TempFolder::Write(const std::wstring& relative, std::string_view bytes) const {
    const std::wstring path = path_ + relative;
    // For "a\b.jpg" this makes the folder a. For a plain file name the cut leaves the fixture
    // folder itself, which exists, so MakeFolders returns at once.
    MakeFolders(path.substr(0, path.find_last_of(L'\\')));
    // CREATE_ALWAYS empties a file that exists, so shorter bytes leave no old tail behind.
    HANDLE file = CreateFileW(Extended(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("fixture file cannot be created");
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return path;
}

std::wstring TempFolder::RewriteKeepingTime(const std::wstring& relative, std::string_view bytes) const {
    const std::wstring path = path_ + relative;
    WIN32_FILE_ATTRIBUTE_DATA before{};
    // The time is read before Write replaces it. This also insists that the file exists, as Write
    // would otherwise just make it.
    if (!GetFileAttributesExW(Extended(path).c_str(), GetFileExInfoStandard, &before))
        throw std::runtime_error("fixture file to rewrite is missing");
    Write(relative, bytes);
    // The right to write attributes is enough for SetFileTime, and OPEN_EXISTING leaves the new
    // bytes alone.
    HANDLE file = CreateFileW(Extended(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("fixture file cannot be given its time back");
    // The two null pointers leave the times of creation and last access as they are.
    const BOOL set = SetFileTime(file, nullptr, nullptr, &before.ftLastWriteTime);
    CloseHandle(file);
    if (!set) throw std::runtime_error("fixture file cannot be given its time back");
    return path;
}

std::wstring TempFolder::MakeDeepFolder(const std::wstring& relative) const {
    const std::wstring path = path_ + relative;
    const std::string unix = UnixPath(path);
    // The deepest folder is made last, so its presence shows that the chain is complete. After a
    // tool that got only part of the way, MakeFolders fills in the rest.
    if (unix.empty() || !StartUnixTool(L"mkdir", {"-p", unix}) || !WaitFor([&] { return Exists(path); }))
        MakeFolders(path);
    return path;
}

std::wstring TempFolder::MakeManyEmptyJpegs(const std::wstring& relative, int count) const {
    const std::wstring folder = MakeFolder(relative);
    // seq counts upwards and touch takes the names in that order, so the file with the highest
    // number appears last and marks the end.
    const std::wstring last = folder + L"\\" + std::to_wstring(count) + L".jpg";
    const std::string unix = UnixPath(folder);
    // For a count of 3, seq prints 1.jpg, 2.jpg and 3.jpg, and xargs packs them into few calls of
    // touch. The folder stands unquoted in the script, so its name must hold no blanks or shell
    // characters; %g writes plain numbers up to 999999.
    const std::string script = "cd " + unix + " && seq -f %g.jpg " + std::to_string(count) + " | xargs touch";
    if (unix.empty() || !StartUnixTool(L"sh", {"-c", script}) || !WaitFor([&] { return Exists(last); })) {
        for (int i = 1; i <= count; ++i) Write(relative + L"\\" + std::to_wstring(i) + L".jpg", "");
    }
    return folder;
}

std::wstring TempFolder::MakeFolder(const std::wstring& relative) const {
    const std::wstring path = path_ + relative;
    MakeFolders(path);
    return path;
}

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    // The cast keeps the low eight bits, so 0xFF becomes the byte FF, and a 0 is kept as a byte
    // like the others.
    for (int value : values) bytes += static_cast<char>(value);
    return bytes;
}

std::vector<std::wstring> FolderContent(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(Extended(WithDelimiter(folder) + L"*").c_str(), &data);
    // A folder that is missing gives the same empty list as one that holds nothing.
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(search, &data));
    FindClose(search);
    // The order of a search depends on the file system. Sorting goes by code unit, so "B" comes
    // before "a".
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadAll(const std::wstring& path) {
    HANDLE file = CreateFileW(Extended(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string content;
    char buffer[4096];
    // ReadFile tells the end of the file by success with 0 bytes. A failure midway ends the loop
    // too and leaves what was read so far.
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) content.append(buffer, got);
    CloseHandle(file);
    return content;
}

void RemoveTree(const std::wstring& folder) {
    const std::wstring base = WithDelimiter(folder);
    // Under Wine the Unix tool is far faster on deep trees and never follows links.
    const std::string unix = UnixPath(base);
    // rm takes the top folder last, so once that is gone the whole tree is. A folder that was
    // never there counts as removed at the first look.
    if (!unix.empty() && StartUnixTool(L"rm", {"-rf", unix}) && WaitFor([&] { return !Exists(base); }))
        return;
    RemoveTreeWin32(base);
}

bool MakeHardLinks(const std::wstring& file, int count) {
    const std::wstring folder = file.substr(0, file.find_last_of(L'\\') + 1);
    const std::wstring last = folder + std::to_wstring(count) + L".jpg";
    const std::string unix = UnixPath(file);
    if (!unix.empty()) {
        // One Python process makes the links, instead of one ln for each. The script keeps to
        // single quotes because StartUnixTool puts double quotes around every argument.
        const std::string link = "import os, sys; f = sys.argv[1]; d = os.path.dirname(f); "
                                 "[os.link(f, os.path.join(d, str(i) + '.jpg')) for i in range(1, int(sys.argv[2]) + 1)]";
        return StartUnixTool(L"python3", {"-c", link, unix, std::to_string(count)}) && WaitFor([&] { return Exists(last); });
    }
    // A name that exists already makes CreateHardLinkW fail; the links made before it stay.
    for (int i = 1; i <= count; ++i)
        if (!CreateHardLinkW((folder + std::to_wstring(i) + L".jpg").c_str(), file.c_str(), nullptr)) return false;
    return true;
}

bool MakeFolderLink(const std::wstring& link, const std::wstring& target) {
    const std::string unixTarget = UnixPath(target);
    const std::string unixLink = UnixPath(link);
    if (!unixTarget.empty() && !unixLink.empty()) {
        if (!StartUnixTool(L"ln", {"-s", unixTarget, unixLink}) || !WaitFor([&] { return Exists(link); }))
            return false;
    } else {
        // The result is left to the check of the attributes below, which finds nothing at the
        // link's path when the call failed.
        CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY);
    }
    const DWORD attributes = GetFileAttributesW(link.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace kestrune::test
