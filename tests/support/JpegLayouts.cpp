#include "JpegLayouts.h"

#include "JpegFixtures.h"

#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace kestrune::test {

namespace {

using namespace std::string_literals;

template <size_t N>
std::string Encoded(const unsigned char (&bytes)[N]) {
    return std::string(reinterpret_cast<const char*>(bytes), N);
}

std::string Number(uint64_t value, int width, bool bigEndian) {
    std::string bytes(width, '\0');
    for (int i = 0; i < width; ++i) bytes[bigEndian ? width - 1 - i : i] = static_cast<char>(value >> (8 * i));
    return bytes;
}
std::string U16BE(uint64_t value) { return Number(value, 2, true); }
std::string U32BE(uint64_t value) { return Number(value, 4, true); }
std::string U16LE(uint64_t value) { return Number(value, 2, false); }
std::string U32LE(uint64_t value) { return Number(value, 4, false); }

std::string Segment(uint8_t marker, const std::string& payload) {
    return "\xFF"s + static_cast<char>(marker) + U16BE(payload.size() + 2) + payload;
}

// The picture with segments of its own right after its start marker.
std::string WithSegments(const std::string& jpeg, const std::string& segments) {
    return jpeg.substr(0, 2) + segments + jpeg.substr(2);
}

std::string Cut(const std::string& bytes, size_t size) { return bytes.substr(0, size); }
std::string PaddedTo(const std::string& bytes, size_t size, char fill = '\0') {
    return bytes + std::string(size - bytes.size(), fill);
}

// Where the n-th occurrence of a marker stands in the file.
size_t MarkerAt(const std::string& jpeg, uint8_t marker, int n) {
    size_t at = 0;
    for (int i = 0; i < n; ++i) {
        at = jpeg.find("\xFF"s + static_cast<char>(marker), at + 1);
        if (at == std::string::npos) throw std::logic_error("the picture lacks a marker the layouts need");
    }
    return at;
}

std::string XmpSegment(const std::string& attributes, const std::string& body) {
    const std::string packet =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description rdf:about=\"\" xmlns:GCamera=\"http://ns.google.com/photos/1.0/camera/\""
        " xmlns:Container=\"http://ns.google.com/photos/1.0/container/\""
        " xmlns:Item=\"http://ns.google.com/photos/1.0/container/item/\" " +
        attributes + ">" + body + "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
    return Segment(0xE1, "http://ns.adobe.com/xap/1.0/\0"s + packet);
}

struct Item {
    std::string mime;
    std::string semantic;
    size_t length;
    size_t padding;
};

// A motion photo's container directory, its properties as attributes or,
// as some phones write them, as elements; older files name it GContainer.
std::string ContainerXmp(const std::vector<Item>& items, bool asElements, const std::string& container = "Container",
                         const std::string& itemPrefix = "Item") {
    std::string body = "<" + container + ":Directory><rdf:Seq>";
    for (const Item& item : items) {
        const std::pair<const char*, std::string> properties[] = {
            {"Mime", item.mime},
            {"Semantic", item.semantic},
            {"Length", std::to_string(item.length)},
            {"Padding", std::to_string(item.padding)}};
        body += "<rdf:li rdf:parseType=\"Resource\">";
        if (asElements) {
            body += "<" + container + ":Item rdf:parseType=\"Resource\">\n";
            for (const auto& [name, value] : properties)
                body += "  <" + itemPrefix + ":" + name + ">" + value + "</" + itemPrefix + ":" + name + ">\n";
            body += "</" + container + ":Item>";
        } else {
            body += "<" + container + ":Item";
            for (const auto& [name, value] : properties) body += " " + itemPrefix + ":" + name + "=\"" + value + "\"";
            body += "/>";
        }
        body += "</rdf:li>";
    }
    body += "</rdf:Seq></" + container + ":Directory>";
    return XmpSegment("GCamera:MotionPhoto=\"1\"", body);
}

// A short MP4 file: its file-type box, then its data.
std::string Mp4(size_t dataSize) {
    std::string data(dataSize, '\0');
    for (size_t i = 0; i < dataSize; ++i) data[i] = static_cast<char>(i * 7 + 3);
    return U32BE(24) + "ftypmp42" + U32BE(0) + "mp42isom" + U32BE(8 + dataSize) + "mdat" + data;
}

struct SamsungBlock {
    uint16_t type;
    std::string name;
    std::string data;
};

// Samsung's trailer: the blocks, each behind its header, then their directory,
// its length and "SEFT". Offsets in the directory count back from it.
std::string SamsungTrailer(const std::vector<SamsungBlock>& blocks) {
    std::string trailer;
    std::vector<size_t> starts;
    for (const SamsungBlock& block : blocks) {
        starts.push_back(trailer.size());
        trailer += U16LE(0) + U16LE(block.type) + U32LE(block.name.size()) + block.name + block.data;
    }
    std::string directory = "SEFH" + U32LE(107) + U32LE(blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
        const size_t end = i + 1 < blocks.size() ? starts[i + 1] : trailer.size();
        directory += U16LE(0) + U16LE(blocks[i].type) + U32LE(trailer.size() - starts[i]) + U32LE(end - starts[i]);
    }
    return trailer + directory + U32LE(directory.size()) + "SEFT";
}

// An APP1 Exif segment whose second directory carries a thumbnail, with its
// own start and end markers.
std::string ExifWithThumbnail(const std::string& thumbnail) {
    const std::string tiff = "II*\0"s + U32LE(8) +                   // header, first directory at 8
                             U16LE(0) + U32LE(14) +                  // no tags, the next directory at 14
                             U16LE(2) +                              // the thumbnail's offset and size
                             U16LE(0x0201) + U16LE(4) + U32LE(1) + U32LE(44) +
                             U16LE(0x0202) + U16LE(4) + U32LE(1) + U32LE(thumbnail.size()) + U32LE(0);
    return Segment(0xE1, "Exif\0\0"s + tiff + thumbnail);
}

// A photo with an MPF segment that places a second picture behind the first,
// after some fill bytes.
std::string WithMpfSecondImage(const std::string& primary, const std::string& second, size_t fill) {
    auto mpf = [&](size_t secondOffset) {
        const std::string tiff = "II*\0"s + U32LE(8) + U16LE(3) +
                                 U16LE(0xB000) + U16LE(7) + U32LE(4) + "0100" +
                                 U16LE(0xB001) + U16LE(4) + U32LE(1) + U32LE(2) +
                                 U16LE(0xB002) + U16LE(7) + U32LE(32) + U32LE(50) + U32LE(0) +
                                 U32LE(0x20030000) + U32LE(0) + U32LE(0) + U32LE(0) +
                                 U32LE(0x00000000) + U32LE(second.size()) + U32LE(secondOffset) + U32LE(0);
        return Segment(0xE2, "MPF\0"s + tiff);
    };
    const size_t tiffStart = 2 + 4 + 4;  // start marker, segment marker and length, "MPF\0"
    const std::string first = WithSegments(primary, mpf(0));
    return WithSegments(primary, mpf(first.size() + fill - tiffStart)) + std::string(fill, '\0') + second;
}

}  // namespace

