#pragma once

#include "check/ImageEnds.h"
#include "check/Verdict.h"
#include "check/catalog/CatalogFile.h"

#include <cstdint>
#include <string>

namespace kestrune {

// What a check run needs of the window that starts it.
class CheckRunHost {
public:
    virtual ~CheckRunHost() = default;

    virtual std::wstring SourceFolderText() = 0;
    virtual void SetSourceFolderText(const std::wstring& text) = 0;
    virtual bool IncludeSubfolders() = 0;
    // How deep each file is judged; asked once, at the start of the run, before the inputs are locked.
    virtual CheckDepth Depth() { return CheckDepth::Quick; }
    // Which catalog of checksums a thorough run keeps and compares with; asked once, right after Depth.
    virtual CatalogUse Checksums() { return CatalogUse::None; }
    // Whether the catalog forgets the files it lists as missing; asked as they are listed.
    virtual bool ForgetMissing() { return false; }

    virtual void ClearSuspects() = 0;
    // Raises "Zeile kann nicht eingefügt werden" when the list refuses the entry.
    // The verdict says why the file is listed.
    virtual void AppendSuspect(const std::wstring& path, const Verdict& verdict) = 0;
    // Called once for every file the run has judged, suspect or not, in the
    // walk's order, with its size as the folder search reported it, however
    // little of it was read: the measure of the count beside a thorough run,
    // which the files' sizes reach at the end of every run that is not stopped.
    virtual void FileChecked(uint64_t /*bytes*/) {}
    // Called once in a thorough run, when a walk beside it has counted the
    // files the run checks and their bytes; it comes in the run's own thread,
    // before the window next processes its events. Never in a quick run.
    virtual void CountKnown(uint64_t /*files*/, uint64_t /*bytes*/) {}
    // Something the run says on its way that is no error, such as a catalog
    // of checksums it cannot use as it should; in the run's own thread.
    virtual void Warn(const std::wstring& /*text*/) {}
    // Called once as a run with a catalog of checksums has judged every file:
    // what the catalog saw, such as "1.234 Dateien mit den Prüfsummen
    // verglichen, 56 neu aufgenommen, 2 verändert".
    virtual void CatalogSaw(const std::wstring& /*summary*/) {}

    virtual void ProcessPendingEvents() = 0;
    virtual void DisableInputs() = 0;
    virtual void EnableInputs() = 0;
};

}  // namespace kestrune
