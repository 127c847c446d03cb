#include "check/jpeg/JpegLayout.h"

#include "CountingBytes.h"
#include "JpegLayouts.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrune {
namespace {

using test::CountingBytes;

// The judge's verdict on bytes in memory, and what it read of them.
struct Judged {
    Verdict verdict;
    int reads;
    int64_t bytesRead;
};

Judged Judge(const std::string& bytes) {
    CountingBytes source(bytes);
    const Verdict verdict = JudgeJpegImage(source, source.Size());
    return {verdict, source.reads, source.bytesRead};
}

// A broken JPEG of up to 4 KB, or any other layout that small, is read once.
TEST(JpegReads, ASmallFileIsReadOnce) {
    int small = 0;
    for (const test::JpegLayout& layout : test::JpegLayouts()) {
        if (layout.bytes.size() > 4096) continue;
        SCOPED_TRACE(layout.name);
        ++small;
        const Judged judged = Judge(layout.bytes);
        EXPECT_EQ(judged.verdict.finding, layout.finding);
        EXPECT_EQ(judged.reads, 1);
    }
    EXPECT_GE(small, 5);
}

// What a photo with data after its image costs does not grow with its image:
// the segments before its scan and the bytes near its end are read, not the scan.
TEST(JpegReads, APhotoWithDataAfterItsImageCostsTheSameWhateverItsSize) {
    const std::string trailer(30000, '\x11');
    const Judged small = Judge(test::PhotoWithLongScan(1 << 20) + trailer);
    const Judged large = Judge(test::PhotoWithLongScan(16 << 20) + trailer);
    EXPECT_TRUE(small.verdict.Passes());
    EXPECT_TRUE(large.verdict.Passes());
    EXPECT_EQ(large.reads, small.reads);
    EXPECT_EQ(large.bytesRead, small.bytesRead);
    EXPECT_LT(large.bytesRead, 80 * 1024);
}

// A cut photo's scan data runs on up to its end: a bounded stretch of it
// shows that the image has no end there.
TEST(JpegReads, ACutPhotoIsReadOnlyNearItsEnd) {
    const std::string photo = test::PhotoWithLongScan(32 << 20);
    for (const std::string& cut : {photo.substr(0, photo.size() / 2), photo.substr(0, photo.size() / 2) + std::string(100000, '\0')}) {
        const Judged judged = Judge(cut);
        EXPECT_EQ(judged.verdict.finding, Finding::ImageCutOff);
        EXPECT_LT(judged.bytesRead, 1 << 20);
        EXPECT_LT(judged.reads, 16);
    }
}

// Whatever an MPF segment or a container directory declares, the judge reads
// one MP entry tag, a few entries and a few items, each part once: a crafted
// file costs a few reads more than an honest one.
TEST(JpegReads, ACraftedFileCostsAFewReadsMoreThanAnHonestOne) {
    constexpr int kFewReads = 8;
    const Judged honestMpf = Judge(test::MpfPhoto(1, 2, 1) + std::string(100, '\0'));
    ASSERT_TRUE(honestMpf.verdict.Passes());
    // 2,700 tags on one table of 1,000 entries: one image over and over, then as many sizes of it.
    for (size_t sizes : {1, 1000}) {
        SCOPED_TRACE(sizes);
        const std::string crafted = test::MpfPhoto(2700, 1000, sizes) + std::string(100, '\0');
        ASSERT_LT(crafted.size(), 64u * 1024);
        const Judged judged = Judge(crafted);
        EXPECT_TRUE(judged.verdict.Passes());
        EXPECT_LE(judged.reads, honestMpf.reads + kFewReads);
        EXPECT_LE(judged.bytesRead, honestMpf.bytesRead + 64 * 1024);
    }
    const Judged honestContainer = Judge(test::ContainerPhoto(1));
    const Judged craftedContainer = Judge(test::ContainerPhoto(400));
    ASSERT_TRUE(honestContainer.verdict.Passes());
    EXPECT_TRUE(craftedContainer.verdict.Passes());
    EXPECT_LE(craftedContainer.reads, honestContainer.reads + kFewReads);
}

}  // namespace
}  // namespace kestrune