std::vector<JpegLayout> JpegLayouts() {
    const std::string plain = Encoded(kBaselineJpeg);
    const std::string progressive = Encoded(kProgressiveJpeg);
    const std::string restarts = Encoded(kRestartJpeg);
    const size_t cluster = 16384;

    const std::string mp4 = Mp4(3000);
    const std::string debugBlock = "mpf-debug\0"s + std::string(700, '\x11');
    const std::string googleMotion =
        WithSegments(plain, ContainerXmp({{"image/jpeg", "Primary", 0, 0}, {"video/mp4", "MotionPhoto", mp4.size(), 0}},
                                         false)) + debugBlock + mp4;

    const std::string timeStamp = SamsungTrailer({{0x0a01, "Image_UTC_Data", "1702650000000"}});
    const std::string samsungPhoto = plain + timeStamp;
    const std::string motionTrailer = SamsungTrailer(
        {{0x0a01, "Image_UTC_Data", "1702650000000"}, {0x0a30, "MotionPhoto_Data", mp4}});
    // The video starts behind the second block's header and runs, by the
    // directory's reckoning, to the file's end.
    const size_t videoToEnd = motionTrailer.size() - motionTrailer.find("ftypmp42") + 4;
    const std::string samsungMotion =
        WithSegments(plain, ContainerXmp({{"image/jpeg", "Primary", 0, 59}, {"video/mp4", "MotionPhoto", videoToEnd, 0}},
                                         true)) + motionTrailer;

    const std::string legacyMotion =
        WithSegments(plain, XmpSegment("GCamera:MicroVideo=\"1\" GCamera:MicroVideoVersion=\"1\" GCamera:MicroVideoOffset=\"" +
                                           std::to_string(mp4.size()) + "\"", "")) + mp4;
    const std::string overshootingXmp =
        WithSegments(plain, ContainerXmp({{"image/jpeg", "Primary", 0, 0}, {"video/mp4", "MotionPhoto", 900000, 0}},
                                         false)) + debugBlock + mp4;

    const std::string withThumbnail = WithSegments(plain, ExifWithThumbnail(plain));
    const std::string mpf = WithMpfSecondImage(plain, progressive, 200);
    const std::string fillBytes = plain.substr(0, 2) + "\xFF\xFF\xFF"s + plain.substr(2);
    const size_t thirdScan = MarkerAt(progressive, 0xDA, 3);
    const std::string olderNames =
        WithSegments(plain, ContainerXmp({{"image/jpeg", "Primary", 0, 0}, {"video/mp4", "MotionPhoto", mp4.size(), 0}},
                                         false, "GContainer", "GContainerItem")) + debugBlock + mp4;
    // A comment whose length runs past the file's end swallows the image.
    const std::string overshootingSegment =
        PaddedTo(WithSegments(plain, "\xFF\xFE"s + U16BE(60000) + "a comment"), cluster);

    return {
        // Whole photos, with whatever they carry after their image.
        {L"plain.jpg", plain, true},
        {L"progressive.jpg", progressive, true},
        {L"cluster-zeros.jpg", PaddedTo(plain, cluster), true},
        {L"stale-cluster.jpg", plain + progressive.substr(600, 1500), true},
        {L"line-feed.jpg", plain + "\n", true},
        {L"one-ff.jpg", plain + "\xFF", true},
        {L"restart-markers.jpg", PaddedTo(restarts, cluster), true},
        {L"fill-bytes.jpg", PaddedTo(fillBytes, cluster), true},
        {L"exif-thumbnail.jpg", PaddedTo(withThumbnail, cluster), true},
        {L"progressive-padded.jpg", PaddedTo(progressive, cluster), true},
        {L"samsung-time.jpg", samsungPhoto, true},
        {L"samsung-motion.jpg", samsungMotion, true},
        {L"google-motion.jpg", googleMotion, true},
        {L"google-motion-older-names.jpg", olderNames, true},
        {L"legacy-motion.jpeg", legacyMotion, true},
        {L"mpf-second-image.jpg", PaddedTo(mpf, cluster), true},
        // Cut in its trailer, a Samsung photo declares nothing any more.
        {L"samsung-time-cut-in-trailer.jpg", Cut(samsungPhoto, samsungPhoto.size() - 5), true},

        // Cut short, or declaring what is not there.
        {L"cut-in-image.jpg", Cut(plain, plain.size() / 2), false},
        {L"cut-in-image-zeros.jpg", PaddedTo(Cut(plain, plain.size() / 2), cluster), false},
        {L"progressive-cut-between-scans.jpg", Cut(progressive, thirdScan), false},
        {L"restart-markers-cut.jpg", Cut(restarts, MarkerAt(restarts, 0xD3, 1) + 2), false},
        {L"exif-thumbnail-cut-in-image.jpg", Cut(withThumbnail, withThumbnail.size() - 400), false},
        // Its video's start then falls in the block before it, or before the image's end.
        {L"google-motion-cut-in-video.jpg", Cut(googleMotion, googleMotion.size() - 300), false},
        {L"older-names-cut-in-video.jpg", Cut(olderNames, olderNames.size() - 1000), false},
        {L"samsung-motion-cut-in-video.jpeg", Cut(samsungMotion, samsungMotion.size() - 1500), false},
        {L"video-stripped-xmp-stale.jpg", Cut(googleMotion, googleMotion.size() - mp4.size()), false},
        {L"mpf-cut-in-second-image.jpg", Cut(mpf, mpf.size() - 300), false},
        {L"mpf-second-image-zeroed.jpg", PaddedTo(Cut(mpf, mpf.size() - progressive.size()), mpf.size()), false},
        {L"segment-overshoots-file.jpg", overshootingSegment, false},
        {L"xmp-length-overshoots-file.jpg", overshootingXmp, false},
        // An end marker before any scan ends no image.
        {L"no-scan-before-end.jpg",
         PaddedTo(plain.substr(0, MarkerAt(plain, 0xDA, 1)) + "\xFF\xD9" + plain.substr(2), cluster), false},
        {L"samsung-directory-broken.jpg", plain + "SEFH" + U32LE(107) + U32LE(9) + U32LE(12) + "SEFT", false},
    };
}

}  // namespace kestrune::test
