#include "heal/RestoreFile.h"

#include "check/catalog/ContentDigest.h"
#include "platform/Error.h"
#include "platform/NewFile.h"
#include "platform/PathText.h"
#include "platform/SystemPath.h"

#include <windows.h>

namespace kestrune {

std::optional<FileState> CurrentState(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return FileState{(uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow,
                     (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime};
}

namespace {

constexpr size_t kBlockBytes = size_t{1} << 20;

// How copying the bytes of one file into a new one ended.
struct Copied {
    HealOutcome failure = HealOutcome::Restored;  // Restored where nothing failed
    DWORD error = ERROR_SUCCESS;
    Checksum sum;  // of every byte read
};

Copied CopyInto(HANDLE source, NewFile& target, std::vector<char>& buffer, HealOutcome readFailure) {
    ContentDigest digest;
    int64_t offset = 0;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(source, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr))
            return {readFailure, GetLastError(), {}};
        if (got == 0) break;
        digest.Passed(offset, reinterpret_cast<const uint8_t*>(buffer.data()), got);
        offset += got;
        if (!target.Write(buffer.data(), got)) {
            // A write that took fewer bytes without an error found the disk full.
            const DWORD error = GetLastError();
            return {HealOutcome::CannotWrite, error != ERROR_SUCCESS ? error : ERROR_DISK_FULL, {}};
        }
    }
    if (!target.Flush()) return {HealOutcome::CannotWrite, GetLastError(), {}};
    return {HealOutcome::Restored, ERROR_SUCCESS, digest.Sums().content};
}

// The checksum of what the file holds, read from its start through its handle.
std::optional<Checksum> ReadBackSum(HANDLE file, std::vector<char>& buffer) {
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return std::nullopt;
    ContentDigest digest;
    int64_t offset = 0;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) return std::nullopt;
        if (got == 0) return digest.Sums().content;
        digest.Passed(offset, reinterpret_cast<const uint8_t*>(buffer.data()), got);
        offset += got;
    }
}

bool SetLastWrite(HANDLE file, uint64_t modified) {
    FILE_BASIC_INFO basic{};  // a time of 0, and attributes of 0, stay as they are
    basic.LastWriteTime.QuadPart = static_cast<LONGLONG>(modified);
    return SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
}

RestoreDone Failed(HealOutcome outcome, DWORD error) {
    return {outcome, error == ERROR_SUCCESS ? std::wstring() : SystemErrorText(error), {}};
}

bool NameTaken(DWORD error) { return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS; }

// Why the photo's name cannot be given to another file, as the system
// says it; ERROR_SUCCESS where it can. Asked before the damaged file gets a
// second name, which a file held by another program would keep.
DWORD ReplaceRefusal(const std::wstring& photo) {
    const FileHandle probe(CreateFileW(SystemPath(photo).c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       0, nullptr));
    if (!probe.Valid()) return GetLastError();
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(probe.Get(), &info)) return GetLastError();
    // Windows refuses to replace a read-only file; Wine lets root do it.
    return (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
}

