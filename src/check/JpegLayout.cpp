#include "check/JpegLayout.h"

#include "check/BytesAt.h"
#include "check/ChunkedReader.h"
#include "check/JpegMarkerWalk.h"
#include "check/MpfIndex.h"
#include "check/SamsungTrailer.h"
#include "check/XmpContainer.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace kestrune {

namespace {

// How a part begins: a video as an MP4 file, an image with its start marker.
enum class Opening { Video, Image, Any };

// A part of the file that the file says lies after its image.
struct PlacedPart {
    int64_t start;
    int64_t end;
    Opening opening;
    DeclaredPart what;
};

Opening OpeningOf(std::string_view mime) {
    if (mime.starts_with("video/")) return Opening::Video;
    if (mime.starts_with("image/")) return Opening::Image;
    return Opening::Any;
}

// The items after the primary image lie back to back up to the file's end.
void AddXmpParts(const XmpContainer& container, int64_t size, std::vector<PlacedPart>& parts) {
    if (!container.hasDirectory) {
        if (container.microVideoOffset > 0)
            parts.push_back({size - static_cast<int64_t>(std::min<uint64_t>(container.microVideoOffset, size + 1)),
                             size, Opening::Video, DeclaredPart::MotionPhotoVideo});
        return;
    }
    int64_t end = size;
    for (size_t i = container.items.size(); i-- > 1;) {
        const ContainerItem& item = container.items[i];
        if (item.length == 0) continue;
        // A length beyond the file's start makes a start before it, which no check passes.
        const int64_t start = end - static_cast<int64_t>(std::min<uint64_t>(item.length, end + 1));
        const Opening opening = OpeningOf(item.mime);
        parts.push_back({start, end, opening,
                         opening == Opening::Video ? DeclaredPart::MotionPhotoVideo : DeclaredPart::ContainerItem});
        end = start;
    }
}

void AddMpfParts(const std::vector<MpfImage>& images, int64_t tiffOffset, std::vector<PlacedPart>& parts) {
    for (const MpfImage& image : images) {
        const int64_t start = tiffOffset + image.offset;
        parts.push_back({start, start + image.size, Opening::Image, DeclaredPart::MpfImage});
    }
}

bool StartsAfter(const std::vector<PlacedPart>& parts, int64_t offset) {
    return std::all_of(parts.begin(), parts.end(), [&](const PlacedPart& part) { return part.start >= offset; });
}

// Whether a declared part is where the file says, beginning as its kind begins.
bool IsThere(ByteSource& file, const PlacedPart& part, int64_t imageEnd, int64_t size) {
    if (part.start < imageEnd || part.end > size || part.end < part.start) return false;
    switch (part.opening) {
        case Opening::Video:  // an MP4 file, which opens with its file-type box
            return part.end - part.start >= 8 && BytesAt(file, part.start + 4, 4) == "ftyp";
        case Opening::Image:
            return BytesAt(file, part.start, 2) == "\xFF\xD8";
        default:
            return true;
    }
}

}  // namespace

Verdict JudgeJpegImage(ByteSource& file, int64_t size) {
    const std::optional<SamsungTrailer> trailer = ReadSamsungTrailer(file, size);
    if (trailer && !trailer->readable) return MissingPart(DeclaredPart::SamsungDirectory);

    ChunkedReader reader(file, size);
    JpegMarkerWalk walk(reader);
    const JpegHeaderSegments header = walk.UpToFirstScan();

    std::vector<PlacedPart> parts;
    if (trailer)
        for (const SamsungTrailer::Block& block : trailer->blocks)
            parts.push_back({block.start, block.end, Opening::Any, DeclaredPart::SamsungBlock});
    AddXmpParts(ReadXmpContainer(header.xmp), size, parts);
    if (!header.mpf.empty()) {
        const std::optional<std::vector<MpfImage>> images = ReadMpfImages(header.mpf);
        if (!images) return MissingPart(DeclaredPart::MpfImage);
        AddMpfParts(*images, header.mpfOffset, parts);
    }

    // The trailer's first block, right behind an end marker, ends the image,
    // and the scans need not be read; unless some part is said to lie before
    // it, when only the walk can tell where the image really ends.
    std::optional<int64_t> imageEnd;
    if (trailer && trailer->imageEndsAtFirstBlock && StartsAfter(parts, trailer->FirstBlock()))
        imageEnd = trailer->FirstBlock();
    else
        imageEnd = walk.ToImageEnd();
    if (!imageEnd) return Suspect(walk.FoundNoImage() ? Finding::NoImageData : Finding::ImageCutOff);
    for (const PlacedPart& part : parts)
        if (!IsThere(file, part, *imageEnd, size)) return MissingPart(part.what);
    return {};
}

}  // namespace kestrune
