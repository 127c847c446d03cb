#include "check/jpeg/JpegMarkerWalk.h"

#include "check/jpeg/FindJpegMarker.h"

#include <algorithm>
#include <string_view>

namespace kestrune {

namespace {

constexpr int kStartOfScan = 0xDA;
constexpr int kEndOfImage = 0xD9;
constexpr int kApp1 = 0xE1;
constexpr int kApp2 = 0xE2;
// Photos carry a few dozen segments before their image, those with a depth
// map in extended XMP a few hundred of 64 KB at most; a walk stops after as
// many, so that a file of nothing but segments costs what such a photo costs.
constexpr int kMostSegments = 256;

// The most fill bytes a segment's own data ends in: a JFIF header's empty
// thumbnail ends in 2 zeros, an Exif directory's last link in 4, an ICC
// profile's empty description in some 80.
constexpr size_t kMostSegmentFill = 256;

constexpr std::string_view kXmpName("http://ns.adobe.com/xap/1.0/\0", 29);
constexpr std::string_view kMpfName("MPF\0", 4);

bool IsRestart(int marker) { return marker >= 0xD0 && marker <= 0xD7; }

// Markers that stand alone, without a length: TEM, the restart markers and SOI.
bool StandsAlone(int marker) { return marker == 0x01 || IsRestart(marker) || marker == 0xD8; }

}  // namespace

JpegHeaderSegments JpegMarkerWalk::UpToFirstScan() {
    JpegHeaderSegments header;
    stopped_ = Walk(header);
    return header;
}

JpegMarkerWalk::Stop JpegMarkerWalk::Walk(JpegHeaderSegments& header) {
    for (int segments = 0; segments < kMostSegments; ++segments) {
        if (const std::optional<Stop> stop = SkipToMarker()) return *stop;
        const int64_t markerAt = reader_.Position();
        reader_.Next();
        reader_.SkipFillRun('\xFF', RunToEndFrom(markerAt, '\xFF'));  // fill bytes before the marker's code
        const int marker = reader_.Next();
        if (marker < 0) return Stop::CutInHeader;
        // FF 00 and the markers without a length are passed over, as decoders do.
        if (marker == 0x00 || StandsAlone(marker)) continue;
        // An end before any scan ends no image: there is none to end.
        if (marker == kEndOfImage) return Stop::NoImage;
        if (const std::optional<Stop> stop = Segment(marker, header)) return *stop;
        if (marker == kStartOfScan) return Stop::FirstScan;
    }
    return Stop::TooManySegments;
}

std::optional<JpegMarkerWalk::Stop> JpegMarkerWalk::SkipToMarker() {
    // A marker follows a segment at once; bytes that stray between segments
    // are passed over, as decoders do. Zeros there are where the writing of
    // a file made larger beforehand stopped: measured, not walked.
    for (;;) {
        if (!reader_.Fill(2)) return Stop::FileEnd;
        const std::string_view bytes = reader_.Buffered();
        if (bytes.find_first_not_of('\0') == std::string_view::npos) {
            reader_.SkipFillRun('\0', RunToEndFrom(reader_.Position(), '\0'));
            if (reader_.Position() == reader_.Size()) return Stop::CutInHeader;
            continue;
        }
        // The last byte is kept back: a FF there needs the byte after it.
        const char* last = bytes.data() + bytes.size() - 1;
        const char* marker = FindJpegMarker(bytes.data(), last);
        if (marker != last) {
            reader_.Skip(marker - bytes.data());
            return std::nullopt;
        }
        reader_.Skip(last - bytes.data());
    }
}

std::optional<JpegMarkerWalk::Stop> JpegMarkerWalk::Segment(int marker, JpegHeaderSegments& header) {
    const std::string_view lengthBytes = reader_.Take(2);
    if (lengthBytes.empty()) return Stop::CutInHeader;
    const int length = (static_cast<uint8_t>(lengthBytes[0]) << 8) | static_cast<uint8_t>(lengthBytes[1]);
    const int64_t payload = length - 2;
    // A length that cannot hold itself is no cut: the file's start is damaged.
    // One that runs past the file is a file cut short inside its segments.
    if (payload < 0) return Stop::DamagedSegment;
    if (reader_.Position() + payload > reader_.Size()) return Stop::CutInHeader;
    NoteFillAtEnd(payload);
    if (marker == kApp1 || marker == kApp2) {
        const std::string_view name = marker == kApp1 ? kXmpName : kMpfName;
        std::string& kept = marker == kApp1 ? header.xmp : header.mpf;
        if (kept.empty() && payload > static_cast<int64_t>(name.size()) && reader_.Peek(name.size()) == name) {
            reader_.Skip(static_cast<int64_t>(name.size()));
            if (marker == kApp2) header.mpfOffset = reader_.Position();
            const std::string_view bytes = reader_.Take(static_cast<size_t>(payload) - name.size());
            if (bytes.empty()) return Stop::FileEnd;
            kept.assign(bytes);
            return std::nullopt;
        }
    }
    reader_.Skip(payload);
    return std::nullopt;
}

void JpegMarkerWalk::NoteFillAtEnd(int64_t payload) {
    // A segment's own data ends in a few dozen fill bytes at most, unless it
    // is padded: where the bytes held of it end in more, and the same fill
    // goes on after it, the file's data stopped inside it, however near its
    // declared end (a padded segment with a run after it is no writer's).
    const std::string_view buffered = reader_.Buffered();
    const std::string_view held = buffered.substr(0, static_cast<size_t>(std::min<int64_t>(payload, buffered.size())));
    if (held.empty() || (held.back() != '\0' && held.back() != '\xFF')) return;
    const size_t other = held.find_last_not_of(held.back());
    const size_t fill = other == std::string_view::npos ? held.size() : held.size() - other - 1;
    if (fill < kMostSegmentFill) return;
    filledSegmentEnd_ = reader_.Position() + payload;
    segmentFill_ = held.back();
}

RunToEnd JpegMarkerWalk::RunToEndFrom(int64_t start, char fill) const {
    // Fill that goes on from inside the segment before it is where the file's
    // data stopped: the probes only measure how far it reaches. Fill that
    // begins between segments is passed over by decoders, and the rest of the
    // image may follow it anywhere, also between two probes that read fill:
    // the file is cut only where no byte of the run is other than fill.
    return start == filledSegmentEnd_ && fill == segmentFill_ ? RunToEnd::Probed : RunToEnd::Read;
}

}  // namespace kestrune
