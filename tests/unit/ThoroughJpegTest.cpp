#include "check/ImageContent.h"
#include "check/ImageEnds.h"
#include "check/thorough/ThoroughCheck.h"
#include "check/thorough/jpeg/CoefficientHistory.h"

#include "CountingBytes.h"
#include "KeptWorkspace.h"
#include "TempFolder.h"
#include "ThoroughJpegFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kestrune {
namespace {

using namespace std::string_literals;

template <size_t N>
std::string Encoded(const unsigned char (&bytes)[N]) {
    return std::string(reinterpret_cast<const char*>(bytes), N);
}

struct Photo {
    const char* name;
    std::string bytes;
};

// The picture as cameras and tools write it, made by cjpeg at build time.
std::vector<Photo> Photos() {
    return {
        {"baseline", Encoded(test::kThoroughBaseline)},
        {"progressive", Encoded(test::kThoroughProgressive)},
        {"restart", Encoded(test::kThoroughRestart)},
        {"progressive restart", Encoded(test::kThoroughProgressiveRestart)},
        {"optimized", Encoded(test::kThoroughOptimized)},
        {"4:2:0", Encoded(test::kThoroughSampled420)},
        {"4:4:4", Encoded(test::kThoroughSampled444)},
        {"a scan per component", Encoded(test::kThoroughSequentialScans)},
    };
}

Verdict Thoroughly(const std::string& bytes) {
    test::CountingBytes file(bytes);
    return CheckImageThoroughly(file, FileFormat::Jpeg, test::KeptWorkspace());
}

Verdict ByEnds(const std::string& bytes) {
    test::CountingBytes file(bytes);
    return JudgeImageContent(file, FileFormat::Jpeg);
}

// The middle of the largest scan's data: in a progressive picture that scan
// covers the whole picture too, so a fault there lies at half of it.
size_t MiddleOfLargestScan(const std::string& jpeg) {
    std::vector<size_t> starts;
    for (size_t at = jpeg.find("\xFF\xDA"s); at != std::string::npos; at = jpeg.find("\xFF\xDA"s, at + 2))
        starts.push_back(at);
    starts.push_back(jpeg.size() - 2);
    size_t best = 0;
    for (size_t i = 1; i + 1 < starts.size(); ++i)
        if (starts[i + 1] - starts[i] > starts[best + 1] - starts[best]) best = i;
    return (starts[best] + starts[best + 1]) / 2;
}

enum class Fault { Zeros, Random, Foreign };

constexpr size_t kBlock = 4096;

// A storage fault of 4 KB in the middle of the picture's data; its ends stay intact.
std::string Damaged(const std::string& jpeg, Fault fault) {
    std::string bytes = jpeg;
    const size_t at = MiddleOfLargestScan(jpeg) - kBlock / 2;
    std::string block;
    switch (fault) {
        case Fault::Zeros: block.assign(kBlock, '\0'); break;
        case Fault::Random: {
            std::mt19937 random(7);
            for (size_t i = 0; i < kBlock; ++i) block += static_cast<char>(random());
            break;
        }
        case Fault::Foreign: {
            const std::string other = Encoded(test::kThoroughOtherPicture);
            block = other.substr(MiddleOfLargestScan(other) - kBlock / 2, kBlock);
            break;
        }
    }
    return bytes.replace(at, kBlock, block);
}

TEST(ThoroughJpeg, EveryOriginalPassesBothChecks) {
    for (const Photo& photo : Photos()) {
        SCOPED_TRACE(photo.name);
        ASSERT_GT(photo.bytes.size(), 6 * kBlock) << "the picture is too small to damage inside";
        EXPECT_TRUE(ByEnds(photo.bytes).Passes());
        const Verdict verdict = Thoroughly(photo.bytes);
        EXPECT_TRUE(verdict.Passes()) << int(verdict.finding) << " at " << int(verdict.share);
    }
}

TEST(ThoroughJpeg, StorageFaultsInsideAreFoundThoroughlyAtWhereTheyLie) {
    struct FaultCase {
        const char* name;
        Fault fault;
        Finding finding;
    };
    const FaultCase kFaults[] = {
        {"zeros", Fault::Zeros, Finding::ZeroData},
        {"random", Fault::Random, Finding::DataDamaged},
        {"from another photo", Fault::Foreign, Finding::DataDamaged},
    };
    for (const Photo& photo : Photos()) {
        for (const FaultCase& c : kFaults) {
            SCOPED_TRACE(std::string(photo.name) + ", " + c.name);
            const std::string damaged = Damaged(photo.bytes, c.fault);
            EXPECT_TRUE(ByEnds(damaged).Passes());
            const Verdict verdict = Thoroughly(damaged);
            EXPECT_EQ(verdict.finding, c.finding);
            EXPECT_GE(verdict.share, 30);
            EXPECT_LE(verdict.share, 70);
        }
    }
}

// A workspace kept from file to file holds the tables, history and bytes of
// the files before: the verdict on each file is the one a new workspace gives,
// also after a larger file with other tables, and after a damaged one.
TEST(ThoroughJpeg, AWorkspaceKeptFromFileToFileChangesNoVerdict) {
    std::vector<std::string> files;
    for (const Photo& photo : Photos()) {
        files.push_back(photo.bytes);
        for (const Fault fault : {Fault::Zeros, Fault::Random, Fault::Foreign}) files.push_back(Damaged(photo.bytes, fault));
        files.push_back(photo.bytes.substr(0, photo.bytes.size() / 2));
    }
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    ThoroughWorkspace kept;
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        test::CountingBytes again(files[i]);
        const Verdict afterOthers = CheckImageThoroughly(again, FileFormat::Jpeg, kept);
        ThoroughWorkspace fresh;
        test::CountingBytes first(files[i]);
        const Verdict alone = CheckImageThoroughly(first, FileFormat::Jpeg, fresh);
        EXPECT_EQ(afterOthers.finding, alone.finding);
        EXPECT_EQ(afterOthers.share, alone.share);
        EXPECT_EQ(afterOthers.detail, alone.detail);
    }
}

