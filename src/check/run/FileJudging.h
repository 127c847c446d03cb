#pragma once

#include "check/catalog/Catalog.h"
#include "check/run/CheckRunHost.h"
#include "check/run/EventPacer.h"
#include "check/run/OrderedJudgements.h"
#include "check/run/SharingTurns.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrune {

// What a check run does with each file its walk finds: judges it and appends
// it to the suspect list when it fails, the suspects in the walk's order.
class FileJudging {
public:
    virtual ~FileJudging() = default;
    // bytes: the file's size as the folder search reported it.
    virtual void Judge(std::wstring path, uint64_t bytes) = 0;
};

// Judges each file by its ends, at once, on the run's own thread.
class QuickJudging final : public FileJudging {
public:
    QuickJudging(CheckRunHost& host, EventPacer& pacer) : host_(host), pacer_(pacer) {}
    void Judge(std::wstring path, uint64_t bytes) override;

private:
    CheckRunHost& host_;
    EventPacer& pacer_;
};

// Judges each file whole on worker threads while the walk goes on; the answers
// come back to the run's own thread, which lists them in the walk's order and
// keeps the window answering while it waits for them. Finish waits for the
// last; a run that ends early (an error, the window closed) drops the files
// still on their way.
class ThoroughJudging final : public FileJudging {
public:
    // Answers are listed in the walk's order, so while one worker reads a
    // large file the others go on only as far as this bound lets them: it
    // keeps them busy with the small files after a photo of hundreds of
    // megapixels. Each file on its way costs only its path.
    static constexpr size_t kOnTheirWayPerWorker = 1024;

    // With a catalog, each file is judged against it.
    ThoroughJudging(CheckRunHost& host, EventPacer& pacer, unsigned workers, Catalog* catalog = nullptr);
    void Judge(std::wstring path, uint64_t bytes) override;
    void Finish();

private:
    // The longest the run's thread waits for an answer before it lets the window answer.
    static constexpr std::chrono::milliseconds kFrame{EventPacer::kFrameMs};

    // Lists the oldest answer when it comes within wait; the window is answered either way.
    bool ListOldest(std::chrono::milliseconds wait);

    CheckRunHost& host_;
    EventPacer& pacer_;
    // Before the judgements: their workers use it until they end.
    SharingTurns turns_;
    OrderedJudgements judgements_;
};

}  // namespace kestrune