// A flushed copy of the photo under a free kept name beside it, with its last
// write; for a volume that gives a file no second name.
std::optional<std::wstring> KeepCopyBeside(const std::wstring& photo, std::vector<char>& buffer, DWORD& error) {
    const FileHandle source(CreateFileW(SystemPath(photo).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    FILETIME written;
    if (!source.Valid() || !GetFileTime(source.Get(), nullptr, nullptr, &written)) {
        error = GetLastError();
        return std::nullopt;
    }
    NewFile copy = NewFile::Beside(photo);
    if (copy.CreateError() != ERROR_SUCCESS) {
        error = copy.CreateError();
        return std::nullopt;
    }
    const Copied copied = CopyInto(source.Get(), copy, buffer, HealOutcome::CannotKeepDamaged);
    if (copied.failure != HealOutcome::Restored || !SetLastWrite(copy.Handle(), uint64_t{written.dwHighDateTime} << 32 | written.dwLowDateTime) ||
        !copy.Keep()) {
        error = copied.error != ERROR_SUCCESS ? copied.error : GetLastError();
        return std::nullopt;
    }
    const std::wstring folder = ExtractFolderPart(photo);
    const std::wstring name = photo.substr(folder.size());
    for (unsigned attempt = 1;; ++attempt) {
        const std::wstring kept = folder + KeptName(name, attempt);
        if (copy.Rename(kept, false)) return kept;
        error = GetLastError();
        if (!NameTaken(error)) break;
    }
    copy.Discard();
    return std::nullopt;
}

// The damaged photo kept under a free name beside it: the same file under a
// second name where the volume allows, so that nothing is copied.
std::optional<std::wstring> KeepBeside(const std::wstring& photo, std::vector<char>& buffer, DWORD& error) {
    const std::wstring folder = ExtractFolderPart(photo);
    const std::wstring name = photo.substr(folder.size());
    const SystemPath existing(photo);
    for (unsigned attempt = 1;; ++attempt) {
        const std::wstring kept = folder + KeptName(name, attempt);
        if (CreateHardLinkW(SystemPath(kept).c_str(), existing.c_str(), nullptr)) return kept;
        error = GetLastError();
        if (!NameTaken(error)) break;
    }
    return KeepCopyBeside(photo, buffer, error);
}

}  // namespace

RestoreDone RestoreFromCopy(const RestoreOrder& order, std::vector<char>& buffer) {
    buffer.resize(kBlockBytes);
    const FileHandle copy(CreateFileW(SystemPath(order.copy).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!copy.Valid()) return Failed(HealOutcome::CopyUnreadable, GetLastError());
    // Until it is whole and checked, the restored file goes when its handle closes, however the process ends.
    NewFile restored = NewFile::Beside(order.photo);
    if (restored.CreateError() != ERROR_SUCCESS) return Failed(HealOutcome::CannotWrite, restored.CreateError());
    const Copied copied = CopyInto(copy.Get(), restored, buffer, HealOutcome::CopyUnreadable);
    if (copied.failure != HealOutcome::Restored) return Failed(copied.failure, copied.error);
    // The copy may have changed since it was judged: what was written decides.
    if (copied.sum != order.expected) return Failed(HealOutcome::CopyChanged, ERROR_SUCCESS);
    const std::optional<Checksum> readBack = ReadBackSum(restored.Handle(), buffer);
    if (!readBack) return Failed(HealOutcome::CannotWrite, GetLastError());
    if (*readBack != order.expected) return Failed(HealOutcome::WrittenWrong, ERROR_SUCCESS);
    if (!SetLastWrite(restored.Handle(), order.modified)) return Failed(HealOutcome::CannotWrite, GetLastError());

    if (CurrentState(order.photo) != order.damaged) return Failed(HealOutcome::ChangedSinceListed, ERROR_SUCCESS);
    RestoreDone done{HealOutcome::Restored, {}, {}};
    if (order.damaged) {
        if (const DWORD refusal = ReplaceRefusal(order.photo); refusal != ERROR_SUCCESS)
            return Failed(HealOutcome::CannotReplace, refusal);
        DWORD error = ERROR_SUCCESS;
        const std::optional<std::wstring> kept = KeepBeside(order.photo, buffer, error);
        if (!kept) return Failed(HealOutcome::CannotKeepDamaged, error);
        done.keptAs = *kept;
    }
    const auto undo = [&](HealOutcome outcome, DWORD error) {
        // Only the second name, or the copy, goes: the damaged file stays at the photo's name.
        if (!done.keptAs.empty()) DeleteFileW(SystemPath(done.keptAs).c_str());
        return Failed(outcome, error);
    };
    // Checked again right before the swap, so a change while the damaged file was kept is not lost.
    if (CurrentState(order.photo) != order.damaged) return undo(HealOutcome::ChangedSinceListed, ERROR_SUCCESS);
    if (!restored.Keep()) return undo(HealOutcome::CannotWrite, GetLastError());
    if (!restored.Rename(order.photo, order.damaged.has_value())) {
        const DWORD error = GetLastError();
        restored.Discard();
        return undo(NameTaken(error) ? HealOutcome::ChangedSinceListed : HealOutcome::CannotReplace, error);
    }
    return done;
}

}  // namespace kestrune