TEST(ThoroughJpeg, AFileIsReadThoroughlyOnlyWhenAskedAndACutIsFoundEitherWay) {
    test::TempFolder folder;
    for (const Photo& photo : Photos()) {
        SCOPED_TRACE(photo.name);
        const std::wstring zeroed = folder.Write(L"zeroed.jpg", Damaged(photo.bytes, Fault::Zeros));
        EXPECT_TRUE(JudgeImageFile(zeroed, CheckDepth::Quick).Passes());
        EXPECT_EQ(JudgeImageFile(zeroed, CheckDepth::Thorough).finding, Finding::ZeroData);

        const std::wstring cut = folder.Write(L"cut.jpg", photo.bytes.substr(0, MiddleOfLargestScan(photo.bytes)));
        EXPECT_EQ(JudgeImageFile(cut, CheckDepth::Quick).finding, Finding::ImageCutOff);
        EXPECT_EQ(JudgeImageFile(cut, CheckDepth::Thorough).finding, Finding::ImageCutOff);
        // Past the end check, the data itself shows where it stops.
        const Verdict cutData = Thoroughly(photo.bytes.substr(0, MiddleOfLargestScan(photo.bytes)));
        EXPECT_EQ(cutData.finding, Finding::DataEndsEarly);
        EXPECT_GE(cutData.share, 30);
        EXPECT_LE(cutData.share, 70);
    }
}

// The picture with its restart marker RST3 replaced.
std::string WithRestart3Replaced(std::string jpeg, const std::string& by) {
    return jpeg.replace(jpeg.find("\xFF\xD3"s), 2, by);
}

TEST(ThoroughJpeg, RestartMarkersMustComeInOrderAtTheirInterval) {
    const std::string restart = Encoded(test::kThoroughRestart);
    const std::string swapped = WithRestart3Replaced(restart, "\xFF\xD5"s);
    const std::string missing = WithRestart3Replaced(restart, "");
    const std::string doubled = WithRestart3Replaced(restart, "\xFF\xD3\xFF\xD3"s);
    for (const std::string& bytes : {swapped, missing, doubled}) {
        EXPECT_TRUE(ByEnds(bytes).Passes());
        const Verdict verdict = Thoroughly(bytes);
        EXPECT_EQ(verdict.finding, Finding::DataDamaged);
        EXPECT_GE(verdict.share, 10);
        EXPECT_LE(verdict.share, 90);
    }
}

