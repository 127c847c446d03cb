/*
 * Runs the thorough check over a cost-capped view of the input, then hashes the same bytes in one
 * call and compares the two sums.
 */
#include "DigestedCheck.h"

#include "CostCappedSource.h"
#include "check/catalog/ContentDigest.h"
#include "check/thorough/ThoroughCheck.h"

#include <xxhash.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kestrune::fuzz {

void CheckThoroughlyWithDigest(std::string_view bytes, FileFormat format) {
    CostCappedSource file(bytes);
    ThoroughWorkspace workspace;
    ContentDigest digest;
    // Only a pass calls for a whole sum, so rejected input ends here uncompared.
    if (!CheckImageThoroughly(file, format, workspace, &digest).Passes()) return;
    XXH128_canonical_t whole;
    // The canonical form is big-endian on any machine, which fixes the byte order memcmp sees.
    XXH128_canonicalFromHash(&whole, XXH3_128bits(bytes.data(), bytes.size()));
    if (!digest.SawWhole(file.Size()) || std::memcmp(whole.digest, digest.Sums().content.bytes.data(), 16) != 0) {
        std::fprintf(stderr, "kestrune fuzz: the digest did not sum the file that passed whole\n");
        std::abort();
    }
}

}  // namespace kestrune::fuzz
