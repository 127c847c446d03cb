#pragma once

#include <string>

namespace kestrune::bench {

// One round over a phone-like tree (bench/generate_phone_tree.py): the end
// check per file of each kind of photo, and, for the motion photos, whose
// markers are walked, the check of all of them beside one plain read of them.
struct PhoneCost {
    double plainCheckUs;
    double samsungCheckUs;
    double googleCheckUs;
    double googleReadMs;
    double googleCheckMs;
    size_t suspects;
};

PhoneCost MeasurePhoneCost(const std::wstring& folder);

}  // namespace kestrune::bench
