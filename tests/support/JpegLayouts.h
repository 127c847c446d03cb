#pragma once

#include "check/Verdict.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrune::test {

// A JPEG file laid out as a camera, a phone or a tool writes it, whole or cut
// short, and the end check's verdict on it: whether it passes, and if not why.
struct JpegLayout {
    std::wstring name;
    std::string bytes;
    bool passes;
    Finding finding;    // Passes for a file that passes
    DeclaredPart part;  // what is missing, where finding is PartMissing
};

// Every layout the tests judge, built around one small picture that Debian's
// encoder made at build time.
std::vector<JpegLayout> JpegLayouts();

// The small picture with scanBytes more of scan data in its first scan, as
// large as a photo: what the end check reads of it must not grow with it.
std::string PhotoWithLongScan(size_t scanBytes);

// A photo whose MPF segment holds tagCount MP entry tags, each pointing at
// one table of entryCount entries; the entries after the first place one
// further image, at distinctSizes sizes in turn (1: the same image each time).
std::string MpfPhoto(size_t tagCount, size_t entryCount, size_t distinctSizes);

// The photo with an XMP packet right after its start marker that holds
// padding bytes of white space, as tools leave for editing it in place.
std::string WithPaddedXmp(const std::string& jpeg, size_t padding);

// A motion photo whose container directory lists itemCount videos of
// videoSize bytes (at least 32) after the primary image, back to back up to
// the file's end; its packet holds padding bytes of white space.
std::string ContainerPhoto(size_t itemCount, size_t videoSize, size_t padding);

// The small picture in pieces, for files of any size made of them with the
// scan data repeated (CountingBytes).
struct PhotoPieces {
    std::string start;     // up to its scan data, with segments of its own after its start marker
    std::string scanData;  // a block of stuffed scan data, to be repeated
    std::string end;       // the picture's own scan data and its end marker
};
PhotoPieces PhotoInPieces(const std::string& segments = {});

// Segments that declare data after a photo's image: a container directory
// whose video is lengthText bytes long, as the packet writes it; an older
// motion photo's video offset from the file's end; an MPF index that places
// one further image at offset from its TIFF header.
std::string MotionPhotoXmp(const std::string& lengthText);
std::string MicroVideoXmp(const std::string& offsetText);
std::string MpfIndex(uint32_t offset, uint32_t size);

}  // namespace kestrune::test
