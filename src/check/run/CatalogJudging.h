#pragma once

#include "check/ImageEnds.h"
#include "check/catalog/Catalog.h"
#include "check/catalog/ContentDigest.h"
#include "check/thorough/ThoroughWorkspace.h"

#include <atomic>
#include <string>

namespace kestrune {

// The thorough judgement of a file, as JudgeThoroughly gives it, against a
// catalog of checksums: the catalog is asked for the file's record first. A
// file whose size and last write are as recorded is read and summed first,
// and found whole as recorded without judging, which its record keeps as the
// last time it was seen whole; any other is judged, summed
// on the way, and what the catalog makes of it is told to it and listed. A
// thread that judges file after file keeps one workspace and one digest.
JudgedFile JudgeAgainstCatalog(const std::wstring& path, const std::atomic<bool>& stop, ThoroughWorkspace& workspace,
                               ContentDigest& digest, Catalog& catalog);

}  // namespace kestrune
