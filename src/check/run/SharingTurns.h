#pragma once

#include "check/ImageEnds.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace kestrune {

// Lets the workers of a thorough run judge files side by side, but never
// lists a file because another worker holds it. Each opens its file with
// sharing denied, and the hard links of one file are one file to the system:
// two workers on two links of it at once, and the second open fails with a
// sharing violation. A file whose open failed so is judged again once no
// other worker holds a file, alone; only then is the failure its own, from
// another program that holds it. Such retries are rare, so the workers that
// wait for one lose little.
class SharingTurns {
public:
    // The judgement that judge gives, made once more alone when its open met
    // a sharing violation. Once stop is set, no judgement waits for its turn.
    JudgedFile Judge(const std::atomic<bool>& stop, const std::function<JudgedFile()>& judge);

private:
    struct TurnEnds;

    // Waits until a judgement may begin, side by side or alone; false when stop came first.
    bool BeginTurn(const std::atomic<bool>& stop, bool alone);
    // Waits until the condition holds; false when stop came first.
    bool WaitFor(std::unique_lock<std::mutex>& lock, const std::atomic<bool>& stop,
                 const std::function<bool()>& condition);

    std::mutex mutex_;
    std::condition_variable changed_;
    unsigned sideBySide_ = 0;  // judgements going on side by side
    unsigned waiting_ = 0;     // judgements waiting to be made alone
    bool alone_ = false;       // a judgement is being made alone
};

}  // namespace kestrune
