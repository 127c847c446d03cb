#pragma once

#include <cstddef>
#include <string>

namespace kestrune::bench {

// Over a phone-like tree (bench/generate_phone_tree.py): the end check per
// file of each kind of photo, the kinds taken in turn from ROUND on.
struct PhoneKinds {
    double plainCheckUs;
    double samsungCheckUs;
    double googleCheckUs;
    size_t suspects;
};
PhoneKinds MeasurePhoneKinds(const std::wstring& folder, int round);

// The motion photos, with their debug block and video after the image: their
// check beside the floor's reads of the same files, and beside one plain read
// of their images (the same photos in the tree cut at each image's end, so
// the bytes a check that walks each image to its end reads at least). The
// three in turn from ROUND on.
struct PhoneWalk {
    double googleFloorMs;
    double googleCheckMs;
    double googleImageReadMs;
    size_t suspects;
};
PhoneWalk MeasurePhoneWalk(const std::wstring& folder, const std::wstring& cutFolder, int round);

}  // namespace kestrune::bench
