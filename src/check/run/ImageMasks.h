#pragma once

#include <array>
#include <string_view>

namespace kestrune {

// A file mask of a check run: "*" followed by an extension.
struct ImageMask {
    std::wstring_view text;    // as handed to a folder search
    std::wstring_view suffix;  // what a name must end in to match
};

// The masks in the order of the passes.
inline constexpr std::array<ImageMask, 5> kImageMasks = {{
    {L"*.jpg", L".jpg"},
    {L"*.jpeg", L".jpeg"},
    {L"*.gif", L".gif"},
    {L"*.png", L".png"},
    {L"*.bmp", L".bmp"},
}};

// Whether a long file name matches the mask, letters of either case alike.
// Short 8.3 aliases are never matched.
bool MatchesMask(std::wstring_view name, const ImageMask& mask);

// The position in kImageMasks of the mask a name matches, or -1.
int MaskIndexOf(std::wstring_view name);

}  // namespace kestrune
