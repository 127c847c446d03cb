#pragma once

#include "check/Verdict.h"

#include <string>

namespace kestrune {

// What a check run needs of the window that starts it.
class CheckRunHost {
public:
    virtual ~CheckRunHost() = default;

    virtual std::wstring SourceFolderText() = 0;
    virtual void SetSourceFolderText(const std::wstring& text) = 0;
    virtual bool IncludeSubfolders() = 0;

    virtual void ClearSuspects() = 0;
    // Raises "Zeile kann nicht eingefügt werden" when the list refuses the entry.
    // The verdict says why the file is listed.
    virtual void AppendSuspect(const std::wstring& path, const Verdict& verdict) = 0;
    // Called once for every file the end check has judged, suspect or not.
    virtual void FileChecked() {}

    virtual void ProcessPendingEvents() = 0;
    virtual void DisableInputs() = 0;
    virtual void EnableInputs() = 0;
};

}  // namespace kestrune
