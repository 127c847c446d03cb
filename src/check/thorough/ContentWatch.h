#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrune {

// Told of a file's bytes as a thorough check reads it: every byte once, in
// the file's order, and, before those bytes come, where the check found the
// file to hold something other than image data (metadata, comments), which
// a tagging tool may rewrite without touching the picture. A file holds
// image data from its start until told otherwise.
class ContentWatch {
public:
    virtual ~ContentWatch() = default;
    // From offset on the file holds image data or, where imageData is false,
    // other data, until the next such word; offsets come in the file's order.
    virtual void DataFrom(int64_t offset, bool imageData) = 0;
    // The count bytes from the file's offset on.
    virtual void Passed(int64_t offset, const uint8_t* bytes, size_t count) = 0;
};

}  // namespace kestrune
