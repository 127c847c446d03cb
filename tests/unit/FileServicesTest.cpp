/*
 * Runs the file and folder services against the real Windows file system and checks both results
 * and what is left on disk. Each test works in its own TempFolder, so listings can be compared
 * exactly and a stray temporary file fails the test. Failures come in two forms: some calls return
 * false, an empty value or an error code, others raise an Error with German text. Full disks and
 * moves between volumes need a SmallVolume mounted inside the temporary folder, and those tests
 * are skipped where it cannot be mounted.
 */
#include "platform/Error.h"
#include "platform/FileServices.h"
#include "platform/FolderSearch.h"
#include "platform/UniqueHandle.h"
#include "platform/WholeFileWrite.h"

#include "CurrentFolder.h"
#include "SmallVolume.h"
#include "TempFolder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kestrune {
namespace {

using test::CurrentFolder;
using test::FolderContent;
using test::ReadAll;
using test::SmallVolume;
using test::TempFolder;

TEST(CreateFolderChain, FollowsItsRules) {
    TempFolder temp;
    const std::wstring root = temp.Path();
    temp.Write(L"plain.txt", "x");
    // Relative cases such as "ab" resolve against this folder. Being declared after temp, it is
    // destroyed first; Windows does not remove a folder that is a process's current one.
    CurrentFolder current(root);

    // An empty mustExist means that only the returned value is checked.
    struct ChainCase {
        std::wstring folder;
        bool result;
        std::wstring mustExist;
    };
    // Bare drives and an existing folder count as done. "a\b\c\" needs three levels made in one
    // call and works with or without the closing backslash, while a plain file in the chain gives
    // false rather than an error.
    const ChainCase cases[] = {
        {L"C:", true, L""},
        {L"C:\\", true, L""},
        {L"ab", true, L""},
        {root, true, root},
        {root + L"a\\b\\c\\", true, root + L"a\\b\\c"},
        {root + L"d\\e", true, root + L"d\\e"},
        {root + L"plain.txt\\sub\\", false, L""},
        // "ab" counts as done without being made, so "ab\cd" cannot be made.
        {L"ab\\cd", false, L""},
        {root + L"Grüße\\写真\\", true, root + L"Grüße\\写真"},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(CreateFolderChain(c.folder), c.result);
        if (!c.mustExist.empty()) {
            EXPECT_TRUE(FolderExists(c.mustExist));
        }
    }
    EXPECT_FALSE(FolderExists(root + L"plain.txt\\sub"));
}

// Contrasts with the table above: "ab" returns true and "ab\cd" returns false, but empty text and
// a relative first folder closed by a backslash raise.
TEST(CreateFolderChain, EmptyTextAndRelativeFirstFolderRaise) {
    TempFolder temp;
    CurrentFolder current(temp.Path());
    for (const wchar_t* folder : {L"", L"bad\\", L"bad\\sub\\"}) {
        SCOPED_TRACE(folder);
        try {
            CreateFolderChain(folder);
            // Records a failure without throwing, so the handler below does not swallow it and the
            // remaining texts are still tried.
            ADD_FAILURE() << "no error raised";
        } catch (const Error& error) {
            EXPECT_EQ(error.Message(), L"Verzeichnis kann nicht erstellt werden");
        }
    }
    // The current folder is the temporary one, so a relative "bad" would have appeared here.
    EXPECT_FALSE(FolderExists(temp.Path() + L"bad"));
}

TEST(File, ReadsSizesAndKeepsPositionForNegativeOffsets) {
    TempFolder temp;
    const std::wstring path = temp.Write(L"data.bin", "abcdef");
    File file = File::TryOpenToRead(path).value();
    EXPECT_EQ(file.Size(), 6);
    char byte = 0;
    ASSERT_EQ(file.Read(&byte, 1), 1u);
    EXPECT_EQ(byte, 'a');
    // A negative offset is ignored: after one byte the position is 1 and stays there, so "b"
    // follows. Clamping to 0 would give "a" again.
    file.Seek(-2);
    ASSERT_EQ(file.Read(&byte, 1), 1u);
    EXPECT_EQ(byte, 'b');
    file.Seek(5);
    ASSERT_EQ(file.Read(&byte, 1), 1u);
    EXPECT_EQ(byte, 'f');
    // Reading at the end yields a count of 0, not an error.
    EXPECT_EQ(file.Read(&byte, 1), 0u);
}

TEST(File, OpenRefusesAHeldFileAndWritingRaisesAGermanErrorNamingThePath) {
    TempFolder temp;
    const std::wstring held = temp.Write(L"held.txt", "old");
    // Has to stay alive while the file is opened again. Windows applies share modes per handle, so
    // the second open fails even within the same process.
    const File holder = File::TryOpenToRead(held).value();
    EXPECT_FALSE(File::TryOpenToRead(held)) << "a file held with sharing denied was opened again";
    EXPECT_FALSE(File::TryOpenToRead(temp.Path() + L"missing.txt"));
    const std::wstring missingFolder = temp.Path() + L"missing\\list.txt";
    try {
        WriteWholeFile(missingFolder, "x");
        ADD_FAILURE() << "a file in a missing folder was created";
    } catch (const Error& error) {
        const std::wstring expected = L"Datei \"" + missingFolder + L"\" kann nicht erstellt werden. ";
        // Only the beginning is compared, because the system's reason that follows depends on the
        // error and the language of Windows.
        EXPECT_EQ(error.Message().substr(0, expected.size()), expected);
        EXPECT_GT(error.Message().size(), expected.size()) << "the system's reason is missing";
    }
}

TEST(Files, ExistenceMoveAndDelete) {
    TempFolder temp;
    const std::wstring a = temp.Write(L"a.jpg", "a");
    const std::wstring b = temp.Write(L"b.jpg", "b");
    const std::wstring folder = temp.MakeFolder(L"sub");
    EXPECT_TRUE(FileExists(a));
    EXPECT_FALSE(FolderExists(a));
    EXPECT_TRUE(FolderExists(folder));
    EXPECT_FALSE(FileExists(folder));
    EXPECT_FALSE(FileExists(temp.Path() + L"none"));

    // The refusal must leave both sides alone, so both contents are read afterwards: "a" was not
    // lost and "b" was not overwritten.
    EXPECT_FALSE(RelocateFile(a, b)) << "a move must never replace a file";
    EXPECT_EQ(test::ReadAll(a), "a");
    EXPECT_EQ(test::ReadAll(b), "b");
    EXPECT_TRUE(RelocateFile(a, folder + L"\\a.jpg"));
    EXPECT_FALSE(FileExists(a));
    EXPECT_EQ(test::ReadAll(folder + L"\\a.jpg"), "a");

    EXPECT_TRUE(RemoveFile(b));
    EXPECT_FALSE(FileExists(b));
    // Removing a file that is already gone reports false, so callers can tell it from a real
    // removal.
    EXPECT_FALSE(RemoveFile(b));
}

// Sorted, because the order in which a search reports entries depends on the file system. The
// search's error code is dropped, so an empty list can mean no match or a failed search; the test
// below checks the code separately.
std::vector<std::wstring> Names(const std::wstring& pattern, bool skipFolders) {
    std::vector<std::wstring> names;
    SearchFolder(pattern, skipFolders, [&](const FoundEntry& entry) { names.emplace_back(entry.name); });
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SearchFolder, FiltersFoldersAndFindsHiddenAndSystemFiles) {
    TempFolder temp;
    temp.Write(L"a.jpg", "");
    const std::wstring hidden = temp.Write(L"h.jpg", "");
    SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    temp.MakeFolder(L"dir.jpg");
    temp.Write(L"b.png", "");

    // "dir.jpg" fits the pattern but is a folder and drops out, while the hidden system file stays
    // in.
    EXPECT_EQ(Names(temp.Path() + L"*.jpg", true), (std::vector<std::wstring>{L"a.jpg", L"h.jpg"}));
    EXPECT_EQ(Names(temp.Path() + L"*.JPG", true), (std::vector<std::wstring>{L"a.jpg", L"h.jpg"}));
    // With folders included, "." and ".." are reported too, so a caller that descends into folders
    // has to pass over them itself.
    EXPECT_EQ(Names(temp.Path() + L"*.*", false),
              (std::vector<std::wstring>{L".", L"..", L"a.jpg", L"b.png", L"dir.jpg", L"h.jpg"}));
    EXPECT_TRUE(Names(temp.Path() + L"*.gif", true).empty());
    EXPECT_TRUE(Names(temp.Path() + L"missing\\*.*", false).empty());

    // Nothing found is no fault; a folder that cannot be searched is.
    const auto error = [](const std::wstring& pattern) { return SearchFolder(pattern, false, [](const FoundEntry&) {}); };
    EXPECT_EQ(error(temp.Path() + L"*.*"), 0u);
    EXPECT_EQ(error(temp.Path() + L"*.gif"), 0u);
    // An empty folder can be searched, hence 0; a missing folder, or a file used as a folder,
    // gives a nonzero code.
    EXPECT_EQ(error(temp.Path() + L"dir.jpg\\*.*"), 0u);
    EXPECT_NE(error(temp.Path() + L"missing\\*.*"), 0u);
    EXPECT_NE(error(temp.Path() + L"a.jpg\\*.*"), 0u);
}

// The error a call raises, or nothing.
template <typename Call>
std::wstring RaisedText(Call&& call) {
    // Only Error is caught; an exception of another type goes on to the test framework and fails
    // the test.
    try {
        call();
    } catch (const Error& error) {
        return error.Message();
    }
    return L"";
}

TEST(WriteWholeFile, ReplacesAnOldFileAndLeavesNothingElse) {
    TempFolder temp;
    // The old content is longer than the new, so writing over it without cutting the file would
    // leave a visible tail.
    const std::wstring path = temp.Write(L"list.txt", "a much longer old content");
    WriteWholeFile(path, "new");
    EXPECT_EQ(ReadAll(path), "new");
    WriteWholeFile(temp.Path() + L"empty.txt", "");
    // For a missing file the call returns INVALID_FILE_ATTRIBUTES, which has the directory bit
    // set, so this one comparison proves both that the file exists and that it is no folder.
    EXPECT_EQ(GetFileAttributesW((temp.Path() + L"empty.txt").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(FolderContent(temp.Path()), (std::vector<std::wstring>{L"empty.txt", L"list.txt"}));
}

TEST(WriteWholeFile, ARefusedTargetStaysAsItWasAndNothingIsLeftBeside) {
    TempFolder temp;
    const std::wstring held = temp.Write(L"held.txt", "old held");
    const std::wstring readOnly = temp.Write(L"readonly.txt", "old read-only");
    SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY);
    // Share mode 0 denies others reading, writing and deleting, so the held file can neither be
    // opened nor replaced until holder goes out of scope.
    const FileHandle holder(CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder.Valid());
    for (const std::wstring& target : {held, readOnly}) {
        SCOPED_TRACE(target);
        const std::wstring expected = L"Datei \"" + target + L"\" kann nicht erstellt werden. ";
        const std::wstring raised = RaisedText([&] { WriteWholeFile(target, "new"); });
        EXPECT_EQ(raised.substr(0, expected.size()), expected);
        EXPECT_GT(raised.size(), expected.size()) << "the system's reason is missing";
    }
    // Clears the read-only attribute, which would otherwise stop a plain delete of the file.
    SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadAll(readOnly), "old read-only");
    EXPECT_EQ(FolderContent(temp.Path()), (std::vector<std::wstring>{L"held.txt", L"readonly.txt"}));
}

TEST(WriteWholeFile, AFullDiskKeepsTheOldFileWhole) {
    TempFolder temp;
    SmallVolume volume(temp, L"volume", 64);
    KESTRUNE_SKIP_UNLESS_MOUNTED(volume);
    // Written through the temporary folder, since the volume is mounted at its "volume" subfolder.
    // It has to come before Fill, while there is still room.
    const std::wstring path = temp.Write(L"volume\\list.txt", "the old list");
    volume.Fill();
    // Running out of space is reported with a general write error that does not name the path,
    // unlike the refusals to create a file.
    EXPECT_EQ(RaisedText([&] { WriteWholeFile(path, std::string(20000, 'x')); }), L"Stream-Schreibfehler");
    EXPECT_EQ(ReadAll(path), "the old list");
    // "fill" is what Fill left behind. A partly written new file would appear as a third entry.
    EXPECT_EQ(FolderContent(volume.Path()), (std::vector<std::wstring>{L"fill", L"list.txt"}));
}

TEST(RelocateFile, MovesAcrossVolumesWithItsTimesAndAttributes) {
    TempFolder temp;
    SmallVolume volume(temp, L"volume", 512);
    KESTRUNE_SKIP_UNLESS_MOUNTED(volume);
    // A fixed time that a fresh copy would not get by itself, so a match shows that the time was
    // carried over.
    const FILETIME written{0x12345678, 0x01D00000};
    struct MoveCase {
        const wchar_t* name;
        DWORD attributes;
    };
    // The read-only case is the harder one: Windows refuses a plain delete of such a file, yet the
    // source must be gone after the move.
    const MoveCase cases[] = {{L"photo.jpg", FILE_ATTRIBUTE_NORMAL}, {L"locked.jpg", FILE_ATTRIBUTE_READONLY}};
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring source = temp.Write(c.name, std::string(100000, 'p'));
        {
            // The block closes this handle before the move; it denies sharing, and RelocateFile
            // could not open the source while it is held.
            const FileHandle file(
                CreateFileW(source.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
            ASSERT_TRUE(SetFileTime(file.Get(), nullptr, nullptr, &written));
        }
        ASSERT_TRUE(SetFileAttributesW(source.c_str(), c.attributes));
        const std::wstring target = volume.Path() + c.name;
        ASSERT_TRUE(RelocateFile(source, target));
        EXPECT_FALSE(FileExists(source));
        EXPECT_EQ(ReadAll(target), std::string(100000, 'p'));
        WIN32_FILE_ATTRIBUTE_DATA data;
        ASSERT_TRUE(GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &data));
        EXPECT_EQ(CompareFileTime(&data.ftLastWriteTime, &written), 0);
        // Compares just the read-only bit, since the system may set others, such as the archive
        // bit, on a new file.
        EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_READONLY, c.attributes & FILE_ATTRIBUTE_READONLY);
    }
    EXPECT_EQ(FolderContent(volume.Path()), (std::vector<std::wstring>{L"locked.jpg", L"photo.jpg"}));
}

