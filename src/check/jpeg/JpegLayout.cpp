#include "check/jpeg/JpegLayout.h"

#include "check/jpeg/BytesAt.h"
#include "check/jpeg/ChunkedReader.h"
#include "check/jpeg/HeldTail.h"
#include "check/jpeg/ImageEndBefore.h"
#include "check/jpeg/JpegMarkerWalk.h"
#include "check/jpeg/MpfIndex.h"
#include "check/jpeg/SamsungTrailer.h"
#include "check/jpeg/XmpContainer.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace kestrune {

namespace {

// How a declared part begins lies within its first bytes: a video's
// file-type box name at 4 to 8, an image's start marker at 0 to 2.
constexpr int64_t kPartOpening = 8;
// Phones place a video, a depth map or a gain map after the image; the items
// of a container directory past these, counted from the file's end, are not
// looked at, whatever a file claims.
constexpr size_t kMostContainerItems = 8;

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
    const size_t first = container.items.size() > kMostContainerItems ? container.items.size() - kMostContainerItems : 1;
    for (size_t i = container.items.size(); i-- > first;) {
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

// Where the first part the file declares after its image begins; the file's
// end when it declares none.
int64_t FirstPart(const std::vector<PlacedPart>& parts, int64_t size) {
    int64_t first = size;
    for (const PlacedPart& part : parts) first = std::min(first, part.start);
    return first;
}

// Where the image whose scan data begins at scanData ends: looked for
// backward from the first declared part, so that only what lies between the
// image and that part is read. An image that does not end there leaves the
// file a suspect either way, and its own end tells which fault it has: an
// image's end there means the part is not where the file declares it, scan
// data running on to it means the image is cut.
std::optional<int64_t> ImageEnd(HeldTail& file, int64_t scanData, const std::vector<PlacedPart>& parts, int64_t size) {
    const int64_t firstPart = std::clamp(FirstPart(parts, size), scanData, size);
    // Where the image ends right before the first part, as it does in a whole
    // photo, the look for its end and the part's opening (a video's file-type
    // box, an image's start marker) cost one read.
    // Where the part lies in the held tail, as a Samsung trailer does, the
    // look begins with the held bytes before it.
    int64_t firstBlock = kImageEndFirstBlock;
    if (firstPart < file.Held()) {
        const int64_t from = std::max(scanData, firstPart - kImageEndFirstBlock);
        file.HoldAlso(from, static_cast<size_t>(firstPart - from + kPartOpening));
    } else if (firstPart > file.Held()) {
        firstBlock = firstPart - file.Held();
    }
    if (const std::optional<int64_t> end = ImageEndBefore(file, scanData, firstPart, firstBlock)) return end;
    if (firstPart == size) return std::nullopt;
    return ImageEndBefore(file, scanData, size);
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
    HeldTail held(file, size);
    ChunkedReader reader(held, size);
    JpegMarkerWalk walk(reader);
    const JpegHeaderSegments header = walk.UpToFirstScan();
    switch (walk.Stopped()) {
        case JpegMarkerWalk::Stop::FirstScan: break;
        case JpegMarkerWalk::Stop::NoImage: return Suspect(Finding::NoImageData);
        case JpegMarkerWalk::Stop::DamagedSegment: return Suspect(Finding::HeaderDamaged);
        case JpegMarkerWalk::Stop::CutInHeader: return Suspect(Finding::HeaderCutOff);
        case JpegMarkerWalk::Stop::FileEnd:
        case JpegMarkerWalk::Stop::TooManySegments: return Suspect(Finding::ImageCutOff);
    }

    // What the file declares after its image; a declaration that cannot be
    // read counts once the image itself has been found whole.
    std::vector<PlacedPart> parts;
    const std::optional<SamsungTrailer> trailer = ReadSamsungTrailer(held, size);
    if (trailer)
        for (const SamsungTrailer::Block& block : trailer->blocks)
            parts.push_back({block.start, block.end, Opening::Any, DeclaredPart::SamsungBlock});
    AddXmpParts(ReadXmpContainer(header.xmp), size, parts);
    std::optional<std::vector<MpfImage>> images;
    if (!header.mpf.empty()) {
        images = ReadMpfImages(header.mpf);
        if (images) AddMpfParts(*images, header.mpfOffset, parts);
    }

    const std::optional<int64_t> imageEnd = ImageEnd(held, reader.Position(), parts, size);
    if (!imageEnd) return Suspect(Finding::ImageCutOff);
    if (trailer && !trailer->readable) return MissingPart(DeclaredPart::SamsungDirectory);
    if (!header.mpf.empty() && !images) return MissingPart(DeclaredPart::MpfImage);
    for (const PlacedPart& part : parts)
        if (!IsThere(held, part, *imageEnd, size)) return MissingPart(part.what);
    return {};
}

}  // namespace kestrune
