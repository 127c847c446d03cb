/*
 * Checks two sums over an image file: the content sum must equal what xxh128sum prints, and the
 * image sum must ignore metadata yet change with other bytes. Variants of small fixture images are
 * built in memory, run through the thorough check with a digest attached, and compared with the
 * sums of the plain image. SumsOf does this on one static digest, so a new file needs Start before
 * its check. Two tests go round it: one feeds the digest by hand in pieces, the other cuts the
 * source short so that SawWhole must say no.
 */
#include "check/catalog/ContentDigest.h"
#include "check/thorough/ForwardReader.h"
#include "check/thorough/ThoroughCheck.h"

#include "CountingBytes.h"
#include "ImageFixtures.h"
#include "KeptWorkspace.h"
#include "SmallImages.h"
#include "ThoroughJpegFixtures.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <string>

namespace kestrune {
namespace {

using namespace std::string_literals;
using test::CountingBytes;
using test::JpegSegment;

// N is deduced from the array, so zero bytes inside an image are kept; building the string from a
// bare pointer would stop at the first one.
template <size_t N>
std::string Bytes(const unsigned char (&bytes)[N]) {
    return std::string(reinterpret_cast<const char*>(bytes), N);
}

const std::string kPhoto = Bytes(test::kThoroughBaseline);

// The checksum xxh128sum gives of the bytes.
Checksum Xxh128Sum(const std::string& bytes) {
    // The canonical form has a fixed big-endian byte order, so the result does not depend on the
    // machine and reads in the order xxh128sum prints.
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, XXH3_128bits(bytes.data(), bytes.size()));
    Checksum sum;
    std::copy(std::begin(canonical.digest), std::end(canonical.digest), sum.bytes.begin());
    return sum;
}

std::string Hex(const Checksum& sum) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    // The high half of a byte comes first: 0x8C gives "8" and then "c".
    for (const uint8_t byte : sum.bytes) text += {kDigits[byte >> 4], kDigits[byte & 15]};
    return text;
}

// What xxh128sum from Debian's xxhash package prints: a short input, and one
// long enough for the vectorised path, each given in two pieces.
TEST(ContentDigest, SumsAFileAsXxh128sumDoes) {
    std::string longInput;
    // The pattern repeats after 251 bytes, a prime, so it does not line up with power-of-two block
    // sizes and a swapped or repeated block would alter the sum.
    for (int i = 0; i < 1000; ++i) longInput += static_cast<char>(i % 251);
    const struct {
        std::string input;
        const char* printed;
    } cases[] = {
        {"Kestrune", "8cc298cbc498cf36010e7157d4b00db8"},
        {longInput, "18bf41bc8229e27733ef703fb2b20ed1"},
    };
    for (const auto& c : cases) {
        ContentDigest digest;
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.input.data());
        // The 8 bytes of the short input split into 4 and 4, the 1000 of the long one into 500 and
        // 500; the second piece is passed with its offset in the file, not with offset 0.
        const size_t half = c.input.size() / 2;
        digest.Passed(0, bytes, half);
        digest.Passed(static_cast<int64_t>(half), bytes + half, c.input.size() - half);
        EXPECT_TRUE(digest.SawWhole(static_cast<int64_t>(c.input.size())));
        EXPECT_EQ(Hex(digest.Sums().content), c.printed) << c.input.size() << " bytes";
        // No format was examined here and nothing was marked as metadata, so both sums cover the
        // same bytes.
        EXPECT_EQ(digest.Sums().image, digest.Sums().content);
    }
}

