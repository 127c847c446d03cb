#include "check/FormatSniff.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cctype>

namespace kestrune {

namespace {

using namespace std::string_view_literals;

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

std::optional<FileFormat> ImageBrandFormat(std::string_view brand) {
    if (brand == "avif" || brand == "avis") return FileFormat::Avif;
    for (std::string_view heif : {"heic"sv, "heix"sv, "hevc"sv, "hevx"sv, "heim"sv, "heis"sv})
        if (brand == heif) return FileFormat::Heif;
    return std::nullopt;
}

// The brands of MP4 video files; other ISO media files (a camera's raw
// photo, say) are no video.
bool IsMp4Brand(std::string_view brand) {
    for (std::string_view prefix : {"iso"sv, "mp4"sv, "mp7"sv, "avc"sv, "M4V"sv, "3g"sv})
        if (brand.starts_with(prefix)) return true;
    return brand == "dash" || brand == "f4v ";
}

// An ISO media file (MP4, HEIF, AVIF) names its kind by the major brand of
// its file-type box, which comes first. The image file brands mif1 and msf1
// say only that the file holds still images: the compatible brands behind
// them, those the start holds, tell AVIF from HEIF.
std::optional<FileFormat> IsoMediaFormat(std::string_view start) {
    if (start.size() < 12 || start.substr(4, 4) != "ftyp") return std::nullopt;
    const std::string_view major = start.substr(8, 4);
    if (const std::optional<FileFormat> image = ImageBrandFormat(major)) return image;
    if (major != "mif1" && major != "msf1") return IsMp4Brand(major) ? std::optional(FileFormat::Mp4) : std::nullopt;
    // Behind the major brand come its version and then the compatible brands, to the box's end.
    const size_t boxSize = size_t{static_cast<uint8_t>(start[0])} << 24 | size_t{static_cast<uint8_t>(start[1])} << 16 |
                           size_t{static_cast<uint8_t>(start[2])} << 8 | size_t{static_cast<uint8_t>(start[3])};
    const size_t end = std::min(start.size(), boxSize);
    for (size_t at = 16; at + 4 <= end; at += 4)
        if (const std::optional<FileFormat> image = ImageBrandFormat(start.substr(at, 4))) return image;
    return FileFormat::Heif;
}

// A web page saved in an image's place, as a failed download leaves it.
bool IsHtml(std::string_view start) {
    if (start.starts_with("\xEF\xBB\xBF")) start.remove_prefix(3);
    while (!start.empty() && std::isspace(static_cast<unsigned char>(start.front()))) start.remove_prefix(1);
    for (std::string_view tag : {"<!doctype html"sv, "<html"sv, "<head"sv, "<body"sv})
        if (StartsWithIgnoringCase(start, tag)) return true;
    return false;
}

struct Signature {
    std::string_view bytes;
    FileFormat format;
};

constexpr std::array<Signature, 12> kSignatures = {{
    {"\xFF\xD8\xFF"sv, FileFormat::Jpeg},
    {"\x89PNG\r\n\x1A\n"sv, FileFormat::Png},
    {"GIF87a"sv, FileFormat::Gif},
    {"GIF89a"sv, FileFormat::Gif},
    {"II*\0"sv, FileFormat::Tiff},
    {"MM\0*"sv, FileFormat::Tiff},
    {"II+\0"sv, FileFormat::Tiff},  // BigTIFF
    {"MM\0+"sv, FileFormat::Tiff},
    {"%PDF-"sv, FileFormat::Pdf},
    {"PK\x03\x04"sv, FileFormat::Zip},
    {"PK\x05\x06"sv, FileFormat::Zip},
    {"BM"sv, FileFormat::Bmp},
}};

}  // namespace

std::optional<FileFormat> SniffFormat(std::string_view start) {
    for (const Signature& signature : kSignatures) {
        if (!start.starts_with(signature.bytes)) continue;
        // Two letters alone name too many files: a bitmap's reserved bytes are zero too.
        if (signature.format == FileFormat::Bmp && (start.size() < 10 || start.substr(6, 4) != "\0\0\0\0"sv)) continue;
        return signature.format;
    }
    if (start.size() >= 12 && start.starts_with("RIFF") && start.substr(8, 4) == "WEBP") return FileFormat::WebP;
    if (const std::optional<FileFormat> media = IsoMediaFormat(start)) return media;
    if (IsHtml(start)) return FileFormat::Html;
    return std::nullopt;
}

}  // namespace kestrune
