#include "check/run/CheckRun.h"

#include "check/run/EventPacer.h"
#include "check/run/FileJudging.h"
#include "check/run/FolderScan.h"
#include "check/run/ImageMasks.h"
#include "platform/InputLock.h"
#include "platform/PathText.h"

namespace kestrune {

void RunCheck(CheckRunHost& host) {
    RunListings listings;
    RunCheck(host, listings);
}

void RunCheck(CheckRunHost& host, ListingSource& listings) {
    if (host.SourceFolderText().empty()) return;
    InputLock lock(host);
    host.SetSourceFolderText(IncludeTrailingDelimiter(host.SourceFolderText()));
    host.ClearSuspects();
    EventPacer pacer(host);
    auto scan = [&](FileJudging& judging) {
        for (size_t maskIndex = 0; maskIndex < kImageMasks.size(); ++maskIndex) {
            // Read anew each pass: a folder changed during the run counts from the next pass.
            ScanFolder(host.SourceFolderText(), static_cast<int>(maskIndex), host, listings, pacer, judging);
        }
    };
    if (host.Depth() == CheckDepth::Quick) {
        QuickJudging judging(host, pacer);
        scan(judging);
    } else {
        ThoroughJudging judging(host, pacer, ThoroughWorkerCount());
        scan(judging);
        judging.Finish();
    }
}

}  // namespace kestrune
