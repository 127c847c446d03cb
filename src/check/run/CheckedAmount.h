#pragma once

#include "check/catalog/Catalog.h"

#include <cstdint>
#include <string>

namespace kestrune {

// How far a thorough run has come, in German with its separators, such as
// "1.234 Dateien, 5,6 GB geprüft": the files, then their bytes in the
// largest binary unit from MB up that keeps the figure at or above 1.
std::wstring CheckedAmountText(uint64_t files, uint64_t bytes);

// How far a thorough run has come against its count, such as
// "37 % · 1.234 von 20.000 Dateien".
std::wstring CheckedShareText(unsigned percent, uint64_t files, uint64_t countedFiles);

// What a run's catalog of checksums saw, such as "1.234 Dateien mit den
// Prüfsummen verglichen, 56 neu aufgenommen, 2 verändert"; what is rarer
// (records renewed after an edit or for metadata alone, moved, missing)
// is named only where it happened.
std::wstring CatalogSummaryText(const CatalogCounts& counts);

// The time a run still takes, rounded as a person says it: "noch weniger als
// 1 Min." below a minute, then to the minute ("noch etwa 12 Min."), from an
// hour on to ten minutes ("noch etwa 2 Std. 10 Min.") and from ten hours on
// to the hour ("noch etwa 14 Std.").
std::wstring TimeLeftText(uint64_t seconds);

}  // namespace kestrune
