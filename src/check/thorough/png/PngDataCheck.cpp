#include "check/thorough/png/PngDataCheck.h"

#include "check/thorough/ZeroRun.h"
#include "check/thorough/png/PngImageData.h"
#include "check/thorough/png/PngLayout.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace kestrune {

namespace {

using ChunkType = std::array<uint8_t, 4>;

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr ChunkType kHeader = {'I', 'H', 'D', 'R'};
constexpr ChunkType kPalette = {'P', 'L', 'T', 'E'};
constexpr ChunkType kImageData = {'I', 'D', 'A', 'T'};
constexpr ChunkType kEnd = {'I', 'E', 'N', 'D'};
constexpr uint32_t kLargestLength = 0x7FFFFFFF;
constexpr int64_t kChunkFrameBytes = 12;  // length, type and CRC
constexpr size_t kHeaderBytes = 13;
constexpr uint32_t kLargestPalette = 256 * 3;
constexpr int kPaletteColourType = 3;

bool IsLetter(uint8_t byte) { return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'); }
// The case of a name's first letter says whether a decoder may skip the chunk.
bool IsCritical(const ChunkType& type) { return type[0] >= 'A' && type[0] <= 'Z'; }

std::wstring NameOf(const ChunkType& type) { return std::wstring(type.begin(), type.end()); }

Verdict Structure(const wchar_t* what) { return Suspect(Finding::StructureDamaged, what); }

// Walks the chunks front to back, each once: its CRC, its place among the
// others, and the image data of the IDAT chunks as it passes.
class PngChunkWalk {
public:
    PngChunkWalk(ForwardReader& file, Inflater& inflater) : file_(file), inflater_(inflater) {}

    Verdict Run() {
        if (!file_.Fill(sizeof kSignature) || std::memcmp(file_.Data(), kSignature, sizeof kSignature) != 0)
            return Structure(L"PNG-Signatur beschädigt");
        file_.Consume(sizeof kSignature);
        for (;;) {
            if (!file_.Fill(8)) return EndsInsideChunk();
            const uint32_t length = PngNumber(file_.Data());
            ChunkType type;
            std::memcpy(type.data(), file_.Data() + 4, type.size());
            if (length > kLargestLength || !std::all_of(type.begin(), type.end(), IsLetter))
                return AtFault(Structure(L"ungültiger Blockkopf"));
            // Text, times and the other chunks a decoder may skip are no image data.
            if (!IsCritical(type)) {
                file_.OtherDataFrom(file_.Position());
                file_.ImageDataFrom(file_.Position() + kChunkFrameBytes + length);
            }
            file_.Consume(8);
            if (std::optional<Verdict> misplaced = OrderFault(type)) return *misplaced;
            if (!ReadChunk(type, length)) return EndsInsideChunk();
            if (std::optional<Verdict> fault = ContentFault(type, length)) return *fault;
            if (type == kEnd) return {};
        }
    }

private:
    // A fault where image data should follow: a run of zeros there is a lost sector.
    Verdict AtFault(Verdict fault) {
        if (data_ && data_->Now() == PngImageData::State::Open && ZerosAhead(file_))
            return DamageAt(Finding::ZeroData, data_->Share());
        return fault;
    }

    // The rules on where a chunk may stand that are known from its name.
    std::optional<Verdict> OrderFault(const ChunkType& type) {
        if (!layout_ && type != kHeader) return Structure(L"IHDR fehlt");
        if (type == kImageData) {
            if (imageDataEnded_) return Structure(L"IDAT-Blöcke nicht zusammenhängend");
            if (colourType_ == kPaletteColourType && !palette_) return Structure(L"PLTE fehlt");
            if (!data_) {
                data_.emplace(*layout_, inflater_);
                if (colourType_ == kPaletteColourType) data_->CheckPalette(bitDepth_, paletteColours_);
            }
            return std::nullopt;
        }
        if (data_ && !imageDataEnded_) {
            imageDataEnded_ = true;
            const PngImageData::State end = data_->Finish();
            if (end == PngImageData::State::EndsEarly) return DamageAt(Finding::DataEndsEarly, data_->Share());
        }
        if (type == kHeader && layout_) return Structure(L"Blöcke in falscher Reihenfolge");
        if (type == kPalette && (palette_ || data_)) return Structure(L"Blöcke in falscher Reihenfolge");
        if (type == kEnd && !data_) return Structure(L"IDAT fehlt");
        return std::nullopt;
    }

    // Reads the chunk's data and CRC; false when the file ends first.
    bool ReadChunk(const ChunkType& type, uint32_t length) {
        const bool imageData = type == kImageData;
        uint32_t crc = crc32(0, type.data(), static_cast<uInt>(type.size()));
        uint32_t left = length;
        zeros_ = ZeroRunFinder();
        zeroShare_.reset();
        given_ = 0;
        while (left > 0) {
            if (file_.Available() == 0 && !file_.Fill(1)) return false;
            const uint32_t count = static_cast<uint32_t>(std::min<size_t>(left, file_.Available()));
            const uint8_t* bytes = file_.Data();
            const uint32_t offset = length - left;
            if (offset < kHeaderBytes)
                std::memcpy(head_.data() + offset, bytes, std::min<size_t>(count, kHeaderBytes - offset));
            crc = crc32(crc, bytes, count);
            if (imageData) GiveImageData(bytes, count);
            file_.Consume(count);
            left -= count;
        }
        if (!file_.Fill(4)) return false;
        crcMatches_ = PngNumber(file_.Data()) == crc;
        file_.Consume(4);
        return true;
    }

    // Gives image data to inflate, noting how far the picture was whole where
    // a run of zeros begins.
    void GiveImageData(const uint8_t* bytes, uint32_t count) {
        const std::optional<uint64_t> run = zeros_.Look(bytes, count);
        uint32_t beforeRun = count;
        if (run && !zeroShare_) beforeRun = *run > given_ ? static_cast<uint32_t>(std::min<uint64_t>(count, *run - given_)) : 0;
        data_->Give(bytes, beforeRun);
        if (beforeRun < count) {
            if (data_->Now() == PngImageData::State::Open) zeroShare_ = data_->Share();
            data_->Give(bytes + beforeRun, count - beforeRun);
        }
        given_ += count;
    }

    std::optional<Verdict> ContentFault(const ChunkType& type, uint32_t length) {
        if (type == kImageData) return ImageDataFault();
        if (!crcMatches_) return Suspect(Finding::ChecksumMismatch, NameOf(type));
        if (type == kHeader) {
            layout_ = length == kHeaderBytes ? PngLayoutOf(head_.data()) : std::nullopt;
            if (!layout_) return Structure(L"ungültige Angabe in IHDR");
            bitDepth_ = head_[8];
            colourType_ = head_[9];
        } else if (type == kPalette) {
            palette_ = true;
            paletteColours_ = length / 3;
            // Other colour types only suggest colours: decoders show them whole without.
            if (colourType_ == kPaletteColourType && (length == 0 || length % 3 != 0 || length > kLargestPalette))
                return Structure(L"ungültige Palette");
        } else if (IsCritical(type) && type != kEnd) {
            // A decoder cannot show what such a chunk changes.
            return Structure(L"unbekannter kritischer Block");
        }
        return std::nullopt;
    }

    // The damage an IDAT chunk shows: a lost sector where zeros came before
    // the fault, damaged data where inflating failed, and otherwise its CRC.
    std::optional<Verdict> ImageDataFault() {
        using State = PngImageData::State;
        const State state = data_->Now();
        if (crcMatches_ && state != State::Damaged) {
            if (state == State::EndsEarly) return DamageAt(Finding::DataEndsEarly, data_->Share());
            if (state == State::OutsidePalette) return DamageAt(Finding::PaletteIndexOutside, data_->Share());
            if (state == State::ChecksumDiffers) return Suspect(Finding::ChecksumMismatch, NameOf(kImageData));
            return std::nullopt;
        }
        if (zeroShare_) return DamageAt(Finding::ZeroData, *zeroShare_);
        if (state == State::Damaged || state == State::EndsEarly || state == State::OutsidePalette)
            return DamageAt(Finding::DataDamaged, data_->Share());
        return Suspect(Finding::ChecksumMismatch, NameOf(kImageData));
    }

    Verdict EndsInsideChunk() {
        if (data_) {
            const PngImageData::State end = data_->Finish();
            if (end == PngImageData::State::Damaged) return DamageAt(Finding::DataDamaged, data_->Share());
            if (end == PngImageData::State::OutsidePalette) return DamageAt(Finding::PaletteIndexOutside, data_->Share());
            if (end != PngImageData::State::Whole) return DamageAt(Finding::DataEndsEarly, data_->Share());
        }
        return Structure(L"Datei endet vor IEND");
    }

    ForwardReader& file_;
    Inflater& inflater_;
    std::optional<PngLayout> layout_;
    int bitDepth_ = 0;
    int colourType_ = -1;
    uint32_t paletteColours_ = 0;
    bool palette_ = false;
    std::optional<PngImageData> data_;
    bool imageDataEnded_ = false;
    std::array<uint8_t, kHeaderBytes> head_{};
    bool crcMatches_ = false;
    // Of the chunk being read: where a run of zeros began, and how much of it went to inflate.
    ZeroRunFinder zeros_;
    std::optional<uint8_t> zeroShare_;
    uint64_t given_ = 0;
};

}  // namespace

Verdict CheckPngData(ForwardReader& file, Inflater& inflater) { return PngChunkWalk(file, inflater).Run(); }

}  // namespace kestrune
