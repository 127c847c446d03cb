#include "check/jpeg/JpegLayout.h"
#include "check/jpeg/FillRun.h"

#include "CountingBytes.h"
#include "JpegLayouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kestrune {
namespace {

using namespace std::string_literals;
using test::CountingBytes;

// The judge's verdict on bytes in memory, and what it read of them.
struct Judged {
    Verdict verdict;
    int reads;
    int64_t bytesRead;
};

Judged Judge(CountingBytes source) {
    const Verdict verdict = JudgeJpegImage(source, source.Size());
    return {verdict, source.reads, source.bytesRead};
}

Judged Judge(const std::string& bytes) { return Judge(CountingBytes(bytes)); }

constexpr int64_t kMegabyte = 1 << 20;
constexpr int64_t kGigabyte = int64_t{1} << 30;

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
    EXPECT_LT(large.bytesRead, 128 * 1024);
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

// A Samsung photo costs two reads whatever its size: its last bytes, which
// hold its trailer and the image's end, and the segments before its scan.
TEST(JpegReads, ASamsungPhotoCostsItsTailAndItsStart) {
    std::string plain, samsung;
    for (const test::JpegLayout& layout : test::JpegLayouts()) {
        if (layout.name == L"plain.jpg") plain = layout.bytes;
        if (layout.name == L"samsung-time.jpg") samsung = layout.bytes;
    }
    ASSERT_TRUE(samsung.starts_with(plain));
    const std::string trailer = samsung.substr(plain.size());
    for (size_t scan : {1 << 20, 8 << 20}) {
        const Judged judged = Judge(test::PhotoWithLongScan(scan) + trailer);
        EXPECT_TRUE(judged.verdict.Passes());
        EXPECT_EQ(judged.reads, 2);
    }
}

// A cut photo's scan data runs on up to its end: a bounded stretch of it
// shows that the image has no end there.
TEST(JpegReads, ACutPhotoIsReadOnlyNearItsEnd) {
    const std::string photo = test::PhotoWithLongScan(32 << 20);
    for (const std::string& cut : {photo.substr(0, photo.size() / 2), photo.substr(0, photo.size() / 2) + std::string(100000, '\0')}) {
        const Judged judged = Judge(cut);
        EXPECT_EQ(judged.verdict.finding, Finding::ImageCutOff);
        EXPECT_LT(judged.bytesRead, 640 * 1024);
        EXPECT_LE(judged.reads, 8);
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

// A file made of a photo's pieces, with `grown` bytes in the part that grows.
struct GrowingLayout {
    const char* name;
    std::function<CountingBytes(int64_t grown)> make;
    Finding finding;
    DeclaredPart part = {};
    int mostReads = 20;
};

CountingBytes PhotoThen(const test::PhotoPieces& photo, int64_t scanBytes) {
    CountingBytes bytes;
    bytes.Then(photo.start).Then(photo.scanData, scanBytes);
    return bytes;
}

const std::string kText = "Protokoll einer Bearbeitung, angehaengt ohne Erklaerung. ";

// Layouts that cost a read of the whole file or of its tail before the reads
// were bounded: damaged, cut into a pre-sized file, odd, or declaring what is
// not there. Each grows in one part; the verdicts are those of the walk that
// read everything, except that data without an end marker after an image is
// looked through for 1 MB only (see ImageEndBefore).
std::vector<GrowingLayout> GrowingLayouts() {
    const test::PhotoPieces plain = test::PhotoInPieces();
    const test::PhotoPieces motion = test::PhotoInPieces(test::MotionPhotoXmp(std::to_string(3 * kMegabyte)));
    const std::string appSegment = "\xFF\xE1\xFF\xFF" + std::string(0xFFFD, '\x11');
    return {
        {"cut photo, zeros to the end",
         [=](int64_t grown) { return PhotoThen(plain, kMegabyte).Then(std::string(1, '\0'), grown); },
         Finding::ImageCutOff},
        {"cut photo, erased flash to the end",
         [=](int64_t grown) { return PhotoThen(plain, kMegabyte).Then("\xFF", grown); }, Finding::ImageCutOff},
        {"whole photo, zero padding",
         [=](int64_t grown) { return PhotoThen(plain, kMegabyte).Then(plain.end).Then(std::string(1, '\0'), grown); },
         Finding::Passes},
        {"whole photo, undeclared trailer without an end marker",
         [=](int64_t grown) { return PhotoThen(plain, kMegabyte).Then(plain.end).Then(kText, grown); },
         Finding::ImageCutOff},
        {"header, then data without an end marker",
         [=](int64_t grown) { return CountingBytes(plain.start).Then(kText, grown); }, Finding::ImageCutOff},
        {"motion photo cut inside its image",
         [=](int64_t grown) { return PhotoThen(motion, grown); }, Finding::ImageCutOff},
        {"stripped motion photo, its XMP declaring a video",
         [=](int64_t grown) { return PhotoThen(motion, grown).Then(plain.end).Then("debug", 700); },
         Finding::PartMissing, DeclaredPart::MotionPhotoVideo},
        {"video length past the file's end",
         [=](int64_t grown) {
             return PhotoThen(test::PhotoInPieces(test::MotionPhotoXmp("999999999999")), grown).Then(plain.end).Then("ftyp", 800);
         },
         Finding::PartMissing, DeclaredPart::MotionPhotoVideo},
        {"video offset past the file's end",
         [=](int64_t grown) {
             return PhotoThen(test::PhotoInPieces(test::MicroVideoXmp("999999999999")), grown).Then(plain.end).Then("ftyp", 800);
         },
         Finding::PartMissing, DeclaredPart::MotionPhotoVideo},
        {"MPF image placed in the header",
         [=](int64_t grown) {
             return PhotoThen(test::PhotoInPieces(test::MpfIndex(16, 3000)), grown).Then(plain.end).Then("\x22", 100);
         },
         Finding::PartMissing, DeclaredPart::MpfImage},
        {"start marker, then segments to the end",
         [=](int64_t grown) {
             return CountingBytes("\xFF\xD8").Then(appSegment, grown / 0x10001 * 0x10001);
         },
         // A read of 4 KB for each segment's header, up to the most a walk takes.
         Finding::ImageCutOff, {}, 260},
    };
}

// What each of these layouts costs does not grow with the part that grows: a
// few reads and little more than the 1 MB an end is looked for in, at 2 MB
// and at 1 GB alike.
TEST(JpegReads, DamagedAndOddLayoutsCostAFewReadsWhateverTheirSize) {
    constexpr int64_t kFewBytes = 3 * kMegabyte / 2;
    for (const GrowingLayout& layout : GrowingLayouts()) {
        SCOPED_TRACE(layout.name);
        const Judged small = Judge(layout.make(2 * kMegabyte));
        const Judged large = Judge(layout.make(kGigabyte));
        for (const Judged& judged : {small, large}) {
            EXPECT_EQ(judged.verdict.finding, layout.finding);
            if (layout.finding == Finding::PartMissing) {
                EXPECT_EQ(judged.verdict.part, layout.part);
            }
            EXPECT_LE(judged.reads, layout.mostReads);
            EXPECT_LE(judged.bytesRead, kFewBytes);
        }
    }
}

// Offsets past 4 GB: a cut photo of 5 GB with a zero tail of 1 GB, as an
// interrupted copy into a pre-sized file leaves it, and the same photo whole.
TEST(JpegReads, AFileOfGigabytesIsJudgedInAFewReads) {
    const test::PhotoPieces plain = test::PhotoInPieces();
    CountingBytes cut = PhotoThen(plain, 5 * kGigabyte);
    cut.Then(std::string(1, '\0'), kGigabyte);
    CountingBytes whole = PhotoThen(plain, 5 * kGigabyte);
    whole.Then(plain.end).Then(std::string(1, '\0'), kGigabyte);
    const Judged cutJudged = Judge(std::move(cut));
    const Judged wholeJudged = Judge(std::move(whole));
    EXPECT_EQ(cutJudged.verdict.finding, Finding::ImageCutOff);
    EXPECT_TRUE(wholeJudged.verdict.Passes());
    for (const Judged& judged : {cutJudged, wholeJudged}) {
        EXPECT_LE(judged.reads, 48);
        EXPECT_LE(judged.bytesRead, 3 * kMegabyte);
    }
}

// A photo cut among its segments, or with a long run of fill bytes between
// them, in a file made larger beforehand: the run is measured by a few probes,
// never read, so a run of gigabytes costs what one of megabytes costs.
TEST(JpegReads, AFillRunAmongTheSegmentsIsMeasuredNotRead) {
    const test::PhotoPieces plain = test::PhotoInPieces();
    // A phone's Exif segment of 20,000 bytes, of which the copy got 8 KB.
    std::string cutExif = "\xFF\xD8\xFF\xE1\x4E\x20" "Exif\0\0"s;
    for (int i = 0; cutExif.size() < 8192; ++i) cutExif += static_cast<char>(i * 7 + 1);
    // The first 8 KB of a 16 KB camera photo, which hold its Exif segment of
    // 9,000 bytes but its last 812: the zeros fill the segment up to its
    // declared end, and the run seems to begin after it.
    std::string cutNearExifEnd = cutExif;
    cutNearExifEnd[4] = '\x23';
    cutNearExifEnd[5] = '\x28';
    const std::string segments = plain.start.substr(2);
    struct FillCase {
        const char* name;
        std::function<CountingBytes(int64_t run)> make;
        Finding finding;
    };
    const FillCase cases[] = {
        {"cut in its Exif segment, zeros to the end",
         [&](int64_t run) { return CountingBytes(cutExif).Then(std::string(1, '\0'), run); }, Finding::HeaderCutOff},
        {"cut in its Exif segment, FF bytes to the end",
         [&](int64_t run) { return CountingBytes(cutExif).Then("\xFF", run); }, Finding::HeaderCutOff},
        {"cut near its Exif segment's end, zeros to the end",
         [&](int64_t run) { return CountingBytes(cutNearExifEnd).Then(std::string(1, '\0'), run); },
         Finding::HeaderCutOff},
        {"cut near its Exif segment's end, FF bytes to the end",
         [&](int64_t run) { return CountingBytes(cutNearExifEnd).Then("\xFF", run); }, Finding::HeaderCutOff},
        {"zeros between its segments",
         [&](int64_t run) {
             return CountingBytes("\xFF\xD8").Then(std::string(1, '\0'), run).Then(segments).Then(plain.scanData, kMegabyte).Then(plain.end);
         },
         Finding::Passes},
        {"fill bytes before a marker",
         [&](int64_t run) {
             return CountingBytes("\xFF\xD8").Then("\xFF", run).Then(segments).Then(plain.scanData, kMegabyte).Then(plain.end);
         },
         Finding::Passes},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int64_t run : {2 * kMegabyte, kGigabyte, 5 * kGigabyte}) {
            const Judged judged = Judge(c.make(run));
            EXPECT_EQ(judged.verdict.finding, c.finding);
            EXPECT_LE(judged.reads, 40);
            EXPECT_LE(judged.bytesRead, 256 * 1024);
        }
    }
    // The cut copy without a run: the same verdict in one read.
    const Judged cut = Judge(cutExif);
    EXPECT_EQ(cut.verdict.finding, Finding::HeaderCutOff);
    EXPECT_EQ(cut.reads, 1);
}

// Fill bytes that begin between two segments, which decoders pass over, may
// be followed by the rest of the picture and then by fill up to the end of a
// file made larger beforehand: every probe reads fill. Such a run is read
// once, in blocks of 64 KB, before the file is called cut inside its header,
// but no further than a few megabytes: past them the probes are trusted.
TEST(JpegReads, AFillRunBetweenSegmentsIsReadAFewMegabytesBeforeTheFileIsCalledCut) {
    constexpr int64_t kRun = 300000;
    constexpr int64_t kBlock = 64 * 1024;
    const std::string photo = test::PhotoWithLongScan(100 * 1024);
    // The start marker and the encoder's APP0 segment, then the tables, frame and scan.
    const size_t firstSegmentEnd = 4 + (static_cast<uint8_t>(photo[4]) << 8 | static_cast<uint8_t>(photo[5]));
    const std::string head = photo.substr(0, firstSegmentEnd);
    const std::string rest = photo.substr(firstSegmentEnd);
    struct RunCase {
        const char* name;
        std::string fill;
        int64_t after;  // fill bytes after the picture
    };
    for (const RunCase& c : {RunCase{"zeros", std::string(1, '\0'), 700000}, RunCase{"FF bytes", "\xFF", 700000},
                             RunCase{"zeros, a gigabyte after", std::string(1, '\0'), kGigabyte}}) {
        SCOPED_TRACE(c.name);
        const Judged judged = Judge(CountingBytes(head).Then(c.fill, kRun).Then(rest).Then(c.fill, c.after));
        // The same picture without the run before it, as the walk finds it at once.
        const Judged plain = Judge(CountingBytes(photo).Then(c.fill, c.after));
        EXPECT_TRUE(judged.verdict.Passes()) << int(judged.verdict.finding);
        EXPECT_TRUE(plain.verdict.Passes());
        // The run once, and the probes that measured it, a few KB each.
        EXPECT_LE(judged.bytesRead, plain.bytesRead + kRun + 2 * kBlock);
        EXPECT_LE(judged.reads, plain.reads + kRun / kBlock + 20);
    }
    // Zeros up to the end are read once, to the end or a few megabytes far.
    for (const int64_t zeros : {kMegabyte, 5 * kGigabyte}) {
        SCOPED_TRACE(zeros);
        const int64_t read = std::min(zeros, kFillReadFar);
        const Judged cut = Judge(CountingBytes(head).Then(std::string(1, '\0'), zeros));
        EXPECT_EQ(cut.verdict.finding, Finding::HeaderCutOff);
        EXPECT_LE(cut.bytesRead, read + 256 * 1024);
        EXPECT_LE(cut.reads, read / kBlock + 40);
    }
}

}  // namespace
}  // namespace kestrune
