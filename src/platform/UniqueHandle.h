/*
 * A move-only owner for Win32 handles, where a traits type supplies the handle type, the value
 * that means "none" and the matching close call. Moving leaves the source at that value, so one
 * handle is closed once.
 */
#pragma once

#include <windows.h>

#include <utility>

namespace kestrune {

// Owns a Win32 handle and closes it when it goes out of scope.
template <typename Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, Traits::Invalid())) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        // Without this test, moving an object onto itself would close its own handle.
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, Traits::Invalid());
        }
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { Reset(); }

    Handle Get() const { return handle_; }
    bool Valid() const { return handle_ != Traits::Invalid(); }

private:
    void Reset() {
        // The member is set to invalid before the close call runs, so a second Reset does nothing.
        if (Valid()) Traits::Close(std::exchange(handle_, Traits::Invalid()));
    }

    Handle handle_ = Traits::Invalid();
};

// CreateFileW reports failure as INVALID_HANDLE_VALUE, not null, so Valid must compare with that.
struct FileHandleTraits {
    using Handle = HANDLE;
    static Handle Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(Handle handle) { CloseHandle(handle); }
};

// Same invalid value as a file, but a search handle must go to FindClose; CloseHandle doesn't fit
// it.
struct FindHandleTraits {
    using Handle = HANDLE;
    static Handle Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(Handle handle) { FindClose(handle); }
};

// Icon functions report failure as null. DestroyIcon is for icons the program owns, so shared ones
// don't belong in this holder.
struct IconHandleTraits {
    using Handle = HICON;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle handle) { DestroyIcon(handle); }
};

using FileHandle = UniqueHandle<FileHandleTraits>;
using FindHandle = UniqueHandle<FindHandleTraits>;
using IconHandle = UniqueHandle<IconHandleTraits>;

}  // namespace kestrune