// The sums of a file that the thorough check passes, which must have seen all of it.
ContentSums SumsOf(const std::string& bytes, FileFormat format) {
    // Static, so one digest serves the files of several tests one after another. State left over
    // from an earlier file would show up as a wrong sum; Start has to clear it.
    static ContentDigest digest;
    digest.Start();
    CountingBytes file(bytes);
    EXPECT_TRUE(CheckImageThoroughly(file, format, test::KeptWorkspace(), &digest).Passes());
    // The sums mean something only if the check read to the end, so this is confirmed before they
    // are taken.
    EXPECT_TRUE(digest.SawWhole(file.Size()));
    const ContentSums sums = digest.Sums();
    EXPECT_EQ(sums.content, Xxh128Sum(bytes)) << "the whole file, as xxh128sum sums it";
    return sums;
}

// The string is taken by value, so the caller's fixture stays unchanged and can be reused for the
// next variant.
std::string Inserted(std::string bytes, size_t at, const std::string& part) { return bytes.insert(at, part); }
// With part before the last count bytes.
std::string InsertedBeforeLast(const std::string& bytes, size_t count, const std::string& part) {
    // count must not exceed the size: the subtraction is unsigned and would wrap to a position
    // that insert rejects with an exception.
    return Inserted(bytes, bytes.size() - count, part);
}

// The s suffix keeps the closing zero byte, which is part of the identifier; a plain literal would
// lose it on conversion to a string.
const std::string kXmp = "http://ns.adobe.com/xap/1.0/\0"s;

// The insert positions follow from the formats. A JPEG start marker takes 2 bytes. A PNG has an
// 8-byte signature and a 25-byte header chunk, hence 33, and its empty end chunk takes 12. A GIF
// ends in a 1-byte trailer. Tags put there leave the image decodable, which SumsOf requires.
TEST(ContentDigest, MetadataOfEachFormatIsNoImageData) {
    struct Case {
        const char* what;
        std::string plain;
        std::string tagged;
        FileFormat format;
    } cases[] = {
        {"JPEG: Exif and XMP after the start, a comment", kPhoto,
         Inserted(kPhoto, 2,
                  JpegSegment(0xE1, "Exif\0\0MM"s) + JpegSegment(0xE1, kXmp + "<x/>") + JpegSegment(0xFE, "tagged")),
         FileFormat::Jpeg},
        {"PNG: text before and after the image data",
         Bytes(test::kPlainPng),
         // After the header, and before the end chunk.
         InsertedBeforeLast(Inserted(Bytes(test::kPlainPng), 33, test::PngChunk("tEXt", "Title\0Hafen"s)), 12,
                            test::PngChunk("iTXt", "XML:com.adobe.xmp\0\0\0\0\0<x/>"s)),
         FileFormat::Png},
        {"GIF: a comment and application data",
         Bytes(test::kStillGif),
         InsertedBeforeLast(Bytes(test::kStillGif), 1, "\x21\xFE\x05Hafen\x00"s + "\x21\xFF\x0BXMP DataXMP\x03<x>\x00"s),
         FileFormat::Gif},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ContentSums plain = SumsOf(c.plain, c.format);
        const ContentSums tagged = SumsOf(c.tagged, c.format);
        // The content sum must differ, or the equal image sums below would prove nothing.
        EXPECT_NE(tagged.content, plain.content);
        EXPECT_EQ(tagged.image, plain.image);
    }
}

TEST(ContentDigest, AnyOtherChangeIsOneOfImageData) {
    std::string tables = kPhoto;
    // From the marker on come 2 marker bytes, 2 length bytes and 1 table byte, so offset 10 is the
    // sixth value of an 8-bit table.
    tables[tables.find("\xFF\xDB"s) + 10] ^= 1;  // a quantisation value: another picture, still decodable
    std::string trailer = kPhoto + "video";
    const ContentSums photo = SumsOf(kPhoto, FileFormat::Jpeg);
    EXPECT_NE(SumsOf(tables, FileFormat::Jpeg).image, photo.image);
    const ContentSums withTrailer = SumsOf(trailer, FileFormat::Jpeg);
    EXPECT_NE(withTrailer.image, photo.image) << "what follows the image is no metadata";
    // Turns "video" into "viden" at the same length, so the image sum must depend on the trailing
    // bytes themselves and not merely on how many there are.
    trailer.back() ^= 1;
    EXPECT_NE(SumsOf(trailer, FileFormat::Jpeg).image, withTrailer.image);

    const std::string bmp = Bytes(test::kTrueColourBmp);
    const ContentSums sums = SumsOf(bmp, FileFormat::Bmp);
    EXPECT_EQ(sums.image, sums.content) << "a BMP holds no metadata";
}

