/*
 * Counts files and bytes on a second thread and hands the sum to the run's thread through one
 * atomic flag. The walk writes the total or the error first and sets the flag last; ReportTo
 * touches either only once it has seen the flag. A stopped walk leaves the flag unset, so it
 * reports nothing.
 */
#include "check/run/CountingWalk.h"

#include "check/run/FolderListing.h"
#include "check/run/FolderScan.h"

namespace kestrune {

namespace {

// Ends the walk from inside a folder search, which has no way out of its own.
struct Stopped {};

}  // namespace

CountingWalk::CountingWalk(std::wstring folder, bool includeSubfolders)
    : thread_([this, folder = std::move(folder), includeSubfolders] { Walk(folder, includeSubfolders); }) {}

CountingWalk::~CountingWalk() {
    // Set before the join, which would otherwise wait for the whole walk.
    stop_ = true;
    thread_.join();
}

std::optional<RunTotal> CountingWalk::Total() const {
    if (!done_.load(std::memory_order_acquire)) return std::nullopt;
    return total_;
}

void CountingWalk::ReportTo(CheckRunHost& host) {
    if (reported_) return;
    const std::optional<RunTotal> total = Total();
    if (!total) return;
    // Marked before the rethrow, so an error is raised once and later rounds pass quietly.
    reported_ = true;
    if (error_) std::rethrow_exception(error_);
    host.CountKnown(total->files, total->bytes);
}

void CountingWalk::Walk(const std::wstring& folder, bool includeSubfolders) {
    RunTotal total;
    // A folder's files count only once the walk enters it, as the run's walk judges them only then.
    RunTotal listed;
    try {
        WalkFolders(
            folder,
            [&](const std::wstring& folderText) {
                if (stop_.load(std::memory_order_relaxed)) throw Stopped{};
                listed = RunTotal{};
                return ListFolder(folderText, [&](uint64_t size) {
                    if (stop_.load(std::memory_order_relaxed)) throw Stopped{};
                    ++listed.files;
                    listed.bytes += size;
                });
            },
            [&](const std::wstring&, const FolderListing&) {
                if (stop_.load(std::memory_order_relaxed)) throw Stopped{};
                total.files += listed.files;
                total.bytes += listed.bytes;
                return includeSubfolders;
            });
        total_ = total;
    } catch (const Stopped&) {
        return;
    } catch (...) {
        // The flag is still set below, so that ReportTo finds the error; total_ stays at zero.
        error_ = std::current_exception();
    }
    done_.store(true, std::memory_order_release);
}

}  // namespace kestrune
