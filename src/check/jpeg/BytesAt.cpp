/*
 * Turns reads that may come up short into all or nothing.
 */
#include "check/jpeg/BytesAt.h"

namespace kestrune {

bool ReadAt(ByteSource& file, int64_t offset, char* buffer, size_t count) {
    if (offset < 0) return false;
    file.Seek(offset);
    size_t done = 0;
    while (done < count) {
        const size_t got = file.Read(buffer + done, count - done);
        // Zero bytes mean the end or a failure; without this return the loop would never finish.
        if (got == 0) return false;
        done += got;
    }
    return true;
}

std::string BytesAt(ByteSource& file, int64_t offset, size_t count) {
    std::string bytes(count, '\0');
    if (!ReadAt(file, offset, bytes.data(), count)) return {};
    return bytes;
}

}  // namespace kestrune
