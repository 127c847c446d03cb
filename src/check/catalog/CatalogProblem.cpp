/*
 * Puts a catalog's failure into the German text a run shows for it. Each text is put together from
 * the quoted path, what went wrong and, for a failure to open, make, read or write, the system's
 * reason, and it ends by saying how the run goes on. The anonymous helpers supply the pieces; the
 * three public functions choose among them and set the full stops, which the reasons leave out.
 */
#include "check/catalog/CatalogProblem.h"

#include "platform/Error.h"

#include <windows.h>

namespace kestrune {

namespace {

// Begins with a space because it follows the full stop of the sentence before it.
constexpr wchar_t kWithout[] = L" Die Prüfung läuft ohne ihn.";

std::wstring Named(const std::wstring& file) { return L"Der Prüfsummenkatalog \u201E" + file + L"\u201C"; }

// ": " and the system's message, where it gave one.
std::wstring Because(unsigned long systemError) {
    return systemError == 0 ? std::wstring() : L": " + SystemErrorText(systemError);
}

// Why no catalog can be made there: a folder or a volume that takes no new
// file is write-protected, in those words, whatever else the system calls it.
std::wstring BecauseNotMade(unsigned long systemError) {
    switch (systemError) {
        case ERROR_WRITE_PROTECT: return L": Der Datenträger ist schreibgeschützt";
        case ERROR_ACCESS_DENIED: return L": Der Ordner ist schreibgeschützt";
        default: return Because(systemError);
    }
}

}  // namespace

std::wstring CatalogProblemText(const CatalogUnusable& problem, const std::wstring& file, bool made) {
    switch (problem.Fault()) {
        case CatalogFault::Damaged: return Named(file) + L" ist beschädigt und bleibt, wie er ist." + kWithout;
        case CatalogFault::TooNew:
            return Named(file) + L" stammt von einer neueren Version von Kestrune und bleibt, wie er ist." + kWithout;
        case CatalogFault::InUse: return Named(file) + L" wird gerade von einer anderen Prüfung benutzt." + kWithout;
        case CatalogFault::NotWritable:
            // Only this fault depends on made: refused access gives "kann nicht angelegt werden:
            // Der Ordner ist schreibgeschützt." for a new catalog, but "kann nicht geöffnet
            // werden" and the system's own words for an existing one.
            if (made)
                return Named(file) + L" kann nicht angelegt werden" + BecauseNotMade(problem.SystemError()) + L"." +
                       kWithout;
            return Named(file) + L" kann nicht geöffnet werden" + Because(problem.SystemError()) + L"." + kWithout;
    }
    return {};
}

std::wstring CatalogUnreadableText(unsigned long systemError, const std::wstring& file) {
    return Named(file) + L" kann nicht gelesen werden" + Because(systemError) + L"." + kWithout;
}

std::wstring CatalogUnwritableText(unsigned long systemError, const std::wstring& file) {
    // Spells the name out because "In den" needs another case than Named gives, and leaves
    // kWithout off because the run still compares with the catalog.
    return L"In den Prüfsummenkatalog \u201E" + file + L"\u201C kann nicht geschrieben werden" + Because(systemError) +
           L". Die Prüfung vergleicht weiter mit ihm, nimmt aber keine Prüfsummen auf.";
}

}  // namespace kestrune
