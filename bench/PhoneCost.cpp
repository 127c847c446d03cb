/*
 * Times the end check on the photos of a phone-like tree, by kind and against two baselines. Both
 * entry points first collect the photos into lists by name prefix, untimed, then run their
 * measurements through InTurn, which the caller's round number rotates. One call gives the figures
 * of one round.
 */
#include "PhoneCost.h"

#include "FloorWalk.h"
#include "InTurn.h"
#include "PlainRead.h"
#include "Stopwatch.h"

#include "check/ImageEnds.h"
#include "platform/Error.h"
#include "platform/FolderSearch.h"
#include "platform/PathText.h"

#include <vector>

namespace kestrune::bench {

namespace {

// Each kind's photos by their paths below the tree.
struct Photos {
    // Relative paths let MeasurePhoneWalk use one list below two roots.
    std::vector<std::wstring> plain, samsung, google;
};

// The parameter below is empty or ends in a backslash, so names can be appended directly. Files
// with none of the three prefixes are passed over, and subfolders are entered once their parent's
// search is done.
void Collect(const std::wstring& root, const std::wstring& below, Photos& photos) {
    std::vector<std::wstring> subfolders;
    SearchFolder(root + below + L"*.*", false, [&](const FoundEntry& entry) {
        const std::wstring name(entry.name);
        if (entry.isFolder) {
            // Following these two entries would make the recursion endless.
            if (name != L"." && name != L"..") subfolders.push_back(name);
        } else if (name.starts_with(L"plain-")) {
            photos.plain.push_back(below + name);
        } else if (name.starts_with(L"samsung-")) {
            photos.samsung.push_back(below + name);
        } else if (name.starts_with(L"google-")) {
            photos.google.push_back(below + name);
        }
    });
    for (const std::wstring& name : subfolders) Collect(root, below + name + L'\\', photos);
}

Photos PhotosOf(const std::wstring& root) {
    Photos photos;
    Collect(root, L"", photos);
    // An empty list would make PerFileUs divide by zero.
    if (photos.plain.empty() || photos.samsung.empty() || photos.google.empty())
        throw Error(L"not a phone tree: " + root);
    return photos;
}

// The seconds some work takes on every file of a list, named below a root.
double SecondsForAll(const std::wstring& root, const std::vector<std::wstring>& paths, auto&& work) {
    return SecondsOf([&] {
        for (const std::wstring& path : paths) work(root + path);
    });
}

// Checks every file; returns the seconds taken and counts the suspects.
double CheckAll(const std::wstring& root, const std::vector<std::wstring>& paths, size_t& suspects) {
    // Adds to suspects without resetting it, so several calls can share one counter; a suspect
    // does not stop the timing.
    return SecondsForAll(root, paths, [&](const std::wstring& path) {
        if (!CheckImageEnds(path)) ++suspects;
    });
}

// For example, 0.5 seconds over 2000 files are 250 microseconds per file.
double PerFileUs(double seconds, const std::vector<std::wstring>& paths) { return seconds * 1e6 / paths.size(); }

}  // namespace

PhoneKinds MeasurePhoneKinds(const std::wstring& folder, int round) {
    const std::wstring root = IncludeTrailingDelimiter(folder);
    const Photos photos = PhotosOf(root);
    PhoneKinds kinds{};
    auto perFile = [&](const std::vector<std::wstring>& paths) {
        return PerFileUs(CheckAll(root, paths, kinds.suspects), paths);
    };
    // Round 1 runs samsung, google, plain. All three add to the same suspects count.
    InTurn(round, {
                      [&] { kinds.plainCheckUs = perFile(photos.plain); },
                      [&] { kinds.samsungCheckUs = perFile(photos.samsung); },
                      [&] { kinds.googleCheckUs = perFile(photos.google); },
                  });
    return kinds;
}

// The cut tree must hold the google photos under the same relative paths, or ReadWholeFile throws.
// The figures are totals over the list, not per file.
PhoneWalk MeasurePhoneWalk(const std::wstring& folder, const std::wstring& cutFolder, int round) {
    const std::wstring root = IncludeTrailingDelimiter(folder);
    const std::wstring cutRoot = IncludeTrailingDelimiter(cutFolder);
    const std::vector<std::wstring> google = PhotosOf(root).google;
    PhoneWalk walk{};
    // A file that was not read would make the floor look cheaper than it is, so it ends the
    // measurement.
    auto floorRead = [](const std::wstring& path) {
        if (!FloorRead(path)) throw Error(L"cannot open: " + path);
    };
    InTurn(round, {
                      [&] { walk.googleFloorMs = SecondsForAll(root, google, floorRead) * 1000; },
                      [&] { walk.googleCheckMs = CheckAll(root, google, walk.suspects) * 1000; },
                      [&] { walk.googleImageReadMs = SecondsForAll(cutRoot, google, ReadWholeFile) * 1000; },
                  });
    return walk;
}

}  // namespace kestrune::bench
