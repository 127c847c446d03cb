#pragma once

#include <cstddef>
#include <string>

namespace kestrune::bench {

// Over a phone-like tree (bench/generate_phone_tree.py): the end check per
// file of each kind of photo.
struct PhoneKinds {
    double plainCheckUs;
    double samsungCheckUs;
    double googleCheckUs;
    size_t suspects;
};
PhoneKinds MeasurePhoneKinds(const std::wstring& folder);

// The motion photos, whose markers are walked: the check of all of them
// beside one plain read of them.
struct PhoneWalk {
    double googleReadMs;
    double googleCheckMs;
    size_t suspects;
};
PhoneWalk MeasurePhoneWalk(const std::wstring& folder);

}  // namespace kestrune::bench
