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

// A JPEG of up to 16 KB that the judge looks into is read once.
TEST(JpegReads, ASmallFileIsReadOnce) {
    int small = 0;
    for (const test::JpegLayout& layout : test::JpegLayouts()) {
        if (layout.bytes.size() > 16 * 1024) continue;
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

// A motion photo costs three reads whatever its video's size: its last bytes,
// the segments before its scan, and the bytes before its video together with
// the video's opening, where the image's end is found and the video checked.
TEST(JpegReads, AMotionPhotosImageEndAndVideoCostOneRead) {
    const std::string photo = test::ContainerPhoto(1, 1 << 20, 0);
    const Judged whole = Judge(photo);
    EXPECT_TRUE(whole.verdict.Passes());
    EXPECT_EQ(whole.reads, 3);
    std::string noVideo = photo;
    noVideo.replace(photo.size() - (1 << 20) + 4, 4, "free");
    const Judged broken = Judge(noVideo);
    EXPECT_EQ(broken.verdict.finding, Finding::PartMissing);
    EXPECT_EQ(broken.verdict.part, DeclaredPart::MotionPhotoVideo);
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
// file costs a few reads more than an honest one whose segments before its image are as large.
TEST(JpegReads, ACraftedFileCostsAFewReadsMoreThanAnHonestOne) {
    constexpr int kFewReads = 3;
    // Padding behind the further image, so that checking it costs a read of its own.
    const std::string padding(100000, '\0');
    const Judged honestMpf = Judge(test::WithPaddedXmp(test::MpfPhoto(1, 2, 1), 48000) + padding);
    ASSERT_TRUE(honestMpf.verdict.Passes());
    // 2,700 tags on one table of 1,000 entries: one image over and over, then at as many sizes.
    for (size_t sizes : {1, 1000}) {
        SCOPED_TRACE(sizes);
        const Judged judged = Judge(test::MpfPhoto(2700, 1000, sizes) + padding);
        EXPECT_TRUE(judged.verdict.Passes());
        EXPECT_LE(judged.reads, honestMpf.reads + kFewReads);
        EXPECT_LE(judged.bytesRead, honestMpf.bytesRead + 16 * 1024);
    }
    // 400 videos in a packet of 52 KB, against one as large as all of them.
    const Judged honestContainer = Judge(test::ContainerPhoto(1, 400 * 48, 52000));
    const Judged craftedContainer = Judge(test::ContainerPhoto(400, 48, 0));
    ASSERT_TRUE(honestContainer.verdict.Passes());
    EXPECT_TRUE(craftedContainer.verdict.Passes());
    EXPECT_LE(craftedContainer.reads, honestContainer.reads + kFewReads);
    EXPECT_LE(craftedContainer.bytesRead, honestContainer.bytesRead + 16 * 1024);
}

}  // namespace
}  // namespace kestrune
