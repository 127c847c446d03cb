#include "platform/NewFile.h"

#include "platform/SystemPath.h"

#include <algorithm>

namespace kestrune {

bool MarkForDeletion(HANDLE file, bool remove) {
    FILE_DISPOSITION_INFO disposition{static_cast<BOOLEAN>(remove)};
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

NewFile::NewFile(const std::wstring& path, DWORD attributes)
    : handle_(CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, attributes,
                          nullptr)) {
    if (!handle_.Valid()) createError_ = GetLastError();
}

NewFile::~NewFile() {
    if (handle_.Valid() && !keep_) MarkForDeletion(handle_.Get());
}

bool NewFile::Write(const void* data, size_t count) {
    const auto* bytes = static_cast<const char*>(data);
    while (count > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(count, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(handle_.Get(), bytes, chunk, &written, nullptr) || written != chunk) return false;
        bytes += chunk;
        count -= chunk;
    }
    return true;
}

bool NewFile::Flush() { return FlushFileBuffers(handle_.Get()); }

}  // namespace kestrune