// A JPEG segment that decoders pass over, with a byte flipped in its payload
// past its identifier: what tagging tools rewrite leaves the sum of the image
// data as it was; what the picture may be drawn from changes it.
TEST(ContentDigest, AJpegSegmentIsImageDataUnlessTaggingToolsRewriteIt) {
    // imageData states the expected side. An identifier counts only in full and under its own
    // marker: "Exif" without its two zeros, or complete but under 0xE2, is image data.
    const struct Case {
        const char* what;
        uint8_t marker;
        std::string payload;
        bool imageData;
    } cases[] = {
        {"JFIF", 0xE0, "JFIF\0\1\2\0\0\1\0\1\0\0"s, false},
        {"JFIF's thumbnail", 0xE0, "JFXX\0\x10\xFF\xD8\xFF\xD9"s, false},
        {"Exif", 0xE1, "Exif\0\0MM\0\x2A\0\0\0\x08"s, false},
        {"XMP", 0xE1, kXmp + "<x:xmpmeta/>", false},
        {"extended XMP", 0xE1, "http://ns.adobe.com/xmp/extension/\0"s + std::string(32, 'A') + "<x:xmpmeta/>", false},
        {"the MPF index", 0xE2, "MPF\0MM\0\x2A\0\0\0\x08"s, false},
        {"IPTC in Photoshop's resources", 0xED, "Photoshop 3.0\0" "8BIM\x04\x04\0\0\0\0\0\x05\x1C\x02\x05\0\1"s, false},
        {"a comment", 0xFE, "Hafen"s, false},
        {"an ICC profile", 0xE2, "ICC_PROFILE\0\1\1"s + std::string(128, '\0'), true},
        {"Adobe's colour transform", 0xEE, "Adobe\0\x64\0\0\0\0\1"s, true},
        {"another program's", 0xEC, "Ducky\0\1\0\4\0\0\0\x50"s, true},
        {"Exif's identifier after another marker", 0xE2, "Exif\0\0MM\0\x2A\0\0\0\x08"s, true},
        {"an identifier cut short", 0xE1, "Exif"s, true},
    };
    const ContentSums photo = SumsOf(kPhoto, FileFormat::Jpeg);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string segment = JpegSegment(c.marker, c.payload);
        const std::string with = Inserted(kPhoto, 2, segment);
        std::string flipped = with;
        // The segment starts at index 2, so its last byte is at 2 + size - 1. For the payload
        // "Exif" the segment has 8 bytes, and index 9 is flipped.
        flipped[2 + segment.size() - 1] ^= 1;  // the payload's last byte
        const ContentSums before = SumsOf(with, FileFormat::Jpeg);
        const ContentSums after = SumsOf(flipped, FileFormat::Jpeg);
        EXPECT_NE(after.content, before.content);
        EXPECT_EQ(after.image != before.image, c.imageData);
        // Checks presence as well as content: metadata must leave the sum of the untouched photo,
        // while image data must change it by merely being there.
        EXPECT_EQ(before.image == photo.image, !c.imageData);
    }
}