// Writes entropy-coded bits, stuffing each FF with a zero byte and padding
// the last byte with ones, as encoders do.
class BitWriter {
public:
    void Put(uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            byte_ = (byte_ << 1) | ((value >> i) & 1);
            if (++filled_ == 8) Flush();
        }
    }
    std::string Finish() {
        while (filled_ != 0) Put(1, 1);
        return bytes_;
    }

private:
    void Flush() {
        bytes_ += static_cast<char>(byte_);
        if (byte_ == 0xFF) bytes_ += '\0';
        byte_ = 0;
        filled_ = 0;
    }
    std::string bytes_;
    uint32_t byte_ = 0;
    int filled_ = 0;
};

std::string Segment(uint8_t marker, const std::string& payload) {
    const size_t length = payload.size() + 2;
    return "\xFF"s + static_cast<char>(marker) + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) +
           payload;
}

// One grey component; its DC table 0 codes size 13 as 00 and size 0 as 01,
// its AC table 0 codes 0/1 as 00, the end of block as 01 and 16 zeros as 10;
// AC table 1 codes only an end-of-band run of 2^14 and more, as 0.
struct Crafted {
    int sof = 0xC0;
    int precision = 8;
    int width = 8, height = 8;

    std::string Header() const {
        const std::string dqt = Segment(0xDB, std::string(1, '\0') + std::string(64, '\1'));
        const std::string frame = Segment(
            static_cast<uint8_t>(sof), {static_cast<char>(precision), static_cast<char>(height >> 8),
                                        static_cast<char>(height & 0xFF), static_cast<char>(width >> 8),
                                        static_cast<char>(width & 0xFF), 1, 1, 0x11, 0});
        const std::string counts2 = "\0\2"s + std::string(14, '\0');
        const std::string dht = Segment(0xC4, "\x00"s + counts2 + "\x0D\x00"s + "\x10"s + "\0\3"s +
                                                  std::string(14, '\0') + "\x01\x00\xF0"s + "\x11"s + "\1"s +
                                                  std::string(15, '\0') + "\xE0"s);
        return "\xFF\xD8"s + dqt + frame + dht;
    }
};

std::string Scan(int tables, int spectralStart, int spectralEnd, int approximation, const std::string& data) {
    return Segment(0xDA, {1, 1, static_cast<char>(tables), static_cast<char>(spectralStart),
                          static_cast<char>(spectralEnd), static_cast<char>(approximation)}) +
           data;
}

const std::string kEnd = "\xFF\xD9"s;

// A block with a DC value of size 13, which only a 12-bit picture may have.
std::string Size13Block() {
    BitWriter bits;
    bits.Put(0b00, 2);
    bits.Put(0x1555, 13);
    bits.Put(0b01, 2);
    return bits.Finish();
}

TEST(ThoroughJpeg, ValueSizesFitThePicturesPrecision) {
    Crafted twelve{.sof = 0xC1, .precision = 12};
    EXPECT_TRUE(Thoroughly(twelve.Header() + Scan(0x00, 0, 63, 0, Size13Block()) + kEnd).Passes());
    Crafted eight{.sof = 0xC1, .precision = 8};
    const Verdict verdict = Thoroughly(eight.Header() + Scan(0x00, 0, 63, 0, Size13Block()) + kEnd);
    EXPECT_EQ(verdict.finding, Finding::DataDamaged);
    EXPECT_EQ(verdict.share, 0);
}

