#include "actions/MoveAll.h"

#include "actions/MoveAllTargets.h"
#include "platform/FileServices.h"
#include "platform/PathText.h"

#include <optional>

namespace kestrune {

void MoveAllEntries(const std::wstring& destination, MoveAllHost& host) {
    int position = 0;
    for (int remaining = host.EntryCount(); remaining > 0; --remaining) {
        const std::wstring entry = host.Entry(position);
        const std::optional<std::wstring> target = MoveAllTarget(destination, host.SourceFolderText(), entry);
        if (target) CreateFolderChain(ExtractFolderPart(*target));
        if (target && RelocateFile(entry, *target)) {
            host.RemoveEntry(position);
        } else {
            host.ReportFailure(entry);
            ++position;
        }
        host.AfterEntry();
    }
}

}  // namespace kestrune
