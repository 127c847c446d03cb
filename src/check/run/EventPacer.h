#pragma once

#include "check/run/CheckRunHost.h"

#include <cstdint>
#include <functional>

namespace kestrune {

// Decides when a check run lets the window process its pending events: within
// a frame of each new suspect, so the entry shows at once for the eye, and
// besides whenever an interval has passed, so a long run with few suspects
// never leaves the window unanswered. Processing once a frame instead of after
// every one of many thousand suspects keeps the list from slowing the run.
class EventPacer {
public:
    static constexpr uint64_t kFrameMs = 16;
    static constexpr uint64_t kIntervalMs = 50;
    using Clock = std::function<uint64_t()>;

    explicit EventPacer(CheckRunHost& host, Clock clock = DefaultClock());
    void AfterAppend();
    void Tick();
    // Called each time right before the window processes its events.
    void BeforeEachRound(std::function<void()> hook) { beforeRound_ = std::move(hook); }

private:
    static Clock DefaultClock();
    void ProcessIfDue();

    CheckRunHost& host_;
    Clock clock_;
    std::function<void()> beforeRound_;
    uint64_t last_;
    bool appended_ = false;
};

}  // namespace kestrune