// A sequential block's AC look-up passes over two codes at once; one that
// goes past the block's end is passed again code by code. Two blocks: a
// look-up's first code fills the first block to coefficient 64, its second is
// the next block's DC code; or the second block's look-up from coefficient 33
// passes 16 zeros to 49 and then 16 more, a code whose second bit lies past
// the data's end.
TEST(ThoroughJpeg, TwoAcCodesAtOnceAreJudgedAsCodeByCode) {
    BitWriter filled;
    filled.Put(0b01, 2);      // DC size 0
    filled.Put(0b1010, 4);    // 16 zeros twice, to coefficient 33
    for (int i = 0; i < 31; ++i) filled.Put(0b001, 3);  // 0/1 and its value, to 64
    filled.Put(0b0101, 4);    // DC size 0, end of block
    BitWriter overrun;
    overrun.Put(0b0100101, 7);  // DC size 0, 0/1 and its value, end of block
    overrun.Put(0b011010101, 9);  // DC size 0, 16 zeros three times, the first bit of a fourth
    const Crafted two{.width = 16};
    const Verdict whole = Thoroughly(two.Header() + Scan(0x00, 0, 63, 0, filled.Finish()) + kEnd);
    EXPECT_TRUE(whole.Passes()) << int(whole.finding) << " at " << int(whole.share);
    const Verdict early = Thoroughly(two.Header() + Scan(0x00, 0, 63, 0, overrun.Finish()) + kEnd);
    EXPECT_EQ(early.finding, Finding::DataEndsEarly);
    EXPECT_EQ(early.share, 50);
}

TEST(ThoroughJpeg, WhatAHeaderDeclaresCostsOnlyWhatTheFileHolds) {
    // 65,535 x 65,535 pixels with blocks for 1 KB of data: the data ends early.
    Crafted huge{.width = 65535, .height = 65535};
    BitWriter blocks;
    for (int i = 0; i < 2048; ++i) blocks.Put(0b0101, 4);  // DC size 0, end of block
    const std::string hugeFrame = huge.Header() + Scan(0x00, 0, 63, 0, blocks.Finish()) + kEnd;

    // A progressive frame as large, whose AC scans pass over all its blocks
    // in runs of ends of band, the first scan and a refining one; it ends
    // there, before any DC scan, without its end marker.
    Crafted progressive{.sof = 0xC2, .width = 65535, .height = 65535};
    BitWriter runs;
    for (int i = 0; i < 8192 * 8192 / 32767 + 1; ++i) {
        runs.Put(0, 1);
        runs.Put(0x3FFF, 14);
    }
    const std::string runData = runs.Finish();
    const std::string eobRuns =
        progressive.Header() + Scan(0x01, 1, 63, 0x01, runData) + Scan(0x01, 1, 63, 0x10, runData);

    struct CostCase {
        const char* name;
        std::string bytes;
        Finding finding;
    };
    for (const CostCase& c : {CostCase{"huge frame", hugeFrame, Finding::DataEndsEarly},
                              CostCase{"runs of ends of band", eobRuns, Finding::Passes}}) {
        SCOPED_TRACE(c.name);
        test::CountingBytes file(c.bytes);
        EXPECT_EQ(CheckImageThoroughly(file, FileFormat::Jpeg, test::KeptWorkspace()).finding, c.finding);
        EXPECT_LE(file.bytesRead, file.Size());
        EXPECT_LE(file.reads, 4);
    }
}

