/*
 * Inflates a PNG's compressed image bytes piece by piece and judges the output without keeping it.
 * Give feeds zlib, sums each buffer that comes out and hands it to CountRows, which moves a
 * position of pass, row and byte through the layout. That position lives in members, so the data
 * may be split anywhere. The first state other than Open is final: Give then ignores its input,
 * and Finish settles only a state still Open.
 */
#include "check/thorough/png/PngImageData.h"

#include "check/thorough/png/Adler32.h"

#include <algorithm>
#include <cstddef>

namespace kestrune {

namespace {

constexpr uint8_t kLastFilterType = 4;  // Paeth

}  // namespace

PngImageData::PngImageData(const PngLayout& layout, Inflater& inflater)
    : layout_(layout), inflater_(inflater), stream_(inflater.Reset()) {
    // With zlib's own check off, a wrong trailer does not make inflate fail, so StreamEnded has to
    // compare the sums itself.
    inflateValidate(&stream_, 0);
}

// Must come before the first Give, as the row checker needs each pass from its first byte.
void PngImageData::CheckPalette(int bitDepth, uint32_t colours) {
    if (PngPaletteRows::Needed(bitDepth, colours)) paletteRows_ = std::make_unique<PngPaletteRows>(bitDepth, colours);
}

void PngImageData::Give(const uint8_t* bytes, size_t count) {
    while (state_ == State::Open && count > 0) {
        // zlib counts in 32 bits.
        const uInt piece = static_cast<uInt>(std::min<size_t>(count, uInt{1} << 30));
        stream_.next_in = const_cast<Bytef*>(bytes);
        stream_.avail_in = piece;
        int result = Z_OK;
        // Runs again while input is left or the output buffer came back full, since zlib may then
        // still hold output.
        do {
            uint8_t* const out = inflater_.Out();
            stream_.next_out = out;
            stream_.avail_out = static_cast<uInt>(Inflater::kOutBytes);
            const Bytef* const in = stream_.next_in;
            result = inflate(&stream_, Z_NO_FLUSH);
            NoteTaken(in, stream_.next_in);
            const size_t produced = Inflater::kOutBytes - stream_.avail_out;
            adler_ = Adler32(adler_, out, produced);
            if (!CountRows(out, produced)) return;
        } while (result == Z_OK && (stream_.avail_in > 0 || stream_.avail_out == 0));
        // Z_BUF_ERROR only says that no progress was possible, so it is no fault and the state
        // stays Open.
        if (result == Z_STREAM_END) StreamEnded();
        else if (result != Z_OK && result != Z_BUF_ERROR) StreamFailed();
        bytes += piece - stream_.avail_in;
        count -= piece - stream_.avail_in;
        if (result == Z_BUF_ERROR) break;
    }
}

bool PngImageData::CountRows(const uint8_t* bytes, size_t count) {
    size_t at = 0;
    while (at < count && !Complete()) {
        const PngPass& pass = layout_.passes[pass_];
        if (inRow_ == 0 && bytes[at] > kLastFilterType) {
            state_ = State::Damaged;
            return false;
        }
        // With rows of 31 bytes, 40 bytes of output end one row and leave inRow_ at 9; the next
        // call takes 22 more.
        const size_t taken = static_cast<size_t>(std::min<uint64_t>(pass.rowBytes - inRow_, count - at));
        if (paletteRows_) paletteRows_->Take(bytes + at, taken);
        at += taken;
        inRow_ += taken;
        if (inRow_ < pass.rowBytes) break;
        inRow_ = 0;
        // row_ is still the index of the row just ended, so this has to come before the increment.
        if (paletteRows_ && !paletteRows_->RowEnds(pass, row_ == 0)) {
            state_ = State::OutsidePalette;
            return false;
        }
        bytesInWholeRows_ += pass.rowBytes;
        if (++row_ == pass.rows) {
            row_ = 0;
            ++pass_;
        }
    }
    // More than the rows take is lenient: decoders show the picture whole.
    return true;
}

// Shifting carries bytes over between calls: after 11 22 33 44, a call that took AA BB leaves
// 3344AABB.
void PngImageData::NoteTaken(const uint8_t* from, const uint8_t* to) {
    for (const uint8_t* byte = to - std::min<ptrdiff_t>(4, to - from); byte < to; ++byte)
        lastTaken_ = lastTaken_ << 8 | *byte;
}

void PngImageData::StreamEnded() {
    // The stream ends with the Adler-32 of all that came out, most significant byte first.
    if (lastTaken_ != adler_) state_ = Complete() ? State::ChecksumDiffers : State::Damaged;
    else state_ = Complete() ? State::Whole : State::EndsEarly;
}

void PngImageData::StreamFailed() { state_ = Complete() ? State::Whole : State::Damaged; }

PngImageData::State PngImageData::Finish() {
    // A stream that stops after its last row without its end is shown whole.
    if (state_ == State::Open) state_ = Complete() ? State::Whole : State::EndsEarly;
    return state_;
}

// Rounds down and leaves out a row only partly inflated: 999 of 1000 bytes give 99.
uint8_t PngImageData::Share() const {
    if (layout_.totalBytes == 0) return 0;
    return static_cast<uint8_t>(std::min<uint64_t>(100, bytesInWholeRows_ * 100 / layout_.totalBytes));
}

}  // namespace kestrune
