/*
 * Brings each judged file to the host, its size first and then its verdict if suspect, either
 * directly or through a bounded queue that worker threads serve. In the thorough case Judge adds a
 * file and lists what is ready, and Finish must follow the last file to list the rest. The
 * workers' judges touch neither host nor pacer.
 */
#include "check/run/FileJudging.h"

#include "check/ImageEnds.h"
#include "check/run/CatalogJudging.h"

#include <memory>
#include <optional>

namespace kestrune {

namespace {

void List(CheckRunHost& host, EventPacer& pacer, const std::wstring& path, const std::optional<Verdict>& suspect,
          uint64_t bytes) {
    host.FileChecked(bytes);
    if (suspect) {
        host.AppendSuspect(path, *suspect);
        pacer.AfterAppend();
    } else {
        pacer.Tick();
    }
}

// A worker's judge: it keeps one workspace from file to file and takes its
// turns with the other workers, so that no file is listed for their hold on
// it. With a catalog, it keeps a digest too.
OrderedJudgements::JudgeMaker KeepingWorkspace(SharingTurns& turns, Catalog* catalog) {
    return [&turns, catalog] {
        // Held by the returned judge, so both live as long as it does and serve one file after
        // another.
        auto workspace = std::make_shared<ThoroughWorkspace>();
        auto digest = catalog ? std::make_shared<ContentDigest>() : nullptr;
        return [&turns, catalog, workspace, digest](const std::wstring& path, const std::atomic<bool>& stop) {
            return turns.Judge(stop, [&] {
                return catalog ? JudgeAgainstCatalog(path, stop, *workspace, *digest, *catalog)
                               : JudgeThoroughly(path, stop, *workspace);
            });
        };
    };
}

}  // namespace

void QuickJudging::Judge(std::wstring path, uint64_t bytes) { List(host_, pacer_, path, SuspectVerdict(path), bytes); }

ThoroughJudging::ThoroughJudging(CheckRunHost& host, EventPacer& pacer, unsigned workers, Catalog* catalog)
    : host_(host),
      pacer_(pacer),
      judgements_(KeepingWorkspace(turns_, catalog), workers, workers * kOnTheirWayPerWorker) {}

// While the queue is full this waits a frame at a time for the oldest answer, so the pacer still
// gets its turns.
void ThoroughJudging::Judge(std::wstring path, uint64_t bytes) {
    while (judgements_.Full()) ListOldest(kFrame);
    judgements_.Add(std::move(path), bytes);
    // A zero wait takes only answers already there and ends at the first file still being judged,
    // which keeps the walk's order.
    while (ListOldest(std::chrono::milliseconds(0))) {
    }
}

void ThoroughJudging::Finish() {
    judgements_.AllHandedIn();
    while (!judgements_.Empty()) ListOldest(kFrame);
}

bool ThoroughJudging::ListOldest(std::chrono::milliseconds wait) {
    const std::optional<OrderedJudgements::Answer> answer = judgements_.TakeOldest(wait);
    if (!answer) {
        pacer_.Tick();
        return false;
    }
    List(host_, pacer_, answer->path, answer->judged.suspect, answer->bytes);
    return true;
}

}  // namespace kestrune
