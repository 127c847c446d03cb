#include "check/run/SharingTurns.h"

#include <windows.h>

#include <chrono>

namespace kestrune {

namespace {

// How often a waiting judgement looks whether the run has stopped, which
// sets its flag without a word to this.
constexpr std::chrono::milliseconds kStopLook{20};

bool HeldOpen(const JudgedFile& judged) { return judged.openFailure == ERROR_SHARING_VIOLATION; }

}  // namespace

// Ends a judgement's turn on every way out of it.
struct SharingTurns::TurnEnds {
    SharingTurns& turns;
    bool alone;
    ~TurnEnds() {
        const std::lock_guard lock(turns.mutex_);
        if (alone)
            turns.alone_ = false;
        else
            --turns.sideBySide_;
        turns.changed_.notify_all();
    }
};

bool SharingTurns::WaitFor(std::unique_lock<std::mutex>& lock, const std::atomic<bool>& stop,
                           const std::function<bool()>& condition) {
    while (!condition()) {
        if (stop) return false;
        changed_.wait_for(lock, kStopLook);
    }
    return true;
}

bool SharingTurns::BeginTurn(const std::atomic<bool>& stop, bool alone) {
    std::unique_lock lock(mutex_);
    if (!alone) {
        // A judgement waiting to be made alone goes first.
        if (!WaitFor(lock, stop, [&] { return !alone_ && waiting_ == 0; })) return false;
        ++sideBySide_;
        return true;
    }
    ++waiting_;
    const bool turn = WaitFor(lock, stop, [&] { return sideBySide_ == 0 && !alone_; });
    --waiting_;
    changed_.notify_all();
    alone_ = turn;
    return turn;
}

JudgedFile SharingTurns::Judge(const std::atomic<bool>& stop, const std::function<JudgedFile()>& judge) {
    JudgedFile judged;
    if (!BeginTurn(stop, false)) return judged;
    {
        const TurnEnds ends{*this, false};
        judged = judge();
    }
    if (!HeldOpen(judged) || !BeginTurn(stop, true)) return judged;
    const TurnEnds ends{*this, true};
    return judge();
}

}  // namespace kestrune
