#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrune::bench {

// The processor time of the Unix processes of this Wine prefix whose command
// line holds a text: a program under Wine, or the wineserver, which does much
// of a Wine program's file work. Read from /proc through Wine's drive Z:, as
// Wine keeps no process times of other processes and none of its server.
class WineCpu {
public:
    // Finds the processes once; a process started later is not counted.
    explicit WineCpu(std::string_view commandText);
    // User and kernel time used so far, summed over the processes found.
    double Seconds() const;

private:
    std::vector<std::wstring> statFiles_;
};

}  // namespace kestrune::bench
