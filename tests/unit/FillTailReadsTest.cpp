#include "check/ImageEnds.h"
#include "check/thorough/ContentWatch.h"

#include "CountingBytes.h"
#include "ImageFixtures.h"
#include "KeptWorkspace.h"
#include "ThoroughJpegFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kestrune {
namespace {

using test::CountingBytes;

template <size_t N>
std::string Encoded(const unsigned char (&bytes)[N]) {
    return std::string(reinterpret_cast<const char*>(bytes), N);
}

constexpr int64_t kMegabyte = int64_t{1} << 20;
constexpr int64_t kGigabyte = int64_t{1} << 30;
// A copy into a file made this large beforehand, which stopped: zeros up to its end.
constexpr int64_t kFileSize = 5 * kGigabyte;

// Takes what a catalog's digest is given, and nothing else.
class CountingWatch final : public ContentWatch {
public:
    void DataFrom(int64_t, bool) override {}
    void Passed(int64_t, const uint8_t*, size_t count) override { passed += static_cast<int64_t>(count); }
    int64_t passed = 0;
};

struct FillTailCase {
    const wchar_t* name;
    std::string picture;
    bool cut;              // the copy stopped halfway through the picture
    Finding quick;         // the verdict of the end check
    Finding thorough;      // the verdict of the thorough check
};

// A picture of each format, whole or cut at half, followed by zeros up to 5 GB.
// The end check lists what does not end as its format ends; JPEG's looks for
// its image's end and BMP's has none, so those pass on to the thorough check,
// which reads the picture as far as its verdict needs. The zeros after it are
// some judge's finding at most, never read through. A BMP's rows that the copy
// did not reach read as black rows, which decoders show too.
std::vector<FillTailCase> Cases() {
    const std::string jpeg = Encoded(test::kThoroughBaseline);
    const std::string progressive = Encoded(test::kThoroughProgressive);
    const std::string png = Encoded(test::kPlainPng);
    const std::string gif = Encoded(test::kAnimatedGif);
    const std::string rle = Encoded(test::kRleBmp);
    const std::string bmp = Encoded(test::kTrueColourBmp);
    return {
        {L"whole.jpg", jpeg, false, Finding::Passes, Finding::Passes},
        {L"cut.jpg", jpeg, true, Finding::ImageCutOff, Finding::ImageCutOff},
        {L"whole-progressive.jpg", progressive, false, Finding::Passes, Finding::Passes},
        {L"cut-progressive.jpg", progressive, true, Finding::ImageCutOff, Finding::ImageCutOff},
        {L"whole.png", png, false, Finding::CutOrAppended, Finding::CutOrAppended},
        {L"cut.png", png, true, Finding::CutOrAppended, Finding::CutOrAppended},
        {L"whole.gif", gif, false, Finding::CutOrAppended, Finding::CutOrAppended},
        {L"cut.gif", gif, true, Finding::CutOrAppended, Finding::CutOrAppended},
        {L"whole-rle.bmp", rle, false, Finding::Passes, Finding::Passes},
        {L"cut-rle.bmp", rle, true, Finding::Passes, Finding::ZeroData},
        {L"whole-true-colour.bmp", bmp, false, Finding::Passes, Finding::Passes},
        {L"cut-true-colour.bmp", bmp, true, Finding::Passes, Finding::Passes},
    };
}

CountingBytes WithZerosToTheEnd(const FillTailCase& c) {
    const std::string written = c.cut ? c.picture.substr(0, c.picture.size() / 2) : c.picture;
    CountingBytes file(written);
    file.Then(std::string(4096, '\0'), kFileSize - static_cast<int64_t>(written.size()));
    return file;
}

// What a judge reads of such a file: the picture, the end check's look for
// its end and the probes over the zeros, and the thorough check's first block.
// The catalog's watch makes the thorough check read every byte of a file that
// passes, whose sums it keeps; of a suspect it reads no more than without.
TEST(FillTailReads, ZerosAfterAPictureAreNotReadToTheFilesEnd) {
    constexpr int64_t kFewBytes = 2 * kMegabyte;
    constexpr int kFewReads = 24;
    for (const FillTailCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        for (const CheckDepth depth : {CheckDepth::Quick, CheckDepth::Thorough}) {
            CountingBytes file = WithZerosToTheEnd(c);
            const Verdict verdict = JudgeOpenFile(file, c.name, depth, test::KeptWorkspace());
            EXPECT_EQ(verdict.finding, depth == CheckDepth::Quick ? c.quick : c.thorough);
            EXPECT_LE(file.bytesRead, kFewBytes);
            EXPECT_LE(file.reads, kFewReads);
        }
        if (c.thorough == Finding::Passes) continue;
        CountingBytes file = WithZerosToTheEnd(c);
        CountingWatch watch;
        EXPECT_EQ(JudgeOpenFile(file, c.name, CheckDepth::Thorough, test::KeptWorkspace(), &watch).finding, c.thorough);
        EXPECT_LE(file.bytesRead, kFewBytes);
        EXPECT_LE(watch.passed, kFewBytes);
    }
}

}  // namespace
}  // namespace kestrune
