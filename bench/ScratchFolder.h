#pragma once

#include "platform/FileServices.h"
#include "platform/PathText.h"

#include <windows.h>

#include <string>
#include <vector>

namespace kestrune::bench {

// A folder below the temporary folder that removes the files made in it when it goes.
class ScratchFolder {
public:
    explicit ScratchFolder(const wchar_t* name) {
        wchar_t temp[MAX_PATH + 1];
        const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
        path_ = IncludeTrailingDelimiter(std::wstring(temp, length)) + name + std::wstring(L"-") +
                std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateFolderChain(path_);
    }
    ~ScratchFolder() {
        for (const std::wstring& file : files_) RemoveFile(file);
        RemoveDirectoryW(path_.c_str());
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // A path in the folder, whose file is removed with it.
    std::wstring FilePath(const std::wstring& name) {
        files_.push_back(path_ + name);
        return files_.back();
    }

private:
    std::wstring path_;
    std::vector<std::wstring> files_;
};

}  // namespace kestrune::bench
