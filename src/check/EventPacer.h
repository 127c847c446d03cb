#pragma once

#include "check/CheckRunHost.h"

#include <cstdint>

namespace kestrune {

// Lets the window process its pending events after every new suspect, and
// besides whenever an interval has passed since it last did, so a long run
// with few suspects never leaves the window unanswered.
class EventPacer {
public:
    static constexpr uint64_t kIntervalMs = 50;

    explicit EventPacer(CheckRunHost& host);
    void AfterAppend();
    void Tick();

private:
    void Process();

    CheckRunHost& host_;
    uint64_t last_;
};

}  // namespace kestrune
