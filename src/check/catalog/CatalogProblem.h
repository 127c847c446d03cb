#pragma once

#include "check/catalog/SqliteCatalogStore.h"

#include <string>

namespace kestrune {

// What a run says of a catalog it cannot use as it should, and what it does
// instead, as German sentences: file is the catalog's path. made: whether
// the run was about to make the catalog.
std::wstring CatalogProblemText(const CatalogUnusable& problem, const std::wstring& file, bool made);

// What a run says when it can no longer write to a catalog it compares with.
std::wstring CatalogUnwritableText(unsigned long systemError, const std::wstring& file);

// What a run says when it can no longer read a catalog.
std::wstring CatalogUnreadableText(unsigned long systemError, const std::wstring& file);

}  // namespace kestrune
