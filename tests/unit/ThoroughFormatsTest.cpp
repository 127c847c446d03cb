/*
 * Runs the thorough image check over PNG, GIF and BMP files, whole, damaged and hand-made, and
 * compares its finding and, where given, its detail text and the share of the picture before the
 * fault. Most tests build a file as a string with the helpers here and hand it to Thoroughly,
 * which checks it in memory. Two tests also write files and go through JudgeImageFile, to set the
 * quick check beside the thorough one. The last test counts reads and bytes, to tie the cost to a
 * file's real size.
 */
#include "check/ImageEnds.h"
#include "check/thorough/ThoroughCheck.h"

#include "CountingBytes.h"
#include "ImageFixtures.h"
#include "JpegLayouts.h"
#include "KeptWorkspace.h"
#include "SmallImages.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>

namespace kestrune {
namespace {

using namespace std::string_literals;
using test::CountingBytes;
using test::KeptWorkspace;

constexpr size_t kBlock = 4096;

// N is taken from the array's type, so a fixture's zero bytes are kept; a pointer does not match
// the parameter.
template <size_t N>
std::string FixtureBytes(const unsigned char (&bytes)[N]) {
    return std::string(reinterpret_cast<const char*>(bytes), N);
}

// Initialised at start-up in the order they stand. The tables further down use these strings, so
// they have to stay above them.
const std::string kPlainPng = FixtureBytes(test::kPlainPng);
const std::string kInterlacedPng = FixtureBytes(test::kInterlacedPng);
const std::string kAnimatedGif = FixtureBytes(test::kAnimatedGif);
const std::string kStillGif = FixtureBytes(test::kStillGif);
const std::string kRleBmp = FixtureBytes(test::kRleBmp);
const std::string kTrueColourBmp = FixtureBytes(test::kTrueColourBmp);
const std::string kPalettePng = FixtureBytes(test::kPalettePng);
const std::string kInterlacedPalettePng = FixtureBytes(test::kInterlacedPalettePng);
const std::string kFilteredPalettePng = FixtureBytes(test::kFilteredPalettePng);
const std::string kPackedPalettePng = FixtureBytes(test::kPackedPalettePng);
const std::string kPaletteBmp = FixtureBytes(test::kPaletteBmp);

// Goes by the ending alone: a name without .png or .gif counts as BMP.
FileFormat FormatOf(const std::wstring& name) {
    if (name.ends_with(L".png")) return FileFormat::Png;
    if (name.ends_with(L".gif")) return FileFormat::Gif;
    return FileFormat::Bmp;
}

// Skips the file system and the quick check, so a test sees the thorough check's finding, detail
// and share for exactly these bytes.
Verdict Thoroughly(const std::string& bytes, FileFormat format) {
    CountingBytes file(bytes);
    return CheckImageThoroughly(file, format, KeptWorkspace());
}

// What storage does to a file: a block lost to zeros, one of noise, one from
// another file of the same format, a file cut short; all in its middle.
enum class Fault { Zeros, Noise, OtherFile, Cut };

// Replaces kBlock bytes from the middle on, or drops the second half for Cut. A file of 20,000
// bytes keeps bytes 0 to 9,999, gets the block at 10,000 and goes on at 14,096, its size
// unchanged. Unless it is cut, the file has to reach at + kBlock, or the last substr throws.
std::string Damaged(const std::string& bytes, Fault fault, const std::string& other) {
    const size_t at = bytes.size() / 2;
    std::string block;
    switch (fault) {
        case Fault::Zeros: block.assign(kBlock, '\0'); break;
        case Fault::Noise: {
            uint32_t seed = 2024;
            // A linear congruential generator that wraps at 32 bits. The fixed seed makes the same
            // noise on each run, and the shift takes the top byte, as the low bits of such a
            // generator repeat after short cycles.
            for (size_t i = 0; i < kBlock; ++i) block += static_cast<char>((seed = seed * 1664525 + 1013904223) >> 24);
            break;
        }
        // Taken from the same offset in the other file, which has to reach at + kBlock too: a
        // shorter one would give a shorter block and shrink the file.
        case Fault::OtherFile: block = other.substr(at, kBlock); break;
        case Fault::Cut: return bytes.substr(0, at);
    }
    return bytes.substr(0, at) + block + bytes.substr(at + kBlock);
}

struct StorageFault {
    const wchar_t* name;
    const std::string& original;
    Fault fault;
    // A temporary bound here, as the still GIF joined three times, lives as long as the table
    // because the table is initialised with braces. A constructor in this struct would end that
    // and leave the reference dangling.
    const std::string& other;
    Finding finding;
    int shareFrom, shareTo;
};

// The fault lies at half the file; the share counts the rows (the frame's
// pixels in a GIF) before it.
const StorageFault kStorageFaults[] = {
    {L"plain-zeros.png", kPlainPng, Fault::Zeros, kPlainPng, Finding::ZeroData, 40, 55},
    {L"plain-noise.png", kPlainPng, Fault::Noise, kPlainPng, Finding::DataDamaged, 40, 55},
    {L"plain-other.png", kPlainPng, Fault::OtherFile, kInterlacedPng, Finding::DataDamaged, 40, 55},
    {L"plain-cut.png", kPlainPng, Fault::Cut, kPlainPng, Finding::DataEndsEarly, 40, 55},
    {L"interlaced-zeros.png", kInterlacedPng, Fault::Zeros, kInterlacedPng, Finding::ZeroData, 40, 55},
    {L"interlaced-noise.png", kInterlacedPng, Fault::Noise, kInterlacedPng, Finding::DataDamaged, 40, 55},
    {L"interlaced-other.png", kInterlacedPng, Fault::OtherFile, kPlainPng, Finding::DataDamaged, 40, 55},
    {L"interlaced-cut.png", kInterlacedPng, Fault::Cut, kInterlacedPng, Finding::DataEndsEarly, 40, 55},
    {L"animated-zeros.gif", kAnimatedGif, Fault::Zeros, kAnimatedGif, Finding::ZeroData, 30, 70},
    // Noise in LZW data with a full code table names long strings: the frame's
    // pixels run out before its codes do.
    {L"animated-noise.gif", kAnimatedGif, Fault::Noise, kAnimatedGif, Finding::PixelsPastEnd, 0, 0},
    {L"animated-other.gif", kAnimatedGif, Fault::OtherFile, kStillGif + kStillGif + kStillGif, Finding::DataDamaged, 30, 70},
    {L"animated-cut.gif", kAnimatedGif, Fault::Cut, kAnimatedGif, Finding::DataEndsEarly, 30, 70},
    {L"rle-zeros.bmp", kRleBmp, Fault::Zeros, kRleBmp, Finding::ZeroData, 40, 55},
    {L"rle-noise.bmp", kRleBmp, Fault::Noise, kRleBmp, Finding::DataDamaged, 40, 55},
    {L"rle-other.bmp", kRleBmp, Fault::OtherFile, kTrueColourBmp, Finding::DataDamaged, 40, 55},
    {L"rle-cut.bmp", kRleBmp, Fault::Cut, kRleBmp, Finding::DataEndsEarly, 40, 55},
    {L"true-colour-cut.bmp", kTrueColourBmp, Fault::Cut, kTrueColourBmp, Finding::DataEndsEarly, 45, 50},
};

TEST(ThoroughFormats, PicturesOfEachFormatPassBothChecks) {
    test::TempFolder folder;
    const std::pair<const wchar_t*, const std::string&> pictures[] = {
        {L"plain.png", kPlainPng}, {L"interlaced.png", kInterlacedPng}, {L"animated.gif", kAnimatedGif},
        {L"still.gif", kStillGif}, {L"rle.bmp", kRleBmp},               {L"true-colour.bmp", kTrueColourBmp},
        {L"palette.png", kPalettePng}, {L"interlaced-palette.png", kInterlacedPalettePng},
        {L"filtered-palette.png", kFilteredPalettePng}, {L"packed-palette.png", kPackedPalettePng},
        {L"palette.bmp", kPaletteBmp},
    };
    for (const auto& [name, bytes] : pictures) {
        SCOPED_TRACE(name);
        const std::wstring path = folder.Write(name, bytes);
        EXPECT_TRUE(JudgeImageFile(path, CheckDepth::Quick).Passes());
        EXPECT_TRUE(JudgeImageFile(path, CheckDepth::Thorough).Passes());
    }
}

// Damage inside a file whose ends are whole is found by the thorough check
// only; the share says how much of the picture came before it.
TEST(ThoroughFormats, FindsStorageFaultsInsideTheImageData) {
    test::TempFolder folder;
    for (const StorageFault& c : kStorageFaults) {
        SCOPED_TRACE(c.name);
        const std::string bytes = Damaged(c.original, c.fault, c.other);
        // A block equal to the bytes it replaces, such as zeros over zeros, would leave the file
        // whole and the case without meaning.
        ASSERT_NE(bytes, c.original);
        const std::wstring path = folder.Write(c.name, bytes);
        // Only BMP has no end to judge a cut by.
        const bool endsWhole = c.fault != Fault::Cut || FormatOf(c.name) == FileFormat::Bmp;
        // A replaced block in the middle leaves both ends alone, so the quick check passes it; a
        // cut takes away the end of a PNG or GIF, and the quick check notices.
        EXPECT_EQ(JudgeImageFile(path, CheckDepth::Quick).Passes(), endsWhole);
        EXPECT_FALSE(JudgeImageFile(path, CheckDepth::Thorough).Passes());
        const Verdict verdict = Thoroughly(bytes, FormatOf(c.name));
        EXPECT_EQ(verdict.finding, c.finding);
        EXPECT_GE(verdict.share, c.shareFrom);
        EXPECT_LE(verdict.share, c.shareTo);
    }
}

// Works on a copy, taken by value. In rows of 17 bytes, one filter type and 16 pixels, byte 8 * 17
// = 136 is the filter type of row 9: a fault there has 8 of 16 rows before it, a share of 50.
std::string WithByte(std::string bytes, size_t at, char value) {
    bytes[at] = value;
    return bytes;
}

// Flips the lowest bit, so the byte differs whatever it was. IEND takes the last 12 bytes of a
// PNG, 4 each for length, type and CRC, so a flip at size() - 13 hits the last CRC byte of the
// chunk before it.
std::string Flipped(std::string bytes, size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 1);
    return bytes;
}

// An IDAT chunk whose zlib stream holds other rows, its CRC made to match.
std::string PngWithStream(uint32_t width, uint32_t height, const std::string& stream, const std::string& between = {}) {
    // Eight bits per pixel and colour type 0, grey, so a row is its filter type and one byte per
    // pixel. The chunk's CRC fits whatever stream is given, which leaves the stream as the one
    // thing to judge.
    return test::PngFile(test::PngHeaderChunk(width, height, 8, 0) + between + test::PngChunk("IDAT", stream) +
                         test::PngChunk("IEND", ""));
}

// One hand-made file and the exact verdict it has to get; a file that passes has an empty detail
// and a share of 0.
struct CraftedCase {
    const char* name;
    std::string bytes;
    FileFormat format;
    Finding finding;
    std::wstring detail;
    // Rows, or a GIF frame's pixels, before the fault, in per cent: 12 of 16 rows give 75.
    int share;
};

const std::string kGreyPng = test::GreyPng(16, 16);
const std::string kGreyRows = test::GreyRows(16, 16);
// The chunks of a good picture without IEND, for cases that put another chunk after the image
// data.
const std::string kHeaderAndImageData =
    test::PngHeaderChunk(16, 16, 8, 0) + test::PngChunk("IDAT", test::Zlib(kGreyRows));
// Ends in the four bytes of its Adler-32. Cutting at size() - 3 and size() - 2 spreads them over
// three IDAT chunks as 1, 1 and 2 bytes, and a flip at size() - 4 damages the first of them while
// the CRCs, made afterwards, still match.
const std::string kIdatStream = test::Zlib(kGreyRows);
// A palette of colours, four bytes each, as a BMP with a 40-byte header holds it.
std::string Colours(size_t colours) { return std::string(colours * 4, '\x40'); }
// An RLE8 picture with eight colours.
std::string Rle8(int32_t width, int32_t height, const std::string& stream) {
    // Colours 0 to 7 exist, so index 8 is the first past the palette. In the streams, 02 05 is a
    // run of two pixels of colour 5, 00 00 ends a row, 00 01 ends the picture, 00 02 moves right
    // and up by the next two bytes, and 00 03 brings three single indexes and a byte to make them
    // even. A run may fill a row's padding to a multiple of four bytes but not pass it: in a row
    // of 5 pixels, 8 are accepted and 9 are not.
    return test::BmpFile(width, height, 8, 1, stream, 40, Colours(8), 8);
}

// The semicolon is a GIF's trailer byte. With a code size of 2, codes start at 3 bits, lowest bit
// first; 4 clears the table and 5 ends the data. So 04 0A in the cases below reads 4, 0, 0, 5,
// which is two pixels. 3C reads 4, 7, and 7 does not exist yet. 84 01 reads 4, 0, 6, where 6 is
// the string just being made, two pixels long, so a frame of two pixels gets three.
const std::string kOnePixelGif = test::GifScreen(1, 1) + test::GifFrame(1, 1, 2, test::OnePixelLzw()) + ";";

// Files made to break one rule each, and files decoders show whole though
// they bend one.
const CraftedCase kCraftedCases[] = {
    {"grey png", kGreyPng, FileFormat::Png, Finding::Passes, L"", 0},
    {"image data in three chunks, unknown chunks around",
     test::PngFile(test::PngHeaderChunk(16, 16, 8, 0) + test::PngChunk("prVt", "x") +
                   test::PngChunk("IDAT", kIdatStream.substr(0, 10)) + test::PngChunk("IDAT", kIdatStream.substr(10, 5)) +
                   test::PngChunk("IDAT", kIdatStream.substr(15)) + test::PngChunk("tEXt", "a\0b"s) +
                   test::PngChunk("IEND", "")),
     FileFormat::Png, Finding::Passes, L"", 0},
    {"a row more than declared", PngWithStream(16, 16, test::Zlib(kGreyRows + kGreyRows.substr(0, 17))),
     FileFormat::Png, Finding::Passes, L"", 0},
    {"bytes after the stream's end", PngWithStream(16, 16, kIdatStream + "tail"), FileFormat::Png, Finding::Passes,
     L"", 0},
    {"png ends four rows early", PngWithStream(16, 16, test::Zlib(kGreyRows.substr(0, 12 * 17))), FileFormat::Png,
     Finding::DataEndsEarly, L"", 75},
    {"unknown filter type in row 9", PngWithStream(16, 16, test::Zlib(WithByte(kGreyRows, 8 * 17, 5))),
     FileFormat::Png, Finding::DataDamaged, L"", 50},
    {"adler-32 differs", PngWithStream(16, 16, Flipped(kIdatStream, kIdatStream.size() - 1)), FileFormat::Png,
     Finding::ChecksumMismatch, L"IDAT", 0},
    {"adler-32 split over three chunks",
     test::PngFile(test::PngHeaderChunk(16, 16, 8, 0) + test::PngChunk("IDAT", kIdatStream.substr(0, kIdatStream.size() - 3)) +
                   test::PngChunk("IDAT", kIdatStream.substr(kIdatStream.size() - 3, 1)) +
                   test::PngChunk("IDAT", kIdatStream.substr(kIdatStream.size() - 2)) + test::PngChunk("IEND", "")),
     FileFormat::Png, Finding::Passes, L"", 0},
    {"adler-32 split over three chunks differs",
     test::PngFile(test::PngHeaderChunk(16, 16, 8, 0) +
                   test::PngChunk("IDAT", Flipped(kIdatStream, kIdatStream.size() - 4).substr(0, kIdatStream.size() - 3)) +
                   test::PngChunk("IDAT", kIdatStream.substr(kIdatStream.size() - 3, 1)) +
                   test::PngChunk("IDAT", kIdatStream.substr(kIdatStream.size() - 2)) + test::PngChunk("IEND", "")),
     FileFormat::Png, Finding::ChecksumMismatch, L"IDAT", 0},
    {"idat crc differs", Flipped(kGreyPng, kGreyPng.size() - 13), FileFormat::Png, Finding::ChecksumMismatch,
     L"IDAT", 0},
    {"text crc differs",
     Flipped(test::PngFile(kHeaderAndImageData + test::PngChunk("tEXt", "a\0b"s) + test::PngChunk("IEND", "")),
             kGreyPng.size() - 12 + 14),
     FileFormat::Png, Finding::ChecksumMismatch, L"tEXt", 0},
    {"header missing", test::PngFile(test::PngChunk("gAMA", "abcd") + kHeaderAndImageData + test::PngChunk("IEND", "")),
     FileFormat::Png, Finding::StructureDamaged, L"IHDR fehlt", 0},
    {"bit depth 3",
     test::PngFile(test::PngHeaderChunk(16, 16, 3, 0) + test::PngChunk("IDAT", kIdatStream) + test::PngChunk("IEND", "")),
     FileFormat::Png, Finding::StructureDamaged, L"ungültige Angabe in IHDR", 0},
    {"palette missing",
     test::PngFile(test::PngHeaderChunk(16, 16, 8, 3) + test::PngChunk("IDAT", kIdatStream) + test::PngChunk("IEND", "")),
     FileFormat::Png, Finding::StructureDamaged, L"PLTE fehlt", 0},
    {"palette after image data",
     test::PngFile(kHeaderAndImageData + test::PngChunk("PLTE", "abc") + test::PngChunk("IEND", "")), FileFormat::Png,
     Finding::StructureDamaged, L"Blöcke in falscher Reihenfolge", 0},
    {"image data cut short by text",
     test::PngFile(test::PngHeaderChunk(16, 16, 8, 0) + test::PngChunk("IDAT", kIdatStream.substr(0, 10)) +
                   test::PngChunk("tEXt", "a\0b"s) + test::PngChunk("IDAT", kIdatStream.substr(10)) +
                   test::PngChunk("IEND", "")),
     FileFormat::Png, Finding::DataEndsEarly, L"", 0},
    {"image data after text",
     test::PngFile(kHeaderAndImageData + test::PngChunk("tEXt", "a\0b"s) + test::PngChunk("IDAT", "") +
                   test::PngChunk("IEND", "")),
     FileFormat::Png, Finding::StructureDamaged, L"IDAT-Blöcke nicht zusammenhängend", 0},
    {"unknown critical chunk",
     test::PngFile(kHeaderAndImageData + test::PngChunk("CRIT", "") + test::PngChunk("IEND", "")), FileFormat::Png,
     Finding::StructureDamaged, L"unbekannter kritischer Block", 0},
    {"no image data", test::PngFile(test::PngHeaderChunk(16, 16, 8, 0) + test::PngChunk("IEND", "")), FileFormat::Png,
     Finding::StructureDamaged, L"IDAT fehlt", 0},

    {"one-pixel gif", kOnePixelGif, FileFormat::Gif, Finding::Passes, L"", 0},
    {"gif without end code", test::GifScreen(1, 1) + test::GifFrame(1, 1, 2, "\x04") + ";", FileFormat::Gif,
     Finding::Passes, L"", 0},
    {"gif extension before its frame",
     test::GifScreen(1, 1) + "\x21\xF9\x04\x00\x00\x00\x00\x00"s + test::GifFrame(1, 1, 2, test::OnePixelLzw()) + ";",
     FileFormat::Gif, Finding::Passes, L"", 0},
    {"gif frame past the screen", test::GifScreen(1, 1) + test::GifFrame(2, 1, 2, "\x04\x00"s) + ";", FileFormat::Gif,
     Finding::Passes, L"", 0},
    {"gif frame of two pixels with one", test::GifScreen(2, 1) + test::GifFrame(2, 1, 2, test::OnePixelLzw()) + ";",
     FileFormat::Gif, Finding::DataEndsEarly, L"", 50},
    {"gif code not yet made", test::GifScreen(1, 1) + test::GifFrame(1, 1, 2, "\x3C") + ";", FileFormat::Gif,
     Finding::DataDamaged, L"", 0},
    {"gif code size 0", test::GifScreen(1, 1) + test::GifFrame(1, 1, 0, test::OnePixelLzw()) + ";", FileFormat::Gif,
     Finding::StructureDamaged, L"ungültige LZW-Codelänge", 0},
    {"gif unknown block", test::GifScreen(1, 1) + test::GifFrame(1, 1, 2, test::OnePixelLzw()) + "\x99;",
     FileFormat::Gif, Finding::StructureDamaged, L"ungültiger Block", 0},
    {"gif without frames", test::GifScreen(1, 1) + ";", FileFormat::Gif, Finding::NoImageData, L"", 0},
    {"gif zero padding after its last pixel, without end code", test::GifScreen(1, 1) + test::GifFrame(1, 1, 1, "\x02") + ";",
     FileFormat::Gif, Finding::Passes, L"", 0},
    {"gif two pixels and end code", test::GifScreen(2, 1) + test::GifFrame(2, 1, 2, "\x04\x0A") + ";",
     FileFormat::Gif, Finding::Passes, L"", 0},
    {"gif codes past the last pixel", test::GifScreen(1, 1) + test::GifFrame(1, 1, 2, "\x04\x0A") + ";",
     FileFormat::Gif, Finding::PixelsPastEnd, L"", 0},
    {"gif code running past the last pixel", test::GifScreen(2, 1) + test::GifFrame(2, 1, 2, "\x84\x01") + ";",
     FileFormat::Gif, Finding::PixelsPastEnd, L"", 0},
    {"gif screen of width 0", test::GifScreen(0, 1) + test::GifFrame(1, 1, 2, test::OnePixelLzw()) + ";",
     FileFormat::Gif, Finding::StructureDamaged, L"Bildfläche der Breite oder Höhe 0", 0},
    {"gif frame of height 0", test::GifScreen(1, 1) + test::GifFrame(1, 0, 2, test::OnePixelLzw()) + ";",
     FileFormat::Gif, Finding::StructureDamaged, L"Einzelbild der Breite oder Höhe 0", 0},

    {"bmp top down", test::BmpFile(2, -2, 24, 0, std::string(16, 'x')), FileFormat::Bmp, Finding::Passes, L"", 0},
    {"bmp core header", test::BmpFile(2, 2, 24, 0, std::string(16, 'x'), 12), FileFormat::Bmp, Finding::Passes, L"", 0},
    {"bmp of 16 bits with masks", test::BmpFile(2, 2, 16, 3, std::string(8, 'x'), 56), FileFormat::Bmp,
     Finding::Passes, L"", 0},
    {"bmp whose size field is wrong", WithByte(test::BmpFile(2, 2, 24, 0, std::string(16, 'x')), 2, 0),
     FileFormat::Bmp, Finding::Passes, L"", 0},
    {"bmp one row missing", test::BmpFile(2, 2, 24, 0, std::string(8, 'x')), FileFormat::Bmp, Finding::DataEndsEarly,
     L"", 50},
    {"bmp header of 72 bytes", test::BmpFile(2, 2, 24, 0, std::string(16, 'x'), 72), FileFormat::Bmp,
     Finding::StructureDamaged, L"ungültige Kopfgröße", 0},
    {"bmp of two planes", WithByte(test::BmpFile(2, 2, 24, 0, std::string(16, 'x')), 26, 2), FileFormat::Bmp,
     Finding::StructureDamaged, L"ungültiger Kopfeintrag", 0},
    {"bmp of 7 bits", test::BmpFile(2, 2, 7, 0, std::string(16, 'x')), FileFormat::Bmp, Finding::StructureDamaged,
     L"ungültige Farbtiefe", 0},
    {"bmp of 16 bits with RLE8", test::BmpFile(2, 2, 16, 1, std::string(16, 'x')), FileFormat::Bmp,
     Finding::StructureDamaged, L"unbekannte Kompression", 0},
    // Variants decoders show that the check does not follow pass unjudged.
    {"bmp with an OS/2 header of 16 bytes", test::BmpFile(2, 2, 24, 0, std::string(16, 'x'), 16), FileFormat::Bmp,
     Finding::Passes, L"", 0},
    {"bmp with an OS/2 header of 64 bytes", test::BmpFile(2, 2, 8, 0, std::string(8, 'x'), 64), FileFormat::Bmp,
     Finding::Passes, L"", 0},
    {"bmp of 2 bits", test::BmpFile(2, 2, 2, 0, std::string(8, 'x')), FileFormat::Bmp, Finding::Passes, L"", 0},
    {"bmp of 64 bits", test::BmpFile(2, 2, 64, 0, std::string(32, 'x')), FileFormat::Bmp, Finding::Passes, L"", 0},
    {"bmp of OS/2 Huffman 1D", test::BmpFile(2, 2, 1, 3, std::string(8, 'x')), FileFormat::Bmp, Finding::Passes, L"", 0},
    {"bmp of OS/2 RLE24", test::BmpFile(2, 2, 24, 4, std::string(16, 'x')), FileFormat::Bmp, Finding::Passes, L"", 0},
    // Header fields that decoders reject.
    {"bmp colour count above 2^bits", test::BmpFile(2, 2, 1, 0, std::string(8, '\0'), 40, Colours(3), 3),
     FileFormat::Bmp, Finding::StructureDamaged, L"mehr Farben angegeben, als die Farbtiefe zulässt", 0},
    {"bmp palette running into the pixels", test::BmpFile(2, 2, 8, 0, std::string(8, '\0'), 40, Colours(4)),
     FileFormat::Bmp, Finding::StructureDamaged, L"Palette reicht in die Bilddaten", 0},
    {"bmp pixels where its masks belong", test::BmpFile(2, 2, 16, 3, std::string(8, 'x')), FileFormat::Bmp,
     Finding::StructureDamaged, L"Bilddaten beginnen im Kopf", 0},
    // Pixels against the palette; the padding after a row's last pixel is not looked at.
    {"bmp of 8 bits, an index past the palette in its second row",
     test::BmpFile(2, 2, 8, 0, "\x00\x01\xFF\xFF\x02\x07\x00\x00"s, 40, Colours(4), 4), FileFormat::Bmp,
     Finding::PaletteIndexOutside, L"", 50},
    {"bmp of 4 bits, odd width, padding past the palette",
     test::BmpFile(3, 1, 4, 0, "\x01\x1F\xFF\xFF"s, 40, Colours(2), 2), FileFormat::Bmp, Finding::Passes, L"", 0},
    {"bmp of 1 bit, one colour, one pixel set", test::BmpFile(2, 1, 1, 0, "\x40\x00\x00\x00"s, 40, Colours(1), 1),
     FileFormat::Bmp, Finding::PaletteIndexOutside, L"", 0},
    {"bmp core header, palette the room before the pixels holds",
     test::BmpFile(2, 1, 8, 0, "\x00\x05\x00\x00"s, 12, std::string(9, '\x40')), FileFormat::Bmp,
     Finding::PaletteIndexOutside, L"", 0},
    {"rle8 whole", Rle8(2, 2, "\x02\x05\x00\x00\x02\x05\x00\x01"s), FileFormat::Bmp, Finding::Passes, L"", 0},
    {"rle8 without its end", Rle8(2, 2, "\x02\x05\x00\x00\x02\x05"s), FileFormat::Bmp, Finding::Passes, L"", 0},
    {"rle8 absolute run and delta", Rle8(4, 2, "\x00\x03\x01\x02\x03\x00\x00\x02\x01\x01\x00\x01"s),
     FileFormat::Bmp, Finding::Passes, L"", 0},
    {"rle8 run into the row's padding", Rle8(5, 1, "\x08\x05\x00\x01"s), FileFormat::Bmp, Finding::Passes, L"", 0},
    {"rle8 run past the row's padding", Rle8(5, 2, "\x09\x05\x00\x01"s), FileFormat::Bmp, Finding::DataDamaged,
     L"", 0},
    {"rle8 delta past the picture", Rle8(2, 2, "\x00\x02\x00\x03\x00\x01"s), FileFormat::Bmp,
     Finding::DataDamaged, L"", 0},
    {"rle8 ends after a row", Rle8(2, 2, "\x02\x05\x00\x00"s), FileFormat::Bmp, Finding::DataEndsEarly, L"", 50},
    {"rle8 run of a colour past the palette", Rle8(2, 2, "\x02\x05\x00\x00\x02\x08\x00\x01"s), FileFormat::Bmp,
     Finding::PaletteIndexOutside, L"", 50},
    {"rle8 absolute pixel past the palette", Rle8(4, 1, "\x00\x03\x01\x09\x03\x00\x00\x01"s), FileFormat::Bmp,
     Finding::PaletteIndexOutside, L"", 0},
    {"rle4 run of one pixel, its unused nibble past the palette",
     test::BmpFile(1, 1, 4, 2, "\x01\x3F\x00\x01"s, 40, Colours(4), 4), FileFormat::Bmp, Finding::Passes, L"", 0},
    {"rle4 absolute run of three, its padding nibble past the palette",
     test::BmpFile(3, 1, 4, 2, "\x00\x03\x12\x3F\x00\x01"s, 40, Colours(4), 4), FileFormat::Bmp,
     Finding::Passes, L"", 0},
    {"rle4 run whose second pixel lies past the palette",
     test::BmpFile(2, 1, 4, 2, "\x02\x35\x00\x01"s, 40, Colours(4), 4), FileFormat::Bmp,
     Finding::PaletteIndexOutside, L"", 0},
};

// All three parts of the verdict are compared, so a file refused for another reason than the one
// it was made for fails too.
TEST(ThoroughFormats, JudgesCraftedFilesByTheFormatsRules) {
    for (const CraftedCase& c : kCraftedCases) {
        SCOPED_TRACE(c.name);
        const Verdict verdict = Thoroughly(c.bytes, c.format);
        EXPECT_EQ(verdict.finding, c.finding);
        EXPECT_EQ(verdict.detail, c.detail);
        EXPECT_EQ(verdict.share, c.share);
    }
}

// The PNG with its palette cut to its first colours, its CRC made to match.
std::string WithPaletteOf(const std::string& png, size_t colours) {
    // The first PLTE in the bytes is taken for the chunk's type, so the PNG has to have a palette
    // and must not hold these letters earlier.
    const size_t type = png.find("PLTE");
    // The length stands in four bytes, highest first, before the type. A palette has at most 256
    // colours, 768 bytes, so the lower two suffice: 03 00 gives 768. The casts keep bytes from
    // 0x80 on from turning negative.
    const size_t length = static_cast<uint8_t>(png[type - 2]) << 8 | static_cast<uint8_t>(png[type - 1]);
    // Keeps what comes before the old length, puts in a chunk with its own length and CRC, and
    // goes on after the old one: 4 bytes of type, its data, 4 of CRC. colours must not exceed what
    // the palette holds, or bytes of the old CRC become colours.
    return png.substr(0, type - 4) + test::PngChunk("PLTE", png.substr(type + 4, colours * 3)) +
           png.substr(type + 4 + length + 4);
}

// The BMP with a 40-byte header with another field of four bytes at offset.
std::string WithBmpField(std::string bmp, size_t offset, uint32_t value) {
    // Lowest byte first, as BMP stores numbers: 17 becomes 11 00 00 00.
    for (int i = 0; i < 4; ++i) bmp[offset + i] = static_cast<char>(value >> (8 * i));
    return bmp;
}
// Offsets count from the start of the file, whose own header takes 14 bytes. Setting this field to
// 54 + 32 starts the pixels after 14 + 40 bytes of headers and 8 colours of 4 bytes, too early for
// the 16 colours of a 4-bit picture.
constexpr size_t kPixelOffsetField = 10;
// At 14 + 32. A count of 8 leaves the palette picture with indexes past its colours, and 17
// exceeds the 16 that 4 bits can name.
constexpr size_t kColourCountField = 46;

// Returns a copy, so nothing points into the list of layouts. Without a plain.jpg the result is
// empty, which the test using it asserts against.
std::string PlainJpeg() {
    for (const test::JpegLayout& layout : test::JpegLayouts())
        if (layout.name == L"plain.jpg") return layout.bytes;
    return {};
}

// A JPEG or PNG as a BMP's pixel data, its size in the header or not.
std::string BmpHolding(const std::string& image, uint32_t compression, bool sized) {
    // Compression 4 means a JPEG and 5 a PNG; the bit count is then 0.
    std::string bmp = test::BmpFile(16, 16, 0, compression, image);
    // Offset 34, 14 + 20, holds the image's size. When sized is false the field keeps what BmpFile
    // wrote, and a whole JPEG inside has to pass all the same.
    return sized ? WithBmpField(bmp, 34, static_cast<uint32_t>(image.size())) : bmp;
}

struct FixtureFault {
    const char* name;
    std::string bytes;
    FileFormat format;
    Finding finding;
    std::wstring detail;
};

// Pictures ImageMagick encoded, and a script wrote with every PNG filter type,
// with their palettes made shorter than their pixels need or their BMP
// headers bent; and JPEGs and PNGs inside BMPs, whole and damaged.
TEST(ThoroughFormats, JudgesPalettesAndImagesInsideBmpsAsDecodersDo) {
    const std::string jpeg = PlainJpeg();
    ASSERT_FALSE(jpeg.empty());
    const std::string damagedPng = Flipped(kPalettePng, kPalettePng.size() / 2);
    const FixtureFault cases[] = {
        {"palette png, four colours left", WithPaletteOf(kPalettePng, 4), FileFormat::Png, Finding::PaletteIndexOutside, L""},
        {"interlaced palette png, twenty colours left", WithPaletteOf(kInterlacedPalettePng, 20), FileFormat::Png,
         Finding::PaletteIndexOutside, L""},
        {"palette png of every filter type, eight colours left", WithPaletteOf(kFilteredPalettePng, 8), FileFormat::Png,
         Finding::PaletteIndexOutside, L""},
        {"palette png of 4 bits, six colours left", WithPaletteOf(kPackedPalettePng, 6), FileFormat::Png,
         Finding::PaletteIndexOutside, L""},
        {"palette png of 4 bits, its ten colours", WithPaletteOf(kPackedPalettePng, 10), FileFormat::Png, Finding::Passes, L""},
        {"palette bmp, eight colours counted", WithBmpField(kPaletteBmp, kColourCountField, 8), FileFormat::Bmp,
         Finding::PaletteIndexOutside, L""},
        {"palette bmp, 17 colours counted", WithBmpField(kPaletteBmp, kColourCountField, 17), FileFormat::Bmp,
         Finding::StructureDamaged, L"mehr Farben angegeben, als die Farbtiefe zulässt"},
        {"palette bmp, its pixels inside its palette", WithBmpField(kPaletteBmp, kPixelOffsetField, 54 + 32),
         FileFormat::Bmp, Finding::StructureDamaged, L"Palette reicht in die Bilddaten"},
        {"palette bmp, its pixels inside its header", WithBmpField(kPaletteBmp, kPixelOffsetField, 30), FileFormat::Bmp,
         Finding::StructureDamaged, L"Bilddaten beginnen im Kopf"},
        {"rle bmp, four colours counted", WithBmpField(kRleBmp, kColourCountField, 4), FileFormat::Bmp,
         Finding::PaletteIndexOutside, L""},
        {"bmp holding a jpeg", BmpHolding(jpeg, 4, true), FileFormat::Bmp, Finding::Passes, L""},
        {"bmp holding a jpeg, size not given", BmpHolding(jpeg, 4, false), FileFormat::Bmp, Finding::Passes, L""},
        {"bmp holding a png", BmpHolding(kPalettePng, 5, true), FileFormat::Bmp, Finding::Passes, L""},
        {"bmp holding a png whose palette is short", BmpHolding(WithPaletteOf(kPalettePng, 4), 5, true), FileFormat::Bmp,
         Finding::PaletteIndexOutside, L""},
        {"bmp holding a damaged png", BmpHolding(damagedPng, 5, false), FileFormat::Bmp,
         Thoroughly(damagedPng, FileFormat::Png).finding, L""},
        {"bmp holding a jpeg cut short", BmpHolding(jpeg.substr(0, jpeg.size() - 200), 4, false), FileFormat::Bmp,
         Thoroughly(jpeg.substr(0, jpeg.size() - 200), FileFormat::Jpeg).finding, L""},
    };
    // The last two cases expect the finding that the bare image gets, so a damaged image has to be
    // judged alike inside a BMP and as a file of its own.
    for (const FixtureFault& c : cases) {
        SCOPED_TRACE(c.name);
        const Verdict verdict = Thoroughly(c.bytes, c.format);
        EXPECT_EQ(verdict.finding, c.finding);
        EXPECT_EQ(verdict.detail, c.detail);
    }
    // The damaged images inside are damaged as files of their own.
    EXPECT_FALSE(Thoroughly(damagedPng, FileFormat::Png).Passes());
    // Without these two expectations, a check that passed the bare images would turn Passes into
    // the expected finding above.
    EXPECT_FALSE(Thoroughly(jpeg.substr(0, jpeg.size() - 200), FileFormat::Jpeg).Passes());
}

// The high bit says whether there is a table, and the low three bits hold n for 2 << n colours of
// 3 bytes: 0x80 gives 6 bytes, 0x87 gives 768, and 0x07 none.
size_t ColourTableBytes(char packed) { return (packed & 0x80) != 0 ? 3 * (size_t{2} << (packed & 7)) : 0; }

// Where a GIF's first frame's sub-blocks begin: past the header, the colour
// tables, the extensions, the frame's descriptor and its code size.
size_t FirstFrameData(const std::string& gif) {
    // 6 bytes of signature and 7 of screen descriptor, whose packed field at offset 10 tells the
    // size of the global colour table.
    size_t at = 13 + ColourTableBytes(gif[10]);
    while (gif[at] == '\x21') {
        // Starts on the first length byte, after 21 and the label, and jumps over each length and
        // its data to the zero that ends the extension. With 21 F9 04, four bytes and 00, it goes
        // from offset 2 to 7, and the step after the loop to 8.
        for (at += 2; gif[at] != 0; at += 1 + static_cast<uint8_t>(gif[at])) {}
        ++at;
    }
    // The frame's descriptor is 10 bytes with its packed field at 9; a local colour table may
    // follow, then one byte of code size. The result is the offset of the first sub-block's length
    // byte.
    return at + 10 + ColourTableBytes(gif[at + 9]) + 1;
}

// Single bits flipped in the LZW data of ImageMagick's GIF, as a failing
// medium flips them: a frame's codes then seldom yield exactly its pixels. A
// flip that makes another code as long, which in a speckled picture of short
// strings is common, cannot be told; a check that ignores codes past the
// last pixel lists fewer than one in ten.
TEST(ThoroughFormats, FindsMostSingleBitFlipsInLzwData) {
    // The seed is fixed and the values are reduced with %, since the standard fixes what mt19937
    // yields but not what a distribution makes of it. A rerun therefore makes the same flips.
    std::mt19937 random(28);
    int listed = 0;
    constexpr int kFlips = 300;
    const size_t first = FirstFrameData(kStillGif);
    for (int i = 0; i < kFlips; ++i) {
        // The last two bytes, the end of the sub-blocks and the trailer, are left out; the length
        // bytes of the sub-blocks are not.
        const size_t at = first + random() % (kStillGif.size() - 2 - first);
        std::string flipped = kStillGif;
        flipped[at] = static_cast<char>(flipped[at] ^ (1 << random() % 8));
        if (!Thoroughly(flipped, FileFormat::Gif).Passes()) ++listed;
    }
    EXPECT_GE(listed, kFlips / 3);
    std::cout << listed << " of " << kFlips << " flipped GIFs listed\n";
}

// A zlib stream of rows of zeros at deflate's highest ratio, made a piece at a time.
std::string MostlyZeroStream(uint64_t rawBytes) {
    // Zeroed fields tell zlib to use its own allocator; deflateInit reads them.
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    const std::string zeros(size_t{1} << 20, '\0');
    std::string out;
    std::string buffer(size_t{1} << 16, '\0');
    // Has no condition: the loop ends at Z_STREAM_END, which comes with the piece that brings left
    // to 0. With rawBytes 0 the first pass already finishes the stream, with an empty piece.
    for (uint64_t left = rawBytes;;) {
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(left, zeros.size()));
        left -= piece;
        // Goes back to the start of zeros for each piece, so 1 MB of input serves any rawBytes.
        // deflate only reads it, hence the const_cast.
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        stream.avail_in = static_cast<uInt>(piece);
        // Z_FINISH goes with the last piece only; given earlier, it would end the stream there.
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int result;
        // A full buffer may mean that more output waits, so deflate is called again, going on
        // where its input stands, until it leaves room.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
            stream.avail_out = static_cast<uInt>(buffer.size());
            result = deflate(&stream, flush);
            out.append(buffer.data(), buffer.size() - stream.avail_out);
        } while (stream.avail_out == 0);
        if (result == Z_STREAM_END) break;
    }
    deflateEnd(&stream);
    return out;
}

