#pragma once

#include "check/Verdict.h"

#include <string_view>

namespace kestrune::fuzz {

// The thorough check of bytes as a run with a catalog of checksums makes it,
// with a digest beside it: of a file that passes it must have summed every
// byte, in order, as xxh128sum sums them. Aborts the process otherwise, which
// the fuzzer reports as a finding.
void CheckThoroughlyWithDigest(std::string_view bytes, FileFormat format);

}  // namespace kestrune::fuzz
