/*
 * Drives the running program through the actions on its result list (save, move one, delete, move
 * all, open) and checks the boxes it shows, the list afterwards and the files on disk. Most tests
 * start with three bad files already listed, entry 0 being a.jpg, 1 s\c.jpg and 2 b.png; their
 * indexes and the order of the boxes rest on that. A click that shows a box returns without
 * waiting, so the test waits for the dialog, answers it and then reads the result. The tests of a
 * full disk are skipped unless their small volume could be mounted.
 */
#include "Driver.h"
#include "SmallVolume.h"
#include "WindowTestFixtures.h"
#include "platform/UniqueHandle.h"
#include "ui/MainFormIds.h"

#include <windows.h>

#include <algorithm>

#include <gtest/gtest.h>

namespace kestrune::test {
namespace {

using Entries = std::vector<std::wstring>;

// A program that has checked the pass-order tree: a.jpg, s\c.jpg, b.png listed.
class CheckedProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // With the closing backslash, pics_ plus a relative name such as s\c.jpg is exactly the
        // path the list shows.
        pics_ = fixture_.PassOrderTree() + L"\\";
        program_ = std::make_unique<RunningProgram>(SW_SHOWNORMAL, fixture_.Path());
        ASSERT_TRUE(program_->CheckFolder(pics_, 3));
    }

    // Members go in reverse order, so the program object is destroyed before the fixture whose
    // folder it was started in.
    Fixture fixture_;
    std::wstring pics_;
    std::unique_ptr<RunningProgram> program_;
};

TEST_F(CheckedProgram, SavesTheListIntoANewFolderAndOverwritesOnConfirmation) {
    RunningProgram& program = *program_;
    program.Click(ids::Button3);
    // The name is typed without an extension and in a folder this test has not made; the list is
    // expected in neu\liste.txt all the same.
    ASSERT_TRUE(program.ChooseFile(program.WaitForDialog(), fixture_.Path() + L"neu\\liste"));
    const std::wstring saved = fixture_.Path() + L"neu\\liste.txt";
    // The dialog can be gone before the list is written, so the file is polled rather than read
    // once.
    ASSERT_TRUE(WaitUntil([&] { return !ReadAll(saved).empty(); }));
    const std::string narrow = "\r\n";
    // Cuts each character down to one byte, which gives the right text for ASCII paths only.
    auto ansi = [](const std::wstring& text) { return std::string(text.begin(), text.end()); };
    EXPECT_EQ(ReadAll(saved), ansi(pics_ + L"a.jpg") + narrow + ansi(pics_ + L"s\\c.jpg") + narrow +
                                  ansi(pics_ + L"b.png") + narrow);

    // A longer old file is replaced by the list. While that goes on, a reader
    // may be refused for a moment, so wait for the new content itself.
    const std::wstring old = fixture_.Write(L"alt.txt", std::string(5000, 'x'));
    program.Click(ids::Button3);
    const ShownDialog dialog = program.WaitForDialog();
    ASSERT_TRUE(program.ChooseFile(dialog, old));
    // ChooseFile returned because the overwrite prompt came up, so the dialog found here is that
    // prompt, while the file dialog is still open behind it.
    ASSERT_TRUE(program.Answer(program.WaitForDialog(), L"Ja"));
    ASSERT_TRUE(RunningProgram::WaitClosed(dialog));
    // The whole content is compared: the list is far shorter than the 5000 old bytes, so a write
    // that did not cut the file would leave a tail of x and never match.
    EXPECT_TRUE(WaitUntil([&] { return ReadAll(old) == ReadAll(saved); })) << "the old file was not replaced";
    EXPECT_EQ(program.ListCount(), 3);
}

