#pragma once

#include "check/Verdict.h"
#include "check/thorough/ContentWatch.h"
#include "check/thorough/ThoroughWorkspace.h"
#include "platform/FileServices.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace kestrune {

// Quick: a file is judged by its ends. Thorough: a file whose ends pass is
// read whole and judged by its image data too.
enum class CheckDepth : uint8_t { Quick, Thorough };

// Judges one file by the bytes at its start and its last two bytes, chosen by
// its extension; a JPEG file whose start passes but whose last two bytes are
// no end marker is judged by the end of its image instead. True: the file
// passes. False: the file is suspect, which includes every file that cannot
// be opened or read. Never raises an error.
bool CheckImageEnds(const std::wstring& path) noexcept;

// The same judgement with the reason why a suspect failed.
Verdict JudgeImageFile(const std::wstring& path, CheckDepth depth = CheckDepth::Quick) noexcept;

// The verdict on a file that belongs in the suspect list: a file exists there
// and fails the end check; nothing for a file that passes, a missing file or
// a folder. The same answer as the existence query followed by the end check,
// but the query is made only for a path that cannot be opened.
std::optional<Verdict> SuspectVerdict(const std::wstring& path, CheckDepth depth = CheckDepth::Quick);

// The verdict on an open file at path; an error while reading it makes it
// suspect. A thorough judgement works in workspace and tells watch, where
// given, of every byte of a file that passes (see CheckImageThoroughly).
Verdict JudgeOpenFile(ByteSource& file, const std::wstring& path, CheckDepth depth, ThoroughWorkspace& workspace,
                      ContentWatch* watch = nullptr) noexcept;

// Why a file could not be opened, with the system's error code.
Verdict CannotOpenVerdict(unsigned long failure);

// The verdict on a file that belongs in the suspect list, as SuspectVerdict
// gives it, with judge giving the verdict on the file once it is open. Why
// an open failed goes to openFailure, where given.
template <typename Judge>
std::optional<Verdict> SuspectOfOpened(const std::wstring& path, Judge&& judge, unsigned long* openFailure = nullptr) {
    unsigned long failure = 0;
    std::optional<File> file = File::TryOpenToRead(path, &failure);
    // The open answers the existence query for every file it opens; only when
    // it fails is the query made: a file that is there but cannot be opened
    // is a suspect, a missing file or a folder is not.
    if (!file) {
        if (!FileExists(path)) return std::nullopt;
        if (openFailure) *openFailure = failure;
        return CannotOpenVerdict(failure);
    }
    Verdict verdict = judge(*file);
    if (verdict.Passes()) return std::nullopt;
    return verdict;
}

// A file as a thorough run has judged it.
struct JudgedFile {
    std::optional<Verdict> suspect;  // as SuspectVerdict gives it
    unsigned long openFailure = 0;   // the system's error code when it could not be opened
};

// The thorough judgement of a file, made away from the run's own thread: the
// answer of SuspectVerdict. Once stop is set, the rest of the file is not read
// and the answer no longer means anything. A thread that judges file after
// file keeps one workspace for all of them.
JudgedFile JudgeThoroughly(const std::wstring& path, const std::atomic<bool>& stop, ThoroughWorkspace& workspace);

}  // namespace kestrune
