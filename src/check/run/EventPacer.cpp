/*
 * Measures the time since the last round of window events and starts the next when it is due,
 * sooner if a suspect was appended since.
 */
#include "check/run/EventPacer.h"

#include <windows.h>

namespace kestrune {

EventPacer::Clock EventPacer::DefaultClock() {
    return [] { return GetTickCount64(); };
}

EventPacer::EventPacer(CheckRunHost& host, Clock clock)
    : host_(host), clock_(std::move(clock)), last_(clock_()) {}

void EventPacer::AfterAppend() {
    appended_ = true;
    ProcessIfDue();
}

void EventPacer::Tick() { ProcessIfDue(); }

void EventPacer::ProcessIfDue() {
    const uint64_t now = clock_();
    if (now - last_ < (appended_ ? kFrameMs : kIntervalMs)) return;
    if (beforeRound_) beforeRound_();
    host_.ProcessPendingEvents();
    // Read again, so the round's own duration doesn't count towards the next wait.
    last_ = clock_();
    appended_ = false;
}

}  // namespace kestrune
