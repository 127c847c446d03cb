#include "WalkCost.h"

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

constexpr int kScanMegabytes = 50;

std::string Segment(char marker, size_t payload) {
    const size_t length = payload + 2;
    return "\xFF"s + marker + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) +
           std::string(payload, '\0');
}

// A megabyte of scan data: pseudo-random bytes with every FF followed by a
// stuffed 00, as an encoder writes them.
std::string ScanData() {
    std::string data;
    uint32_t state = 2463534242u;
    while (data.size() < (1u << 20)) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const char byte = static_cast<char>(state >> 24);
        data += byte;
        if (byte == '\xFF') data += '\0';
    }
    return data;
}

void WriteLargeJpeg(const std::wstring& path) {
    NewFile file(path);
    const std::string header = "\xFF\xD8"s + Segment('\xE0', 14) + Segment('\xDB', 65) + Segment('\xC0', 15) +
                               Segment('\xC4', 29) + Segment('\xDA', 10);
    const std::string scan = ScanData();
    // An undeclared block after the image, as some phones leave it.
    const std::string end = "\xFF\xD9"s + "debug-block" + std::string(700, '\x11');
    bool written = file.CreateError() == 0 && file.Write(header.data(), header.size());
    for (int i = 0; written && i < kScanMegabytes; ++i) written = file.Write(scan.data(), scan.size());
    if (!written || !file.Write(end.data(), end.size())) throw Error(L"bench file cannot be written: " + path);
    file.Keep();
}

double Milliseconds(auto&& work) {
    const Stopwatch watch;
    work();
    return watch.Seconds() * 1000;
}

}  // namespace

std::vector<WalkCostRound> MeasureWalkCost(int rounds) {
    ScratchFolder scratch(L"kestrune-walkcost");
    const std::wstring path = scratch.FilePath(L"large.jpg");
    WriteLargeJpeg(path);
    if (!CheckImageEnds(path)) throw Error(L"the timing file fails the end check: " + path);
    ReadWholeFile(path);  // into the file cache

    std::vector<WalkCostRound> results;
    for (int round = 0; round < rounds; ++round) {
        WalkCostRound result{};
        // The order swaps each round, so neither always follows the other.
        auto read = [&] { result.plainReadMs = Milliseconds([&] { ReadWholeFile(path); }); };
        auto walk = [&] { result.walkMs = Milliseconds([&] { CheckImageEnds(path); }); };
        if (round % 2) {
            walk();
            read();
        } else {
            read();
            walk();
        }
        results.push_back(result);
    }
    return results;
}

}  // namespace kestrune::bench