// Segments across the reader's blocks, with a marker, or a segment's
// identifier, on each side of a block's edge.
TEST(ContentDigest, MetadataAcrossBlocksIsLeftOutWhereverItsMarkerLies) {
    const ContentSums photo = SumsOf(kPhoto, FileFormat::Jpeg);
    const std::string exif = "Exif\0\0"s;
    const std::string filler = exif + std::string(60000, 'x');
    const std::string icc = "ICC_PROFILE\0\1\1"s + std::string(200, '\0');
    // At -1 the marker's 0xFF ends one block and its second byte opens the next. At -20 the edge
    // cuts the XMP identifier. At -40 the 37-byte XMP segment ends 3 bytes before the edge, so the
    // comment's marker and first length byte lie before it.
    for (int shift : {-40, -20, -3, -2, -1, 0, 1, 2, 3}) {
        SCOPED_TRACE(shift);
        // Segments of Exif after the start marker, then one as long as the next marker needs to fall at the edge.
        std::string start = kPhoto.substr(0, 2);
        while (start.size() + filler.size() + 5000 <= ForwardReader::kBlockBytes) start += JpegSegment(0xE1, filler);
        // Once the loop has run, between 4956 and 65008 bytes remain. That leaves room for the
        // identifier and stays within the 65533 payload bytes a JPEG segment can hold; the 5000 in
        // the loop condition keeps this so.
        const size_t toEdge = ForwardReader::kBlockBytes + shift - start.size();
        // The 4 bytes taken off are marker and length field, so the whole segment is exactly
        // toEdge bytes long.
        start += JpegSegment(0xE1, exif + std::string(toEdge - 4 - exif.size(), 'm'));
        ASSERT_EQ(start.size(), ForwardReader::kBlockBytes + shift);
        const std::string tagged =
            start + JpegSegment(0xE1, kXmp + "<x/>") + JpegSegment(0xFE, "across") + kPhoto.substr(2);
        EXPECT_EQ(SumsOf(tagged, FileFormat::Jpeg).image, photo.image);
        std::string profiled = start + JpegSegment(0xE2, icc) + kPhoto.substr(2);
        const Checksum profile = SumsOf(profiled, FileFormat::Jpeg).image;
        EXPECT_NE(profile, photo.image);
        // Flips the profile's last byte, 4 header bytes and 214 payload bytes after start, to show
        // that image data beyond the edge is still summed.
        profiled[start.size() + 4 + icc.size() - 1] ^= 1;
        EXPECT_NE(SumsOf(profiled, FileFormat::Jpeg).image, profile);
    }
    EXPECT_EQ(SumsOf(kPhoto, FileFormat::Jpeg), photo) << "a digest starts anew for each file";
}

// A source that delivers nothing after its first read, as one whose run stopped.
class StoppedAfterOneRead final : public ByteSource {
public:
    explicit StoppedAfterOneRead(std::string bytes) : bytes_(std::move(bytes)) {}
    int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }
    void Seek(int64_t offset) override { position_ = static_cast<size_t>(offset); }
    size_t Read(void* buffer, size_t count) override {
        // Counts calls, not bytes, and Seek does not reset it: going back does not make the source
        // deliver again. Size keeps reporting the full length meanwhile.
        if (reads_++ > 0) return 0;
        // position_ must not lie past the end, since the difference is unsigned.
        const size_t delivered = std::min(count, bytes_.size() - position_);
        std::copy_n(bytes_.data() + position_, delivered, static_cast<char*>(buffer));
        position_ += delivered;
        return delivered;
    }

private:
    std::string bytes_;
    size_t position_ = 0;
    int reads_ = 0;
};

TEST(ContentDigest, AFileNotReadToItsEndIsNotSeenWhole) {
    // Three blocks of trailer make the file far longer than one block, so a single block-sized
    // read leaves a remainder unseen.
    const std::string large = kPhoto + std::string(3 * ForwardReader::kBlockBytes, 'v');
    StoppedAfterOneRead file(large);
    ContentDigest digest;
    // The verdict is ignored on purpose; what matters is whether the digest notices the gap.
    CheckImageThoroughly(file, FileFormat::Jpeg, test::KeptWorkspace(), &digest);
    EXPECT_FALSE(digest.SawWhole(file.Size()));
}

}  // namespace
}  // namespace kestrune
