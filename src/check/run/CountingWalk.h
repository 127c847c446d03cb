#pragma once

#include "check/run/CheckRunHost.h"
#include "check/run/RunProgress.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <thread>

namespace kestrune {

// Counts, on a thread of its own, the files that a check run of the folder
// will check and their bytes: the same folders as the run's walk, the same
// subfolder choice, the same masks, with the sizes that the folder search
// reports, in one walk for all masks. It lists folders only and reads no file,
// so it runs far ahead of a run that reads every byte. Destroying it stops the
// walk at its next folder entry and waits for it: it never outlives the run.
class CountingWalk {
public:
    // folder: the run's folder text, ending in "\".
    CountingWalk(std::wstring folder, bool includeSubfolders);
    ~CountingWalk();
    CountingWalk(const CountingWalk&) = delete;
    CountingWalk& operator=(const CountingWalk&) = delete;

    // The count once the walk is done; nothing before.
    std::optional<RunTotal> Total() const;
    // Tells the host the count the first time it is asked after the walk is
    // done; an error that ended the walk is raised here instead, on the run's thread.
    void ReportTo(CheckRunHost& host);

private:
    void Walk(const std::wstring& folder, bool includeSubfolders);

    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    // The walk's own until done_.
    RunTotal total_;
    std::exception_ptr error_;
    bool reported_ = false;
    std::thread thread_;
};

}  // namespace kestrune
