#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

// One item of a container directory in a photo's XMP packet.
struct ContainerItem {
    std::string mime;
    uint64_t length = 0;   // bytes it occupies in the file; 0 for the primary image
    uint64_t padding = 0;  // bytes between its end and the next item
};

// What a photo's XMP packet declares of data appended after its image: the
// items of its container directory (the Directory of Google's container
// namespace, whatever its prefix: Container, in older files GContainer) in
// file order, the primary image first, or, in older motion photos, the
// distance of the video from the file's end (GCamera:MicroVideoOffset). A
// length or offset that is not plain digits is taken as past any file's end.
struct XmpContainer {
    bool hasDirectory = false;
    std::vector<ContainerItem> items;
    uint64_t microVideoOffset = 0;
};

// Reads the declarations from an XMP packet. Attributes and elements are both
// understood; anything else in the packet is passed over.
XmpContainer ReadXmpContainer(std::string_view xmp);

}  // namespace kestrune
