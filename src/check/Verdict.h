#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace kestrune {

// Formats a file may have: the four the end check judges, and others that
// files named as images often really are.
enum class FileFormat : uint8_t { Jpeg, Gif, Png, Bmp, WebP, Heif, Avif, Tiff, Pdf, Html, Zip, Mp4 };

// What a file declares after its image that may be missing.
enum class DeclaredPart : uint8_t {
    MotionPhotoVideo,  // the video of a motion photo
    ContainerItem,     // another item of the photo's container directory
    SamsungBlock,      // a block of a Samsung trailer
    SamsungDirectory,  // the directory of a Samsung trailer
    MpfImage,          // a further image of an MPF photo, or its index
};

// The first test a file failed.
enum class Finding : uint8_t {
    Passes,
    CannotOpen,     // detail: the system's message
    CannotRead,     // detail: the system's message
    NotChecked,     // an extension the check does not judge; detail: the extension
    Empty,          // 0 bytes
    ZeroStart,      // zero bytes where the format's header belongs
    OtherFormat,    // format: what the file really is
    StartDiffers,   // any other start
    ImageCutOff,    // a JPEG whose image has no end in the file
    CutOrAppended,  // a GIF or PNG whose last two bytes differ
    NoImageData,    // a JPEG whose image ends before any of its data
    PartMissing,    // part: what is missing or cut
    HeaderDamaged,  // a JPEG segment before the image with a length below 2
    HeaderCutOff,   // a JPEG that ends inside a segment before its image, or in fill bytes there

    // Found only by the thorough check, which reads the image data itself.
    // share: how much of the picture comes before the fault, in percent.
    DataDamaged,       // image data that cannot be decoded
    ZeroData,          // a run of zero bytes where image data should be
    DataEndsEarly,     // image data that ends before the picture is complete
    ChecksumMismatch,  // detail: the name of the PNG chunk whose CRC differs
    StructureDamaged,  // blocks, chunks or header fields against the format's rules; detail: which
    PaletteIndexOutside,  // a pixel names a colour past the palette
    PixelsPastEnd,        // a GIF frame's codes yield more pixels than the frame has

    // Found against the catalog of checksums that an earlier thorough run kept.
    ImageDataChanged,  // image data other than recorded, while the last write time is not
    FileMissing,       // a file recorded whole is not where its record says
    FileMissingForgotten,  // the same, and its record forgotten, as the user asked
};

// The end check's answer on one file: whether it passes, and if not, why.
struct Verdict {
    Finding finding = Finding::Passes;
    FileFormat format{};
    DeclaredPart part{};
    uint8_t share = 0;
    std::wstring detail;
    // When a catalog of checksums last saw the file whole, in 100 ns ticks
    // since 1601 (UTC); 0 where none did.
    uint64_t lastSeenWhole = 0;

    bool Passes() const { return finding == Finding::Passes; }
};

inline Verdict Suspect(Finding finding, std::wstring detail = {}) {
    Verdict verdict;
    verdict.finding = finding;
    verdict.detail = std::move(detail);
    return verdict;
}
inline Verdict RealFormat(FileFormat format) {
    Verdict verdict = Suspect(Finding::OtherFormat);
    verdict.format = format;
    return verdict;
}
// A fault inside the image data, after share percent of the picture.
inline Verdict DamageAt(Finding finding, uint8_t share) {
    Verdict verdict = Suspect(finding);
    verdict.share = share;
    return verdict;
}
inline Verdict MissingPart(DeclaredPart part) {
    Verdict verdict = Suspect(Finding::PartMissing);
    verdict.part = part;
    return verdict;
}

}  // namespace kestrune
