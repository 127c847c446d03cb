/*
 * Gives each distinct verdict a number that is its sentence's position in texts_: an equal verdict
 * finds its old number through the hash map, a new one has its sentence appended. Both containers
 * are cleared together, as the map's numbers mean nothing without the list.
 */
#include "check/ReasonTable.h"

#include "check/ReasonText.h"

#include <functional>

namespace kestrune {

size_t ReasonTable::KeyHash::operator()(const Key& key) const {
    // Four one-byte values side by side, so none overlaps another: share 40 with DataDamaged (14),
    // format and part 0, gives 0x280E0000.
    const size_t kinds = static_cast<size_t>(key.share) << 24 | static_cast<size_t>(key.finding) << 16 |
                         static_cast<size_t>(key.format) << 8 | static_cast<size_t>(key.part);
    return std::hash<std::wstring>()(key.detail) ^ std::hash<size_t>()(kinds) ^
           std::hash<uint64_t>()(key.lastSeenWhole);
}

size_t ReasonTable::Add(const Verdict& verdict) {
    Key key{verdict.finding, verdict.format, verdict.part, verdict.share, verdict.detail, verdict.lastSeenWhole};
    if (const auto known = numbers_.find(key); known != numbers_.end()) return known->second;
    texts_.push_back(ReasonText(verdict));
    numbers_.emplace(std::move(key), texts_.size() - 1);
    return texts_.size() - 1;
}

size_t ReasonTable::AddText(std::wstring text) {
    texts_.push_back(std::move(text));
    return texts_.size() - 1;
}

// The reference may point into texts_, so it must not be kept across adding a reason or clearing
// the table.
const std::wstring& ReasonTable::Text(size_t number) const {
    static const std::wstring none;
    return number < texts_.size() ? texts_[number] : none;
}

void ReasonTable::Clear() {
    numbers_.clear();
    texts_.clear();
}

}  // namespace kestrune
