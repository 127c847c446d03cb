#include "check/thorough/jpeg/JpegDataCheck.h"

namespace kestrune {

Verdict CheckJpegData(ForwardReader&) { return {}; }

}  // namespace kestrune
