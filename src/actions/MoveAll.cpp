/*
 * Walks the host's list in a single pass, its length fixed at the start, and asks the host anew
 * for the source folder and the entry at each step.
 */
#include "actions/MoveAll.h"

#include "actions/MoveAllTargets.h"
#include "platform/FileServices.h"
#include "platform/PathText.h"

#include <optional>

namespace kestrune {

void MoveAllEntries(const std::wstring& destination, MoveAllHost& host) {
    int position = 0;
    int missing = 0;
    for (int remaining = host.EntryCount(); remaining > 0; --remaining) {
        const std::wstring entry = host.Entry(position);
        const std::optional<std::wstring> target = MoveAllTarget(destination, host.SourceFolderText(), entry);
        if (target) CreateFolderChain(ExtractFolderPart(*target));
        if (target && RelocateFile(entry, *target)) {
            // The position stays, as the next entry moves up into the gap: of A, B, C with only A
            // failing, the positions read are 0, 1, 1.
            host.RemoveEntry(position);
        } else {
            // Asked only after a failure, which a gone file is rare enough to be.
            if (FileExists(entry))
                host.ReportFailure(entry);
            else
                ++missing;
            ++position;
        }
        host.AfterEntry();
    }
    if (missing > 0) host.ReportMissing(missing);
}

}  // namespace kestrune
