/*
 * Checks the rules for restoring a damaged file from a backup, with facts built by hand. A catalog
 * record is compared with the facts of the copies found, which yields a match for one copy, a
 * choice among several and the record to keep after a restore. A heal result is then turned into
 * the German line shown for a success or a refusal. The last tests cover the counts, the names of
 * kept files and backup folders that overlap the checked one. The tests share constants alone, so
 * their order does not matter.
 */
#include "heal/HealDecisions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kestrune {
namespace {

// Noon (UTC) of 03.05.2026: the same day in every time zone within eleven hours.
constexpr uint64_t kThirdOfMay = 134'222'832'000'000'000;
// Times count steps of 100 nanoseconds, so 864'000'000'000 is one day and this is noon (UTC) of
// 02.06.2026.
constexpr uint64_t kNow = kThirdOfMay + 864'000'000'000 * 30;

// Sums made from different numbers differ in their first byte, which is enough to make them
// unequal.
Checksum Sum(uint8_t first) {
    Checksum sum;
    sum.bytes[0] = first;
    return sum;
}

// The tables below rest on these values: size 5000, Sum(1) over the whole content and Sum(2) over
// the image data. A copy with Sum(3) or Sum(4) is therefore a different one.
const CatalogRecord kRecord{FileState{5000, 133'600'000'001'234'567}, ContentSums{Sum(1), Sum(2)},
                            133'500'000'000'000'000, kThirdOfMay, 3};

// Without wholeImage the copy counts as not yet judged; with it, as judged whole with that sum
// over its image data.
CopyFacts Copy(const wchar_t* path, uint64_t size, Checksum content, std::optional<Checksum> wholeImage = std::nullopt) {
    CopyFacts copy;
    copy.path = path;
    copy.size = size;
    copy.content = content;
    copy.wholeImage = wholeImage;
    return copy;
}

// Size and sums keep their defaults, since a copy that cannot be read has none to compare.
CopyFacts Unreadable(const wchar_t* path) {
    CopyFacts copy;
    copy.path = path;
    copy.readable = false;
    copy.readError = L"Das Gerät ist nicht bereit";
    return copy;
}

// The recorded content counts only together with the recorded size: Sum(1) at 4999 bytes differs.
// The image data may match at another size, as 5100 bytes with Sum(2) do, because metadata can
// grow or shrink. Judging is asked for when a readable copy does not match by content and has no
// image sum yet; once that sum is there, the answer is final either way.
TEST(HealDecisions, ACopyMatchesByItsWholeContentOrItsJudgedImageData) {
    const struct {
        const char* what;
        CopyFacts copy;
        CopyMatch match;
        bool needsJudging;
    } cases[] = {
        {"the recorded content", Copy(L"a", 5000, Sum(1)), CopyMatch::Whole, false},
        {"other metadata, judged whole, the recorded image data", Copy(L"a", 5100, Sum(3), Sum(2)), CopyMatch::SamePicture, false},
        {"other content, not yet judged", Copy(L"a", 5000, Sum(3)), CopyMatch::Differs, true},
        {"other content, judged whole, other image data", Copy(L"a", 5000, Sum(3), Sum(4)), CopyMatch::Differs, false},
        {"the recorded content at another size", Copy(L"a", 4999, Sum(1)), CopyMatch::Differs, true},
        {"unreadable", Unreadable(L"a"), CopyMatch::Unreadable, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MatchOf(kRecord, c.copy), c.match);
        EXPECT_EQ(NeedsJudging(kRecord, c.copy), c.needsJudging);
    }
}

// At the same place a copy may match by content or by picture, and the earlier one wins even if a
// later one matches whole. Elsewhere the whole content has to match; anything else there is taken
// for another file and gives no reason for a refusal. If nothing matches, a changed copy outranks
// an unreadable one.
TEST(HealDecisions, TheFirstCopyThatMatchesIsChosenElseTheReasonTheFoundOnesGive) {
    const CopyFacts whole = Copy(L"whole", 5000, Sum(1));
    const CopyFacts picture = Copy(L"picture", 5100, Sum(3), Sum(2));
    const CopyFacts changed = Copy(L"changed", 5000, Sum(3), Sum(4));
    const CopyFacts unreadable = Unreadable(L"unreadable");
    // Takes its copy by value, so the facts named above stay at the same place and can be used in
    // both roles.
    const auto elsewhere = [](CopyFacts copy) {
        copy.samePlace = false;
        return copy;
    };
    const struct {
        const char* what;
        std::vector<CopyFacts> copies;
        HealOutcome outcome;
        // Index into copies of the chosen copy, or of the one that gives the reason: {unreadable,
        // changed} yields 1. Empty when the outcome is NoCopy.
        std::optional<size_t> copy;
    } cases[] = {
        {"none found", {}, HealOutcome::NoCopy, std::nullopt},
        {"whole at the same place", {whole}, HealOutcome::Restored, 0},
        {"the same picture at the same place", {picture, whole}, HealOutcome::RestoredPicture, 0},
        {"changed at the same place, whole elsewhere", {changed, whole}, HealOutcome::Restored, 1},
        {"unreadable at the same place, whole elsewhere", {unreadable, whole}, HealOutcome::Restored, 1},
        {"changed", {changed}, HealOutcome::CopyDiffers, 0},
        {"unreadable and changed", {unreadable, changed}, HealOutcome::CopyDiffers, 1},
        {"unreadable", {unreadable}, HealOutcome::CopyUnreadable, 0},
        {"whole elsewhere", {elsewhere(whole)}, HealOutcome::Restored, 0},
        {"only another file of the size elsewhere", {elsewhere(changed)}, HealOutcome::NoCopy, std::nullopt},
        {"the same picture elsewhere is another photo", {elsewhere(picture)}, HealOutcome::NoCopy, std::nullopt},
        {"unreadable elsewhere", {elsewhere(unreadable)}, HealOutcome::NoCopy, std::nullopt},
        {"changed at the same place, another file elsewhere", {changed, elsewhere(changed)}, HealOutcome::CopyDiffers, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CopyChoice choice = ChooseCopy(kRecord, c.copies);
        EXPECT_EQ(choice.outcome, c.outcome);
        EXPECT_EQ(choice.copy, c.copy);
    }
}

TEST(HealDecisions, ARestoredRecordIsSeenWholeNowAndHoldsTheBytesOfACopyWithOtherMetadata) {
    CatalogRecord whole = kRecord;
    whole.seenWhole = kNow;
    EXPECT_EQ(RecordAfterRestore(kRecord, CopyMatch::Whole, Copy(L"a", 5000, Sum(1)), kNow), whole);

    // Starts from the record above, so seenWhole is kNow here too. Size and content sum must
    // follow the bytes now on disk, 5100 and Sum(3), or the restored file would no longer match
    // its own record.
    CatalogRecord picture = whole;
    picture.state.size = 5100;
    picture.sums.content = Sum(3);
    EXPECT_EQ(RecordAfterRestore(kRecord, CopyMatch::SamePicture, Copy(L"a", 5100, Sum(3), Sum(2)), kNow), picture)
        << "its image data, its recorded time and the day it was first judged whole stay";
}

// An empty keptAs leaves the damaged file out of the text. The fixed seenWhole is what the
// expected lines print as 03.05.2026.
HealResult Result(HealOutcome outcome, std::wstring keptAs = {}, bool keptBeside = true) {
    HealResult result;
    result.path = L"D:\\Fotos\\2019\\IMG_0412.jpg";
    result.outcome = outcome;
    result.copy = L"E:\\Fotos\\2019\\IMG_0412.jpg";
    result.seenWhole = kThirdOfMay;
    result.keptAs = std::move(keptAs);
    result.keptBeside = keptBeside;
    return result;
}

// A damaged file kept beside the restored one is given by its file name, one moved elsewhere by
// its full path. RefusalText stays empty for these outcomes, so a result yields one of the two
// texts.
TEST(HealDecisions, AHealedLineSaysWhereFromAsOfWhenAndWhereTheDamagedFileWent) {
    const struct {
        HealResult result;
        std::wstring text;
    } cases[] = {
        {Result(HealOutcome::Restored),
         L"aus E:\\Fotos\\2019\\IMG_0412.jpg wiederhergestellt (unversehrt wie am 03.05.2026)"},
        {Result(HealOutcome::RestoredPicture),
         L"aus E:\\Fotos\\2019\\IMG_0412.jpg wiederhergestellt (Bild unversehrt wie am 03.05.2026, Metadaten aus der "
         L"Sicherung)"},
        {Result(HealOutcome::Restored, L"D:\\Fotos\\2019\\IMG_0412.jpg.beschädigt"),
         L"aus E:\\Fotos\\2019\\IMG_0412.jpg wiederhergestellt (unversehrt wie am 03.05.2026); die beschädigte Datei "
         L"liegt daneben als „IMG_0412.jpg.beschädigt“"},
        {Result(HealOutcome::Restored, L"F:\\Defekt\\2019\\IMG_0412.jpg", false),
         L"aus E:\\Fotos\\2019\\IMG_0412.jpg wiederhergestellt (unversehrt wie am 03.05.2026); die beschädigte Datei "
         L"wurde nach „F:\\Defekt\\2019\\IMG_0412.jpg“ verschoben"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HealedText(c.result), c.text);
        EXPECT_EQ(RefusalText(c.result), L"");
    }
}

// The detail follows a colon where the system gives a reason: for an unreadable copy, a failed
// write, and a damaged file that cannot be kept or replaced. The other refusals stand without one.
// The common opening words are added in the loop, so the table holds what differs.
TEST(HealDecisions, ARefusalSaysWhyNothingWasRestored) {
    const std::wstring copy = L"„E:\\Fotos\\2019\\IMG_0412.jpg“";
    const struct {
        HealOutcome outcome;
        std::wstring detail;
        std::wstring text;
    } cases[] = {
        {HealOutcome::NoCopy, L"", L"keine Kopie in der Sicherung gefunden"},
        {HealOutcome::CopyDiffers, L"", L"die Kopie " + copy + L" ist ebenfalls verändert oder beschädigt"},
        {HealOutcome::CopyUnreadable, L"E/A-Fehler", L"die Kopie " + copy + L" kann nicht gelesen werden: E/A-Fehler"},
        {HealOutcome::CopyChanged, L"", L"die Kopie " + copy + L" hat sich beim Kopieren verändert"},
        {HealOutcome::ChangedSinceListed, L"", L"die Datei hat sich seit der Prüfung verändert"},
        {HealOutcome::CannotWrite, L"Nicht genügend Speicherplatz",
         L"die wiederhergestellte Datei kann nicht geschrieben werden: Nicht genügend Speicherplatz"},
        {HealOutcome::WrittenWrong, L"", L"die geschriebene Datei las sich anders zurück, als sie geschrieben wurde"},
        {HealOutcome::CannotKeepDamaged, L"Zugriff verweigert",
         L"die beschädigte Datei kann nicht aufbewahrt werden: Zugriff verweigert"},
        {HealOutcome::CannotReplace, L"Zugriff verweigert", L"die Datei kann nicht ersetzt werden: Zugriff verweigert"},
    };
    for (const auto& c : cases) {
        HealResult result = Result(c.outcome);
        result.detail = c.detail;
        EXPECT_EQ(RefusalText(result), L"nicht wiederhergestellt: " + c.text);
        EXPECT_FALSE(Healed(c.outcome));
    }
}

// One file takes the singular "Datei", and the part about missing checksums drops out when its
// count is 0. The first kept name carries no number; from 2 on it stands before the suffix, which
// leaves the original name readable in front.
TEST(HealDecisions, TheCountAndTheKeptNames) {
    EXPECT_EQ(HealCountText(3, 1, 0), L"3 Dateien aus der Sicherung wiederhergestellt, 1 nicht");
    EXPECT_EQ(HealCountText(1, 0, 2), L"1 Datei aus der Sicherung wiederhergestellt, 0 nicht, 2 ohne Prüfsummen im Katalog");
    EXPECT_EQ(KeptName(L"IMG_0412.JPG", 1), L"IMG_0412.JPG.beschädigt");
    EXPECT_EQ(KeptName(L"IMG_0412.JPG", 2), L"IMG_0412.JPG.2.beschädigt");
}

// Folders are compared by identity, a volume and an index, so another path to the same folder is
// still recognised. Each list runs from the folder itself up to its root. The backup is inside
// when the first entry of checked turns up further along in backup, and holds it in the reverse
// case: {root} against {year, fotos, root}. Sharing a mere ancestor, as {other, root} and {fotos,
// root} do, is no overlap, and neither is an empty list.
TEST(HealDecisions, ABackupFolderThatIsInsideOrHoldsTheCheckedFolderIsRefused) {
    const FolderIdentity root{7, 1}, fotos{7, 2}, year{7, 3}, other{7, 4}, sameIndexOtherVolume{8, 2};
    const struct {
        const char* what;
        std::vector<FolderIdentity> backup;
        std::vector<FolderIdentity> checked;
        FolderOverlap overlap;
    } cases[] = {
        {"beside it", {other, root}, {fotos, root}, FolderOverlap::None},
        {"on another volume", {sameIndexOtherVolume}, {fotos, root}, FolderOverlap::None},
        {"the same folder by another path", {fotos, root}, {fotos, root}, FolderOverlap::Same},
        {"inside it", {year, fotos, root}, {fotos, root}, FolderOverlap::Inside},
        {"holding it", {fotos, root}, {year, fotos, root}, FolderOverlap::Holds},
        {"the drive's root", {root}, {year, fotos, root}, FolderOverlap::Holds},
        {"unknown", {}, {fotos, root}, FolderOverlap::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OverlapOf(c.backup, c.checked), c.overlap);
    }
    // The text quotes the path as it was passed in, not the identity that was compared.
    EXPECT_EQ(OverlapText(FolderOverlap::Inside, L"D:\\Fotos\\Sicherung"),
              L"Der Sicherungsordner „D:\\Fotos\\Sicherung“ liegt im geprüften Ordner; aus ihm wird nichts "
              L"wiederhergestellt");
}

}  // namespace
}  // namespace kestrune
