#include "JpegLayouts.h"

#include "JpegFixtures.h"

#include <cstdint>
#include <stdexcept>
#include <utility>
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

// Where the picture's first segment, the encoder's APP0, ends.
size_t FirstSegmentEnd(const std::string& jpeg) {
    return 4 + ((static_cast<uint8_t>(jpeg[4]) << 8) | static_cast<uint8_t>(jpeg[5]));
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
    std::string lengthText = {};  // the length as the file writes it, where not in plain digits
};

// A motion photo's container directory, its properties as attributes or,
// as some phones write them, as elements; older files name it GContainer. A
// prefix other than the usual ones is bound to the container's namespace.
std::string ContainerXmp(const std::vector<Item>& items, bool asElements, const std::string& container = "Container",
                         const std::string& itemPrefix = "Item", size_t padding = 0) {
    std::string body = "<" + container + ":Directory><rdf:Seq>";
    for (const Item& item : items) {
        const std::pair<const char*, std::string> properties[] = {
            {"Mime", item.mime},
            {"Semantic", item.semantic},
            {"Length", item.lengthText.empty() ? std::to_string(item.length) : item.lengthText},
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
    body += "</rdf:Seq></" + container + ":Directory>" + std::string(padding, ' ');
    std::string declarations;
    if (container != "Container")
        declarations += " xmlns:" + container + "=\"http://ns.google.com/photos/1.0/container/\"";
    if (itemPrefix != "Item")
        declarations += " xmlns:" + itemPrefix + "=\"http://ns.google.com/photos/1.0/container/item/\"";
    return XmpSegment("GCamera:MotionPhoto=\"1\"" + declarations, body);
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
// its length and "SEFT". Offsets in the directory count back from it; a
// directory that reaches further back places its blocks before them.
std::string SamsungTrailer(const std::vector<SamsungBlock>& blocks, size_t reachesBack = 0) {
    std::string trailer;
    std::vector<size_t> starts;
    for (const SamsungBlock& block : blocks) {
        starts.push_back(trailer.size());
        trailer += U16LE(0) + U16LE(block.type) + U32LE(block.name.size()) + block.name + block.data;
    }
    std::string directory = "SEFH" + U32LE(107) + U32LE(blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
        const size_t end = i + 1 < blocks.size() ? starts[i + 1] : trailer.size();
        directory += U16LE(0) + U16LE(blocks[i].type) + U32LE(trailer.size() - starts[i] + reachesBack) +
                     U32LE(end - starts[i]);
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

// Scan data as an encoder writes it: bytes without pattern, every FF among
// them followed by a stuffed 00, so that none ends the image.
std::string StuffedScanData(size_t size, uint32_t seed) {
    std::string data;
    data.reserve(size + size / 128);
    while (data.size() < size) {
        seed = seed * 1664525 + 1013904223;
        data += static_cast<char>(seed >> 24);
        if (static_cast<uint8_t>(data.back()) == 0xFF) data += '\0';
    }
    return data;
}

// A photo whose MPF index places imageCount - 1 further images back to back
// after it, each the progressive picture.
std::string MpfChain(size_t imageCount) {
    const std::string primary = Encoded(kBaselineJpeg);
    const std::string further = Encoded(kProgressiveJpeg);
    const size_t table = 8 + 2 + 12 + 4;  // header, tag count, one tag, next directory
    const size_t tiffStart = 2 + 4 + 4;  // start marker, segment marker and length, "MPF\0"
    const size_t firstOffset = primary.size() + 4 + 4 + table + imageCount * 16 - tiffStart;
    std::string tiff = "II*\0"s + U32LE(8) + U16LE(1) + U16LE(0xB002) + U16LE(7) + U32LE(imageCount * 16) + U32LE(table) +
                       U32LE(0) + U32LE(0x20030000) + U32LE(primary.size()) + U32LE(0) + U32LE(0);
    std::string images;
    for (size_t i = 1; i < imageCount; ++i) {
        tiff += U32LE(0) + U32LE(further.size()) + U32LE(firstOffset + images.size()) + U32LE(0);
        images += further;
    }
    return WithSegments(primary, Segment(0xE2, "MPF\0"s + tiff)) + images;
}

// Stale bytes of earlier files in a camera's last cluster after its photo:
// zeros and stuffed FF 00 pairs first, which look like scan data, then text
// and binary data with FF FF pairs up to the cluster's end.
std::string StaleClusterSlack() {
    std::string slack;
    for (uint32_t seed = 5; slack.size() < 64 * 1024;) {
        seed = seed * 1664525 + 1013904223;
        slack += (seed >> 28) == 0 ? "\xFF\0"s : std::string(1 + (seed >> 24) % 40, '\0');
    }
    const std::string text = "DCIM/100CANON/IMG_0417.JPG 2026:07:14 18:02:33 Canon EOS R6 F2.8 1/250 ISO 400\r\n";
    for (uint32_t seed = 9; slack.size() < 322 * 1024;) {
        slack += text;
        for (int i = 0; i < 120; ++i) {
            seed = seed * 1664525 + 1013904223;
            slack += static_cast<char>((seed >> 24) & 0x7F);
        }
        slack += "\xFF\xFF\xFF\xFF\x01\x02";
    }
    return slack;
}

// Text after an image that nothing declares, without an end marker in it.
std::string TextTrailer(size_t size) {
    std::string text;
    while (text.size() < size) text += "Bearbeitet mit einem Werkzeug, das Protokollzeilen anhaengt. ";
    return text.substr(0, size);
}

JpegLayout Whole(std::wstring name, std::string bytes) {
    return {std::move(name), std::move(bytes), true, Finding::Passes, {}};
}
JpegLayout Broken(std::wstring name, std::string bytes, Finding finding) {
    return {std::move(name), std::move(bytes), false, finding, {}};
}
JpegLayout Lacking(std::wstring name, std::string bytes, DeclaredPart part) {
    return {std::move(name), std::move(bytes), false, Finding::PartMissing, part};
}

}  // namespace

std::string PhotoWithLongScan(size_t scanBytes) {
    const std::string plain = Encoded(kBaselineJpeg);
    const size_t scan = MarkerAt(plain, 0xDA, 1);
    const size_t scanData = scan + 2 + ((static_cast<uint8_t>(plain[scan + 2]) << 8) | static_cast<uint8_t>(plain[scan + 3]));
    return plain.substr(0, scanData) + StuffedScanData(scanBytes, 7) + plain.substr(scanData);
}

PhotoPieces PhotoInPieces(const std::string& segments) {
    const std::string plain = WithSegments(Encoded(kBaselineJpeg), segments);
    const size_t scan = MarkerAt(plain, 0xDA, 1);
    const size_t scanData = scan + 2 + ((static_cast<uint8_t>(plain[scan + 2]) << 8) | static_cast<uint8_t>(plain[scan + 3]));
    return {plain.substr(0, scanData), StuffedScanData(64 * 1024, 7), plain.substr(scanData)};
}

std::string MotionPhotoXmp(const std::string& lengthText) {
    return ContainerXmp({{"image/jpeg", "Primary", 0, 0}, {"video/mp4", "MotionPhoto", 0, 0, lengthText}}, false);
}

std::string MicroVideoXmp(const std::string& offsetText) {
    return XmpSegment("GCamera:MicroVideo=\"1\" GCamera:MicroVideoVersion=\"1\" GCamera:MicroVideoOffset=\"" + offsetText + "\"",
                      "");
}

std::string MpfIndex(uint32_t offset, uint32_t size) {
    const std::string tiff = "II*\0"s + U32LE(8) + U16LE(1) + U16LE(0xB002) + U16LE(7) + U32LE(32) + U32LE(26) + U32LE(0) +
                             U32LE(0x20030000) + U32LE(0) + U32LE(0) + U32LE(0) + U32LE(0) + U32LE(size) + U32LE(offset) +
                             U32LE(0);
    return Segment(0xE2, "MPF\0"s + tiff);
}

std::string MpfPhoto(size_t tagCount, size_t entryCount, size_t distinctSizes) {
    const std::string primary = Encoded(kBaselineJpeg);
    const std::string second = Encoded(kProgressiveJpeg);
    const size_t table = 8 + 2 + tagCount * 12 + 4;
    std::string tiff = "II*\0"s + U32LE(8) + U16LE(tagCount);
    for (size_t i = 0; i < tagCount; ++i) tiff += U16LE(0xB002) + U16LE(7) + U32LE(entryCount * 16) + U32LE(table);
    tiff += U32LE(0);
    const size_t tiffStart = 2 + 4 + 4;  // start marker, segment marker and length, "MPF\0"
    const size_t secondOffset = primary.size() + 4 + 4 + table + entryCount * 16 - tiffStart;
    tiff += U32LE(0x20030000) + U32LE(primary.size()) + U32LE(0) + U32LE(0);
    for (size_t i = 1; i < entryCount; ++i) tiff += U32LE(0) + U32LE(second.size() - i % distinctSizes) + U32LE(secondOffset) + U32LE(0);
    return WithSegments(primary, Segment(0xE2, "MPF\0"s + tiff)) + second;
}

std::string WithPaddedXmp(const std::string& jpeg, size_t padding) {
    return WithSegments(jpeg, XmpSegment("", std::string(padding, ' ')));
}

std::string ContainerPhoto(size_t itemCount, size_t videoSize, size_t padding) {
    const std::string mp4 = Mp4(videoSize - 32);
    std::vector<Item> items = {{"image/jpeg", "Primary", 0, 0}};
    std::string videos;
    for (size_t i = 0; i < itemCount; ++i) {
        items.push_back({"video/mp4", "MotionPhoto", mp4.size(), 0});
        videos += mp4;
    }
    return WithSegments(Encoded(kBaselineJpeg), ContainerXmp(items, false, "Container", "Item", padding)) + videos;
}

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

    // Large enough that the end check reads only a part of it.
    const std::string longPhoto = PhotoWithLongScan(1024 * 1024);
    const std::string longCut = Cut(longPhoto, longPhoto.size() / 2);
    const std::string samsungBlockInImage = plain + SamsungTrailer({{0x0a01, "Image_UTC_Data", "1702650000000"}}, 500);
    const std::string gainMapXmp =
        ContainerXmp({{"image/jpeg", "Primary", 0, 0}, {"image/jpeg", "GainMap", progressive.size(), 0}}, false);
    const std::string noScan = plain.substr(0, MarkerAt(plain, 0xDA, 1)) + "\xFF\xD9" + plain.substr(2);
    auto motionWithLength = [&](const std::string& lengthText) {
        return WithSegments(plain, MotionPhotoXmp(lengthText)) + mp4;
    };
    const std::string otherPrefix =
        WithSegments(plain, ContainerXmp({{"image/jpeg", "Primary", 0, 0}, {"video/mp4", "MotionPhoto", mp4.size(), 0}},
                                         false, "c", "ci")) + mp4;
    const std::string mpfTen = MpfChain(10);
    const std::string brokenMpfIndex = WithSegments(plain, Segment(0xE2, "MPF\0"s + "II*\0" + U32LE(900) + "no index"));
    // Zeros between the first segment and the rest, and after the image up to
    // the end of a file made larger beforehand: every probe of the run reads zeros.
    const std::string zerosBetweenSegments =
        plain.substr(0, FirstSegmentEnd(plain)) + std::string(24 * 1024, '\0') + plain.substr(FirstSegmentEnd(plain));

    return {
        // Whole photos, with whatever they carry after their image.
        Whole(L"plain.jpg", plain),
        Whole(L"progressive.jpg", progressive),
        Whole(L"cluster-zeros.jpg", PaddedTo(plain, cluster)),
        Whole(L"stale-cluster.jpg", plain + progressive.substr(600, 1500)),
        Whole(L"line-feed.jpg", plain + "\n"),
        Whole(L"one-ff.jpg", plain + "\xFF"),
        Whole(L"restart-markers.jpg", PaddedTo(restarts, cluster)),
        Whole(L"fill-bytes.jpg", PaddedTo(fillBytes, cluster)),
        Whole(L"exif-thumbnail.jpg", PaddedTo(withThumbnail, cluster)),
        Whole(L"progressive-padded.jpg", PaddedTo(progressive, cluster)),
        Whole(L"samsung-time.jpg", samsungPhoto),
        Whole(L"samsung-motion.jpg", samsungMotion),
        Whole(L"google-motion.jpg", googleMotion),
        Whole(L"google-motion-older-names.jpg", olderNames),
        Whole(L"legacy-motion.jpeg", legacyMotion),
        Whole(L"mpf-second-image.jpg", PaddedTo(mpf, cluster)),
        Whole(L"gain-map.jpg", WithSegments(plain, gainMapXmp) + progressive),
        // Cut in its trailer, a Samsung photo declares nothing any more.
        Whole(L"samsung-time-cut-in-trailer.jpg", Cut(samsungPhoto, samsungPhoto.size() - 5)),
        // The image's end lies further back than the trailer's first block,
        // or the end marker before that block belongs to a declared image.
        Whole(L"samsung-after-padding.jpg", PaddedTo(plain, plain.size() + 100) + timeStamp),
        Whole(L"mpf-then-samsung.jpg", mpf + timeStamp),
        // Large photos, read only near their end.
        Whole(L"long-scan-debug-block.jpg", longPhoto + debugBlock + std::string(30000, '\x11')),
        Whole(L"long-scan-zero-padded.jpg", longPhoto + std::string(600000, '\0')),
        Whole(L"long-scan-stale-scan.jpg", longPhoto + StuffedScanData(100000, 11)),
        // A camera's last cluster, its slack scan-like only far from the file's end.
        Whole(L"camera-cluster-slack.jpg", plain + StaleClusterSlack()),
        Whole(L"erased-flash-padded.jpg", PaddedTo(plain, cluster, '\xFF')),
        Whole(L"text-trailer.jpg", plain + TextTrailer(50000)),
        Whole(L"container-other-prefix.jpg", otherPrefix),
        Whole(L"mpf-ten-images.jpg", PaddedTo(mpfTen, mpfTen.size() + 100)),
        Whole(L"zeros-between-segments-and-after.jpg", PaddedTo(zerosBetweenSegments, 60 * 1024)),

        // Cut short, or declaring what is not there.
        Broken(L"cut-in-image.jpg", Cut(plain, plain.size() / 2), Finding::ImageCutOff),
        Broken(L"cut-in-image-zeros.jpg", PaddedTo(Cut(plain, plain.size() / 2), cluster), Finding::ImageCutOff),
        Broken(L"cut-in-image-erased-flash.jpg", PaddedTo(Cut(plain, plain.size() / 2), cluster, '\xFF'),
               Finding::ImageCutOff),
        Broken(L"progressive-cut-between-scans.jpg", Cut(progressive, thirdScan), Finding::ImageCutOff),
        Broken(L"restart-markers-cut.jpg", Cut(restarts, MarkerAt(restarts, 0xD3, 1) + 2), Finding::ImageCutOff),
        Broken(L"exif-thumbnail-cut-in-image.jpg", Cut(withThumbnail, withThumbnail.size() - 400), Finding::ImageCutOff),
        Broken(L"long-scan-cut.jpg", longCut, Finding::ImageCutOff),
        Broken(L"long-scan-cut-zero-padded.jpg", longCut + std::string(100000, '\0'), Finding::ImageCutOff),
        // A trailer's first block right behind an image that has no end.
        Broken(L"samsung-after-cut-image.jpg", Cut(plain, plain.size() / 2) + timeStamp, Finding::ImageCutOff),
        // Its video's start then falls in the block before it, or before the image's end.
        Lacking(L"google-motion-cut-in-video.jpg", Cut(googleMotion, googleMotion.size() - 300), DeclaredPart::MotionPhotoVideo),
        Lacking(L"older-names-cut-in-video.jpg", Cut(olderNames, olderNames.size() - 1000), DeclaredPart::MotionPhotoVideo),
        Lacking(L"samsung-motion-cut-in-video.jpeg", Cut(samsungMotion, samsungMotion.size() - 1500),
                DeclaredPart::MotionPhotoVideo),
        Lacking(L"video-stripped-xmp-stale.jpg", Cut(googleMotion, googleMotion.size() - mp4.size()),
                DeclaredPart::MotionPhotoVideo),
        Lacking(L"long-scan-video-stripped.jpg",
                WithSegments(longPhoto, ContainerXmp({{"image/jpeg", "Primary", 0, 0}, {"video/mp4", "MotionPhoto", 100000, 0}},
                                                     false)) + debugBlock,
                DeclaredPart::MotionPhotoVideo),
        Lacking(L"gain-map-zeroed.jpg", WithSegments(plain, gainMapXmp) + std::string(progressive.size(), '\0'),
                DeclaredPart::ContainerItem),
        Lacking(L"mpf-cut-in-second-image.jpg", Cut(mpf, mpf.size() - 300), DeclaredPart::MpfImage),
        Lacking(L"mpf-second-image-zeroed.jpg", PaddedTo(Cut(mpf, mpf.size() - progressive.size()), mpf.size()),
                DeclaredPart::MpfImage),
        Lacking(L"samsung-block-inside-image.jpg", samsungBlockInImage, DeclaredPart::SamsungBlock),
        // A segment's length that cannot be is a damaged start, not a cut; one
        // that runs past the file's end is a file that ends among its segments.
        Broken(L"segment-overshoots-file.jpg", overshootingSegment, Finding::HeaderCutOff),
        Broken(L"segment-length-below-two.jpg", PaddedTo(WithSegments(plain, "\xFF\xFE\x00\x01"s), cluster),
               Finding::HeaderDamaged),
        Broken(L"cut-in-exif.jpg", Cut(withThumbnail, 200), Finding::HeaderCutOff),
        Broken(L"cut-between-segments-zero-padded.jpg", PaddedTo(Cut(plain, FirstSegmentEnd(plain)), 60 * 1024),
               Finding::HeaderCutOff),
        // A length that is no number places its part past any file's end.
        Lacking(L"xmp-length-overshoots-file.jpg", overshootingXmp, DeclaredPart::MotionPhotoVideo),
        Lacking(L"xmp-length-with-sign.jpg", motionWithLength("+"s + std::to_string(mp4.size())),
                DeclaredPart::MotionPhotoVideo),
        Lacking(L"xmp-length-decimal.jpg", motionWithLength(std::to_string(mp4.size()) + ".0"),
                DeclaredPart::MotionPhotoVideo),
        Lacking(L"container-other-prefix-cut-in-video.jpg", Cut(otherPrefix, otherPrefix.size() - 300),
                DeclaredPart::MotionPhotoVideo),
        // Of a long MPF table the last images are looked at, where a cut lands.
        Lacking(L"mpf-tenth-image-cut.jpg", Cut(mpfTen, mpfTen.size() - 300), DeclaredPart::MpfImage),
        // An MPF index that cannot be read counts after the image is found whole.
        Lacking(L"mpf-index-broken.jpg", PaddedTo(brokenMpfIndex, cluster), DeclaredPart::MpfImage),
        Broken(L"mpf-index-broken-image-cut.jpg", Cut(brokenMpfIndex, brokenMpfIndex.size() - 400), Finding::ImageCutOff),
        // An end marker before any scan ends no image, whatever follows it.
        Broken(L"no-scan-before-end.jpg", PaddedTo(noScan, cluster), Finding::NoImageData),
        Broken(L"samsung-without-scan.jpg", noScan + timeStamp, Finding::NoImageData),
        Lacking(L"samsung-directory-broken.jpg", plain + "SEFH" + U32LE(107) + U32LE(9) + U32LE(12) + "SEFT",
                DeclaredPart::SamsungDirectory),
    };
}

}  // namespace kestrune::test
