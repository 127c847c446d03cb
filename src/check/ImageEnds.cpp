#include "check/ImageEnds.h"

#include "check/ImageContent.h"
#include "check/StoppableSource.h"
#include "check/thorough/ThoroughCheck.h"
#include "platform/Error.h"
#include "platform/FileServices.h"
#include "platform/PathText.h"

namespace kestrune {

namespace {

// The verdict on an open file; an error while reading it makes it suspect.
// A thorough judgement works in workspace.
Verdict JudgeOpenFile(ByteSource& file, const std::wstring& path, CheckDepth depth,
                      ThoroughWorkspace& workspace) noexcept {
    try {
        const std::wstring extension = ExtractExtension(path);
        const std::optional<FileFormat> format = CheckedFormatOf(LowerAscii(extension));
        if (!format) return Suspect(Finding::NotChecked, extension);
        try {
            const Verdict byEnds = JudgeImageContent(file, *format);
            if (!byEnds.Passes() || depth == CheckDepth::Quick) return byEnds;
            return CheckImageThoroughly(file, *format, workspace);
        } catch (const std::exception& error) {
            return Suspect(Finding::CannotRead, ExceptionText(error));
        }
    } catch (...) {
        return Suspect(Finding::CannotRead);
    }
}

Verdict CannotOpen(unsigned long failure) { return Suspect(Finding::CannotOpen, SystemErrorText(failure)); }

// The open answers the existence query for every file it opens; only when it
// fails is the query made: a file that is there but cannot be opened is a
// suspect, a missing file or a folder is not. judge gives the verdict on the
// open file. Why an open failed goes to openFailure, where given.
template <typename Judge>
std::optional<Verdict> SuspectOf(const std::wstring& path, Judge&& judge, unsigned long* openFailure = nullptr) {
    unsigned long failure = 0;
    std::optional<File> file = File::TryOpenToRead(path, &failure);
    if (!file) {
        if (!FileExists(path)) return std::nullopt;
        if (openFailure) *openFailure = failure;
        return CannotOpen(failure);
    }
    Verdict verdict = judge(*file);
    if (verdict.Passes()) return std::nullopt;
    return verdict;
}

}  // namespace

bool CheckImageEnds(const std::wstring& path) noexcept { return JudgeImageFile(path).Passes(); }

Verdict JudgeImageFile(const std::wstring& path, CheckDepth depth) noexcept {
    try {
        unsigned long failure = 0;
        std::optional<File> file = File::TryOpenToRead(path, &failure);
        ThoroughWorkspace workspace;
        return file ? JudgeOpenFile(*file, path, depth, workspace) : CannotOpen(failure);
    } catch (...) {
        return Suspect(Finding::CannotOpen);
    }
}

std::optional<Verdict> SuspectVerdict(const std::wstring& path, CheckDepth depth) {
    return SuspectOf(path, [&](File& file) {
        ThoroughWorkspace workspace;
        return JudgeOpenFile(file, path, depth, workspace);
    });
}

JudgedFile JudgeThoroughly(const std::wstring& path, const std::atomic<bool>& stop, ThoroughWorkspace& workspace) {
    JudgedFile judged;
    judged.suspect = SuspectOf(path, [&](File& file) {
        StoppableSource source(file, stop);
        return JudgeOpenFile(source, path, CheckDepth::Thorough, workspace);
    }, &judged.openFailure);
    return judged;
}

}  // namespace kestrune
