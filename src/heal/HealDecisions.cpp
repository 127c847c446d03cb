/*
 * Holds the decisions of a heal and their German wording, computed from the arguments without
 * opening a file. MatchOf grades one copy against the catalog record, and ChooseCopy builds on
 * that grade to pick a copy or the reason for refusing. RecordAfterRestore turns the chosen copy
 * into the record to store. The text functions word the outcome a HealResult carries, while
 * OverlapOf and OverlapText do the same for a backup folder that overlaps the checked one.
 */
#include "heal/HealDecisions.h"

#include "check/ReasonText.h"
#include "platform/PathText.h"

#include <algorithm>

namespace kestrune {

// The order of the tests matters: an unreadable copy's size and checksum may never have been
// filled in, so they are not compared. An image checksum is present only after thorough judging;
// without it a copy with other metadata counts as Differs.
CopyMatch MatchOf(const CatalogRecord& record, const CopyFacts& copy) {
    if (!copy.readable) return CopyMatch::Unreadable;
    if (copy.size == record.state.size && copy.content == record.sums.content) return CopyMatch::Whole;
    if (copy.wholeImage && *copy.wholeImage == record.sums.image) return CopyMatch::SamePicture;
    return CopyMatch::Differs;
}

// False once wholeImage is set, since judging again would bring nothing new.
bool NeedsJudging(const CatalogRecord& record, const CopyFacts& copy) {
    return copy.readable && MatchOf(record, copy) == CopyMatch::Differs && !copy.wholeImage;
}

bool Healed(HealOutcome outcome) {
    return outcome == HealOutcome::Restored || outcome == HealOutcome::RestoredPicture;
}

// With a differing copy at index 0 in the photo's own place and a whole one at index 1 elsewhere,
// differs becomes 0 and the loop goes on to return Restored with 1. With a matching picture at
// index 0 it returns at once, even if a whole copy follows.
CopyChoice ChooseCopy(const CatalogRecord& record, const std::vector<CopyFacts>& copies) {
    std::optional<size_t> differs;
    std::optional<size_t> unreadable;
    for (size_t i = 0; i < copies.size(); ++i) {
        const CopyMatch match = MatchOf(record, copies[i]);
        // Another file of the same size is no copy of the photo, and says nothing of why none serves.
        if (!copies[i].samePlace && match != CopyMatch::Whole) continue;
        switch (match) {
            case CopyMatch::Whole: return {HealOutcome::Restored, i};
            case CopyMatch::SamePicture: return {HealOutcome::RestoredPicture, i};
            case CopyMatch::Differs:
                if (!differs) differs = i;
                break;
            case CopyMatch::Unreadable:
                if (!unreadable) unreadable = i;
                break;
        }
    }
    // A copy that was read and is not the photo says more than one that could not be read.
    if (differs) return {HealOutcome::CopyDiffers, differs};
    if (unreadable) return {HealOutcome::CopyUnreadable, unreadable};
    return {HealOutcome::NoCopy, std::nullopt};
}

// Expects a match of Whole or SamePicture. A whole copy changes only seenWhole; with the same
// picture the image checksum stays, as it is what matched.
CatalogRecord RecordAfterRestore(const CatalogRecord& record, CopyMatch match, const CopyFacts& copy, uint64_t now) {
    CatalogRecord restored = record;
    if (match == CopyMatch::SamePicture) {
        restored.state.size = copy.size;
        restored.sums.content = copy.content;
    }
    restored.seenWhole = now;
    return restored;
}

namespace {

std::wstring Quoted(const std::wstring& text) { return L"\u201E" + text + L"\u201C"; }

// " (unversehrt wie am 03.05.2026)", or the picture alone with the backup's metadata.
std::wstring AsItWas(const HealResult& result) {
    // Where DayText gives nothing, the sentence goes without a date.
    const std::wstring day = DayText(result.seenWhole);
    const bool picture = result.outcome == HealOutcome::RestoredPicture;
    std::wstring text = picture ? L" (Bild unversehrt" : L" (unversehrt";
    if (!day.empty()) text += L" wie am " + day;
    if (picture) text += L", Metadaten aus der Sicherung";
    return text + L")";
}

std::wstring WithDetail(std::wstring sentence, const std::wstring& detail) {
    return detail.empty() ? sentence : sentence + L": " + detail;
}

}  // namespace

std::wstring HealedText(const HealResult& result) {
    std::wstring text = L"aus " + result.copy + L" wiederhergestellt" + AsItWas(result);
    if (result.keptAs.empty()) return text;
    // Beside the photo the name alone is enough, so the folder part is cut:
    // E:\Fotos\a.jpg.beschädigt shows as a.jpg.beschädigt. A moved file is named with its full
    // path.
    if (result.keptBeside)
        return text + L"; die beschädigte Datei liegt daneben als " +
               Quoted(result.keptAs.substr(ExtractFolderPart(result.keptAs).size()));
    return text + L"; die beschädigte Datei wurde nach " + Quoted(result.keptAs) + L" verschoben";
}

std::wstring RefusalText(const HealResult& result) {
    std::wstring why;
    // There is no default, so a new outcome needs its own case here; without one the sentence
    // would end after the colon.
    switch (result.outcome) {
        case HealOutcome::Restored:
        case HealOutcome::RestoredPicture: return {};
        case HealOutcome::NoCopy: why = L"keine Kopie in der Sicherung gefunden"; break;
        case HealOutcome::CopyDiffers: why = L"die Kopie " + Quoted(result.copy) + L" ist ebenfalls verändert oder beschädigt"; break;
        case HealOutcome::CopyUnreadable:
            why = WithDetail(L"die Kopie " + Quoted(result.copy) + L" kann nicht gelesen werden", result.detail);
            break;
        case HealOutcome::CopyChanged: why = L"die Kopie " + Quoted(result.copy) + L" hat sich beim Kopieren verändert"; break;
        case HealOutcome::ChangedSinceListed: why = L"die Datei hat sich seit der Prüfung verändert"; break;
        case HealOutcome::CannotWrite:
            why = WithDetail(L"die wiederhergestellte Datei kann nicht geschrieben werden", result.detail);
            break;
        case HealOutcome::WrittenWrong: why = L"die geschriebene Datei las sich anders zurück, als sie geschrieben wurde"; break;
        case HealOutcome::CannotKeepDamaged:
            why = WithDetail(L"die beschädigte Datei kann nicht aufbewahrt werden", result.detail);
            break;
        case HealOutcome::CannotReplace: why = WithDetail(L"die Datei kann nicht ersetzt werden", result.detail); break;
    }
    return L"nicht wiederhergestellt: " + why;
}

// 1, 2 and 3 give "1 Datei aus der Sicherung wiederhergestellt, 2 nicht, 3 ohne Prüfsummen im
// Katalog"; 0 healed takes the plural.
std::wstring HealCountText(size_t healed, size_t refused, size_t unknown) {
    std::wstring text = std::to_wstring(healed) + (healed == 1 ? L" Datei" : L" Dateien") +
                        L" aus der Sicherung wiederhergestellt, " + std::to_wstring(refused) + L" nicht";
    if (unknown > 0) text += L", " + std::to_wstring(unknown) + L" ohne Prüfsummen im Katalog";
    return text;
}

// Attempts 0 and 1 give the same name, so counting from 0 would try it twice.
std::wstring KeptName(const std::wstring& photoName, unsigned attempt) {
    const std::wstring mark = L".beschädigt";
    return attempt <= 1 ? photoName + mark : photoName + L"." + std::to_wstring(attempt) + mark;
}

FolderOverlap OverlapOf(const std::vector<FolderIdentity>& backupAndAbove,
                        const std::vector<FolderIdentity>& checkedAndAbove) {
    // An empty chain stands for a folder that could not be identified; the test also keeps front()
    // and begin() + 1 valid below.
    if (backupAndAbove.empty() || checkedAndAbove.empty()) return FolderOverlap::None;
    if (backupAndAbove.front() == checkedAndAbove.front()) return FolderOverlap::Same;
    const auto among = [](const std::vector<FolderIdentity>& chain, const FolderIdentity& folder) {
        return std::find(chain.begin() + 1, chain.end(), folder) != chain.end();
    };
    // With the backup in E:\Fotos\Sicherung and E:\Fotos checked, the checked folder stands in the
    // backup's chain behind its front, so the backup lies Inside.
    if (among(backupAndAbove, checkedAndAbove.front())) return FolderOverlap::Inside;
    if (among(checkedAndAbove, backupAndAbove.front())) return FolderOverlap::Holds;
    return FolderOverlap::None;
}

std::wstring OverlapText(FolderOverlap overlap, const std::wstring& backupFolder) {
    const std::wstring named = L"Der Sicherungsordner " + Quoted(backupFolder);
    const std::wstring nothing = L"; aus ihm wird nichts wiederhergestellt";
    switch (overlap) {
        case FolderOverlap::None: return {};
        case FolderOverlap::Same: return named + L" ist der geprüfte Ordner selbst" + nothing;
        case FolderOverlap::Inside: return named + L" liegt im geprüften Ordner" + nothing;
        case FolderOverlap::Holds: return named + L" enthält den geprüften Ordner" + nothing;
    }
    return {};
}

}  // namespace kestrune
