#include "Driver.h"
#include "platform/UniqueHandle.h"
#include "ui/MainFormIds.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kestrune::test {
namespace {

struct RegistryKeyTraits {
    using Handle = HKEY;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle key) { RegCloseKey(key); }
};
using RegistryKey = UniqueHandle<RegistryKeyTraits>;

// The display resolution in pixels per inch that programs started from now on
// see: Wine reads it from the user's desktop settings when a program starts.
// The value that was there before is put back when this goes.
class DisplayResolution {
public:
    explicit DisplayResolution(DWORD dpi) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                            nullptr, &key, nullptr) != ERROR_SUCCESS)
            throw std::runtime_error("the desktop settings cannot be opened");
        key_ = RegistryKey(key);
        DWORD old = 0;
        DWORD size = sizeof old;
        if (RegQueryValueExW(key_.Get(), kValue, nullptr, nullptr, reinterpret_cast<BYTE*>(&old), &size) ==
            ERROR_SUCCESS)
            old_ = old;
        Set(dpi);
    }
    DisplayResolution(const DisplayResolution&) = delete;
    DisplayResolution& operator=(const DisplayResolution&) = delete;
    ~DisplayResolution() {
        if (old_)
            Set(*old_);
        else
            RegDeleteValueW(key_.Get(), kValue);
    }

private:
    static constexpr wchar_t kValue[] = L"LogPixels";
    void Set(DWORD dpi) {
        RegSetValueExW(key_.Get(), kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
    }

    RegistryKey key_;
    std::optional<DWORD> old_;
};

// Makes this thread see other windows in their own pixels, not scaled to 96
// pixels per inch as for a program that knows nothing of resolutions.
class PixelExactThread {
public:
    PixelExactThread() {
        using SetContext = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);
        set_ = reinterpret_cast<SetContext>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetThreadDpiAwarenessContext")));
        if (set_) old_ = set_(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    }
    PixelExactThread(const PixelExactThread&) = delete;
    PixelExactThread& operator=(const PixelExactThread&) = delete;
    ~PixelExactThread() {
        if (set_ && old_) set_(old_);
    }
    bool Available() const { return set_ != nullptr; }

private:
    DPI_AWARENESS_CONTEXT(WINAPI* set_)(DPI_AWARENESS_CONTEXT) = nullptr;
    DPI_AWARENESS_CONTEXT old_ = nullptr;
};

// Where a control sits in its parent's client area.
RECT PlacementOf(HWND control) {
    RECT area;
    GetWindowRect(control, &area);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&area), 2);
    return {area.left, area.top, area.right - area.left, area.bottom - area.top};
}

// How wide the folder symbol's yellow shows on a button, in pixels; 0 when none shows.
int FolderWidth(const RunningProgram& program, int id) {
    RECT client;
    GetClientRect(program.Control(id), &client);
    const int width = client.right;
    int left = INT_MAX;
    int right = -1;
    const std::vector<uint32_t> pixels = program.Pixels(id);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint32_t r = pixels[i] >> 16, g = (pixels[i] >> 8) & 0xFF, b = pixels[i] & 0xFF;
        if (r > 120 && g > 80 && r > b + 80 && g > b + 40) {
            left = std::min(left, static_cast<int>(i % width));
            right = std::max(right, static_cast<int>(i % width));
        }
    }
    return right < 0 ? 0 : right - left + 1;
}

// Left, top, width and height at 96 pixels per inch, as the window is laid out.
struct DesignPlacement {
    int id;
    int left, top, width, height;
};

const DesignPlacement kPlacements[] = {
    {ids::GroupBox1, 8, 8, 617, 89},     {ids::Edit1, 16, 32, 361, 21},   {ids::Button5, 384, 32, 27, 25},
    {ids::Button1, 448, 48, 153, 25},    {ids::ListBox1, 16, 24, 585, 153}, {ids::Button8, 464, 184, 137, 25},
    {ids::GroupBox4, 8, 336, 361, 105},  {ids::Button6, 320, 24, 27, 25},  {ids::Label8, 64, 72, 177, 13},
    {ids::CheckBox1, 16, 56, 172, 17},   {ids::CheckBox2, 192, 56, 110, 17}, {ids::CheckBox3, 306, 56, 132, 17},
};

class Scaling : public ::testing::TestWithParam<int> {};

TEST_P(Scaling, WindowControlsListAndFolderSymbolFollowTheResolution) {
    const int dpi = GetParam();
    PixelExactThread pixelExact;
    if (!pixelExact.Available()) GTEST_SKIP() << "this system cannot show a window in its own pixels";
    const DisplayResolution resolution(static_cast<DWORD>(dpi));
    RunningProgram program;
    auto scaled = [&](int value) { return MulDiv(value, dpi, 96); };

    RECT client;
    GetClientRect(program.Window(), &client);
    EXPECT_EQ(client.right, scaled(633));
    EXPECT_EQ(client.bottom, scaled(449));
    for (const DesignPlacement& design : kPlacements) {
        const RECT placed = PlacementOf(program.Control(design.id));
        EXPECT_EQ(placed.left, scaled(design.left)) << design.id;
        EXPECT_EQ(placed.top, scaled(design.top)) << design.id;
        EXPECT_EQ(placed.right, scaled(design.width)) << design.id;
        EXPECT_EQ(placed.bottom, scaled(design.height)) << design.id;
    }
    EXPECT_EQ(SendMessageW(program.Control(ids::ListBox1), LB_GETITEMHEIGHT, 0, 0), scaled(13));
    // The folder symbol, 16 pixels at 96 pixels per inch, is drawn in the size for the resolution.
    for (int id : {ids::Button5, ids::Button6}) {
        EXPECT_EQ(program.Text(id), L"1");
        EXPECT_NE(SendMessageW(program.Control(id), BM_GETIMAGE, IMAGE_ICON, 0), 0) << id;
        int shown = 0;
        EXPECT_TRUE(WaitUntil([&] {
            shown = FolderWidth(program, id);
            return shown > scaled(12) && shown <= scaled(16);
        })) << id << " shows a folder symbol " << shown << " pixels wide";
    }
}

// 100 % as laid out, and 150 %.
INSTANTIATE_TEST_SUITE_P(Resolutions, Scaling, ::testing::Values(96, 144));

}  // namespace
}  // namespace kestrune::test
