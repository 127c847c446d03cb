#include "check/thorough/png/PngPaletteRows.h"

#include <cstdlib>

namespace kestrune {

namespace {

uint8_t Paeth(int left, int above, int aboveLeft) {
    const int estimate = left + above - aboveLeft;
    const int toLeft = std::abs(estimate - left);
    const int toAbove = std::abs(estimate - above);
    const int toAboveLeft = std::abs(estimate - aboveLeft);
    if (toLeft <= toAbove && toLeft <= toAboveLeft) return static_cast<uint8_t>(left);
    return static_cast<uint8_t>(toAbove <= toAboveLeft ? above : aboveLeft);
}

}  // namespace

PngPaletteRows::PngPaletteRows(int bitDepth, uint32_t colours) : palette_(bitDepth, colours) {}

bool PngPaletteRows::Needed(int bitDepth, uint32_t colours) { return colours < (uint32_t{1} << bitDepth); }

void PngPaletteRows::Take(const uint8_t* bytes, size_t count) {
    if (row_.size() + count <= kWidestRow + 1) row_.insert(row_.end(), bytes, bytes + count);
}

bool PngPaletteRows::RowEnds(const PngPass& pass, bool firstOfPass) {
    if (pass.rowBytes > kWidestRow + 1 || row_.size() != pass.rowBytes) {
        row_.clear();
        return true;
    }
    // The first row of a pass has none above it: zeros stand in for it.
    if (firstOfPass) previous_.assign(row_.size() - 1, 0);
    Unfilter(row_[0]);
    const size_t bytes = row_.size() - 1;
    const bool outside = palette_.RowsOutside(previous_.data(), bytes, 0, bytes, static_cast<uint32_t>(pass.columns)).has_value();
    row_.clear();
    return !outside;
}

// Each pixel is one byte or less, so the byte to the left is the one before.
void PngPaletteRows::Unfilter(uint8_t filterType) {
    const uint8_t* raw = row_.data() + 1;
    uint8_t* out = previous_.data();  // becomes this row, byte by byte, above each byte's place
    const size_t count = row_.size() - 1;
    int left = 0;
    int aboveLeft = 0;
    for (size_t i = 0; i < count; ++i) {
        const int above = out[i];
        int value = raw[i];
        switch (filterType) {
            case 1: value += left; break;
            case 2: value += above; break;
            case 3: value += (left + above) / 2; break;
            case 4: value += Paeth(left, above, aboveLeft); break;
            default: break;
        }
        out[i] = static_cast<uint8_t>(value);
        left = out[i];
        aboveLeft = above;
    }
}

}  // namespace kestrune