TEST(ThoroughJpeg, SegmentFaultsAreStructureDamageNamed) {
    const Crafted plain;
    const std::string block = Scan(0x00, 0, 63, 0, "\x5F"s);  // DC size 0, end of block
    const std::string header = plain.Header();
    const size_t frameAt = header.find("\xFF\xC0"s);
    const size_t tablesAt = header.find("\xFF\xC4"s);
    struct StructureCase {
        const char* name;
        std::string bytes;
        const wchar_t* detail;
    };
    const StructureCase kCases[] = {
        {"scan before frame", header.substr(0, frameAt) + header.substr(tablesAt) + block + kEnd,
         L"Scan vor dem Bildkopf"},
        {"no Huffman table in slot 2", header.substr(0, tablesAt) + Scan(0x22, 0, 63, 0, "\x5F"s) + kEnd,
         L"Huffman-Tabelle fehlt"},
        {"height given after the scan", Crafted{.height = 0}.Header() + block + kEnd, L"Bildhöhe 0"},
        {"no quantisation table", header.substr(0, 2) + header.substr(frameAt) + block + kEnd,
         L"Quantisierungstabelle fehlt"},
        {"overfull Huffman table", header + Segment(0xC4, "\x00\x03"s + std::string(15, '\0') + "\x00\x01\x02"s) +
                                       block + kEnd,
         L"Huffman-Tabelle beschädigt"},
        {"segment length below 2", header + "\xFF\xFE\x00\x01"s + block + kEnd, L"Segmentlänge ungültig"},
        {"scan header too short", header + "\xFF\xDA\x00\x06\x01\x01\x00\x00"s + kEnd, L"Scan-Kopf beschädigt"},
        {"second frame", header + header.substr(frameAt, tablesAt - frameAt) + block + kEnd, L"zweiter Bildkopf"},
        {"progressive AC scan of DC", Crafted{.sof = 0xC2}.Header() + Scan(0x00, 0, 5, 0, "\x5F"s) + kEnd,
         L"Scan-Parameter ungültig"},
    };
    for (const StructureCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const Verdict verdict = Thoroughly(c.bytes);
        EXPECT_EQ(verdict.finding, Finding::StructureDamaged);
        EXPECT_EQ(verdict.detail, c.detail);
    }
}

// The photo with the byte at offset changed to value.
std::string WithByte(std::string jpeg, size_t offset, uint8_t value) {
    jpeg.at(offset) = static_cast<char>(value);
    return jpeg;
}

// Where the nth segment with this marker begins, at its FF: marker codes
// stand nowhere else in an encoder's headers, and scan data stuffs its FF bytes.
size_t SegmentAt(const std::string& jpeg, uint8_t marker, int nth = 0) {
    const std::string code = "\xFF"s + static_cast<char>(marker);
    size_t at = jpeg.find(code);
    for (int i = 0; i < nth && at != std::string::npos; ++i) at = jpeg.find(code, at + 2);
    if (at == std::string::npos) throw std::runtime_error("no such segment");
    return at;
}

// Where the successive approximation byte stands in the first scan header
// that has it at ahAl; the band's end stands just before it.
size_t ScanWithApproximation(const std::string& jpeg, uint8_t ahAl) {
    for (int nth = 0;; ++nth) {
        const size_t at = SegmentAt(jpeg, 0xDA, nth);
        const size_t last = at + 1 + (static_cast<uint8_t>(jpeg[at + 2]) << 8 | static_cast<uint8_t>(jpeg[at + 3]));
        if (static_cast<uint8_t>(jpeg[last]) == ahAl) return last;
    }
}

