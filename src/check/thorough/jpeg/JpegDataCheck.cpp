#include "check/thorough/jpeg/JpegDataCheck.h"

#include "check/thorough/jpeg/CoefficientHistory.h"
#include "check/thorough/jpeg/HuffmanTable.h"
#include "check/thorough/jpeg/JpegFrame.h"
#include "check/thorough/jpeg/ScanDecoder.h"
#include "check/thorough/jpeg/StandardHuffmanTables.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

namespace kestrune {

namespace {

enum Marker : int {
    kSof0 = 0xC0, kSof1 = 0xC1, kSof2 = 0xC2, kSof3 = 0xC3, kDht = 0xC4, kJpg = 0xC8, kSof11 = 0xCB,
    kDac = 0xCC, kSof15 = 0xCF, kRst0 = 0xD0, kRst7 = 0xD7, kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kDqt = 0xDB,
    kDnl = 0xDC, kDri = 0xDD, kDhp = 0xDE, kExp = 0xDF, kApp0 = 0xE0, kApp1 = 0xE1,
    kApp2 = 0xE2, kApp13 = 0xED, kApp15 = 0xEF, kSof55 = 0xF7, kLse = 0xF8,
    kCom = 0xFE, kTem = 0x01,
};

bool IsFrame(int marker) { return marker >= kSof0 && marker <= kSof15 && marker != kDht && marker != kJpg && marker != kDac; }

// Frames of a process this check does not decode, as they may begin an
// image: lossless and arithmetic-coded ones, a hierarchical image's first
// marker, and a JPEG-LS frame in a file named as a JPEG. They get the end
// check only. The differential processes (SOF5-7, SOF13-15) come only after
// a hierarchical image's DHP, so without it they are damage.
bool BeginsOtherProcess(int marker) {
    return marker == kSof3 || (marker >= 0xC9 && marker <= kSof11) || marker == kDhp || marker == kSof55 ||
           marker == kLse;
}

// Markers that decoders pass over wherever they stand outside a scan's data.
bool PassedOver(int marker) { return (marker >= kApp0 && marker <= kApp15) || marker == kCom || marker == kDnl; }

// What tagging tools rewrite, by marker and the identifier its payload begins
// with: JFIF and its thumbnails, Exif, XMP, the MPF index and Photoshop's
// resources with IPTC; comments besides. Anything else that decoders pass
// over is image data: Adobe's segment, whose colour transform turns the
// colours of an RGB picture, an ICC profile, which changes every colour, and
// segments of other programs, which may hold what a picture is drawn from.
struct MetadataSegment {
    int marker;
    std::string_view identifier;
};
using namespace std::string_view_literals;
constexpr MetadataSegment kMetadataSegments[] = {
    {kApp0, "JFIF\0"sv},
    {kApp0, "JFXX\0"sv},
    {kApp1, "Exif\0"sv},
    {kApp1, "http://ns.adobe.com/xap/1.0/\0"sv},
    {kApp1, "http://ns.adobe.com/xmp/extension/\0"sv},
    {kApp2, "MPF\0"sv},
    {kApp13, "Photoshop 3.0\0"sv},
};
constexpr size_t kLongestIdentifier =
    std::max_element(std::begin(kMetadataSegments), std::end(kMetadataSegments), [](const auto& a, const auto& b) {
        return a.identifier.size() < b.identifier.size();
    })->identifier.size();

bool IsMetadata(int marker, std::string_view payloadStart) {
    if (marker == kCom) return true;
    return std::any_of(std::begin(kMetadataSegments), std::end(kMetadataSegments), [&](const MetadataSegment& known) {
        return known.marker == marker && payloadStart.starts_with(known.identifier);
    });
}

int U16(const uint8_t* bytes) { return (bytes[0] << 8) | bytes[1]; }

uint32_t CeilDiv(uint64_t value, uint64_t by) { return static_cast<uint32_t>((value + by - 1) / by); }

Verdict Broken(const wchar_t* what) { return Suspect(Finding::StructureDamaged, what); }

Verdict MisplacedMarker(int marker) {
    constexpr wchar_t kHex[] = L"0123456789ABCDEF";
    return Suspect(Finding::StructureDamaged,
                   std::wstring(L"unzulässiger Marker FF ") + kHex[(marker >> 4) & 15] + kHex[marker & 15]);
}

// Walks the primary image's segments from its start marker to its end
// marker, keeping the tables and decoding each scan by them.
class JpegDataWalk {
public:
    JpegDataWalk(ForwardReader& file, JpegTables& tables, CoefficientHistory& history)
        : file_(file), dcTables_(tables.dc), acTables_(tables.ac), history_(history) {
        history_.Clear();
        tables.Forget();
        for (auto& component : approximation_) std::fill(std::begin(component), std::end(component), int8_t{-1});
    }
    // Also when a read fails: no other worker waits for the large turn while
    // this one checks other files.
    ~JpegDataWalk() { history_.Clear(); }
    JpegDataWalk(const JpegDataWalk&) = delete;
    JpegDataWalk& operator=(const JpegDataWalk&) = delete;