// What a file declares costs nothing the file's bytes do not bear out: each
// is read once, in a few large reads.
TEST(ThoroughFormats, CostFollowsTheBytesNotWhatTheyDeclare) {
    constexpr uint32_t kSide = 8192;
    // A row is one filter type and 8192 grey pixels, so 8192 * 8193 bytes fill the picture; zeros
    // mean no filter and black. Deflate shrinks them about a thousandfold, to some 65 KB.
    const std::string zeroRows = MostlyZeroStream(uint64_t{kSide} * (kSide + 1));
    std::string manyFrames = test::GifScreen(1, 1);
    for (int i = 0; i < 100000; ++i) manyFrames += test::GifFrame(1, 1, 2, test::OnePixelLzw());
    struct CostCase {
        const char* name;
        std::string bytes;
        FileFormat format;
        Finding finding;
    };
    // In the first picture, 16 bits in four channels make 800,001 bytes per row, so its 1000 bytes
    // do not fill even one. The RLE stream moves by 255 in both directions, sets 255 pixels and
    // ends the picture, which is accepted however much stays unset.
    const CostCase cases[] = {
        {"png of 100,000 x 100,000 with a tiny stream",
         test::PngFile(test::PngHeaderChunk(100000, 100000, 16, 6) + test::PngChunk("IDAT", test::Zlib(std::string(1000, '\0'))) +
                       test::PngChunk("IEND", "")),
         FileFormat::Png, Finding::DataEndsEarly},
        {"64 MB of rows at deflate's highest ratio", PngWithStream(kSide, kSide, zeroRows), FileFormat::Png,
         Finding::Passes},
        {"gif of 100,000 one-pixel frames", manyFrames + ";", FileFormat::Gif, Finding::Passes},
        {"rle bmp declaring the largest picture",
         Rle8(0x7FFFFFFF, 0x7FFFFFFF, "\x00\x02\xFF\xFF\xFF\x05\x00\x01"s), FileFormat::Bmp,
         Finding::Passes},
    };
    for (const CostCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Made here rather than by Thoroughly, because its counters are read after the check.
        CountingBytes file(c.bytes);
        EXPECT_EQ(CheckImageThoroughly(file, c.format, KeptWorkspace()).finding, c.finding);
        EXPECT_LE(file.bytesRead, file.Size());
        // One read per full megabyte and two more: a file under 1 MB gets at most 2, one of 2.5 MB
        // at most 4.
        EXPECT_LE(file.reads, 2 + file.Size() / (1 << 20));
    }
}

}  // namespace
}  // namespace kestrune