// The photos of our own with the faults a bit flip, a bad cable or a careless
// tool leaves in their segments, each one that decoders reject.
TEST(ThoroughJpeg, FaultsInAPhotosSegmentsAreStructureDamageNamed) {
    const std::string baseline = Encoded(test::kThoroughBaseline);
    const std::string progressive = Encoded(test::kThoroughProgressive);
    const std::string perComponent = Encoded(test::kThoroughSequentialScans);
    const size_t dht = SegmentAt(baseline, 0xC4);
    const size_t dqt = SegmentAt(baseline, 0xDB);
    const size_t frame = SegmentAt(baseline, 0xC0);
    const size_t frameEnd = frame + 2 + (static_cast<uint8_t>(baseline[frame + 2]) << 8 | static_cast<uint8_t>(baseline[frame + 3]));
    const size_t scan = SegmentAt(baseline, 0xDA);
    // The scan names its components 1, 2, 3, each followed by its tables.
    std::string swapped = baseline;
    std::swap(swapped[scan + 7], swapped[scan + 9]);
    std::swap(swapped[scan + 8], swapped[scan + 10]);
    std::string shortApp = baseline;
    --shortApp[5];  // the JFIF segment ends a byte early, leaving that byte between segments
    const size_t refinement = ScanWithApproximation(progressive, 0x10);
    const size_t secondRefinement = ScanWithApproximation(progressive, 0x21);
    const size_t acScan = ScanWithApproximation(progressive, 0x02);
    const size_t secondScan = SegmentAt(perComponent, 0xDA, 1);
    struct StructureCase {
        const char* name;
        std::string bytes;
        const wchar_t* detail;
    };
    const StructureCase kCases[] = {
        {"DHT flipped to SOF5", WithByte(baseline, dht + 1, 0xC5), L"zweiter Bildkopf"},
        {"DHT flipped to SOF6", WithByte(baseline, dht + 1, 0xC6), L"zweiter Bildkopf"},
        {"DHT flipped to DHP", WithByte(baseline, dht + 1, 0xDE), L"unzulässiger Marker FF DE"},
        {"DHT flipped to JPG", WithByte(baseline, dht + 1, 0xC8), L"unzulässiger Marker FF C8"},
        {"DHT flipped to DAC", WithByte(baseline, dht + 1, 0xCC), L"Tabelle der arithmetischen Kodierung beschädigt"},
        {"DQT flipped to EXP", WithByte(baseline, dqt + 1, 0xDF), L"unzulässiger Marker FF DF"},
        {"APP0 flipped to a reserved code", WithByte(baseline, 3, 0x60), L"unzulässiger Marker FF 60"},
        {"differential frame without DHP", WithByte(baseline, frame + 1, 0xC5), L"unzulässiger Marker FF C5"},
        {"a second frame header", baseline.substr(0, frameEnd) + baseline.substr(frame), L"zweiter Bildkopf"},
        {"height 0", WithByte(WithByte(baseline, frame + 5, 0), frame + 6, 0), L"Bildhöhe 0"},
        {"bytes between segments", baseline.substr(0, dqt) + "\x12\x34"s + baseline.substr(dqt),
         L"fremde Bytes zwischen Segmenten"},
        {"a segment ending early", shortApp, L"fremde Bytes zwischen Segmenten"},
        {"a component twice in a scan", WithByte(baseline, scan + 7, 1), L"Komponente doppelt im Scan"},
        {"components out of order", swapped, L"Komponenten des Scans in falscher Reihenfolge"},
        {"DC symbol above 15", WithByte(baseline, dht + 5 + 16 + 11, 0x10), L"ungültiges Symbol in Huffman-Tabelle"},
        {"more Huffman symbols than the segment holds", WithByte(baseline, dht + 5 + 15, 200),
         L"Huffman-Tabelle beschädigt"},
        {"refinement with Al not Ah - 1", WithByte(progressive, refinement, 0x12),
         L"Scan-Parameter ungültig"},
        {"refinement not continuing the scan before",
         WithByte(progressive, secondRefinement, 0x32), L"Verfeinerung passt nicht zum vorigen Scan"},
        {"spectral band ending before it starts", WithByte(progressive, acScan - 1, 0),
         L"Scan-Parameter ungültig"},
        {"an end marker before the other components' scans", perComponent.substr(0, secondScan) + kEnd,
         L"Bilddaten einer Farbkomponente fehlen"},
    };
    for (const StructureCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(ByEnds(c.bytes).Passes());
        const Verdict verdict = Thoroughly(c.bytes);
        EXPECT_EQ(verdict.finding, Finding::StructureDamaged);
        EXPECT_EQ(verdict.detail, c.detail);
    }
}

// Each scan's DC values add up block by block; a sum no encoder makes shows
// a flipped bit that decoders draw as a wrong block without a word.
TEST(ThoroughJpeg, DcValuesStayWithinWhatTheFramesPrecisionAllows) {
    BitWriter steps;
    for (int block = 0; block < 4; ++block) {
        steps.Put(0b00, 2);  // size 13
        steps.Put(0x1555, 13);
        steps.Put(0b01, 2);  // end of block
    }
    const std::string data = steps.Finish();
    // Three steps of 5,461 stay within 16,384, a fourth does not.
    Crafted three{.sof = 0xC1, .precision = 12, .width = 24};
    EXPECT_TRUE(Thoroughly(three.Header() + Scan(0x00, 0, 63, 0, data) + kEnd).Passes());
    Crafted four{.sof = 0xC1, .precision = 12, .width = 32};
    const Verdict verdict = Thoroughly(four.Header() + Scan(0x00, 0, 63, 0, data) + kEnd);
    EXPECT_EQ(verdict.finding, Finding::DataDamaged);
    EXPECT_EQ(verdict.share, 75);
    // A DC scan shifted by 13 bits codes the smallest values as -1: the
    // standard chrominance table's size 1 with a 0 bit.
    Crafted progressive{.sof = 0xC2};
    EXPECT_TRUE(Thoroughly(progressive.Header() + Scan(0x10, 0, 0, 0x0D, "\x5F"s) + kEnd).Passes());
}

