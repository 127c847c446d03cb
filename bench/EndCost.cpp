#include "EndCost.h"

#include "ScratchFolder.h"
#include "Stopwatch.h"

#include "check/ImageEnds.h"
#include "platform/Error.h"
#include "platform/FileServices.h"
#include "platform/NewFile.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace kestrune::bench {

namespace {

constexpr int64_t kSmallSize = 1024;
constexpr int64_t kLargeSize = 100LL * 1024 * 1024;
constexpr int kBlocks = 20;

// The gap between start and end is never written: the file system fills it
// with zeros, sparsely where it can, so 100 MB cost no time to make.
void WriteJpeg(const std::wstring& path, int64_t size) {
    static constexpr uint8_t kStart[] = {0xFF, 0xD8, 0xFF};
    static constexpr uint8_t kEnd[] = {0xFF, 0xD9};
    NewFile file(path);
    LARGE_INTEGER endAt;
    endAt.QuadPart = size - static_cast<int64_t>(sizeof kEnd);
    if (file.CreateError() || !file.Write(kStart, sizeof kStart) ||
        !SetFilePointerEx(file.Handle(), endAt, nullptr, FILE_BEGIN) || !file.Write(kEnd, sizeof kEnd))
        throw Error(L"bench file cannot be written: " + path);
    file.Keep();
}

double SecondsFor(const std::wstring& path, int calls) {
    const Stopwatch watch;
    for (int i = 0; i < calls; ++i) CheckImageEnds(path);
    return watch.Seconds();
}

}  // namespace

EndCost MeasureEndCost(int calls) {
    ScratchFolder scratch(L"kestrune-endcost");
    const std::wstring smallFile = scratch.FilePath(L"small.jpg");
    const std::wstring largeFile = scratch.FilePath(L"large.jpg");
    WriteJpeg(smallFile, kSmallSize);
    WriteJpeg(largeFile, kLargeSize);
    // A failing file would time the error path instead.
    for (const std::wstring& path : {smallFile, largeFile})
        if (!CheckImageEnds(path)) throw Error(L"the timing file fails the end check: " + path);

    // The two files take turns in blocks, so a slow phase of the machine hits both alike.
    const int block = std::max(1, calls / kBlocks);
    double smallFileSeconds = 0;
    double largeFileSeconds = 0;
    for (int done = 0; done < calls; done += block) {
        const int count = std::min(block, calls - done);
        smallFileSeconds += SecondsFor(smallFile, count);
        largeFileSeconds += SecondsFor(largeFile, count);
    }
    return {smallFileSeconds * 1e6 / calls, largeFileSeconds * 1e6 / calls};
}

}  // namespace kestrune::bench
