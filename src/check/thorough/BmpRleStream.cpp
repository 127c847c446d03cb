#include "check/thorough/BmpRleStream.h"

#include "check/thorough/ZeroRun.h"

#include <algorithm>

namespace kestrune {

namespace {

constexpr int kEndOfLine = 0;
constexpr int kEndOfBitmap = 1;
constexpr int kDelta = 2;

uint64_t PaddedRowPixels(uint32_t width, int bitsPerPixel) {
    const uint64_t pixelsPerWord = 32 / static_cast<uint64_t>(bitsPerPixel);
    return (uint64_t{width} + pixelsPerWord - 1) / pixelsPerWord * pixelsPerWord;
}

class RleWalk {
public:
    RleWalk(ForwardReader& file, uint32_t width, uint32_t height, const PaletteIndices& palette)
        : file_(file), width_(width), height_(height), palette_(palette),
          // Writers fill a row up to its padding, which rounds it up to four bytes.
          lastColumn_(PaddedRowPixels(width, 8 / palette.PixelsPerByte())) {}

    Verdict Run() {
        for (;;) {
            const int count = file_.Next();
            const int code = file_.Next();
            if (code < 0) return EndsEarly();
            if (count > 0) {
                if (!Place(static_cast<uint32_t>(count))) return Damaged();
                // A run repeats one byte: one pixel of it, or both of a byte of two.
                if (palette_.ByteOutside(static_cast<uint8_t>(code), std::min(count, palette_.PixelsPerByte())))
                    return OutsidePalette();
                continue;
            }
            if (code == kEndOfLine) {
                if (!inLineEnds_) shareAtLineEnds_ = Share();
                inLineEnds_ = true;
                x_ = 0;
                if (++y_ > height_) return Damaged();
                continue;
            }
            inLineEnds_ = false;
            if (code == kEndOfBitmap) return {};
            if (code == kDelta) {
                const int dx = file_.Next();
                const int dy = file_.Next();
                if (dy < 0) return EndsEarly();
                const uint64_t x = x_ + static_cast<uint32_t>(dx);
                const uint64_t y = y_ + static_cast<uint32_t>(dy);
                if (x > lastColumn_ || y > height_ || (y == height_ && x > 0)) return Damaged();
                x_ = x;
                y_ = y;
                continue;
            }
            // An absolute run: code pixels given one by one, padded to a 16-bit boundary.
            if (!Place(static_cast<uint32_t>(code))) return Damaged();
            const int perByte = palette_.PixelsPerByte();
            const auto bytes = static_cast<size_t>((code + perByte - 1) / perByte);
            const size_t padded = bytes + bytes % 2;
            if (!file_.Fill(padded)) return EndsEarly();
            for (size_t at = 0; at < bytes; ++at)
                if (palette_.ByteOutside(file_.Data()[at], std::min(perByte, code - static_cast<int>(at) * perByte)))
                    return OutsidePalette();
            file_.Consume(padded);
        }
    }

private:
    // Puts count pixels on the current row; false when they pass its end or the picture's.
    bool Place(uint32_t count) {
        inLineEnds_ = false;
        x_ += count;
        return y_ < height_ && x_ <= lastColumn_;
    }

    uint8_t Share() const { return static_cast<uint8_t>(std::min<uint64_t>(100, y_ * 100 / height_)); }

    // A stream that stops after its last pixel, without its end, is shown whole.
    Verdict EndsEarly() const {
        if (y_ >= height_ || (y_ + 1 == height_ && x_ >= width_)) return {};
        return DamageAt(Finding::DataEndsEarly, Share());
    }

    Verdict OutsidePalette() const { return DamageAt(Finding::PaletteIndexOutside, Share()); }

    // Line ends where zeros lie are a lost sector, which reads as nothing but line ends.
    Verdict Damaged() {
        if (inLineEnds_ && ZerosAhead(file_)) return DamageAt(Finding::ZeroData, shareAtLineEnds_);
        return DamageAt(Finding::DataDamaged, Share());
    }

    ForwardReader& file_;
    const uint32_t width_;
    const uint32_t height_;
    const PaletteIndices& palette_;
    const uint64_t lastColumn_;
    uint64_t x_ = 0;
    uint64_t y_ = 0;
    bool inLineEnds_ = false;
    uint8_t shareAtLineEnds_ = 0;
};

}  // namespace

Verdict CheckBmpRleStream(ForwardReader& file, uint32_t width, uint32_t height, const PaletteIndices& palette) {
    return RleWalk(file, width, height, palette).Run();
}

}  // namespace kestrune
