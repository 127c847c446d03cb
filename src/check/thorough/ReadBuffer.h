#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kestrune {

// Memory a file is read into, kept from file to file: allocating, clearing
// and faulting in a megabyte or two for each file costs more than reading a
// small file, most of all under Wine. Its bytes are never cleared, since a
// read overwrites every byte that is used.
class ReadBuffer {
public:
    uint8_t* Data() { return bytes_.get(); }
    size_t Size() const { return size_; }

    // Moves count bytes from at to the front, with room for at least room
    // bytes in all; when it grows, to twice its size where that stays within most.
    void Keep(size_t at, size_t count, size_t room, size_t most);

private:
    std::unique_ptr<uint8_t[]> bytes_;
    size_t size_ = 0;
};

}  // namespace kestrune
