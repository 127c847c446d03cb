#include "check/thorough/png/PngDataCheck.h"

namespace kestrune {

Verdict CheckPngData(ForwardReader&) { return {}; }

}  // namespace kestrune
