/*
 * Joins a file's path and its ReasonText into one tab-separated line.
 */
#include "console/ReasonLine.h"

#include "check/ReasonText.h"

namespace kestrune {

std::wstring ReasonLine(const std::wstring& path, const Verdict& verdict) {
    return path + L'\t' + ReasonText(verdict);
}

}  // namespace kestrune
