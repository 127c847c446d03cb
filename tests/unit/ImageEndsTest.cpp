#include "check/ImageEnds.h"
#include "check/ReasonText.h"
#include "platform/Error.h"
#include "platform/FileServices.h"

#include "FailingVolume.h"
#include "JpegLayouts.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

using test::Bytes;

const std::string kJpeg = Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0xFF, 0xD9});
const std::string kGif89 = std::string("GIF89a") + Bytes({0x01, 0x00, 0x00, 0x3B});
const std::string kPng = Bytes({0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x60, 0x82});

struct EndCase {
    const wchar_t* name;
    std::string bytes;
    bool passes;
};

const EndCase kCases[] = {
    {L"good.jpg", kJpeg, true},
    {L"good.jpeg", kJpeg, true},
    {L"upper.JPG", kJpeg, true},
    {L"mixed.Jpeg", kJpeg, true},
    {L"good89.gif", kGif89, true},
    {L"good87.gif", std::string("GIF87a") + Bytes({0x00, 0x3B}), true},
    {L"bad88.gif", std::string("GIF88a") + Bytes({0x00, 0x3B}), false},
    {L"badend.gif", std::string("GIF89a") + Bytes({0x00, 0x3C}), false},
    {L"good.png", kPng, true},
    {L"inside.png", Bytes({0x89, 0x50, 0x4E, 0x47, 0x00, 0x00, 0x00, 0x00, 0x60, 0x82}), true},
    {L"short.bmp", "BM", true},
    {L"long.bmp", std::string("BM") + std::string(100, 'x'), true},
    {L"one.bmp", "B", false},
    {L"wrong.bmp", "MB", false},
    {L"overlap.jpg", Bytes({0xFF, 0xD8, 0xFF, 0xD9}), true},
    {L"three.jpg", Bytes({0xFF, 0xD8, 0xFF}), false},
    {L"trailing.jpg", kJpeg + "x", false},
    {L"trailing.png", kPng + Bytes({0x00}), false},
    {L"badhead.jpg", Bytes({0xFF, 0xD8, 0xFE, 0xFF, 0xD9}), false},
    {L"x.jpgx", kJpeg, false},
    {L"noextension", kJpeg, false},
    {L"empty.jpg", "", false},
    {L"empty.jpeg", "", false},
    {L"empty.gif", "", false},
    {L"empty.png", "", false},
    {L"empty.bmp", "", false},
    {L"写真.jpg", kJpeg, true},
    {L"Ελλάδα.png", kPng.substr(0, 6), false},
};

TEST(CheckImageEnds, JudgesFilesByTheirFirstAndLastBytes) {
    test::TempFolder folder;
    for (const EndCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckImageEnds(folder.Write(c.name, c.bytes)), c.passes);
    }
}

// A JPEG that does not end in an end marker is judged by where its image ends
// and by what it declares after it, and a suspect is told why.
TEST(CheckImageEnds, JudgesAJpegByTheEndOfItsImageAndWhatItDeclaresAfterIt) {
    test::TempFolder folder;
    for (const test::JpegLayout& layout : test::JpegLayouts()) {
        SCOPED_TRACE(layout.name);
        const Verdict verdict = JudgeImageFile(folder.Write(layout.name, layout.bytes));
        EXPECT_EQ(verdict.Passes(), layout.passes);
        EXPECT_EQ(verdict.finding, layout.finding);
        if (layout.finding == Finding::PartMissing) {
            EXPECT_EQ(verdict.part, layout.part);
        }
    }
}

TEST(CheckImageEnds, FilesThatCannotBeOpenedAreSuspect) {
    test::TempFolder folder;
    const std::wstring held = folder.Write(L"held.jpg", kJpeg);
    {
        const File holder = File::TryOpenToRead(held).value();
        EXPECT_FALSE(CheckImageEnds(held));
    }
    EXPECT_TRUE(CheckImageEnds(held));
    EXPECT_FALSE(CheckImageEnds(folder.Path() + L"missing.jpg"));
    EXPECT_FALSE(CheckImageEnds(folder.MakeFolder(L"folder.jpg")));
}

// A read that fails, as on a bad sector, is no end of the file: such a file
// is neither cut off nor of another format, and the system says why.
TEST(JudgeImageFile, AReadThatFailsNamesTheSystemsReason) {
    test::TempFolder temp;
    const std::string photo = test::PhotoWithLongScan(256 * 1024);
    const int64_t size = static_cast<int64_t>(photo.size());
    const std::vector<test::FailingRange> failing = {
        {L"end.jpg", size - 64 * 1024, size},  // the start reads, the end does not
        {L"start.jpg", 0, 4096},
        {L"start.png", 0, 4096},
    };
    const test::FailingVolume volume(temp, L"disk", {{L"end.jpg", photo}, {L"start.jpg", photo}, {L"start.png", kPng}},
                                     failing);
    KESTRUNE_SKIP_UNLESS_FAILING_MOUNTED(volume);
    for (const test::FailingRange& range : failing) {
        SCOPED_TRACE(range.name);
        const std::wstring path = volume.Path() + range.name;
        const unsigned long failure = volume.ReadFailure(range);
        ASSERT_NE(failure, 0u) << "a read in the failing range did not fail";
        const Verdict verdict = JudgeImageFile(path);
        EXPECT_EQ(verdict.finding, Finding::CannotRead);
        EXPECT_EQ(ReasonText(verdict), L"Kann nicht gelesen werden: " + SystemErrorText(failure));
    }
}

TEST(CheckImageEnds, ReachesPathsLongerThanMaxPath) {
    test::TempFolder folder;
    std::wstring relative;
    while (relative.size() < 300) relative += L"a-rather-long-folder-name\\";
    EXPECT_TRUE(CheckImageEnds(folder.Write(relative + L"good.jpg", kJpeg)));
    EXPECT_FALSE(CheckImageEnds(folder.Write(relative + L"bad.jpg", kJpeg + "x")));
}

// The run asks once per file whether it is a suspect; the answer must be the
// one of the existence query followed by the end check, for every file and
// for what is no file.
TEST(SuspectVerdict, AnswersAsTheExistenceQueryAndTheEndCheck) {
    test::TempFolder folder;
    auto expectSameAnswer = [](const std::wstring& path, bool suspect) {
        SCOPED_TRACE(path);
        EXPECT_EQ(FileExists(path) && !CheckImageEnds(path), suspect);
        EXPECT_EQ(SuspectVerdict(path).has_value(), suspect);
    };
    for (const EndCase& c : kCases) expectSameAnswer(folder.Write(c.name, c.bytes), !c.passes);
    expectSameAnswer(folder.Path() + L"missing.jpg", false);
    expectSameAnswer(folder.Path() + L"missing\\a.jpg", false);
    expectSameAnswer(folder.MakeFolder(L"folder.jpg"), false);
    const std::wstring held = folder.Write(L"held.png", kPng);
    const File holder = File::TryOpenToRead(held).value();
    expectSameAnswer(held, true);
}

}  // namespace
}  // namespace kestrune
