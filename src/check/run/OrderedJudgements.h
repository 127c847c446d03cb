#pragma once

#include "check/ImageEnds.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kestrune {

// Judges files on worker threads while the walk goes on, and gives the
// answers back on the thread that handed the files in, in the order they were
// handed in. At most a fixed number of files is on its way at a time, so what
// waits stays small however large the tree. Destroying it stops the workers
// at their next read and waits for each to end: none outlives what it uses.
class OrderedJudgements {
public:
    using Judge = std::function<JudgedFile(const std::wstring& path, const std::atomic<bool>& stop)>;
    // Makes each worker's own judge, which may keep what it needs from file to file.
    using JudgeMaker = std::function<Judge()>;
    struct Answer {
        std::wstring path;
        uint64_t bytes;  // the size it was handed in with
        JudgedFile judged;
    };

    OrderedJudgements(const JudgeMaker& makeJudge, unsigned workers, size_t maxOnTheirWay);
    ~OrderedJudgements();
    OrderedJudgements(const OrderedJudgements&) = delete;
    OrderedJudgements& operator=(const OrderedJudgements&) = delete;

    // Whether as many files are on their way as may be.
    bool Full() const { return items_.size() >= maxOnTheirWay_; }
    bool Empty() const { return items_.empty(); }
    // Hands a file of the given size to the workers; only while not Full.
    void Add(std::wstring path, uint64_t bytes = 0);
    // Says that no more files come: the workers take those left largest
    // first, so that the last large file is not begun when the other
    // workers are about to run out of work.
    void AllHandedIn();
    // The answer on the file handed in first of those on their way, waiting at
    // most wait for it; nothing when none is on its way or it is not ready in
    // time. An error that ended its judgement is raised here.
    std::optional<Answer> TakeOldest(std::chrono::milliseconds wait);

private:
    struct Item {
        std::wstring path;
        uint64_t bytes;
        std::optional<JudgedFile> judged;
        std::exception_ptr error;
    };
    void Work(const Judge& judge);
    void StopWorkers();

    const size_t maxOnTheirWay_;
    // Handed in and not yet taken, oldest first; a worker fills in each answer.
    std::deque<std::unique_ptr<Item>> items_;
    std::mutex mutex_;
    std::condition_variable handedIn_;
    std::condition_variable judged_;
    std::deque<Item*> unclaimed_;  // items no worker has begun
    std::atomic<bool> stop_{false};
    std::vector<std::thread> workers_;
};

// How many workers a thorough run uses: one per processor this program may use.
unsigned ThoroughWorkerCount();

}  // namespace kestrune
