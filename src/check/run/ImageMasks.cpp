/*
 * Matches file names to the image masks by their suffix alone, taking the first mask in pass order
 * that fits.
 */
#include "check/run/ImageMasks.h"

#include "platform/PathText.h"

namespace kestrune {

bool MatchesMask(std::wstring_view name, const ImageMask& mask) {
    return EndsWithIgnoringCase(name, mask.suffix);
}

int MaskIndexOf(std::wstring_view name) {
    for (size_t i = 0; i < kImageMasks.size(); ++i)
        if (MatchesMask(name, kImageMasks[i])) return static_cast<int>(i);
    return -1;
}

}  // namespace kestrune
