#include "check/thorough/BmpDataCheck.h"

namespace kestrune {

Verdict CheckBmpData(ForwardReader&) { return {}; }

}  // namespace kestrune
