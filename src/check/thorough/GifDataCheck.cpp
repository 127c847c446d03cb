#include "check/thorough/GifDataCheck.h"

namespace kestrune {

Verdict CheckGifData(ForwardReader&) { return {}; }

}  // namespace kestrune
