#include "check/thorough/GifDataCheck.h"

#include "check/thorough/GifLzwCodes.h"
#include "check/thorough/ReadThrough.h"
#include "check/thorough/ZeroRun.h"

#include <cstdint>
#include <optional>

namespace kestrune {

namespace {

constexpr int kExtension = 0x21;
constexpr int kImage = 0x2C;
constexpr int kTrailer = 0x3B;
constexpr int kComment = 0xFE;
constexpr int kApplication = 0xFF;
constexpr size_t kHeaderAndScreenBytes = 13;
constexpr size_t kImageDescriptorBytes = 9;
constexpr uint8_t kHasColourTable = 0x80;
// Browsers take code sizes up to 11; the format names 2 to 8, and 1 is written for two colours.
constexpr int kLargestMinCodeSize = GifLzwCodes::kLargestCodeBits - 1;

uint32_t LittleEndian16(const uint8_t* bytes) { return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8; }

// Whether a width and a height, as a screen or a frame gives them, are both above 0.
bool HasArea(const uint8_t* widthAndHeight) {
    return LittleEndian16(widthAndHeight) != 0 && LittleEndian16(widthAndHeight + 2) != 0;
}

uint64_t ColourTableBytes(uint8_t packed) {
    return (packed & kHasColourTable) != 0 ? 3 * (uint64_t{2} << (packed & 7)) : 0;
}

Verdict Structure(const wchar_t* what) { return Suspect(Finding::StructureDamaged, what); }

// Walks the blocks from the header to the trailer, each once, and follows
// the LZW codes of every frame. A fault inside a frame is placed by the share
// of that frame's pixels: an animation's frames are not known before its end.
class GifBlockWalk {
public:
    explicit GifBlockWalk(ForwardReader& file) : file_(file) {}

    Verdict Run() {
        if (!file_.Fill(kHeaderAndScreenBytes)) return Structure(L"GIF-Kopf unvollständig");
        if (!HasArea(file_.Data() + 6)) return Structure(L"Bildfläche der Breite oder Höhe 0");
        const uint8_t packed = file_.Data()[10];
        file_.Consume(kHeaderAndScreenBytes);
        const uint64_t tableBytes = ColourTableBytes(packed);
        if (ReadThrough(file_, tableBytes) < tableBytes) return Structure(L"Farbtabelle unvollständig");
        bool anyFrame = false;
        for (;;) {
            switch (file_.Next()) {
                case kTrailer: return anyFrame ? Verdict{} : Suspect(Finding::NoImageData);
                case kExtension:
                    if (!PassExtension()) return Structure(L"GIF-Abschluss fehlt");
                    break;
                case kImage:
                    if (std::optional<Verdict> fault = FrameFault()) return *fault;
                    anyFrame = true;
                    break;
                case -1: return Structure(L"GIF-Abschluss fehlt");
                default: return AtFault(Structure(L"ungültiger Block"), anyFrame ? 100 : 0);
            }
        }
    }

private:
    // A run of zeros where the fault shows is a lost sector.
    Verdict AtFault(Verdict fault, uint8_t share) {
        return ZerosAhead(file_) ? DamageAt(Finding::ZeroData, share) : fault;
    }

    // Reads an extension after its introducer; false when the file ends first.
    // Comments and application data (XMP, loop counts) are no image data.
    bool PassExtension() {
        const int label = file_.Next();
        if (label < 0) return false;
        const bool other = label == kComment || label == kApplication;
        if (other) file_.OtherDataFrom(file_.Position() - 2);
        if (!PassSubBlocks()) return false;
        if (other) file_.ImageDataFrom(file_.Position());
        return true;
    }

    // Reads a chain of sub-blocks up to its empty one; false when the file ends first.
    bool PassSubBlocks() {
        for (;;) {
            const int length = file_.Next();
            if (length <= 0) return length == 0;
            if (ReadThrough(file_, static_cast<uint64_t>(length)) < static_cast<uint64_t>(length)) return false;
        }
    }

    std::optional<Verdict> FrameFault() {
        if (!file_.Fill(kImageDescriptorBytes + 1)) return Structure(L"GIF-Abschluss fehlt");
        const uint8_t* descriptor = file_.Data();
        if (!HasArea(descriptor + 4)) return Structure(L"Einzelbild der Breite oder Höhe 0");
        const uint64_t pixels = uint64_t{LittleEndian16(descriptor + 4)} * LittleEndian16(descriptor + 6);
        const uint8_t packed = descriptor[8];
        file_.Consume(kImageDescriptorBytes);
        // Decoders show a frame that lies partly outside the screen, so its place is not judged.
        const uint64_t tableBytes = ColourTableBytes(packed);
        if (ReadThrough(file_, tableBytes) < tableBytes) return DamageAt(Finding::DataEndsEarly, 0);
        const int minCodeSize = file_.Next();
        if (minCodeSize < 0) return DamageAt(Finding::DataEndsEarly, 0);
        if (minCodeSize < 1 || minCodeSize > kLargestMinCodeSize) return AtFault(Structure(L"ungültige LZW-Codelänge"), 0);
        codes_.Start(minCodeSize, pixels);
        return FrameDataFault();
    }

    // Follows the frame's sub-blocks through the codes they hold.
    std::optional<Verdict> FrameDataFault() {
        using State = GifLzwCodes::State;
        for (;;) {
            const int length = file_.Next();
            if (length < 0 || !file_.Fill(static_cast<size_t>(length)))
                return codes_.Complete() ? Structure(L"GIF-Abschluss fehlt")
                                         : DamageAt(Finding::DataEndsEarly, codes_.Share());
            if (length == 0) break;
            codes_.Give(file_.Data(), static_cast<size_t>(length));
            file_.Consume(static_cast<size_t>(length));
            if (codes_.Now() == State::Damaged) return AtFault(DamageAt(Finding::DataDamaged, codes_.Share()), codes_.Share());
            if (codes_.Now() == State::Overrun) return AtFault(Suspect(Finding::PixelsPastEnd), codes_.Share());
        }
        if (codes_.Complete()) return std::nullopt;
        return AtFault(DamageAt(Finding::DataEndsEarly, codes_.Share()), codes_.Share());
    }

    ForwardReader& file_;
    GifLzwCodes codes_;
};

}  // namespace

Verdict CheckGifData(ForwardReader& file) { return GifBlockWalk(file).Run(); }

}  // namespace kestrune