// A photo that cjpeg wrote with the standard tables, without its DHT segments.
std::string WithoutHuffmanTables(std::string jpeg) {
    for (size_t at = jpeg.find("\xFF\xC4"s); at != std::string::npos; at = jpeg.find("\xFF\xC4"s))
        jpeg.erase(at, 2 + (static_cast<uint8_t>(jpeg[at + 2]) << 8 | static_cast<uint8_t>(jpeg[at + 3])));
    return jpeg;
}

TEST(ThoroughJpeg, PassesWhatDecodersShowWhole) {
    const std::string baseline = Encoded(test::kThoroughBaseline);
    const std::string progressive = Encoded(test::kThoroughProgressive);
    const size_t secondScan = progressive.find("\xFF\xDA"s, progressive.find("\xFF\xDA"s) + 2);
    const std::string body = baseline.substr(0, baseline.size() - 2);
    const Crafted plain;
    const std::string scan = Scan(0x00, 0, 63, 0, "\x5F"s);
    struct WholeCase {
        const char* name;
        std::string bytes;
    };
    const WholeCase kCases[] = {
        {"fill bytes before the end", body + "\xFF\xFF\xFF"s + kEnd},
        {"a few bytes before the end", body + "\x12\x34\x56"s + kEnd},
        {"a segment of its own between scans",
         progressive.substr(0, secondScan) + Segment(0xE7, "private"s) + "\xFF\xFF"s + progressive.substr(secondScan)},
        {"a comment after the scan", body + Segment(0xFE, "made by hand"s) + kEnd},
        {"a restart marker after the scan", body + "\xFF\xD0"s + kEnd},
        {"no end marker after the scan", body},
        {"no DHT: the standard tables, as in Motion-JPEG frames", WithoutHuffmanTables(baseline)},
        {"a progressive photo ended after its DC scan", progressive.substr(0, secondScan) + kEnd},
        {"an AC scan naming a DC table no decoder looks for",
         WithByte(progressive, ScanWithApproximation(progressive, 0x02) - 3, 0x40)},
        // Arithmetic-coded, lossless and hierarchical pictures get the end check only.
        {"arithmetic", Crafted{.sof = 0xC9}.Header() + scan + "\x00\x00\x00"s + kEnd},
        {"lossless", Crafted{.sof = 0xC3}.Header() + scan + "\xFF\xD3"s + kEnd},
        {"hierarchical", "\xFF\xD8"s + Segment(0xDE, "\x08\x00\x08\x00\x08\x01\x01\x11\x00"s) + "garbage"s + kEnd},
    };
    for (const WholeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const Verdict verdict = Thoroughly(c.bytes);
        EXPECT_TRUE(verdict.Passes()) << int(verdict.finding) << " at " << int(verdict.share);
    }
}

