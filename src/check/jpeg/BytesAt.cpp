#include "check/jpeg/BytesAt.h"

namespace kestrune {

std::string BytesAt(ByteSource& file, int64_t offset, size_t count) {
    if (offset < 0) return {};
    std::string bytes(count, '\0');
    file.Seek(offset);
    size_t done = 0;
    while (done < count) {
        const size_t got = file.Read(bytes.data() + done, count - done);
        if (got == 0) return {};
        done += got;
    }
    return bytes;
}

}  // namespace kestrune
