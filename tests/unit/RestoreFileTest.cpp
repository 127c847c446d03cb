/*
 * Drives RestoreFromCopy through real files: a whole copy, a damaged photo of the same size, and
 * volumes that are full, write-protected or fail mid-read. The fixture builds an order from the
 * photo's state at that moment, so the photo has to be written or deleted first; the call then
 * gets the order and a buffer. Afterwards the outcome, the bytes and the folder's listing are
 * compared. The listing shows that a refused restore left neither a half-written file nor a
 * renamed one.
 */
#include "check/catalog/ContentDigest.h"
#include "heal/RestoreFile.h"
#include "platform/Error.h"

#include "FailingVolume.h"
#include "HeldFile.h"
#include "SmallVolume.h"
#include "TempFolder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune {
namespace {

using test::FolderContent;
using test::ReadAll;
using test::TempFolder;
using Entries = std::vector<std::wstring>;

// Differs from the time a freshly written file gets, so a photo with this time can only have it
// from the restore.
constexpr uint64_t kRecordedTime = 133'600'000'000'000'000;

Checksum SumOf(const std::string& bytes) {
    ContentDigest digest;
    digest.Passed(0, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return digest.Sums().content;
}

// A photo's whole bytes and its damaged ones, of one size, large enough to take several reads.
std::string Whole() {
    std::string bytes(3 * 1024 * 1024 + 17, '\0');
    // The i / 4096 term makes each 4096-byte block differ from its neighbours, by 224 modulo 253
    // at the same offset, so a block written twice or in the wrong order changes the content.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 31 + i / 4096) % 253);
    return bytes;
}
std::string Damaged() {
    std::string bytes = Whole();
    // One bit at byte 1,572,872 differs and the size stays, so only the content tells the two
    // apart.
    bytes[bytes.size() / 2] ^= 0x40;
    return bytes;
}

class RestoreFile : public ::testing::Test {
protected:
    // The damaged photo in folder, and the order to restore it from the whole copy.
    RestoreOrder Order(const std::wstring& folder, const std::wstring& copy) const {
        // folder has to end in a backslash, since the name is appended as it is.
        const std::wstring photo = folder + L"a.jpg";
        return RestoreOrder{copy, photo, SumOf(whole_), kRecordedTime, CurrentState(photo)};
    }

    TempFolder temp_;
    const std::string whole_ = Whole();
    const std::string damaged_ = Damaged();
    std::vector<char> buffer_;
};

TEST_F(RestoreFile, TheCopyTakesThePhotosNameWithTheRecordedTimeAndTheDamagedFileStaysBeside) {
    const std::wstring copy = temp_.Write(L"Sicherung\\a.jpg", whole_);
    // Takes the first name for a kept file, so the restore has to move on to .2 and leave this one
    // alone.
    temp_.Write(L"Archiv\\a.jpg.beschädigt", "an earlier one");
    temp_.Write(L"Archiv\\a.jpg", damaged_);
    const RestoreDone done = RestoreFromCopy(Order(temp_.Path() + L"Archiv\\", copy), buffer_);
    EXPECT_EQ(done.outcome, HealOutcome::Restored) << done.detail;
    EXPECT_EQ(done.keptAs, temp_.Path() + L"Archiv\\a.jpg.2.beschädigt");
    // Compared inside EXPECT_TRUE so that a failure does not print 3 MB of bytes.
    EXPECT_TRUE(ReadAll(temp_.Path() + L"Archiv\\a.jpg") == whole_);
    EXPECT_EQ(CurrentState(temp_.Path() + L"Archiv\\a.jpg")->modified, kRecordedTime);
    EXPECT_TRUE(ReadAll(done.keptAs) == damaged_);
    EXPECT_EQ(ReadAll(temp_.Path() + L"Archiv\\a.jpg.beschädigt"), "an earlier one");
    EXPECT_EQ(FolderContent(temp_.Path() + L"Archiv"), (Entries{L"a.jpg", L"a.jpg.2.beschädigt", L"a.jpg.beschädigt"}));

    // A missing photo is simply written back.
    ASSERT_TRUE(DeleteFileW((temp_.Path() + L"Archiv\\a.jpg").c_str()));
    // The order is built after the deletion, so there is no damaged file to keep and keptAs stays
    // empty.
    const RestoreDone missing = RestoreFromCopy(Order(temp_.Path() + L"Archiv\\", copy), buffer_);
    EXPECT_EQ(missing.outcome, HealOutcome::Restored) << missing.detail;
    EXPECT_EQ(missing.keptAs, L"");
    EXPECT_TRUE(ReadAll(temp_.Path() + L"Archiv\\a.jpg") == whole_);
}

// Whatever keeps a restore from its end is said, and leaves the photo and its folder as they were.
TEST_F(RestoreFile, AFaultLeavesThePhotoAndItsFolderAsTheyWere) {
    const std::wstring copy = temp_.Write(L"Sicherung\\a.jpg", whole_);
    const std::wstring archive = temp_.Path() + L"Archiv\\";
    const std::wstring photo = temp_.Write(L"Archiv\\a.jpg", damaged_);

    // Four orders, each valid but for one field: stale holds an earlier time than the photo has,
    // appeared says there was no photo, changedCopy expects the damaged bytes' sum from the whole
    // copy, and goneCopy names a file that does not exist.
    RestoreOrder stale = Order(archive, copy);
    stale.damaged->modified -= 10'000'000;
    RestoreOrder appeared = Order(archive, copy);
    appeared.damaged.reset();
    RestoreOrder changedCopy = Order(archive, copy);
    changedCopy.expected = SumOf(damaged_);
    RestoreOrder goneCopy = Order(archive, copy);
    goneCopy.copy = temp_.Path() + L"Sicherung\\fehlt.jpg";
    const struct {
        const char* what;
        RestoreOrder order;
        HealOutcome outcome;
    } cases[] = {
        {"the photo changed since it was listed", stale, HealOutcome::ChangedSinceListed},
        {"a file appeared where the photo was missing", appeared, HealOutcome::ChangedSinceListed},
        {"the copy changed since it was judged", changedCopy, HealOutcome::CopyChanged},
        {"the copy went", goneCopy, HealOutcome::CopyUnreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RestoreFromCopy(c.order, buffer_).outcome, c.outcome);
        EXPECT_TRUE(ReadAll(photo) == damaged_);
        EXPECT_EQ(FolderContent(archive), Entries{L"a.jpg"});
    }

    // Held to the end of the test. The copy is good and the order is current, so only replacing
    // the photo can fail.
    const test::HeldFile holder(photo);
    ASSERT_TRUE(holder.Held());
    const RestoreDone held = RestoreFromCopy(Order(archive, copy), buffer_);
    EXPECT_EQ(held.outcome, HealOutcome::CannotReplace);
    EXPECT_FALSE(held.detail.empty());
    EXPECT_EQ(FolderContent(archive), Entries{L"a.jpg"}) << "nothing beside it, no second name of the damaged file";
}

TEST_F(RestoreFile, AFullDiskOrAWriteProtectedArchiveIsSaidAndChangesNothing) {
    const std::wstring copy = temp_.Write(L"Sicherung\\a.jpg", whole_);
    // Room for the 3 MB photo but not for a second file of its size, so writing the copy beside it
    // runs out of space.
    test::SmallVolume volume(temp_, L"volume", 4 * 1024 + 512);
    KESTRUNE_SKIP_UNLESS_MOUNTED(volume);
    const std::wstring photo = temp_.Write(L"volume\\a.jpg", damaged_);
    const RestoreDone full = RestoreFromCopy(Order(volume.Path(), copy), buffer_);
    EXPECT_EQ(full.outcome, HealOutcome::CannotWrite);
    EXPECT_EQ(full.detail, SystemErrorText(ERROR_DISK_FULL));
    EXPECT_TRUE(ReadAll(photo) == damaged_);
    EXPECT_EQ(FolderContent(volume.Path()), Entries{L"a.jpg"});

    ASSERT_TRUE(volume.MakeReadOnly());
    const RestoreDone readOnly = RestoreFromCopy(Order(volume.Path(), copy), buffer_);
    EXPECT_EQ(readOnly.outcome, HealOutcome::CannotWrite);
    EXPECT_FALSE(readOnly.detail.empty());
    EXPECT_TRUE(ReadAll(photo) == damaged_);
    EXPECT_EQ(FolderContent(volume.Path()), Entries{L"a.jpg"});
}

TEST_F(RestoreFile, ABackupThatFailsMidReadIsSaidAndChangesNothing) {
    // Reads of the copy succeed up to 2 MB and fail in the next 4096 bytes, so the restore breaks
    // off with part of the copy already read.
    const test::FailingRange sector{L"a.jpg", 2 * 1024 * 1024, 2 * 1024 * 1024 + 4096};
    const test::FailingVolume backup(temp_, L"backup", {{sector.name, whole_}}, {sector});
    KESTRUNE_SKIP_UNLESS_FAILING_MOUNTED(backup);
    const std::wstring photo = temp_.Write(L"Archiv\\a.jpg", damaged_);
    const RestoreDone done = RestoreFromCopy(Order(temp_.Path() + L"Archiv\\", backup.Path() + L"a.jpg"), buffer_);
    EXPECT_EQ(done.outcome, HealOutcome::CopyUnreadable);
    EXPECT_EQ(done.detail, SystemErrorText(backup.ReadFailure(sector)));
    EXPECT_TRUE(ReadAll(photo) == damaged_);
    EXPECT_EQ(FolderContent(temp_.Path() + L"Archiv"), Entries{L"a.jpg"});
}

}  // namespace
}  // namespace kestrune
