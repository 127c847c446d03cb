#include "check/jpeg/JpegMarkerWalk.h"

#include "check/jpeg/FindJpegMarker.h"

#include <string_view>

namespace kestrune {

namespace {

constexpr int kStartOfScan = 0xDA;
constexpr int kEndOfImage = 0xD9;
constexpr int kApp1 = 0xE1;
constexpr int kApp2 = 0xE2;

constexpr std::string_view kXmpName("http://ns.adobe.com/xap/1.0/\0", 29);
constexpr std::string_view kMpfName("MPF\0", 4);

bool IsRestart(int marker) { return marker >= 0xD0 && marker <= 0xD7; }

// Markers that stand alone, without a length: TEM, the restart markers and SOI.
bool StandsAlone(int marker) { return marker == 0x01 || IsRestart(marker) || marker == 0xD8; }

}  // namespace

JpegHeaderSegments JpegMarkerWalk::UpToFirstScan() {
    JpegHeaderSegments header;
    WalkTo(Stop::FirstScan, &header);
    return header;
}

std::optional<int64_t> JpegMarkerWalk::ToImageEnd() {
    if (WalkTo(Stop::ImageEnd, nullptr) != Stop::ImageEnd) return std::nullopt;
    return imageEnd_;
}

JpegMarkerWalk::Stop JpegMarkerWalk::WalkTo(Stop stopAt, JpegHeaderSegments* header) {
    if (stopped_) return *stopped_;
    const Stop stop = Walk(stopAt, header);
    // Where the image or the file ended, a later call stops too.
    if (stop != Stop::FirstScan) stopped_ = stop;
    return stop;
}

JpegMarkerWalk::Stop JpegMarkerWalk::Walk(Stop stopAt, JpegHeaderSegments* header) {
    for (;;) {
        if (!SkipToMarker()) return Stop::FileEnd;
        reader_.Next();
        int marker = reader_.Next();
        while (marker == 0xFF) marker = reader_.Next();  // fill bytes
        if (marker < 0) return Stop::FileEnd;
        // FF 00 is a data byte of a scan, a restart marker belongs to the scan too.
        if (marker == 0x00 || StandsAlone(marker)) continue;
        if (marker == kEndOfImage) {
            // An end before any scan ends no image: there is none to end.
            if (!pastFirstScan_) return Stop::NoImage;
            imageEnd_ = reader_.Position();
            return Stop::ImageEnd;
        }
        if (!Segment(marker, pastFirstScan_ ? nullptr : header)) return Stop::FileEnd;
        if (marker == kStartOfScan && !pastFirstScan_) {
            pastFirstScan_ = true;
            if (stopAt == Stop::FirstScan) return Stop::FirstScan;
        }
    }
}

bool JpegMarkerWalk::SkipToMarker() {
    // Between segments a marker follows at once; in scan data the next FF
    // that is neither a stuffed FF 00 nor a restart marker is looked for.
    // Bytes that stray between segments are passed over, as decoders do.
    for (;;) {
        if (!reader_.Fill(2)) return false;
        const std::string_view bytes = reader_.Buffered();
        // The last byte is kept back: a FF there needs the byte after it.
        const char* last = bytes.data() + bytes.size() - 1;
        const char* marker = FindJpegMarker(bytes.data(), last);
        if (marker != last) {
            reader_.Skip(marker - bytes.data());
            return true;
        }
        reader_.Skip(last - bytes.data());
    }
}

bool JpegMarkerWalk::Segment(int marker, JpegHeaderSegments* header) {
    const std::string_view lengthBytes = reader_.Take(2);
    if (lengthBytes.empty()) return false;
    const int length = (static_cast<uint8_t>(lengthBytes[0]) << 8) | static_cast<uint8_t>(lengthBytes[1]);
    if (length < 2) return false;
    const size_t payload = static_cast<size_t>(length - 2);
    if (header && (marker == kApp1 || marker == kApp2)) {
        const std::string_view name = marker == kApp1 ? kXmpName : kMpfName;
        std::string& kept = marker == kApp1 ? header->xmp : header->mpf;
        if (kept.empty() && payload > name.size() && reader_.Peek(name.size()) == name) {
            reader_.Skip(static_cast<int64_t>(name.size()));
            if (marker == kApp2) header->mpfOffset = reader_.Position();
            const std::string_view bytes = reader_.Take(payload - name.size());
            if (bytes.empty()) return false;
            kept.assign(bytes);
            return true;
        }
    }
    reader_.Skip(static_cast<int64_t>(payload));
    return true;
}

}  // namespace kestrune