TEST_F(CheckedProgram, AFileThatCannotBeCreatedIsReportedInGerman) {
    RunningProgram& program = *program_;
    const std::wstring held = fixture_.Write(L"gesperrt.txt", "old");
    ShownDialog report;
    {
        // Share mode 0 keeps everyone else from opening the file while this handle lives, so the
        // program cannot create it anew. The report is awaited inside the block for that reason,
        // and the block ends before the content is read back below.
        const FileHandle holder(CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        program.Click(ids::Button3);
        const ShownDialog dialog = program.WaitForDialog();
        ASSERT_TRUE(program.ChooseFile(dialog, held));
        ASSERT_TRUE(program.Answer(program.WaitForDialog(), L"Ja"));
        // The file dialog has to be gone first, or the next wait could return it instead of the
        // report.
        ASSERT_TRUE(RunningProgram::WaitClosed(dialog));
        report = program.WaitForDialog();
    }
    EXPECT_EQ(report.caption, L"Kestrune");
    const std::wstring start = L"Datei \"" + held + L"\" kann nicht erstellt werden. ";
    // Only the fixed beginning is compared. The reason after it may have any wording, but must
    // have at least two characters and end with a full stop.
    EXPECT_EQ(report.text.substr(0, start.size()), start) << report.text;
    EXPECT_GT(report.text.size(), start.size() + 1);
    EXPECT_EQ(report.text.back(), L'.');
    ASSERT_TRUE(program.Answer(report, L"OK"));
    EXPECT_EQ(ReadAll(held), "old");
    EXPECT_EQ(program.ListCount(), 3);
}

TEST_F(CheckedProgram, MovesOneEntryAndNeverReplacesAFile) {
    RunningProgram& program = *program_;
    const std::wstring other = fixture_.MakeFolder(L"other") + L"\\";
    program.Select(0);
    program.Click(ids::Button7);
    ShownDialog dialog = program.WaitForDialog();
    EXPECT_EQ(ComboItems(DialogItem(dialog.handle, 0x470)), (Entries{L"JPG-Dateien (*.jpg)", L"Alle Dateien (*.*)"}));
    ASSERT_TRUE(program.ChooseFile(dialog, other + L"a.jpg"));
    ShownDialog done = program.WaitForDialog();
    EXPECT_EQ(done.caption, L"Bestätigung");
    EXPECT_EQ(done.text, L"Datei erfolgreich verschoben");
    ASSERT_TRUE(program.Answer(done, L"OK"));
    EXPECT_EQ(program.ListItems(), (Entries{pics_ + L"s\\c.jpg", pics_ + L"b.png"}));
    // No other entry inherits the selection of the one that left, so the next action needs a new
    // Select.
    EXPECT_EQ(program.Selected(), -1);
    EXPECT_EQ(ReadAll(other + L"a.jpg"), "bad");
    EXPECT_EQ(GetFileAttributesW((pics_ + L"a.jpg").c_str()), INVALID_FILE_ATTRIBUTES);

    // Onto an existing file: refused even after the overwrite prompt.
    const std::wstring existing = fixture_.Write(L"other\\c.jpg", "keep me");
    // The first move took a.jpg off the list, so index 0 is now s\c.jpg.
    program.Select(0);
    program.Click(ids::Button7);
    dialog = program.WaitForDialog();
    ASSERT_TRUE(program.ChooseFile(dialog, existing));
    ASSERT_TRUE(program.Answer(program.WaitForDialog(), L"Ja"));
    ASSERT_TRUE(RunningProgram::WaitClosed(dialog));
    ShownDialog refused = program.WaitForDialog();
    EXPECT_EQ(refused.caption, L"Fehler");
    EXPECT_EQ(refused.text, L"Datei konnte nicht verschoben werden");
    EXPECT_TRUE(refused.hasIcon);
    ASSERT_TRUE(program.Answer(refused, L"OK"));
    EXPECT_EQ(ReadAll(existing), "keep me");
    EXPECT_EQ(ReadAll(pics_ + L"s\\c.jpg"), "bad");
    // Two entries are left because the first move succeeded; the refused one stays listed.
    EXPECT_EQ(program.ListCount(), 2);
}

TEST_F(CheckedProgram, DeletesOnlyWhenTheAnswerIsYes) {
    RunningProgram& program = *program_;
    const std::wstring victim = pics_ + L"b.png";
    // Both ways of declining must leave the file and its entry, so b.png at index 2 is still there
    // for the next round and for the real deletion.
    for (const wchar_t* answer : {L"Nein", L"Abbrechen"}) {
        program.Select(2);
        program.Click(ids::Button8);
        const ShownDialog question = program.WaitForDialog();
        EXPECT_EQ(question.caption, L"Sicherheitsabfrage");
        EXPECT_EQ(question.text, L"Datei wirklich löschen?");
        EXPECT_EQ(question.buttons, (Entries{L"Ja", L"Nein", L"Abbrechen"}));
        ASSERT_TRUE(program.Answer(question, answer));
        EXPECT_EQ(ReadAll(victim), "bad");
        EXPECT_EQ(program.ListCount(), 3);
    }
    program.Select(2);
    program.Click(ids::Button8);
    // Enter goes to whatever has the focus in the question. That the file is deleted below shows
    // it was the button Ja.
    ASSERT_TRUE(program.AnswerEnter(program.WaitForDialog()));
    const ShownDialog done = program.WaitForDialog();
    EXPECT_EQ(done.caption, L"Bestätigung");
    EXPECT_EQ(done.text, L"Datei erfolgreich gelöscht");
    ASSERT_TRUE(program.Answer(done, L"OK"));
    EXPECT_EQ(GetFileAttributesW(victim.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(program.ListItems(), (Entries{pics_ + L"a.jpg", pics_ + L"s\\c.jpg"}));
    EXPECT_EQ(program.Selected(), -1);

    // Without a selection nothing happens.
    ASSERT_TRUE(program.ClickHandled(ids::Button8));
    // Both clicks have been handled by the time the wait for a box starts, so a box they caused
    // would fall within the half second or already be up.
    ASSERT_TRUE(program.ClickHandled(ids::Button7));
    EXPECT_TRUE(program.NoDialogFor(500));
}

TEST_F(CheckedProgram, MovesAllBelowTheDestinationRebuildingSubfolders) {
    RunningProgram& program = *program_;
    // An existing target is never replaced; the entries after it still move.
    fixture_.Write(L"bad\\a.jpg", "older");
    // Typed without a closing backslash; the field is expected to show one after the move.
    ASSERT_TRUE(program.Type(ids::Edit2, fixture_.Path() + L"bad"));
    program.Click(ids::Button4);
    const ShownDialog refused = program.WaitForDialog();
    EXPECT_EQ(refused.caption, L"Fehler");
    EXPECT_EQ(refused.text, L"Datei konnte nicht verschoben werden:\r\n" + pics_ + L"a.jpg");
    ASSERT_TRUE(program.Answer(refused, L"OK"));
    // The other two entries move only after the box is answered, so the list and the files are
    // settled only once the inputs are unlocked again.
    ASSERT_TRUE(program.WaitIdle());
    EXPECT_EQ(program.Text(ids::Edit2), fixture_.Path() + L"bad\\");
    EXPECT_EQ(program.ListItems(), Entries{pics_ + L"a.jpg"});
    EXPECT_EQ(ReadAll(fixture_.Path() + L"bad\\a.jpg"), "older");
    EXPECT_EQ(ReadAll(pics_ + L"a.jpg"), "bad");
    EXPECT_EQ(ReadAll(fixture_.Path() + L"bad\\s\\c.jpg"), "bad");
    EXPECT_EQ(ReadAll(fixture_.Path() + L"bad\\b.png"), "bad");
    EXPECT_EQ(GetFileAttributesW((pics_ + L"s\\c.jpg").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The box of a failure shows over the list as it stands: the entries moved
// before the failed one have left it, the failed one and those after it stay.
TEST_F(CheckedProgram, AFailureAfterMovedEntriesShowsOverTheListAsItStands) {
    RunningProgram& program = *program_;
    // The obstacle is in the way of the second entry, so one entry comes before the failure and
    // one after it.
    fixture_.Write(L"bad\\s\\c.jpg", "older");
    ASSERT_TRUE(program.Type(ids::Edit2, fixture_.Path() + L"bad\\"));
    program.Click(ids::Button4);
    const ShownDialog refused = program.WaitForDialog();
    EXPECT_EQ(refused.text, L"Datei konnte nicht verschoben werden:\r\n" + pics_ + L"s\\c.jpg");
    // Read while the box is still open: a.jpg has moved and left the list, s\c.jpg has just failed
    // and b.png has not had its turn.
    EXPECT_EQ(program.ListItems(), (Entries{pics_ + L"s\\c.jpg", pics_ + L"b.png"}));
    ASSERT_TRUE(program.Answer(refused, L"OK"));
    ASSERT_TRUE(program.WaitIdle());
    // Answering the box let the run go on to b.png, which leaves the failed entry alone in the
    // list.
    EXPECT_EQ(program.ListItems(), Entries{pics_ + L"s\\c.jpg"});
    EXPECT_EQ(ReadAll(fixture_.Path() + L"bad\\a.jpg"), "bad");
    EXPECT_EQ(ReadAll(fixture_.Path() + L"bad\\b.png"), "bad");
    EXPECT_EQ(ReadAll(fixture_.Path() + L"bad\\s\\c.jpg"), "older");
    EXPECT_EQ(ReadAll(pics_ + L"s\\c.jpg"), "bad");
}

TEST_F(CheckedProgram, AnEditedSourceFieldNeverSendsFilesAstray) {
    RunningProgram& program = *program_;
    // The field is changed after the check, so it no longer names the folder the listed entries
    // came from. Each of them is to be refused, not moved to a path worked out from the wrong
    // folder.
    ASSERT_TRUE(program.Type(ids::Edit1, fixture_.Path() + L"p\\"));
    ASSERT_TRUE(program.Type(ids::Edit2, fixture_.Path() + L"bad\\"));
    program.Click(ids::Button4);
    // One box for each entry. Answer returns once its box has gone, so the next wait finds the
    // next box and not the same one.
    for (int box = 0; box < 3; ++box) ASSERT_TRUE(program.Answer(program.WaitForDialog(), L"OK"));
    ASSERT_TRUE(program.WaitIdle());
    EXPECT_EQ(program.ListCount(), 3);
    EXPECT_EQ(ReadAll(pics_ + L"a.jpg"), "bad");
    // Not even the destination folder may be made when nothing can be moved into it.
    EXPECT_EQ(GetFileAttributesW((fixture_.Path() + L"bad").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(CheckedProgram, SavingOverAListOnAFullDiskKeepsTheOldList) {
    SmallVolume volume(fixture_, L"volume", 64);
    KESTRUNE_SKIP_UNLESS_MOUNTED(volume);
    // The old list has to be written before Fill uses up the room on the volume.
    const std::wstring old = fixture_.Write(L"volume\\liste.txt", "die alte Liste");
    volume.Fill();
    RunningProgram& program = *program_;
    program.Click(ids::Button3);
    const ShownDialog dialog = program.WaitForDialog();
    ASSERT_TRUE(program.ChooseFile(dialog, old));
    ASSERT_TRUE(program.Answer(program.WaitForDialog(), L"Ja"));
    ASSERT_TRUE(RunningProgram::WaitClosed(dialog));
    const ShownDialog report = program.WaitForDialog();
    EXPECT_EQ(report.caption, L"Kestrune");
    EXPECT_EQ(report.text, L"Stream-Schreibfehler.");
    ASSERT_TRUE(program.Answer(report, L"OK"));
    EXPECT_EQ(ReadAll(old), "die alte Liste");
    // The exact content of the folder shows that the failed save left no partial or temporary file
    // beside the old list.
    EXPECT_EQ(FolderContent(volume.Path()), (Entries{L"fill", L"liste.txt"}));
    EXPECT_EQ(program.ListCount(), 3);
}

TEST_F(CheckedProgram, MovingOneOntoAFullDiskLeavesNothingBehind) {
    SmallVolume volume(fixture_, L"volume", 64);
    KESTRUNE_SKIP_UNLESS_MOUNTED(volume);
    volume.Fill();
    RunningProgram& program = *program_;
    program.Select(0);
    program.Click(ids::Button7);
    // The target is on another volume, so the move has to write the bytes there before the source
    // can go, and that write finds no room.
    ASSERT_TRUE(program.ChooseFile(program.WaitForDialog(), volume.Path() + L"a.jpg"));
    const ShownDialog refused = program.WaitForDialog();
    EXPECT_EQ(refused.text, L"Datei konnte nicht verschoben werden");
    ASSERT_TRUE(program.Answer(refused, L"OK"));
    EXPECT_EQ(ReadAll(pics_ + L"a.jpg"), "bad");
    EXPECT_EQ(program.ListCount(), 3);
    EXPECT_EQ(FolderContent(volume.Path()), Entries{L"fill"});
}

TEST_F(CheckedProgram, MovingAllOntoAFullDiskLeavesNothingHalfWritten) {
    SmallVolume volume(fixture_, L"volume", 64);
    KESTRUNE_SKIP_UNLESS_MOUNTED(volume);
    // Puts an existing target in the way of a.jpg, while the other two entries have free names and
    // can fail only at writing.
    const std::wstring older = fixture_.Write(L"volume\\bad\\a.jpg", "older");
    volume.Fill();
    RunningProgram& program = *program_;
    // Taken before the move, as the order in which the boxes must come and the list that must
    // remain.
    const Entries listed = program.ListItems();
    ASSERT_TRUE(program.Type(ids::Edit2, volume.Path() + L"bad"));
    program.Click(ids::Button4);
    for (const std::wstring& entry : listed) {
        const ShownDialog refused = program.WaitForDialog();
        EXPECT_EQ(refused.text, L"Datei konnte nicht verschoben werden:\r\n" + entry);
        ASSERT_TRUE(program.Answer(refused, L"OK"));
        ASSERT_TRUE(RunningProgram::WaitClosed(refused));
    }
    ASSERT_TRUE(program.WaitIdle());
    EXPECT_EQ(program.ListItems(), listed);
    for (const std::wstring& entry : listed) EXPECT_EQ(ReadAll(entry), "bad") << entry;
    EXPECT_EQ(ReadAll(older), "older");
    EXPECT_EQ(GetFileAttributesW((volume.Path() + L"bad\\b.png").c_str()), INVALID_FILE_ATTRIBUTES);
    // Only the files are looked for; whether the folder bad\s was made is left open.
    EXPECT_EQ(GetFileAttributesW((volume.Path() + L"bad\\s\\c.jpg").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(ListActions, DeletesTheSelectedEntryWhileARunGoesOn) {
    Fixture fixture;
    const std::wstring many = fixture.ManyBadFiles();
    RunningProgram program;
    ASSERT_TRUE(program.StartCheck(many));
    // Two entries are needed, since the one after the victim is remembered as well.
    ASSERT_TRUE(program.WaitUntilListed(2));
    program.Select(0);
    const std::wstring victim = program.ListItem(0);
    const std::wstring next = program.ListItem(1);
    program.Click(ids::Button8);
    ASSERT_TRUE(program.Answer(program.WaitForDialog(), L"Ja"));
    const ShownDialog done = program.WaitForDialog();
    EXPECT_EQ(done.text, L"Datei erfolgreich gelöscht");
    // Button1 is locked during a run. Were it enabled here, the run would have ended too early for
    // the test to show anything about deleting in the middle of one.
    EXPECT_FALSE(program.Enabled(ids::Button1)) << "the run should still be going on";
    ASSERT_TRUE(program.Answer(done, L"OK"));
    ASSERT_TRUE(program.WaitIdle());
    // The run lists every bad file, including those found after the deletion, and only the victim
    // is missing.
    EXPECT_EQ(program.ListCount(), Fixture::kMany - 1);
    // With entry 0 gone, the former entry 1 moves up to its place, however many entries the run
    // has added at the end.
    EXPECT_EQ(program.ListItem(0), next) << "another entry than the selected one left the list";
    EXPECT_EQ(GetFileAttributesW(victim.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(ListActions, MoveAllWithAnEmptyListOnlyNormalisesTheDestination) {
    RunningProgram program;
    ASSERT_TRUE(program.Type(ids::Edit2, L"X:\\ziel"));
    // No check has run, so the list is empty and there is nothing to move. The click has been
    // handled when this returns, so the field can be read at once.
    ASSERT_TRUE(program.ClickHandled(ids::Button4));
    EXPECT_EQ(program.Text(ids::Edit2), L"X:\\ziel\\");
    EXPECT_TRUE(program.NoDialogFor(500));
}

// Registers a small recorder as the program for ".jpg" in this Wine prefix.
class RecorderAssociation {
public:
    explicit RecorderAssociation(const std::wstring& recordTo) {
        // The variable is set in the test's own process and reaches the recorder by inheritance,
        // through a program started after this point.
        SetEnvironmentVariableW(L"KESTRUNE_RECORD_TO", recordTo.c_str());
        // Both paths are in quotes so that blanks do not split them; the shell puts the path of
        // the opened file in place of %1.
        const std::wstring command = L"\"" + BuiltFile(KESTRUNE_RECORDER_W) + L"\" \"%1\"";
        RegSetValueW(HKEY_CLASSES_ROOT, L"KestruneTest.Recorder\\shell\\open\\command", REG_SZ, command.c_str(), 0);
        wchar_t previous[256] = {};
        // The size is counted in bytes, not characters: 256 characters of two bytes make 512.
        LONG size = sizeof previous;
        // The old value must be read before the line below overwrites it; the destructor needs it
        // to put it back.
        hadPrevious_ = RegQueryValueW(HKEY_CLASSES_ROOT, L".jpg", previous, &size) == ERROR_SUCCESS;
        previous_ = previous;
        RegSetValueW(HKEY_CLASSES_ROOT, L".jpg", REG_SZ, L"KestruneTest.Recorder", 0);
    }
    ~RecorderAssociation() {
        if (hadPrevious_) RegSetValueW(HKEY_CLASSES_ROOT, L".jpg", REG_SZ, previous_.c_str(), 0);
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L"KestruneTest.Recorder");
    }

private:
    bool hadPrevious_ = false;
    std::wstring previous_;
};

TEST_F(CheckedProgram, OpensTheSelectedEntryWithItsAssociatedProgram) {
    const std::wstring record = fixture_.Path() + L"opened.txt";
    // Declared before the new program, so it is destroyed after it and the association holds for
    // as long as that program runs.
    RecorderAssociation association(record);
    // The running program inherited no recorder target, so start it anew.
    program_.reset();
    RunningProgram fresh;
    ASSERT_TRUE(fresh.CheckFolder(pics_, 3));

    // Handled before the next click, so an open it made would be recorded first.
    ASSERT_TRUE(fresh.ClickHandled(ids::Button2));
    EXPECT_EQ(GetFileAttributesW(record.c_str()), INVALID_FILE_ATTRIBUTES) << "opened without a selection";
    // Index 1 is s\c.jpg, whose ending is the one registered for the recorder; b.png would go
    // elsewhere.
    fresh.Select(1);
    fresh.Click(ids::Button2);
    // The recorder is a process of its own and writes some time after the click, so its file is
    // polled.
    ASSERT_TRUE(WaitUntil([&] { return !ReadAll(record).empty(); }));
    const std::string bytes = ReadAll(record);
    // The record is read as bare UTF-16, two bytes to a character: 40 bytes make a path of 20
    // characters. A byte order mark or line end in it would fail the comparison.
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2), pics_ + L"s\\c.jpg");
    EXPECT_TRUE(fresh.NoDialogFor(500));
}

}  // namespace
}  // namespace kestrune::test
