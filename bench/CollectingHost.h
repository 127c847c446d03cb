#pragma once

#include "check/run/CheckRunHost.h"

#include <string>
#include <utility>
#include <vector>

namespace kestrune::bench {

// Stands in for the window, so a check run can be timed or compared without
// one: it keeps the suspects, takes subfolders along unless told otherwise and
// has no events or inputs to serve.
class CollectingHost : public CheckRunHost {
public:
    explicit CollectingHost(std::wstring folder, bool includeSubfolders = true)
        : folder_(std::move(folder)), includeSubfolders_(includeSubfolders) {}

    std::wstring SourceFolderText() override { return folder_; }
    void SetSourceFolderText(const std::wstring& text) override { folder_ = text; }
    bool IncludeSubfolders() override { return includeSubfolders_; }

    void ClearSuspects() override { suspects.clear(); }
    void AppendSuspect(const std::wstring& path, const Verdict&) override { suspects.push_back(path); }

    void ProcessPendingEvents() override {}
    void DisableInputs() override {}
    void EnableInputs() override {}

    std::vector<std::wstring> suspects;

private:
    std::wstring folder_;
    bool includeSubfolders_;
};

}  // namespace kestrune::bench