    Verdict Run();

private:
    // The next marker's code past fill bytes; -1 at the file's end, -2 where
    // other bytes stand before it.
    int NextMarker();
    Verdict ReadFrame(const uint8_t* data, int length);
    Verdict ReadHuffmanTables(const uint8_t* data, int length);
    Verdict ReadQuantTables(const uint8_t* data, int length);
    static Verdict ReadArithmeticConditioning(const uint8_t* data, int length);
    Verdict ReadScan(const uint8_t* data, int length, JpegScan& scan);
    Verdict ReadScanComponents(const uint8_t* data, JpegScan& scan);
    // The table in slot of a class, the standard one where no DHT filled slot 0 or 1.
    const HuffmanTable* Table(bool dc, int slot);
    // Notes which coefficients the scan brings and to what precision;
    // false when it does not continue where the scans before left them.
    bool Progress(const JpegScan& scan);

    ForwardReader& file_;
    JpegFrame frame_;
    bool haveFrame_ = false;
    bool beyondJudging_ = false;
    int scans_ = 0;
    HuffmanTable* dcTables_;
    HuffmanTable* acTables_;
    bool quantDefined_[4] = {};
    uint32_t restartInterval_ = 0;
    // Per component, the point transform of each coefficient's last scan, -1 before any.
    int8_t approximation_[JpegFrame::kMostComponents][64];
    CoefficientHistory& history_;
};

int JpegDataWalk::NextMarker() {
    int byte = file_.Next();
    if (byte < 0) return -1;
    if (byte != 0xFF) return -2;
    do byte = file_.Next();
    while (byte == 0xFF);
    return byte == 0 ? -2 : byte;
}

Verdict JpegDataWalk::Run() {
    if (file_.Next() != 0xFF || file_.Next() != kSoi) return Broken(L"Bildanfang fehlt");
    while (true) {
        const int marker = NextMarker();
        if (marker == -1) return {};  // an image without its end is the end check's finding
        if (marker == -2) return Broken(L"fremde Bytes zwischen Segmenten");
        if (marker == kEoi) {
            if (!haveFrame_) return Broken(L"Bildkopf fehlt");
            if (scans_ == 0) return Broken(L"Bilddaten fehlen");
            for (int i = 0; i < frame_.componentCount; ++i)
                if (approximation_[i][0] < 0) return Broken(L"Bilddaten einer Farbkomponente fehlen");
            return {};
        }
        if (marker == kSoi) return Broken(L"zweiter Bildanfang");
        if ((marker >= kRst0 && marker <= kRst7) || marker == kTem) continue;  // no segment
        if (!haveFrame_ && BeginsOtherProcess(marker)) return {};
        if (IsFrame(marker) && haveFrame_) return Broken(L"zweiter Bildkopf");
        const bool read = marker == kSof0 || marker == kSof1 || marker == kSof2 || marker == kDht ||
                          marker == kDqt || marker == kDri || marker == kSos || marker == kDac;
        if (!read && !PassedOver(marker)) return MisplacedMarker(marker);

        const int64_t segmentStart = file_.Position() - 2;  // its marker's last FF
        if (!file_.Fill(2)) return Broken(L"Segment reicht über das Dateiende");
        const int length = U16(file_.Data());
        if (length < 2) return Broken(L"Segmentlänge ungültig");
        file_.Consume(2);
        const int payload = length - 2;
        if (file_.Size() - file_.Position() < payload) return Broken(L"Segment reicht über das Dateiende");
        if (!read) {
            // Metadata and comments, which tagging tools rewrite, are no image data.
            file_.Fill(std::min<size_t>(static_cast<size_t>(payload), kLongestIdentifier));
            const std::string_view start(reinterpret_cast<const char*>(file_.Data()),
                                         std::min<size_t>(static_cast<size_t>(payload), file_.Available()));
            if (IsMetadata(marker, start)) {
                file_.OtherDataFrom(segmentStart);
                file_.ImageDataFrom(file_.Position() + payload);
            }
            file_.Skip(payload);  // application data, comments, and what decoders pass over
            continue;
        }
        if (!file_.Fill(static_cast<size_t>(payload))) return Broken(L"Segment reicht über das Dateiende");
        const uint8_t* data = file_.Data();
        Verdict verdict;
        JpegScan scan;
        switch (marker) {
            case kDht: verdict = ReadHuffmanTables(data, payload); break;
            case kDqt: verdict = ReadQuantTables(data, payload); break;
            case kDac: verdict = ReadArithmeticConditioning(data, payload); break;
            case kDri:
                if (payload != 2) return Broken(L"Segmentlänge ungültig");
                restartInterval_ = static_cast<uint32_t>(U16(data));
                break;
            case kSos: verdict = ReadScan(data, payload, scan); break;
            default:
                frame_.progressive = marker == kSof2;
                verdict = ReadFrame(data, payload);
                break;
        }
        file_.Consume(static_cast<size_t>(payload));
        if (!verdict.Passes() || beyondJudging_) return verdict;
        if (marker == kSos) {
            ScanDecoder decoder(file_, frame_, scan, history_);
            verdict = decoder.Run();
            if (!verdict.Passes() || decoder.GaveUp()) return verdict;
            ++scans_;
        }
    }
}

Verdict JpegDataWalk::ReadFrame(const uint8_t* data, int length) {
    if (length < 6 || length != 6 + 3 * data[5]) return Broken(L"Bildkopf beschädigt");
    frame_.precision = data[0];
    frame_.height = static_cast<uint32_t>(U16(data + 1));
    frame_.width = static_cast<uint32_t>(U16(data + 3));
    frame_.componentCount = data[5];
    if (frame_.precision != 8 && frame_.precision != 12) return Broken(L"Bittiefe ungültig");
    if (frame_.width == 0 || frame_.componentCount == 0) return Broken(L"Bildkopf beschädigt");
    // A height given only after the first scan, in a DNL segment, is one
    // that decoders do not take.
    if (frame_.height == 0) return Broken(L"Bildhöhe 0");
    // More than four components are rare enough that the end check alone judges them.
    if (frame_.componentCount > JpegFrame::kMostComponents) {
        beyondJudging_ = true;
        return {};
    }
    int hMost = 1, vMost = 1;
    for (int i = 0; i < frame_.componentCount; ++i) {
        const uint8_t* entry = data + 6 + 3 * i;
        FrameComponent& component = frame_.components[i];
        component.id = entry[0];
        component.h = entry[1] >> 4;
        component.v = entry[1] & 15;
        component.quantTable = entry[2];
        if (component.h < 1 || component.h > 4 || component.v < 1 || component.v > 4)
            return Broken(L"Abtastfaktoren ungültig");
        if (component.quantTable > 3) return Broken(L"Bildkopf beschädigt");
        hMost = std::max(hMost, component.h);
        vMost = std::max(vMost, component.v);
    }
    frame_.mcusWide = CeilDiv(frame_.width, 8u * hMost);
    frame_.mcusHigh = CeilDiv(frame_.height, 8u * vMost);
    for (int i = 0; i < frame_.componentCount; ++i) {
        FrameComponent& component = frame_.components[i];
        component.blocksWide = CeilDiv(CeilDiv(uint64_t{frame_.width} * component.h, hMost), 8);
        component.blocksHigh = CeilDiv(CeilDiv(uint64_t{frame_.height} * component.v, vMost), 8);
    }
    haveFrame_ = true;
    return {};
}

Verdict JpegDataWalk::ReadHuffmanTables(const uint8_t* data, int length) {
    int at = 0;
    while (at < length) {
        if (length - at < 17) return Broken(L"Huffman-Tabelle beschädigt");
        const int tableClass = data[at] >> 4;
        const int slot = data[at] & 15;
        uint8_t counts[16];
        int total = 0;
        for (int i = 0; i < 16; ++i) total += counts[i] = data[at + 1 + i];
        at += 17;
        if (tableClass > 1 || slot > 3 || total > 256 || length - at < total) return Broken(L"Huffman-Tabelle beschädigt");
        // A DC table's symbols are the sizes of differences, which have at most 15 bits.
        if (tableClass == 0 && std::any_of(data + at, data + at + total, [](uint8_t symbol) { return symbol > 15; }))
            return Broken(L"ungültiges Symbol in Huffman-Tabelle");
        HuffmanTable& table = tableClass == 0 ? dcTables_[slot] : acTables_[slot];
        if (!table.Define(counts, data + at, total)) return Broken(L"Huffman-Tabelle beschädigt");
        at += total;
    }
    return {};
}

Verdict JpegDataWalk::ReadQuantTables(const uint8_t* data, int length) {
    int at = 0;
    while (at < length) {
        const int precision = data[at] >> 4;
        const int slot = data[at] & 15;
        const int size = 1 + 64 * (precision + 1);
        if (precision > 1 || slot > 3 || length - at < size) return Broken(L"Quantisierungstabelle beschädigt");
        quantDefined_[slot] = true;
        at += size;
    }
    return {};
}

// A Huffman-coded image does not use them, but decoders read them all the same.
Verdict JpegDataWalk::ReadArithmeticConditioning(const uint8_t* data, int length) {
    for (int at = 0; at + 1 < length; at += 2) {
        const int tableClass = data[at] >> 4;
        const int value = data[at + 1];
        const bool valid = tableClass == 0 ? (value & 15) <= (value >> 4) : tableClass == 1 && value >= 1 && value <= 63;
        if (!valid) return Broken(L"Tabelle der arithmetischen Kodierung beschädigt");
    }
    return length % 2 == 0 ? Verdict{} : Broken(L"Segmentlänge ungültig");
}

Verdict JpegDataWalk::ReadScan(const uint8_t* data, int length, JpegScan& scan) {
    if (!haveFrame_) return Broken(L"Scan vor dem Bildkopf");
    if (length < 1 || length != 4 + 2 * data[0] || data[0] < 1 || data[0] > JpegFrame::kMostComponents)
        return Broken(L"Scan-Kopf beschädigt");
    scan.componentCount = data[0];
    const uint8_t* parameters = data + 1 + 2 * scan.componentCount;
    scan.spectralStart = parameters[0];
    scan.spectralEnd = parameters[1];
    scan.approximationHigh = parameters[2] >> 4;
    const int approximationLow = parameters[2] & 15;
    scan.approximationLow = frame_.progressive ? approximationLow : 0;
    scan.restartInterval = restartInterval_;
    if (frame_.progressive) {
        const bool dcScan = scan.spectralStart == 0;
        const bool valid = (dcScan ? scan.spectralEnd == 0
                                   : scan.spectralStart <= scan.spectralEnd && scan.spectralEnd <= 63 &&
                                         scan.componentCount == 1) &&
                           (scan.approximationHigh == 0 || approximationLow == scan.approximationHigh - 1) &&
                           approximationLow <= 13;
        if (!valid) return Broken(L"Scan-Parameter ungültig");
    } else {
        // Decoders read a sequential scan whole, whatever these say.
        scan.spectralStart = 0;
        scan.spectralEnd = 63;
        scan.approximationHigh = 0;
    }
    if (Verdict verdict = ReadScanComponents(data + 1, scan); !verdict.Passes()) return verdict;
    if (!Progress(scan))
        return Broken(L"Verfeinerung passt nicht zum vorigen Scan");
    return {};
}

Verdict JpegDataWalk::ReadScanComponents(const uint8_t* data, JpegScan& scan) {
    const bool needsDc = !frame_.progressive || (scan.spectralStart == 0 && scan.approximationHigh == 0);
    const bool needsAc = !frame_.progressive || scan.spectralStart > 0;
    int blocksPerMcu = 0;
    for (int i = 0; i < scan.componentCount; ++i) {
        const int id = data[2 * i];
        const int tables = data[1 + 2 * i];
        const FrameComponent* begin = frame_.components;
        const FrameComponent* end = begin + frame_.componentCount;
        const FrameComponent* found = std::find_if(begin, end, [&](const FrameComponent& c) { return c.id == id; });
        // Decoders look only at the selectors of the tables the scan decodes by.
        const int dcSlot = tables >> 4;
        const int acSlot = tables & 15;
        if (found == end || (needsDc && dcSlot > 3) || (needsAc && acSlot > 3)) return Broken(L"Scan-Kopf beschädigt");
        JpegScan::Component& component = scan.components[i];
        component.index = static_cast<int>(found - begin);
        // The components of an interleaved scan come in the frame's order, each once.
        if (i > 0 && component.index <= scan.components[i - 1].index) {
            const bool twice = std::any_of(scan.components, scan.components + i,
                                           [&](const JpegScan::Component& c) { return c.index == component.index; });
            return Broken(twice ? L"Komponente doppelt im Scan" : L"Komponenten des Scans in falscher Reihenfolge");
        }
        component.dc = needsDc ? Table(true, dcSlot) : nullptr;
        component.ac = needsAc ? Table(false, acSlot) : nullptr;
        if ((needsDc && !component.dc->Defined()) || (needsAc && !component.ac->Defined()))
            return Broken(L"Huffman-Tabelle fehlt");
        if (!quantDefined_[found->quantTable]) return Broken(L"Quantisierungstabelle fehlt");
        blocksPerMcu += found->h * found->v;
    }
    if (scan.componentCount > 1 && blocksPerMcu > 10) return Broken(L"Abtastfaktoren ungültig");
    return {};
}

const HuffmanTable* JpegDataWalk::Table(bool dc, int slot) {
    HuffmanTable& table = dc ? dcTables_[slot] : acTables_[slot];
    if (!table.Defined() && slot < 2) DefineStandardTable(table, dc, slot);
    return &table;
}

bool JpegDataWalk::Progress(const JpegScan& scan) {
    for (int i = 0; i < scan.componentCount; ++i) {
        int8_t* coefficients = approximation_[scan.components[i].index];
        for (int k = scan.spectralStart; k <= scan.spectralEnd; ++k) {
            // A first scan of a coefficient refines nothing; each refining
            // scan takes one bit more than the scan before it.
            if (scan.approximationHigh != std::max<int>(coefficients[k], 0)) return false;
            coefficients[k] = static_cast<int8_t>(scan.approximationLow);
        }
    }
    return true;
}

}  // namespace

Verdict CheckJpegData(ForwardReader& file, JpegTables& tables, CoefficientHistory& history) {
    return JpegDataWalk(file, tables, history).Run();
}

}  // namespace kestrune
