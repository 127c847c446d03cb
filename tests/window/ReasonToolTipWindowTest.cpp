#include "Driver.h"
#include "HeldFile.h"
#include "WindowTestFixtures.h"
#include "ui/MainFormIds.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace kestrune::test {
namespace {

using namespace std::string_literals;

const std::wstring kEmpty = L"Leere Datei (0 Bytes)";
const std::wstring kPng = L"Ist eigentlich eine PNG-Datei (falsche Endung)";
const std::wstring kPage = L"Ist eigentlich eine HTML-Seite, kein Bild";
const std::wstring kCut = L"Das Bild ist abgeschnitten, oder an sein Ende wurden Daten angehängt";
const std::wstring kZeros = L"Beginnt mit Nullbytes statt mit dem Dateikopf (nie ganz geschrieben?)";

std::string Narrow(const std::wstring& text) {
    std::string bytes(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
    bytes.pop_back();
    return bytes;
}

// A program that has checked a folder of suspects, each for another reason,
// one of them held open by another program while it was checked.
class ReasonsListed : public ::testing::Test {
protected:
    void SetUp() override {
        const std::wstring folder = fixture_.MakeFolder(L"fotos") + L"\\";
        reasons_[fixture_.Write(L"fotos\\leer.jpg", "")] = kEmpty;
        reasons_[fixture_.Write(L"fotos\\png.jpg", "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR"s)] = kPng;
        reasons_[fixture_.Write(L"fotos\\seite.jpg", "<!DOCTYPE html>\n<html><head><title>404</title>")] = kPage;
        reasons_[fixture_.Write(L"fotos\\s\\angehängt.gif", "GIF89a\x01\0\x01\0\0\0\0\x3B mehr"s)] = kCut;
        reasons_[fixture_.Write(L"fotos\\nullen.png", std::string(64, '\0'))] = kZeros;
        const std::wstring held = fixture_.Write(L"fotos\\gesperrt.jpg", "\xFF\xD8\xFF\xFF\xD9");
        {
            const HeldFile holder(held);
            ASSERT_TRUE(holder.Held());
            program_ = std::make_unique<RunningProgram>();
            ASSERT_TRUE(program_->CheckFolder(folder, static_cast<int>(reasons_.size()) + 1));
        }
        reasons_[held] = heldReason_;
    }

    // Rests the pointer on the entry until its tooltip shows the entry's reason.
    ::testing::AssertionResult ShowsItsReason(int entry) const {
        const std::wstring path = program_->ListItem(entry);
        const auto expected = reasons_.find(path);
        if (expected == reasons_.end()) return ::testing::AssertionFailure() << "unexpected entry " << Narrow(path);
        program_->PointAtEntry(entry);
        const bool shown = WaitUntil([&] {
            const std::wstring tip = program_->ShownToolTip();
            // The held file's reason ends in the system's own words.
            return expected->second == heldReason_ ? tip.starts_with(heldReason_) && tip.size() > heldReason_.size() + 5
                                                   : tip == expected->second;
        }, 10000);
        if (shown) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << Narrow(path) << " shows \"" << Narrow(program_->ShownToolTip())
                                             << "\" instead of \"" << Narrow(expected->second) << "\"";
    }

    // Every entry in turn, each showing its own reason after the one before.
    // The pointer comes from outside the list, so that it moves onto the
    // first entry even where it rested on the list before.
    void ExpectEveryEntryShowsItsReason() const {
        ASSERT_TRUE(WaitUntil([&] {
            PointAt(program_->Control(ids::GroupBox3));
            return program_->ShownToolTip().empty();
        }));
        for (int entry = 0; entry < program_->ListCount(); ++entry) EXPECT_TRUE(ShowsItsReason(entry));
        // Back to the first, which the pointer has left.
        EXPECT_TRUE(ShowsItsReason(0));
    }

    Fixture fixture_;
    std::map<std::wstring, std::wstring> reasons_;
    const std::wstring heldReason_ = L"Kann nicht geöffnet werden: ";
    std::unique_ptr<RunningProgram> program_;
};

TEST_F(ReasonsListed, HoveringAnEntryShowsItsReasonWhileTheEntriesStayPaths) {
    ExpectEveryEntryShowsItsReason();
    for (const std::wstring& entry : program_->ListItems()) EXPECT_TRUE(reasons_.contains(entry)) << Narrow(entry);
    // Off the list, the tip goes.
    EXPECT_TRUE(WaitUntil([&] {
        PointAt(program_->Control(ids::GroupBox3));
        return program_->ShownToolTip().empty();
    }));
}

TEST_F(ReasonsListed, EntriesKeepTheirOwnReasonsWhenOthersLeaveTheList) {
    RunningProgram& program = *program_;
    // Deleted from the middle of the list.
    program.Select(2);
    const std::wstring deleted = program.ListItem(2);
    program.Click(ids::Button8);
    ASSERT_TRUE(program.Answer(program.WaitForDialog(), L"Ja"));
    ASSERT_TRUE(program.Answer(program.WaitForDialog(), L"OK"));
    ASSERT_EQ(program.ListCount(), 5);
    reasons_.erase(deleted);
    ExpectEveryEntryShowsItsReason();

    // The first one moved elsewhere.
    program.Select(0);
    const std::wstring moved = program.ListItem(0);
    program.Click(ids::Button7);
    ASSERT_TRUE(program.ChooseFile(program.WaitForDialog(), fixture_.MakeFolder(L"einzeln") + L"\\verschoben"));
    ASSERT_TRUE(program.Answer(program.WaitForDialog(), L"OK"));
    ASSERT_EQ(program.ListCount(), 4);
    reasons_.erase(moved);
    ExpectEveryEntryShowsItsReason();

    // All moved but one, whose place is taken: it stays with its reason.
    const std::wstring staying = program.ListItem(1);
    fixture_.Write(L"alle\\" + staying.substr(fixture_.Path().size() + std::wstring(L"fotos\\").size()), "schon da");
    ASSERT_TRUE(program.Type(ids::Edit2, fixture_.Path() + L"alle"));
    program.Click(ids::Button4);
    ASSERT_TRUE(program.Answer(program.WaitForDialog(), L"OK"));
    ASSERT_TRUE(program.WaitIdle());
    ASSERT_EQ(program.ListItems(), std::vector<std::wstring>{staying});
    ExpectEveryEntryShowsItsReason();
}

TEST_F(ReasonsListed, ANewRunGivesTheReasonsTheFilesHaveNow) {
    RunningProgram& program = *program_;
    const std::wstring page = fixture_.Write(L"fotos\\seite.jpg", "");
    reasons_[page] = kEmpty;
    // No longer held, the held file is whole.
    reasons_.erase(fixture_.Path() + L"fotos\\gesperrt.jpg");
    ASSERT_TRUE(program.ClickHandled(ids::Button1));
    ASSERT_TRUE(program.WaitIdle());
    ASSERT_EQ(program.ListCount(), 5);
    ExpectEveryEntryShowsItsReason();
}

}  // namespace
}  // namespace kestrune::test
