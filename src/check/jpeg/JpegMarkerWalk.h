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

// Walks a JPEG file's markers from its start up to its first scan, segment by
// segment by their lengths, the way a decoder finds its way.
class JpegMarkerWalk {
public:
    // Where the walk stopped.
    enum class Stop {
        FirstScan,        // at the first scan's data
        NoImage,          // at an end-of-image marker before any scan
        FileEnd,          // at the file's end, between segments
        DamagedSegment,   // at a segment whose length is below 2
        CutInHeader,      // inside a segment, or in fill bytes, that run on to the file's end
        TooManySegments,  // after more segments than any photo has before its image
    };

    explicit JpegMarkerWalk(ChunkedReader& reader) : reader_(reader) {}

    // Walks up to the first scan and keeps the segments that declare data
    // after the image; the reader then stands at the scan's data.
    JpegHeaderSegments UpToFirstScan();
    Stop Stopped() const { return stopped_; }

private:
    Stop Walk(JpegHeaderSegments& header);
    // Moves to the next FF that begins a marker; where the file has none, where the walk stops.
    std::optional<Stop> SkipToMarker();
    // Handles one segment after its marker; nothing where the walk goes on after it.
    std::optional<Stop> Segment(int marker, JpegHeaderSegments& header);
    // Notes a segment of payload bytes, from the position on, whose bytes
    // held end in a long run of fill bytes.
    void NoteFillAtEnd(int64_t payload);
    // How a run of fill bytes that begins at start is taken where the probes
    // find it reaching the file's end.
    RunToEnd RunToEndFrom(int64_t start, char fill) const;

    ChunkedReader& reader_;
    Stop stopped_ = Stop::FileEnd;
    // Where the last segment noted by NoteFillAtEnd ends, and its fill byte.
    int64_t filledSegmentEnd_ = -1;
    char segmentFill_ = 0;
};

}  // namespace kestrune
