#include "check/ImageContent.h"

#include "check/FormatSniff.h"
#include "check/jpeg/BytesAt.h"
#include "check/jpeg/JpegLayout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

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
    FileFormat format;
    size_t headerLength;
    std::array<HeaderByte, 6> header;
    bool testsEnd;
    std::array<uint8_t, 2> end;
    // How a file whose start passes but whose last two bytes differ is judged
    // after all; none: it is cut off or has data appended.
    Verdict (*judgeByContent)(ByteSource& file, int64_t size);
};

constexpr std::array<ImagePattern, 4> kPatterns = {{
    {FileFormat::Jpeg, 3, {Byte(0xFF), Byte(0xD8), Byte(0xFF)}, true, {0xFF, 0xD9}, JudgeJpegImage},
    {FileFormat::Gif, 6, {Byte(0x47), Byte(0x49), Byte(0x46), Byte(0x38), {0x37, 0x39}, Byte(0x61)}, true, {0x00, 0x3B}, nullptr},
    {FileFormat::Png, 4, {Byte(0x89), Byte(0x50), Byte(0x4E), Byte(0x47)}, true, {0x60, 0x82}, nullptr},
    {FileFormat::Bmp, 2, {Byte(0x42), Byte(0x4D)}, false, {}, nullptr},
}};

const ImagePattern& PatternOf(FileFormat format) {
    return *std::find_if(kPatterns.begin(), kPatterns.end(),
                         [&](const ImagePattern& pattern) { return pattern.format == format; });
}

// Zeros in a file's first bytes, as long as the longest header (PNG's
// signature), tell a file that was never written; fewer are a format's own,
// such as the size of an ISO media file's first box.
constexpr size_t kZeroStartBytes = 8;

// Why a start that failed its pattern failed: read once more, and only for a suspect.
Verdict StartVerdict(ByteSource& file, FileFormat format) {
    const int64_t size = file.Size();
    if (size == 0) return Suspect(Finding::Empty);
    const std::string start = BytesAt(file, 0, static_cast<size_t>(std::min<int64_t>(size, kSniffBytes)));
    const std::optional<FileFormat> real = SniffFormat(start);
    if (real && *real != format) return RealFormat(*real);
    const std::string_view head = std::string_view(start).substr(0, kZeroStartBytes);
    if (!head.empty() && std::all_of(head.begin(), head.end(), [](char byte) { return byte == '\0'; }))
        return Suspect(Finding::ZeroStart);
    return Suspect(Finding::StartDiffers);
}

}  // namespace

std::optional<FileFormat> CheckedFormatOf(std::wstring_view lowerExtension) {
    if (lowerExtension == L".jpg" || lowerExtension == L".jpeg") return FileFormat::Jpeg;
    if (lowerExtension == L".gif") return FileFormat::Gif;
    if (lowerExtension == L".png") return FileFormat::Png;
    if (lowerExtension == L".bmp") return FileFormat::Bmp;
    return std::nullopt;
}

// Every comparison is made, even after one failed; a byte the file does not
// have counts as a failed comparison.
Verdict JudgeImageContent(ByteSource& file, FileFormat format) {
    const ImagePattern& pattern = PatternOf(format);
    bool headerPasses = true;
    std::array<uint8_t, 6> header{};
    const size_t headerRead = file.Read(header.data(), pattern.headerLength);
    for (size_t i = 0; i < pattern.headerLength; ++i)
        if (i >= headerRead || !pattern.header[i].Accepts(header[i])) headerPasses = false;
    if (!pattern.testsEnd) return headerPasses ? Verdict{} : StartVerdict(file, format);
    const int64_t size = file.Size();
    file.Seek(size - 2);
    bool endPasses = true;
    std::array<uint8_t, 2> end{};
    const size_t endRead = file.Read(end.data(), end.size());
    for (size_t i = 0; i < end.size(); ++i)
        if (i >= endRead || end[i] != pattern.end[i]) endPasses = false;
    if (!headerPasses) return StartVerdict(file, format);
    if (endPasses) return {};
    return pattern.judgeByContent ? pattern.judgeByContent(file, size) : Suspect(Finding::CutOrAppended);
}

}  // namespace kestrune