TEST(RelocateFile, AFailedMoveAcrossVolumesLeavesNothingAtTheTarget) {
    TempFolder temp;
    SmallVolume volume(temp, L"volume", 64);
    KESTRUNE_SKIP_UNLESS_MOUNTED(volume);
    const std::wstring source = temp.Write(L"photo.jpg", std::string(30000, 'p'));
    const std::wstring held = temp.Write(L"held.jpg", "held");
    const std::wstring existing = temp.Write(L"volume\\existing.jpg", "already there");
    // Filled after existing.jpg is in place, so the copy of photo.jpg below runs out of space.
    volume.Fill();
    {
        // Held only inside this block, so that the file can be read again further down to show it
        // survived.
        const FileHandle holder(CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        EXPECT_FALSE(RelocateFile(held, volume.Path() + L"held.jpg")) << "a file another program holds";
    }
    EXPECT_FALSE(RelocateFile(source, volume.Path() + L"existing.jpg")) << "a file already at the target";
    EXPECT_FALSE(RelocateFile(source, volume.Path() + L"photo.jpg")) << "a full disk";
    // A failed move must not cost the source: it may be removed only once the target is complete.
    EXPECT_EQ(ReadAll(source), std::string(30000, 'p'));
    EXPECT_EQ(ReadAll(held), "held");
    EXPECT_EQ(ReadAll(volume.Path() + L"existing.jpg"), "already there");
    // No "photo.jpg" and no "held.jpg" may be listed, so an unfinished copy has to be cleared
    // away, not just reported.
    EXPECT_EQ(FolderContent(volume.Path()), (std::vector<std::wstring>{L"existing.jpg", L"fill"}));
}

}  // namespace
}  // namespace kestrune