// Two large progressive photos checked side by side would hold twice the
// memory of one: the second history grows past its shared part only once the
// first is gone.
TEST(ThoroughJpeg, OneLargeRefinementHistoryAtATime) {
    // A page holds at least a mask of 8 bytes per block: twice the shared part.
    const uint32_t pages = 2 * CoefficientHistory::kSharedBytes / (sizeof(uint64_t) * CoefficientHistory::kPageBlocks);
    auto grow = [&](CoefficientHistory& history) {
        for (uint32_t page = 0; page < pages; ++page)
            if (!history.Add(0, page * CoefficientHistory::kPageBlocks, 2)) return false;
        return true;
    };
    auto first = std::make_unique<CoefficientHistory>();
    ASSERT_TRUE(grow(*first));
    std::atomic<bool> secondGrown{false};
    std::thread second([&] {
        CoefficientHistory history;
        secondGrown = grow(history);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(secondGrown) << "two large histories grew at once";
    // Emptied for its worker's next file, the first keeps no more than the shared part and gives the turn back.
    first->Clear();
    EXPECT_LE(first->Bytes(), CoefficientHistory::kSharedBytes);
    second.join();
    EXPECT_TRUE(secondGrown);
}

// A history emptied for the next file holds nothing of the file before,
// also in the pages and branches it keeps and hands out again.
TEST(ThoroughJpeg, AnEmptiedHistoryHoldsNothingOfTheFileBefore) {
    constexpr uint32_t kPage = CoefficientHistory::kPageBlocks;
    CoefficientHistory history;
    for (uint32_t page = 0; page < 300; ++page) ASSERT_TRUE(history.Add(page % 3, page * kPage + 5, 0b110));
    const size_t bytes = history.Bytes();
    history.Clear();
    EXPECT_EQ(history.Bytes(), bytes) << "the pages were not kept";
    for (int component = 0; component < 3; ++component) {
        EXPECT_EQ(history.Of(component, 5), 0u);
        EXPECT_EQ(history.CountIn(component, 0, 300 * kPage, ~uint64_t{0}, int64_t{1} << 40), 0);
    }
    // The kept pages come back, in another order, all zero.
    for (uint32_t page = 0; page < 300; ++page) ASSERT_TRUE(history.Add(0, (299 - page) * kPage, 0b1000));
    EXPECT_EQ(history.Of(0, 5), 0u);
    EXPECT_EQ(history.Of(0, 0), 0b1000u);
    EXPECT_EQ(history.CountIn(0, 0, 300 * kPage, 0b110, int64_t{1} << 40), 0);
    EXPECT_EQ(history.CountIn(0, 0, 300 * kPage, 0b1000, int64_t{1} << 40), 300);
}

// A refining scan's run of ends of band crosses the history by the blocks
// that hold coefficients of its band, however many blocks it covers.
TEST(ThoroughJpeg, ARunCrossesTheHistoryByWhatItHoldsNotByItsLength) {
    constexpr uint32_t kPages = 20000;
    constexpr uint32_t kPage = CoefficientHistory::kPageBlocks;
    CoefficientHistory history;
    for (uint32_t page = 0; page < kPages; ++page) ASSERT_TRUE(history.Add(0, page * kPage, 0b10));
    constexpr int64_t kAny = int64_t{1} << 40;

    uint64_t before = history.Visits();
    EXPECT_EQ(history.CountIn(0, 0, kPages * kPage, 0b100, kAny), 0);  // a band none of them holds
    EXPECT_LE(history.Visits() - before, 2u);

    before = history.Visits();
    EXPECT_EQ(history.CountIn(0, 100 * kPage + 5, 10 * kPage, 0b10, kAny), 10);
    EXPECT_LE(history.Visits() - before, 10u + 8u);

    // More correction bits than the data holds: counting stops past them.
    before = history.Visits();
    EXPECT_GT(history.CountIn(0, 0, kPages * kPage, 0b10, 100), 100);
    EXPECT_LE(history.Visits() - before, 101u + 8u);
}

TEST(ThoroughJpeg, TheHistorysCapCountsItsTreeToo) {
    constexpr uint32_t kPage = CoefficientHistory::kPageBlocks;
    CoefficientHistory history;
    // Pages 64 apart each need a node of their own above them.
    uint32_t pages = 0;
    while (history.Add(0, pages * 64 * kPage, 2)) ++pages;
    EXPECT_LE(history.Bytes(), CoefficientHistory::kMostBytes);
    EXPECT_GT(history.Bytes(), CoefficientHistory::kMostBytes - (size_t{1} << 20));
    // The nodes take more than the pages' own bits.
    EXPECT_LT(size_t{pages} * kPage * sizeof(uint64_t), CoefficientHistory::kMostBytes / 2);
}

}  // namespace
}  // namespace kestrune
