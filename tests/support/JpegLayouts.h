#pragma once

#include <string>
#include <vector>

namespace kestrune::test {

// A JPEG file laid out as a camera, a phone or a tool writes it, whole or cut
// short, and whether the end check must pass it.
struct JpegLayout {
    std::wstring name;
    std::string bytes;
    bool passes;
};

// Every layout the tests judge, built around one small picture that Debian's
// encoder made at build time.
std::vector<JpegLayout> JpegLayouts();

}  // namespace kestrune::test
