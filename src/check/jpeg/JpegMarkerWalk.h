#pragma once

#include "check/jpeg/ChunkedReader.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kestrune {

// What a JPEG file says of itself in its segments before its first scan.
struct JpegHeaderSegments {
    std::string xmp;  // the packet of the first XMP segment, without its name
    std::string mpf;  // the first MPF segment from its TIFF header on
    int64_t mpfOffset = 0;  // file offset of that TIFF header
};

// Walks a JPEG file's markers from its start, segment by segment by their
// lengths, through every scan, the way a decoder finds its way.
class JpegMarkerWalk {
public:
    explicit JpegMarkerWalk(ChunkedReader& reader) : reader_(reader) {}

    // Walks up to the first scan and keeps the segments that declare data
    // after the image; the reader then stands at the scan's data.
    JpegHeaderSegments UpToFirstScan();
    // Whether the walk stopped at the first scan, not at an end of the image
    // or of the file before it.
    bool StoppedAtScan() const { return pastFirstScan_ && !stopped_; }
    // Walks on, from wherever the reader stands, to the first end-of-image
    // marker outside every segment and gives the offset just past it; nothing
    // when the file ends first, or when that marker comes before any scan.
    std::optional<int64_t> ToImageEnd();
    // Whether the walk met an end-of-image marker before any scan.
    bool FoundNoImage() const { return stopped_ == Stop::NoImage; }

private:
    enum class Stop { FirstScan, ImageEnd, NoImage, FileEnd };
    // Walks on until it reaches what stopAt names, or the image or the file ends.
    Stop WalkTo(Stop stopAt, JpegHeaderSegments* header);
    Stop Walk(Stop stopAt, JpegHeaderSegments* header);
    // Moves to the next FF that begins a marker; false when the file has none.
    bool SkipToMarker();
    // Handles one segment after its marker; false when the file ends inside it.
    bool Segment(int marker, JpegHeaderSegments* header);

    ChunkedReader& reader_;
    bool pastFirstScan_ = false;
    std::optional<int64_t> imageEnd_;
    std::optional<Stop> stopped_;
};

}  // namespace kestrune
