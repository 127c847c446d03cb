/*
 * Measures the interval from the end of the last event processing, so the time the host spends on
 * events does not count toward the next one.
 */
#include "check/EventPacer.h"

#include <windows.h>

namespace kestrune {

EventPacer::EventPacer(CheckRunHost& host) : host_(host), last_(GetTickCount64()) {}

void EventPacer::AfterAppend() { Process(); }

void EventPacer::Tick() {
    if (GetTickCount64() - last_ >= kIntervalMs) Process();
}

void EventPacer::Process() {
    host_.ProcessPendingEvents();
    last_ = GetTickCount64();
}

}  // namespace kestrune
