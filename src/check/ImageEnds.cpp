#include "check/ImageEnds.h"

#include "check/JpegLayout.h"

#include "platform/FileServices.h"
#include "platform/PathText.h"

#include <array>
#include <cstdint>
#include <optional>

namespace kestrune {

namespace {

// One required header byte; the GIF version byte may take either of two values.
struct HeaderByte {
    uint8_t value;
    uint8_t alternative;
    bool Accepts(uint8_t byte) const { return byte == value || byte == alternative; }
};

constexpr HeaderByte Byte(uint8_t value) { return {value, value}; }

struct ImagePattern {
    const wchar_t* extension;
    size_t headerLength;
    std::array<HeaderByte, 6> header;
    bool testsEnd;
    std::array<uint8_t, 2> end;
    // How a file whose start passes but whose last two bytes differ is judged
    // after all; none: it is suspect.
    bool (*judgeByContent)(File& file, int64_t size);
};

// Compared in this order; the first equal extension picks the row.
constexpr std::array<ImagePattern, 5> kPatterns = {{
    {L".jpg", 3, {Byte(0xFF), Byte(0xD8), Byte(0xFF)}, true, {0xFF, 0xD9}, JpegImageIsWhole},
    {L".jpeg", 3, {Byte(0xFF), Byte(0xD8), Byte(0xFF)}, true, {0xFF, 0xD9}, JpegImageIsWhole},
    {L".gif", 6, {Byte(0x47), Byte(0x49), Byte(0x46), Byte(0x38), {0x37, 0x39}, Byte(0x61)}, true, {0x00, 0x3B}, nullptr},
    {L".png", 4, {Byte(0x89), Byte(0x50), Byte(0x4E), Byte(0x47)}, true, {0x60, 0x82}, nullptr},
    {L".bmp", 2, {Byte(0x42), Byte(0x4D)}, false, {}, nullptr},
}};

const ImagePattern* PatternFor(const std::wstring& path) {
    const std::wstring extension = LowerAscii(ExtractExtension(path));
    for (const ImagePattern& pattern : kPatterns)
        if (extension == pattern.extension) return &pattern;
    return nullptr;
}

// Every comparison is made, even after one failed; a byte the file does not
// have counts as a failed comparison.
bool Judge(File& file, const ImagePattern& pattern) {
    bool headerPasses = true;
    std::array<uint8_t, 6> header{};
    const size_t headerRead = file.Read(header.data(), pattern.headerLength);
    for (size_t i = 0; i < pattern.headerLength; ++i)
        if (i >= headerRead || !pattern.header[i].Accepts(header[i])) headerPasses = false;
    if (!pattern.testsEnd) return headerPasses;
    const int64_t size = file.Size();
    file.Seek(size - 2);
    bool endPasses = true;
    std::array<uint8_t, 2> end{};
    const size_t endRead = file.Read(end.data(), end.size());
    for (size_t i = 0; i < end.size(); ++i)
        if (i >= endRead || end[i] != pattern.end[i]) endPasses = false;
    if (headerPasses && !endPasses && pattern.judgeByContent) return pattern.judgeByContent(file, size);
    return headerPasses && endPasses;
}

// The verdict on an open file; an error while reading it makes the verdict false.
bool Passes(File& file, const std::wstring& path) noexcept {
    try {
        const ImagePattern* pattern = PatternFor(path);
        return pattern && Judge(file, *pattern);
    } catch (...) {
        return false;
    }
}

}  // namespace

bool CheckImageEnds(const std::wstring& path) noexcept {
    try {
        std::optional<File> file = File::TryOpenToRead(path);
        return file && Passes(*file, path);
    } catch (...) {
        return false;
    }
}

bool IsSuspectFile(const std::wstring& path) {
    // The open answers the existence query for every file it opens; only when
    // it fails is the query made: a file that is there but cannot be opened
    // is a suspect, a missing file or a folder is not.
    std::optional<File> file = File::TryOpenToRead(path);
    return file ? !Passes(*file, path) : FileExists(path);
}

}  // namespace kestrune
