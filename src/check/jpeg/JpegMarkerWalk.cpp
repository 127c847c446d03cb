#include "check/jpeg/JpegMarkerWalk.h"

#include "check/jpeg/FindJpegMarker.h"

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
        reader_.Next();
        reader_.SkipFillRun('\xFF');  // fill bytes before the marker's code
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
            reader_.SkipFillRun('\0');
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

}  // namespace kestrune
