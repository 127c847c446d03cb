#pragma once

#include <string>

namespace kestrune {

// What moving all entries needs of the window that starts it.
class MoveAllHost {
public:
    virtual ~MoveAllHost() = default;

    // Read anew for each entry: the part of the entry below it is rebuilt at the destination.
    virtual std::wstring SourceFolderText() = 0;
    virtual int EntryCount() = 0;
    virtual std::wstring Entry(int position) = 0;
    virtual void RemoveEntry(int position) = 0;
    // Shows the failure of one entry and returns once the user has seen it.
    virtual void ReportFailure(const std::wstring& entry) = 0;
    // Shows, once all is done, how many entries named files that are gone.
    virtual void ReportMissing(int count) = 0;
    // Called after each entry, so the window can stay drawn during a long action.
    virtual void AfterEntry() = 0;
};

// Moves every entry below the destination folder (which ends in "\"), in list
// order, each entry once: its target is the destination followed by the
// entry's part below the source folder, its folders are made first, and a
// moved entry leaves the list. An entry that cannot be moved is reported and
// stays, so the failed ones remain in their order; one whose file is gone
// stays too, and such entries are counted once at the end.
void MoveAllEntries(const std::wstring& destination, MoveAllHost& host);

}  // namespace kestrune
