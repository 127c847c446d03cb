#include "PhoneCost.h"

#include "PlainRead.h"
#include "Stopwatch.h"

#include "check/ImageEnds.h"
#include "platform/Error.h"
#include "platform/FolderSearch.h"
#include "platform/PathText.h"

#include <vector>

namespace kestrune::bench {

namespace {

struct Photos {
    std::vector<std::wstring> plain, samsung, google;
};

void Collect(const std::wstring& folder, Photos& photos) {
    std::vector<std::wstring> subfolders;
    SearchFolder(folder + L"*.*", false, [&](const FoundEntry& entry) {
        const std::wstring name(entry.name);
        if (entry.isFolder) {
            if (name != L"." && name != L"..") subfolders.push_back(name);
        } else if (name.starts_with(L"plain-")) {
            photos.plain.push_back(folder + name);
        } else if (name.starts_with(L"samsung-")) {
            photos.samsung.push_back(folder + name);
        } else if (name.starts_with(L"google-")) {
            photos.google.push_back(folder + name);
        }
    });
    for (const std::wstring& name : subfolders) Collect(folder + name + L'\\', photos);
}

// Checks every file; returns the seconds taken and counts the suspects.
double CheckAll(const std::vector<std::wstring>& paths, size_t& suspects) {
    const Stopwatch watch;
    for (const std::wstring& path : paths)
        if (!CheckImageEnds(path)) ++suspects;
    return watch.Seconds();
}

double PerFileUs(double seconds, const std::vector<std::wstring>& paths) { return seconds * 1e6 / paths.size(); }

Photos PhotosOf(const std::wstring& folder) {
    Photos photos;
    Collect(IncludeTrailingDelimiter(folder), photos);
    if (photos.plain.empty() || photos.samsung.empty() || photos.google.empty())
        throw Error(L"not a phone tree: " + folder);
    return photos;
}

}  // namespace

PhoneKinds MeasurePhoneKinds(const std::wstring& folder) {
    const Photos photos = PhotosOf(folder);
    PhoneKinds kinds{};
    kinds.plainCheckUs = PerFileUs(CheckAll(photos.plain, kinds.suspects), photos.plain);
    kinds.samsungCheckUs = PerFileUs(CheckAll(photos.samsung, kinds.suspects), photos.samsung);
    kinds.googleCheckUs = PerFileUs(CheckAll(photos.google, kinds.suspects), photos.google);
    return kinds;
}

PhoneWalk MeasurePhoneWalk(const std::wstring& folder) {
    const Photos photos = PhotosOf(folder);
    PhoneWalk walk{};
    walk.googleCheckMs = CheckAll(photos.google, walk.suspects) * 1000;
    const Stopwatch watch;
    for (const std::wstring& path : photos.google) ReadWholeFile(path);
    walk.googleReadMs = watch.Seconds() * 1000;
    return walk;
}

}  // namespace kestrune::bench
