/*
 * Judges a file by its path: the extension selects the format, the end check comes first, and the
 * thorough check follows only if asked for. The entry points differ in how they open the file and
 * whose workspace they use, but all meet in JudgeOpenFile, which turns exceptions into verdicts.
 */
#include "check/ImageEnds.h"

#include "check/ImageContent.h"
#include "check/StoppableSource.h"
#include "check/thorough/ThoroughCheck.h"
#include "platform/Error.h"
#include "platform/FileServices.h"
#include "platform/PathText.h"

namespace kestrune {

Verdict JudgeOpenFile(ByteSource& file, const std::wstring& path, CheckDepth depth, ThoroughWorkspace& workspace,
                      ContentWatch* watch) noexcept {
    try {
        const std::wstring extension = ExtractExtension(path);
        const std::optional<FileFormat> format = CheckedFormatOf(LowerAscii(extension));
        if (!format) return Suspect(Finding::NotChecked, extension);
        try {
            const Verdict byEnds = JudgeImageContent(file, *format);
            // A file that fails the end check keeps that verdict even at thorough depth, so the
            // costlier check runs only on files that passed.
            if (!byEnds.Passes() || depth == CheckDepth::Quick) return byEnds;
            return CheckImageThoroughly(file, *format, workspace, watch);
        } catch (const std::exception& error) {
            return Suspect(Finding::CannotRead, ExceptionText(error));
        }
    } catch (...) {
        // Reached by exceptions not derived from std::exception and by those thrown outside the
        // inner try or while its handler builds the text; leaving a noexcept function, they would
        // end the program.
        return Suspect(Finding::CannotRead);
    }
}

Verdict CannotOpenVerdict(unsigned long failure) { return Suspect(Finding::CannotOpen, SystemErrorText(failure)); }

bool CheckImageEnds(const std::wstring& path) noexcept { return JudgeImageFile(path).Passes(); }

Verdict JudgeImageFile(const std::wstring& path, CheckDepth depth) noexcept {
    try {
        unsigned long failure = 0;
        std::optional<File> file = File::TryOpenToRead(path, &failure);
        ThoroughWorkspace workspace;
        return file ? JudgeOpenFile(*file, path, depth, workspace) : CannotOpenVerdict(failure);
    } catch (...) {
        return Suspect(Finding::CannotOpen);
    }
}

std::optional<Verdict> SuspectVerdict(const std::wstring& path, CheckDepth depth) {
    return SuspectOfOpened(path, [&](File& file) {
        ThoroughWorkspace workspace;
        return JudgeOpenFile(file, path, depth, workspace);
    });
}

// Uses the caller's workspace, which can thus serve many files in turn, where the functions above
// make one per file. The file is read through a source that holds the stop flag, so the flag must
// outlive the call.
JudgedFile JudgeThoroughly(const std::wstring& path, const std::atomic<bool>& stop, ThoroughWorkspace& workspace) {
    JudgedFile judged;
    judged.suspect = SuspectOfOpened(path, [&](File& file) {
        StoppableSource source(file, stop);
        return JudgeOpenFile(source, path, CheckDepth::Thorough, workspace);
    }, &judged.openFailure);
    return judged;
}

}  // namespace kestrune
