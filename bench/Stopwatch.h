#pragma once

#include <windows.h>

namespace kestrune::bench {

// Elapsed time from the performance counter, the finest clock Windows offers.
class Stopwatch {
public:
    Stopwatch() { QueryPerformanceCounter(&start_); }

    double Seconds() const {
        LARGE_INTEGER now, frequency;
        QueryPerformanceCounter(&now);
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(now.QuadPart - start_.QuadPart) / static_cast<double>(frequency.QuadPart);
    }

private:
    LARGE_INTEGER start_;
};

// The seconds one piece of work takes.
template <typename Work>
double SecondsOf(Work&& work) {
    const Stopwatch watch;
    work();
    return watch.Seconds();
}

}  // namespace kestrune::bench
