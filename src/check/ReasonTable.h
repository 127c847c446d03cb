#pragma once

#include "check/Verdict.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace kestrune {

// The reasons of a list's suspects, each text kept once: an entry holds only
// the number of its reason here, so an entry that leaves the list takes its
// reason along at no cost. Reasons repeat from file to file; the text of a
// verdict is made the first time it comes, later ones cost one look-up.
class ReasonTable {
public:
    // The number of the verdict's reason, added when it is new.
    size_t Add(const Verdict& verdict);
    // The number of a reason given as its text, such as one with what became
    // of the file since it was listed; each such text is kept anew.
    size_t AddText(std::wstring text);
    // The reason with this number; empty for a number the table has not given.
    const std::wstring& Text(size_t number) const;
    size_t Count() const { return texts_.size(); }
    void Clear();

private:
    struct Key {
        Finding finding;
        FileFormat format;
        DeclaredPart part;
        uint8_t share;
        std::wstring detail;
        uint64_t lastSeenWhole;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };

    std::unordered_map<Key, size_t, KeyHash> numbers_;
    std::vector<std::wstring> texts_;
};

}  // namespace kestrune
