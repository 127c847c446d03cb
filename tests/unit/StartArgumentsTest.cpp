/*
 * Checks how start arguments become settings: a raw command line is split into arguments, the text
 * of a folder field is completed against the disk, and the console's arguments are parsed into a
 * folder and options or refused with a UsageError. The tests are tables or single calls that
 * compare results with expected values. Only the folder field needs files, because its result
 * depends on what exists.
 */
#include "console/ConsoleArguments.h"
#include "platform/CommandLine.h"
#include "platform/FolderFieldText.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kestrune {
namespace {

using Arguments = std::vector<std::wstring>;

TEST(CommandLine, SplitsAsTheShellQuotesAndLeavesOutTheProgram) {
    EXPECT_EQ(CommandLineArguments(L"\"C:\\Program Files\\Kestrune.exe\" \"D:\\Meine Fotos\" /O"),
              (Arguments{L"D:\\Meine Fotos", L"/O"}));
    EXPECT_EQ(CommandLineArguments(L"Kestrune.exe"), Arguments{});
    EXPECT_EQ(CommandLineArguments(L"Kestrune.exe \"D:\\Fotos\\\\\""), Arguments{L"D:\\Fotos\\"});
    EXPECT_EQ(CommandLineArguments(L""), Arguments{});
    // Read strictly, the backslash would make the last quote a literal one and give D:". A quoted
    // drive root at the end of the line keeps its backslash instead.
    EXPECT_EQ(CommandLineArguments(L"Kestrune.exe \"D:\\\""), Arguments{L"D:\\"});
}

// Backslashes and quotes as Windows' own splitting reads them; the program's
// name takes no backslash rules.
TEST(CommandLine, ReadsBackslashesAndQuotesAsTheSystemDoes) {
    // An even run of backslashes before a quote is halved and the quote counts; after an odd run
    // the quote is literal, so a\\\"b gives a\"b. Two quotes inside a quoted part give one quote
    // and end the quoting: in "b ""a " the space after a therefore splits, and the last quote
    // opens an empty argument.
    const std::pair<const wchar_t*, Arguments> cases[] = {
        {L"p.exe \"abc\" d e", {L"abc", L"d", L"e"}},
        {L"p.exe a\\\\\\b d\"e f\"g h", {L"a\\\\\\b", L"de fg", L"h"}},
        {L"p.exe a\\\\\\\"b c d", {L"a\\\"b", L"c", L"d"}},
        {L"p.exe a\\\\\\\\\"b c\" d e", {L"a\\\\b c", L"d", L"e"}},
        {L"p.exe \"\" x", {L"", L"x"}},
        {L"p.exe \"b \"\"a \"", {L"b \"a", L""}},
        {L"p.exe \"a\"\"\"\tb\"", {L"a\"\tb"}},
        {L"\"C:\\Neuer Ordner\\p.exe\"\t/V  \t", {L"/V"}},
        {L"p\\\"q r", {L"r"}},
    };
    for (const auto& [line, expected] : cases) EXPECT_EQ(CommandLineArguments(line), expected) << line;
}

TEST(FolderFieldText, AFolderGetsItsDelimiterAFileGivesItsFolderAnythingElseStays) {
    test::TempFolder temp;
    const std::wstring file = temp.Write(L"Fotos\\a.jpg", "x");
    const std::wstring folder = temp.Path() + L"Fotos";
    EXPECT_EQ(FolderFieldText(folder), folder + L"\\");
    // A delimiter already there is not doubled.
    EXPECT_EQ(FolderFieldText(folder + L"\\"), folder + L"\\");
    EXPECT_EQ(FolderFieldText(file), folder + L"\\");
    EXPECT_EQ(FolderFieldText(folder + L"\\missing.jpg"), folder + L"\\missing.jpg");
    EXPECT_EQ(FolderFieldText(L"kein Ordner"), L"kein Ordner");
}

TEST(ConsoleArguments, OptionsStartWithEitherSignInAnyCaseAnywhere) {
    const struct {
        Arguments arguments;
        std::wstring folder;
        bool subfolders;
        // Everything after the option's first colon, so a later L: belongs to the name.
        std::wstring listFile;
        bool usage;
        // Both default to false, so only the rows with /v or /f name them; /f turns on both.
        bool thorough = false;
        bool forget = false;
    } cases[] = {
        {{L"D:\\Fotos"}, L"D:\\Fotos", true, L"", false},
        {{L"/o", L"D:\\Fotos"}, L"D:\\Fotos", false, L"", false},
        {{L"D:\\Fotos", L"-O"}, L"D:\\Fotos", false, L"", false},
        {{L"-l:C:\\Liste.txt", L"D:\\Fotos"}, L"D:\\Fotos", true, L"C:\\Liste.txt", false},
        {{L"D:\\Fotos", L"/L:Liste mit L:.txt"}, L"D:\\Fotos", true, L"Liste mit L:.txt", false},
        {{L"/?"}, L"", true, L"", true},
        {{L"D:\\Fotos", L"-?"}, L"D:\\Fotos", true, L"", true},
        {{L"/v", L"D:\\Fotos"}, L"D:\\Fotos", true, L"", false, true},
        {{L"D:\\Fotos", L"-O", L"-V"}, L"D:\\Fotos", false, L"", false, true},
        {{L"/f", L"D:\\Fotos"}, L"D:\\Fotos", true, L"", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const ConsoleArguments parsed = ParseConsoleArguments(c.arguments);
        EXPECT_EQ(parsed.folder, c.folder);
        EXPECT_EQ(parsed.includeSubfolders, c.subfolders);
        EXPECT_EQ(parsed.listFile, c.listFile);
        EXPECT_EQ(parsed.showUsage, c.usage);
        EXPECT_EQ(parsed.thorough, c.thorough);
        EXPECT_EQ(parsed.forgetMissing, c.forget);
    }
}

TEST(ConsoleArguments, WhatItDoesNotUnderstandIsRefusedInGerman) {
    const struct {
        Arguments arguments;
        const wchar_t* message;
    } cases[] = {
        {{}, L"Kein Ordner angegeben"},
        {{L"/O"}, L"Kein Ordner angegeben"},
        {{L"D:\\Fotos", L"/S"}, L"Unbekannte Option \"/S\""},
        {{L"D:\\Fotos", L"-Liste"}, L"Unbekannte Option \"-Liste\""},
        {{L"D:\\Fotos", L"/"}, L"Unbekannte Option \"/\""},
        {{L"D:\\Fotos", L"/L:"}, L"Nach /L: fehlt der Name der Datei"},
        {{L"D:\\Fotos", L"E:\\Bilder"}, L"Nur ein Ordner kann angegeben werden: \"E:\\Bilder\""},
    };
    for (const auto& c : cases) {
        // The message labels the case, as the first one has no argument to show.
        SCOPED_TRACE(c.message);
        // Stays empty when nothing is thrown, so an argument list that is accepted fails the
        // comparison.
        std::optional<std::wstring> refusal;
        try {
            ParseConsoleArguments(c.arguments);
        } catch (const UsageError& error) {
            refusal = error.Message();
        }
        EXPECT_EQ(refusal, c.message);
    }
}

}  // namespace
}  // namespace kestrune
