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

template <size_t N>
std::string Bytes(const unsigned char (&bytes)[N]) {
    return std::string(reinterpret_cast<const char*>(bytes), N);
}

const std::string kPhoto = Bytes(test::kThoroughBaseline);

// The checksum xxh128sum gives of the bytes.
Checksum Xxh128Sum(const std::string& bytes) {
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, XXH3_128bits(bytes.data(), bytes.size()));
    Checksum sum;
    std::copy(std::begin(canonical.digest), std::end(canonical.digest), sum.bytes.begin());
    return sum;
}

std::string Hex(const Checksum& sum) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const uint8_t byte : sum.bytes) text += {kDigits[byte >> 4], kDigits[byte & 15]};
    return text;
}

// What xxh128sum from Debian's xxhash package prints: a short input, and one
// long enough for the vectorised path, each given in two pieces.
TEST(ContentDigest, SumsAFileAsXxh128sumDoes) {
    std::string longInput;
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
        const size_t half = c.input.size() / 2;
        digest.Passed(0, bytes, half);
        digest.Passed(static_cast<int64_t>(half), bytes + half, c.input.size() - half);
        EXPECT_TRUE(digest.SawWhole(static_cast<int64_t>(c.input.size())));
        EXPECT_EQ(Hex(digest.Sums().content), c.printed) << c.input.size() << " bytes";
        EXPECT_EQ(digest.Sums().image, digest.Sums().content);
    }
}

// The sums of a file that the thorough check passes, which must have seen all of it.
ContentSums SumsOf(const std::string& bytes, FileFormat format) {
    static ContentDigest digest;
    digest.Start();
    CountingBytes file(bytes);
    EXPECT_TRUE(CheckImageThoroughly(file, format, test::KeptWorkspace(), &digest).Passes());
    EXPECT_TRUE(digest.SawWhole(file.Size()));
    const ContentSums sums = digest.Sums();
    EXPECT_EQ(sums.content, Xxh128Sum(bytes)) << "the whole file, as xxh128sum sums it";
    return sums;
}

std::string Inserted(std::string bytes, size_t at, const std::string& part) { return bytes.insert(at, part); }
// With part before the last count bytes.
std::string InsertedBeforeLast(const std::string& bytes, size_t count, const std::string& part) {
    return Inserted(bytes, bytes.size() - count, part);
}

// A JPEG segment of the marker with the payload.
std::string Segment(uint8_t marker, const std::string& payload) {
    const size_t length = payload.size() + 2;
    return "\xFF"s + static_cast<char>(marker) + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) +
           payload;
}

TEST(ContentDigest, MetadataOfEachFormatIsNoImageData) {
    struct Case {
        const char* what;
        std::string plain;
        std::string tagged;
        FileFormat format;
    } cases[] = {
        {"JPEG: Exif and XMP after the start, a comment", kPhoto,
         Inserted(kPhoto, 2, Segment(0xE1, "Exif\0\0MM"s) + Segment(0xE1, "http://ns.adobe.com/xap/1.0/") +
                                 Segment(0xFE, "tagged")),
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
        EXPECT_NE(tagged.content, plain.content);
        EXPECT_EQ(tagged.image, plain.image);
    }
}

TEST(ContentDigest, AnyOtherChangeIsOneOfImageData) {
    std::string tables = kPhoto;
    tables[tables.find("\xFF\xDB"s) + 10] ^= 1;  // a quantisation value: another picture, still decodable
    std::string trailer = kPhoto + "video";
    const ContentSums photo = SumsOf(kPhoto, FileFormat::Jpeg);
    EXPECT_NE(SumsOf(tables, FileFormat::Jpeg).image, photo.image);
    const ContentSums withTrailer = SumsOf(trailer, FileFormat::Jpeg);
    EXPECT_NE(withTrailer.image, photo.image) << "what follows the image is no metadata";
    trailer.back() ^= 1;
    EXPECT_NE(SumsOf(trailer, FileFormat::Jpeg).image, withTrailer.image);

    const std::string bmp = Bytes(test::kTrueColourBmp);
    const ContentSums sums = SumsOf(bmp, FileFormat::Bmp);
    EXPECT_EQ(sums.image, sums.content) << "a BMP holds no metadata";
}

// Metadata across the reader's blocks, with a marker on each side of a block's edge.
TEST(ContentDigest, MetadataAcrossBlocksIsLeftOutWhereverItsMarkerLies) {
    const ContentSums photo = SumsOf(kPhoto, FileFormat::Jpeg);
    const std::string filler(60000, 'x');
    for (int shift = -3; shift <= 3; ++shift) {
        SCOPED_TRACE(shift);
        // Segments of 60,004 bytes after the start marker, then one as long as the next marker needs to fall at the edge.
        std::string tagged = kPhoto.substr(0, 2);
        while (tagged.size() + 60004 + 5000 <= ForwardReader::kBlockBytes) tagged += Segment(0xE2, filler);
        const size_t toEdge = ForwardReader::kBlockBytes + shift - tagged.size();
        tagged += Segment(0xE1, std::string(toEdge - 4, 'm')) + Segment(0xFE, "across") + kPhoto.substr(2);
        ASSERT_EQ(tagged.find("\xFF\xFE"s), ForwardReader::kBlockBytes + shift);
        EXPECT_EQ(SumsOf(tagged, FileFormat::Jpeg).image, photo.image);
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
        if (reads_++ > 0) return 0;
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
    const std::string large = kPhoto + std::string(3 * ForwardReader::kBlockBytes, 'v');
    StoppedAfterOneRead file(large);
    ContentDigest digest;
    CheckImageThoroughly(file, FileFormat::Jpeg, test::KeptWorkspace(), &digest);
    EXPECT_FALSE(digest.SawWhole(file.Size()));
}

}  // namespace
}  // namespace kestrune
