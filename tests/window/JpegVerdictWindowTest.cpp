/*
 * Writes every JPEG layout into a temporary folder, has the running program check it, and compares
 * the paths it lists with those of the layouts marked as not passing.
 */
#include "Driver.h"
#include "JpegLayouts.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kestrune::test {
namespace {

bool IsJpegPass(const std::wstring& path) { return path.ends_with(L".jpeg"); }

TEST(JpegVerdicts, AFolderOfCameraAndPhoneLayoutsListsExactlyTheBrokenOnes) {
    TempFolder folder;
    std::vector<std::wstring> expected;
    for (const JpegLayout& layout : JpegLayouts()) {
        const std::wstring path = folder.Write(L"fotos\\" + layout.name, layout.bytes);
        if (!layout.passes) expected.push_back(path);
    }
    RunningProgram program;
    ASSERT_TRUE(program.CheckFolder(folder.Path() + L"fotos", static_cast<int>(expected.size())));
    std::vector<std::wstring> listed = program.ListItems();
    // Every ".jpg" comes before any ".jpeg"; within a pass the folder search's order holds.
    EXPECT_TRUE(std::is_partitioned(listed.begin(), listed.end(), [](const std::wstring& path) {
        return !IsJpegPass(path);
    }));
    // The order was judged above on the unsorted list. Sorting both sides leaves the paths
    // themselves to compare, so a wrongly listed, missing or doubled file still fails.
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
}

}  // namespace
}  // namespace kestrune::test
