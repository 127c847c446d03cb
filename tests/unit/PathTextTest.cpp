/*
 * Checks the text rules for taking Windows paths apart and comparing names. One table puts the
 * same path through three functions, so that their answers can be read side by side; the other
 * tests cover removing a delimiter, ASCII case changes and comparisons of beginnings and endings.
 */
#include "platform/PathText.h"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

struct PathCase {
    const wchar_t* path;
    const wchar_t* withDelimiter;
    const wchar_t* extension;
    const wchar_t* folderPart;
};

TEST(PathText, RulesOverATableOfPaths) {
    // A colon ends the folder part as a backslash does, so C:photo.jpeg gives C: as its folder. A
    // dot counts as an extension only after the last delimiter: C:\a.b\photo has none.
    const PathCase cases[] = {
        {L"", L"\\", L"", L""},
        {L"C:\\pics", L"C:\\pics\\", L"", L"C:\\"},
        {L"C:\\pics\\", L"C:\\pics\\", L"", L"C:\\pics\\"},
        {L"C:\\a\\photo.Jpg", L"C:\\a\\photo.Jpg\\", L".Jpg", L"C:\\a\\"},
        {L"C:\\a.b\\photo", L"C:\\a.b\\photo\\", L"", L"C:\\a.b\\"},
        {L"C:photo.jpeg", L"C:photo.jpeg\\", L".jpeg", L"C:"},
        {L"C:", L"C:\\", L"", L"C:"},
        {L"archive.tar.gz", L"archive.tar.gz\\", L".gz", L""},
        {L"name.", L"name.\\", L".", L""},
        {L"D:\\bad\\C:\\pics\\a.jpg", L"D:\\bad\\C:\\pics\\a.jpg\\", L".jpg", L"D:\\bad\\C:\\pics\\"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IncludeTrailingDelimiter(c.path), c.withDelimiter);
        EXPECT_EQ(ExtractExtension(c.path), c.extension);
        EXPECT_EQ(ExtractFolderPart(c.path), c.folderPart);
    }
}

// Of two backslashes at the end, one stays.
TEST(PathText, ExcludeDropsOneTrailingDelimiterOnly) {
    EXPECT_EQ(ExcludeTrailingDelimiter(L"C:\\pics\\\\"), L"C:\\pics\\");
    EXPECT_EQ(ExcludeTrailingDelimiter(L"C:\\pics"), L"C:\\pics");
    EXPECT_EQ(ExcludeTrailingDelimiter(L""), L"");
}

TEST(PathText, CaseChangesTouchOnlyAToZ) {
    EXPECT_EQ(LowerAscii(L"PHOTO.JPG ÄÖÜ É"), L"photo.jpg ÄÖÜ É");
    EXPECT_EQ(UpperAscii(L"photo.jpg äöüß é"), L"PHOTO.JPG äöüß é");
}

TEST(PathText, NameComparisonsIgnoreCase) {
    EXPECT_TRUE(StartsWithIgnoringCase(L"C:\\Pics\\a.jpg", L"c:\\PICS\\"));
    // A prefix longer than the text is no match.
    EXPECT_FALSE(StartsWithIgnoringCase(L"C:\\p", L"C:\\pics\\"));
    EXPECT_TRUE(StartsWithIgnoringCase(L"anything", L""));
    EXPECT_TRUE(EndsWithIgnoringCase(L"photo.JPG", L".jpg"));
    EXPECT_FALSE(EndsWithIgnoringCase(L"x.jpgx", L".jpg"));
}

}  // namespace
}  // namespace kestrune
