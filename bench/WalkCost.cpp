#include "WalkCost.h"

#include "InTurn.h"
#include "PlainRead.h"
#include "ScratchFolder.h"
#include "Stopwatch.h"

#include "check/ImageEnds.h"
#include "platform/Error.h"
#include "platform/NewFile.h"

#include <cstdint>
#include <string>

namespace kestrune::bench {

namespace {

using namespace std::string_literals;

constexpr int kLargeMegabytes = 50;
constexpr int kSmallMegabytes = 1;
constexpr size_t kTrailerBytes = 30 * 1024;
// Calls per file and round: enough that a call of a few hundred microseconds
// is timed well above the clock's grain.
constexpr int kCallsPerRound = 10;

std::string Segment(char marker, size_t payload) {
    const size_t length = payload + 2;
    return "\xFF"s + marker + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) +
           std::string(payload, '\0');
}

class PseudoRandom {
public:
    char NextByte() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<char>(state_ >> 24);
    }

private:
    uint32_t state_ = 2463534242u;
};

// A megabyte of scan data: pseudo-random bytes with every FF followed by a
// stuffed 00, as an encoder writes them.
std::string ScanData() {
    PseudoRandom random;
    std::string data;
    while (data.size() < (1u << 20)) {
        const char byte = random.NextByte();
        data += byte;
        if (byte == '\xFF') data += '\0';
    }
    return data;
}

// An undeclared block after the image, as some phones leave it: a name, then
// binary data, which may hold any byte; its last byte is 00, so a file that
// ends in it never ends in an end marker.
std::string UndeclaredBlock() {
    PseudoRandom random;
    std::string block = "debug-block"s;
    while (block.size() < kTrailerBytes - 1) block += random.NextByte();
    return block + '\0';
}

// The segments before the scan, the scan data, then what follows them.
void WriteJpeg(const std::wstring& path, int scanMegabytes, const std::string& after) {
    NewFile file(path);
    const std::string header = "\xFF\xD8"s + Segment('\xE0', 14) + Segment('\xDB', 65) + Segment('\xC0', 15) +
                               Segment('\xC4', 29) + Segment('\xDA', 10);
    const std::string scan = ScanData();
    bool written = file.CreateError() == 0 && file.Write(header.data(), header.size());
    for (int i = 0; written && i < scanMegabytes; ++i) written = file.Write(scan.data(), scan.size());
    if (!written || (!after.empty() && !file.Write(after.data(), after.size())))
        throw Error(L"bench file cannot be written: " + path);
    file.Keep();
}

// Microseconds per call of some work on a file.
double PerCallUs(auto&& work) {
    return SecondsOf([&] {
               for (int i = 0; i < kCallsPerRound; ++i) work();
           }) *
           1e6 / kCallsPerRound;
}

}  // namespace

std::vector<WalkCostRound> MeasureWalkCost(int rounds) {
    ScratchFolder scratch(L"kestrune-walkcost");
    const std::wstring small = scratch.FilePath(L"small.jpg");
    const std::wstring large = scratch.FilePath(L"large.jpg");
    const std::wstring cut = scratch.FilePath(L"cut.jpg");
    const std::wstring zeroTail = scratch.FilePath(L"zero-tail.jpg");
    const std::string trailer = "\xFF\xD9"s + UndeclaredBlock();
    WriteJpeg(small, kSmallMegabytes, trailer);
    WriteJpeg(large, kLargeMegabytes, trailer);
    WriteJpeg(cut, kLargeMegabytes, "");
    // An interrupted copy into a file of the photo's size: the rest are zeros.
    WriteJpeg(zeroTail, kSmallMegabytes, std::string((kLargeMegabytes - kSmallMegabytes) << 20, '\0'));
    // A verdict other than the expected one would time another path of the check.
    for (const std::wstring& path : {small, large})
        if (!CheckImageEnds(path)) throw Error(L"the timing file fails the end check: " + path);
    for (const std::wstring& path : {cut, zeroTail})
        if (CheckImageEnds(path)) throw Error(L"the image without its end passes the end check: " + path);
    for (const std::wstring& path : {small, large, cut, zeroTail}) ReadWholeFile(path);  // into the file cache

    std::vector<WalkCostRound> results;
    for (int round = 0; round < rounds; ++round) {
        WalkCostRound result{};
        InTurn(round, {
                          [&] { result.smallCheckUs = PerCallUs([&] { CheckImageEnds(small); }); },
                          [&] { result.largeCheckUs = PerCallUs([&] { CheckImageEnds(large); }); },
                          [&] { result.largeReadUs = PerCallUs([&] { ReadWholeFile(large); }); },
                          [&] { result.cutCheckUs = PerCallUs([&] { CheckImageEnds(cut); }); },
                          [&] { result.cutReadUs = PerCallUs([&] { ReadWholeFile(cut); }); },
                          [&] { result.zeroTailCheckUs = PerCallUs([&] { CheckImageEnds(zeroTail); }); },
                      });
        results.push_back(result);
    }
    return results;
}

}  // namespace kestrune::bench
