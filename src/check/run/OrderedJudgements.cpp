/*
 * Runs judgements on worker threads and returns the answers in the order of handing in. Add puts
 * an item in items_, which the workers never touch, and a pointer to it in unclaimed_, where Work
 * claims it. The worker writes its answer into the item under mutex_ and wakes TakeOldest, which
 * looks only at the front of items_. Reordering unclaimed_ therefore leaves the order of the
 * answers alone.
 */
#include "check/run/OrderedJudgements.h"

#include <windows.h>

#include <algorithm>
#include <bit>

namespace kestrune {

OrderedJudgements::OrderedJudgements(const JudgeMaker& makeJudge, unsigned workers, size_t maxOnTheirWay)
    : maxOnTheirWay_(maxOnTheirWay) {
    try {
        for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this, judge = makeJudge()] { Work(judge); });
    } catch (...) {
        // The destructor does not run when a constructor throws, and destroying a thread that was
        // not joined would terminate the program.
        StopWorkers();
        throw;
    }
}

OrderedJudgements::~OrderedJudgements() { StopWorkers(); }

void OrderedJudgements::StopWorkers() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the lock although atomic: otherwise a worker between testing its condition and
        // falling asleep could miss the wake-up and never be joined.
        stop_ = true;
        unclaimed_.clear();
    }
    handedIn_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void OrderedJudgements::Add(std::wstring path, uint64_t bytes) {
    items_.push_back(std::make_unique<Item>(Item{std::move(path), bytes, std::nullopt, nullptr}));
    {
        const std::lock_guard lock(mutex_);
        unclaimed_.push_back(items_.back().get());
    }
    handedIn_.notify_one();
}

void OrderedJudgements::AllHandedIn() {
    const std::lock_guard lock(mutex_);
    std::stable_sort(unclaimed_.begin(), unclaimed_.end(), [](const Item* a, const Item* b) { return a->bytes > b->bytes; });
}

std::optional<OrderedJudgements::Answer> OrderedJudgements::TakeOldest(std::chrono::milliseconds wait) {
    if (items_.empty()) return std::nullopt;
    Item& oldest = *items_.front();
    {
        std::unique_lock lock(mutex_);
        const auto ready = [&] { return oldest.judged || oldest.error; };
        // A wait of no time is a look: waiting for no time costs a millisecond under Wine.
        if (wait.count() == 0 ? !ready() : !judged_.wait_for(lock, wait, ready)) return std::nullopt;
    }
    // The item leaves the queue before its error is raised, so the next call goes on with the next
    // file. Its worker is done with it by now, so no lock is needed.
    const std::unique_ptr<Item> taken = std::move(items_.front());
    items_.pop_front();
    if (taken->error) std::rethrow_exception(taken->error);
    return Answer{std::move(taken->path), taken->bytes, std::move(*taken->judged)};
}

void OrderedJudgements::Work(const Judge& judge) {
    for (;;) {
        Item* item = nullptr;
        {
            std::unique_lock lock(mutex_);
            handedIn_.wait(lock, [&] { return stop_ || !unclaimed_.empty(); });
            if (stop_) return;
            item = unclaimed_.front();
            unclaimed_.pop_front();
        }
        std::optional<JudgedFile> judged;
        std::exception_ptr error;
        try {
            judged = judge(item->path, stop_);
        } catch (...) {
            error = std::current_exception();
        }
        {
            const std::lock_guard lock(mutex_);
            item->judged = std::move(judged);
            item->error = error;
        }
        judged_.notify_all();
    }
}

unsigned ThoroughWorkerCount() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    // One worker per set bit: a mask of binary 1011 gives three. A zero mask falls through to the
    // hardware count, which may itself be 0.
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<unsigned>(std::popcount(static_cast<uint64_t>(process)));
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace kestrune
