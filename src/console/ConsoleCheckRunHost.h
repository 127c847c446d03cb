#pragma once

#include "check/run/CheckRunHost.h"
#include "check/run/RunProgress.h"
#include "console/StandardStream.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

// What the console program writes to its standard output.
enum class ConsoleListing {
    None,              // nothing: the list goes to a file
    Paths,             // each suspect's path
    PathsWithReasons,  // each suspect's path, a tab and its reason
};

// The check run as the console program shows it. Suspects go to a console
// as they are found, a few at a time; for a file or pipe they are kept and
// written at the end, as one piece in the bytes of a saved list, since one
// name that the code page cannot hold changes the whole encoding. When
// standard error is a console it shows the count of checked and suspect
// files in place, at most five times a second; in a thorough run also the
// bytes checked, and once the run is counted the share done and the time left
// until it ends. What a catalog of checksums saw is its last line. A list
// held back goes nowhere during the run: it may still change.
class ConsoleCheckRunHost : public CheckRunHost {
public:
    static constexpr uint64_t kProgressMs = 200;

    ConsoleCheckRunHost(std::wstring folder, bool includeSubfolders, CheckDepth depth, ConsoleListing listing,
                        CatalogUse checksums = CatalogUse::None, bool forgetMissing = false, bool holdList = false);

    std::wstring SourceFolderText() override { return folder_; }
    void SetSourceFolderText(const std::wstring& text) override { folder_ = text; }
    bool IncludeSubfolders() override { return includeSubfolders_; }
    CheckDepth Depth() override { return depth_; }
    CatalogUse Checksums() override { return checksums_; }
    bool ForgetMissing() override { return forgetMissing_; }
    void ClearSuspects() override;
    void AppendSuspect(const std::wstring& path, const Verdict& verdict) override;
    void FileChecked(uint64_t bytes) override { progress_.FileChecked(bytes); }
    void CountKnown(uint64_t files, uint64_t bytes) override { progress_.CountKnown(RunTotal{files, bytes}); }
    // On its own line of standard error.
    void Warn(const std::wstring& text) override;
    // Standard error ends with it.
    void CatalogSaw(const std::wstring& summary) override { catalogSaw_ = summary; }
    void ProcessPendingEvents() override;
    void DisableInputs() override {}
    void EnableInputs() override {}

    // Writes what is still to be written and leaves the count on its own line.
    void Finish();
    // After the run, for a list held back until its end: a suspect healed
    // leaves the list; one not healed says why after its reason.
    void Healed(const std::wstring& path);
    void NotHealed(const std::wstring& path, const std::wstring& why);
    // On its own line of standard error, after what the catalog saw.
    void Tell(const std::wstring& text) { errors_.WriteText(text + L"\r\n"); }
    const std::vector<std::wstring>& Suspects() const { return suspects_; }
    // The lines for standard output, without their line ends.
    const std::vector<std::wstring>& Listed() const;

private:
    void WriteShown();
    size_t PlaceOf(const std::wstring& path) const;
    void ShowProgress();
    void EraseProgress();

    StandardStream output_{STD_OUTPUT_HANDLE};
    StandardStream errors_{STD_ERROR_HANDLE};
    std::wstring folder_;
    bool includeSubfolders_;
    CheckDepth depth_;
    CatalogUse checksums_;
    bool forgetMissing_;
    ConsoleListing listing_;
    bool showsList_;
    std::vector<std::wstring> suspects_;
    // Only with reasons: the output's lines, as the paths alone are in suspects_.
    std::vector<std::wstring> reasonLines_;
    std::wstring unshown_;
    RunProgress progress_;
    bool finished_ = false;
    std::wstring catalogSaw_;
    uint64_t progressAt_ = 0;
    size_t progressLength_ = 0;
};

}  // namespace kestrune
