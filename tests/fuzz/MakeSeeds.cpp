// Writes the fuzzers' first inputs, one folder per fuzzer: the table of JPEG
// layouts, the XMP packets and MPF segments that the judge's own walk finds
// in them, and small files of every format the check tells apart. Beside
// them, in "crafted", inputs built to cost too much, which every run replays.
// Every layout is judged on the way, so an honest file over its cap shows here.
//     kestrune_fuzz_seeds FOLDER
#include "CostCappedSource.h"
#include "ImageFixtures.h"
#include "JpegLayouts.h"
#include "SmallImages.h"
#include "check/jpeg/ChunkedReader.h"
#include "check/FormatSniff.h"
#include "check/ImageContent.h"
#include "check/jpeg/JpegLayout.h"
#include "check/jpeg/JpegMarkerWalk.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kestrune::fuzz {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

std::string LittleEndian(uint32_t value, int width) {
    std::string bytes;
    for (int i = 0; i < width; ++i) bytes += static_cast<char>(value >> (8 * i));
    return bytes;
}

void Write(const fs::path& folder, const std::string& name, const std::string& bytes) {
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

std::string Narrow(const std::wstring& name) { return std::string(name.begin(), name.end()); }

// A photo whose MPF segment holds as many MP entry tags as fit, all naming
// one table of a thousand entries, each of them a second picture that is
// there, and zeros after it, so that the last two bytes are no end marker and
// the judge reads on: a few KB of declarations that a naive reader multiplies.
std::string ManyEntryTagsAtOneTable(const std::string& picture) {
    constexpr uint32_t kTags = 2700;
    constexpr uint32_t kEntries = 1000;
    constexpr uint32_t kTiffStart = 2 + 4 + 4;  // start marker, segment marker and length, "MPF\0"
    const uint32_t table = 8 + 2 + kTags * 12 + 4;
    const uint32_t tiffSize = table + kEntries * 16;
    const uint32_t second = kTiffStart + tiffSize + static_cast<uint32_t>(picture.size()) - 2 - kTiffStart;
    std::string tiff = "II*\0"s + LittleEndian(8, 4) + LittleEndian(kTags, 2);
    for (uint32_t i = 0; i < kTags; ++i)
        tiff += LittleEndian(0xB002, 2) + LittleEndian(7, 2) + LittleEndian(kEntries * 16, 4) + LittleEndian(table, 4);
    tiff += LittleEndian(0, 4);
    for (uint32_t i = 0; i < kEntries; ++i)
        tiff += LittleEndian(0, 4) + LittleEndian(static_cast<uint32_t>(picture.size()), 4) + LittleEndian(second, 4) +
                LittleEndian(0, 4);
    const std::string segment = "\xFF\xE2"s + static_cast<char>((tiff.size() + 6) >> 8) +
                                static_cast<char>((tiff.size() + 6) & 0xFF) + "MPF\0"s + tiff;
    return picture.substr(0, 2) + segment + picture.substr(2) + picture + std::string(512, '\0');
}

// Small files of each format the check judges or names, and of none.
std::vector<std::pair<std::string, std::string>> SmallFiles() {
    return {
        {"gif89.gif", "GIF89a\x01\x00\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;"s},
        {"gif87.gif", "GIF87a\x01\x00\x01\x00\x00\x00\x00\x00;"s},
        {"png.png", "\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00\x00\x00\x90wS\xDE"
                    "\x00\x00\x00\x00IEND\xAE\x42\x60\x82"s},
        {"bmp.bmp", "BM\x3A\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00"s + std::string(40, '\0')},
        {"webp.webp", "RIFF\x1A\x00\x00\x00WEBPVP8 \x0E\x00\x00\x00"s + std::string(14, '\0')},
        {"heic.jpg", "\x00\x00\x00\x18" "ftypheic\x00\x00\x00\x00mif1heic"s},
        {"avif.jpg", "\x00\x00\x00\x18" "ftypavif\x00\x00\x00\x00mif1avif"s},
        {"mp4.jpg", "\x00\x00\x00\x18" "ftypmp42\x00\x00\x00\x00mp42isom"s},
        {"tiff.jpg", "II*\x00\x08\x00\x00\x00\x00\x00"s},
        {"pdf.jpg", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"s},
        {"zip.jpg", "PK\x05\x06"s + std::string(18, '\0')},
        {"html.jpg", "\xEF\xBB\xBF  <!DOCTYPE html><html><body></body></html>"s},
        {"zeros.jpg", std::string(64, '\0')},
        {"tiny.jpg", "\xFF\xD8\xFF\xE0\x00\x10\xFF\xD9"s},
    };
}

template <size_t N>
std::string FixtureBytes(const unsigned char (&bytes)[N]) {
    return std::string(reinterpret_cast<const char*>(bytes), N);
}

// Pictures of each format for the thorough check: ImageMagick's and small ones of our own.
std::vector<std::pair<std::string, std::string>> DataSeeds(const std::string& folder) {
    if (folder == "png_data")
        return {{"plain.png", FixtureBytes(test::kPlainPng)},
                {"interlaced.png", FixtureBytes(test::kInterlacedPng)},
                {"palette.png", FixtureBytes(test::kFilteredPalettePng)},
                {"packed-palette.png", FixtureBytes(test::kPackedPalettePng)},
                {"interlaced-palette.png", FixtureBytes(test::kInterlacedPalettePng)},
                {"grey.png", test::GreyPng(16, 16)}};
    if (folder == "gif_data")
        return {{"animated.gif", FixtureBytes(test::kAnimatedGif)},
                {"still.gif", FixtureBytes(test::kStillGif)},
                {"one-pixel.gif", test::GifScreen(1, 1) + test::GifFrame(1, 1, 2, test::OnePixelLzw()) + ";"}};
    return {{"rle.bmp", FixtureBytes(test::kRleBmp)},
            {"true-colour.bmp", FixtureBytes(test::kTrueColourBmp)},
            {"palette.bmp", FixtureBytes(test::kPaletteBmp)},
            {"core.bmp", test::BmpFile(2, 2, 24, 0, std::string(16, 'x'), 12)},
            {"rle-delta.bmp", test::BmpFile(4, 2, 8, 1, "\x00\x03\x01\x02\x03\x00\x00\x02\x01\x01\x00\x01"s, 40,
                                            std::string(32, '\x40'), 8)}};
}

// Image data that declares far more than it holds, or inflates a thousandfold.
std::vector<std::pair<std::string, std::string>> CraftedData(const std::string& folder) {
    if (folder == "png_data") {
        const std::string end = test::PngChunk("IEND", "");
        constexpr uint32_t kSide = 4096;
        return {{"huge-header-tiny-stream.png",
                 test::PngFile(test::PngHeaderChunk(100000, 100000, 16, 6) +
                               test::PngChunk("IDAT", test::Zlib(std::string(1000, '\0'))) + end)},
                {"highest-ratio.png",
                 test::PngFile(test::PngHeaderChunk(kSide, kSide, 8, 0) +
                               test::PngChunk("IDAT", test::Zlib(std::string(size_t{kSide} * (kSide + 1), '\0'))) + end)},
                // Palette rows as wide as are checked, and wider, at the highest ratio.
                {"widest-palette-rows.png",
                 test::PngFile(test::PngHeaderChunk(1 << 20, 8, 8, 3) + test::PngChunk("PLTE", "abcdef") +
                               test::PngChunk("IDAT", test::Zlib(std::string(8 * ((1 << 20) + 1), '\0'))) + end)},
                {"wider-palette-rows.png",
                 test::PngFile(test::PngHeaderChunk(1 << 24, 1, 8, 3) + test::PngChunk("PLTE", "abcdef") +
                               test::PngChunk("IDAT", test::Zlib(std::string((1 << 24) + 1, '\0'))) + end)}};
    }
    if (folder == "gif_data") {
        std::string frames = test::GifScreen(1, 1);
        while (frames.size() < 60000) frames += test::GifFrame(1, 1, 2, test::OnePixelLzw());
        return {{"many-one-pixel-frames.gif", frames + ";"}};
    }
    return {{"largest-rle.bmp", test::BmpFile(0x7FFFFFFF, 0x7FFFFFFF, 8, 1, "\x00\x02\xFF\xFF\xFF\x05\x00\x01"s, 40,
                                              std::string(32, '\x40'), 8)}};
}

int Run(const fs::path& out) {
    const fs::path seeds = out / "seeds";
    const fs::path crafted = out / "crafted";
    fs::remove_all(seeds);
    fs::remove_all(crafted);

    const std::vector<test::JpegLayout> layouts = test::JpegLayouts();
    std::printf("%-36s %7s %6s %6s %9s %9s\n", "layout", "bytes", "reads", "cap", "read", "cap");
    for (const test::JpegLayout& layout : layouts) {
        const std::string name = Narrow(layout.name);
        Write(seeds / "jpeg_image", name, layout.bytes);
        Write(seeds / "jpeg_data", name, layout.bytes);
        Write(seeds / "samsung_trailer", name, layout.bytes);
        Write(seeds / "image_content", name, '\0' + layout.bytes);
        Write(seeds / "sniff_format", name, layout.bytes.substr(0, kSniffBytes));

        CostCappedSource walked(layout.bytes);
        ChunkedReader reader(walked, walked.Size());
        const JpegHeaderSegments header = JpegMarkerWalk(reader).UpToFirstScan();
        if (!header.xmp.empty()) Write(seeds / "xmp_container", name, header.xmp);
        if (!header.mpf.empty()) Write(seeds / "mpf_images", name, header.mpf);

        CostCappedSource judged(layout.bytes);
        JudgeImageContent(judged, FileFormat::Jpeg);
        const ReadCap cap = ReadCapFor(judged.Size());
        std::printf("%-36s %7lld %6lld %6lld %9lld %9lld\n", name.c_str(), static_cast<long long>(judged.Size()),
                    static_cast<long long>(judged.Reads()), static_cast<long long>(cap.reads),
                    static_cast<long long>(judged.BytesRead()), static_cast<long long>(cap.bytes));
    }
    for (const auto& [name, bytes] : SmallFiles()) {
        for (char format = 0; format < 4; ++format) Write(seeds / "image_content", std::to_string(format) + "-" + name, format + bytes);
        Write(seeds / "sniff_format", name, bytes.substr(0, kSniffBytes));
        Write(seeds / "jpeg_image", name, bytes);
    }

    for (const std::string folder : {"png_data", "gif_data", "bmp_data"}) {
        for (const auto& [name, bytes] : DataSeeds(folder)) Write(seeds / folder, name, bytes);
        for (const auto& [name, bytes] : CraftedData(folder)) Write(crafted / folder, name, bytes);
    }

    const std::string bomb = ManyEntryTagsAtOneTable(layouts.front().bytes);
    const std::string bombName = "mpf-entry-tags-at-one-table.jpg";
    Write(crafted / "jpeg_image", bombName, bomb);
    Write(crafted / "image_content", bombName, '\0' + bomb);
    CostCappedSource walked(bomb);
    ChunkedReader reader(walked, walked.Size());
    Write(crafted / "mpf_images", bombName, JpegMarkerWalk(reader).UpToFirstScan().mpf);
    return 0;
}

}  // namespace
}  // namespace kestrune::fuzz

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestrune_fuzz_seeds FOLDER\n");
        return 2;
    }
    return kestrune::fuzz::Run(argv[1]);
}
