/*
 * Turns the entries into one text, encodes it completely in memory and only then writes it. The
 * choice between code page and UTF-8 therefore falls once for the whole file, before the old file
 * is touched.
 */
#include "actions/SavedList.h"

#include "platform/FileServices.h"
#include "platform/PathText.h"
#include "platform/WholeFileWrite.h"

#include <optional>

namespace kestrune {

namespace {

std::wstring ListText(const std::vector<std::wstring>& entries) {
    std::wstring text;
    for (const std::wstring& entry : entries) text += entry + L"\r\n";
    return text;
}

// The text in the code page, or nothing when some character does not fit.
std::optional<std::string> Encode(const std::wstring& text, UINT codePage) {
    // WideCharToMultiByte fails on a length of 0, so an empty list is answered here.
    if (text.empty()) return std::string();
    // For UTF-8 and UTF-7 the call fails if given this flag or a pointer for the used default.
    // Elsewhere the flag keeps look-alike letters from replacing a character unnoticed.
    const bool exact = codePage != CP_UTF8 && codePage != CP_UTF7;
    const DWORD flags = exact ? WC_NO_BEST_FIT_CHARS : 0;
    BOOL usedDefault = FALSE;
    BOOL* lossy = exact ? &usedDefault : nullptr;
    const int length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(codePage, flags, text.data(), length, nullptr, 0, nullptr, lossy);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(codePage, flags, text.data(), length, bytes.data(), size, nullptr, lossy);
    if (usedDefault) return std::nullopt;
    return bytes;
}

}  // namespace

std::string EncodeSavedList(const std::vector<std::wstring>& entries, UINT codePage) {
    const std::wstring text = ListText(entries);
    if (std::optional<std::string> bytes = Encode(text, codePage)) return *bytes;
    // Encode always yields a value for UTF-8, since usedDefault then stays FALSE.
    return "\xEF\xBB\xBF" + *Encode(text, CP_UTF8);
}

void SaveList(const std::wstring& fileName, const std::vector<std::wstring>& entries) {
    CreateFolderChain(ExtractFolderPart(fileName));
    WriteWholeFile(fileName, EncodeSavedList(entries, GetACP()));
}

}  // namespace kestrune
