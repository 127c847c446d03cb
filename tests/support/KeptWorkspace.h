#pragma once

#include "check/thorough/ThoroughWorkspace.h"

namespace kestrune::test {

// One workspace for every thorough check of a test program, as a worker keeps
// one from file to file: each check runs after others have used it.
inline ThoroughWorkspace& KeptWorkspace() {
    static ThoroughWorkspace workspace;
    return workspace;
}

}  // namespace kestrune::test
