#include "check/thorough/jpeg/JpegDataCheck.h"

#include "check/thorough/jpeg/CoefficientHistory.h"
#include "check/thorough/jpeg/HuffmanTable.h"
#include "check/thorough/jpeg/JpegFrame.h"
#include "check/thorough/jpeg/ScanDecoder.h"

#include <algorithm>

namespace kestrune {

namespace {

enum Marker : int {
    kSof0 = 0xC0, kSof1 = 0xC1, kSof2 = 0xC2, kDht = 0xC4, kDac = 0xCC, kRst0 = 0xD0, kRst7 = 0xD7,
    kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kDqt = 0xDB, kDri = 0xDD, kDhp = 0xDE, kExp = 0xDF, kTem = 0x01,
};

// Frames this check does not decode: lossless, hierarchical and arithmetic-coded
// ones get the end check only.
bool OnlyEndsJudged(int marker) {
    return (marker >= 0xC3 && marker <= 0xCF && marker != kDht && marker != kDac) || marker == kDhp || marker == kExp;
}

int U16(const uint8_t* bytes) { return (bytes[0] << 8) | bytes[1]; }

uint32_t CeilDiv(uint64_t value, uint64_t by) { return static_cast<uint32_t>((value + by - 1) / by); }

Verdict Broken(const wchar_t* what) { return Suspect(Finding::StructureDamaged, what); }

// Walks the primary image's segments from its start marker to its end
// marker, keeping the tables and decoding each scan by them.
class JpegDataWalk {
public:
    JpegDataWalk(ForwardReader& file, JpegTables& tables) : file_(file), dcTables_(tables.dc), acTables_(tables.ac) {
        tables.Forget();
    }

    Verdict Run();

private:
    // The next marker's code, past fill bytes and anything else before it;
    // -1 at the file's end.
    int NextMarker();
    Verdict ReadFrame(const uint8_t* data, int length);
    Verdict ReadHuffmanTables(const uint8_t* data, int length);
    Verdict ReadQuantTables(const uint8_t* data, int length);
    Verdict ReadScan(const uint8_t* data, int length, JpegScan& scan) const;

    ForwardReader& file_;
    JpegFrame frame_;
    bool haveFrame_ = false;
    bool beyondJudging_ = false;
    int scans_ = 0;
    HuffmanTable* dcTables_;
    HuffmanTable* acTables_;
    bool quantDefined_[4] = {};
    uint32_t restartInterval_ = 0;
    CoefficientHistory history_;
};

int JpegDataWalk::NextMarker() {
    int byte = file_.Next();
    while (byte >= 0) {
        if (byte == 0xFF) {
            const int code = file_.Next();
            if (code != 0xFF && code != 0x00) return code;
            if (code == 0xFF) {
                byte = code;
                continue;
            }
        }
        byte = file_.Next();
    }
    return -1;
}

Verdict JpegDataWalk::Run() {
    if (file_.Next() != 0xFF || file_.Next() != kSoi) return Broken(L"Bildanfang fehlt");
    while (true) {
        const int marker = NextMarker();
        if (marker < 0) return {};  // an image without its end is the end check's finding
        if (marker == kEoi) {
            if (!haveFrame_) return Broken(L"Bildkopf fehlt");
            if (scans_ == 0) return Broken(L"Bilddaten fehlen");
            return {};
        }
        if (marker == kSoi) return Broken(L"zweiter Bildanfang");
        if ((marker >= kRst0 && marker <= kRst7) || marker == kTem) continue;  // no segment
        if (OnlyEndsJudged(marker)) return {};

        if (!file_.Fill(2)) return Broken(L"Segment reicht über das Dateiende");
        const int length = U16(file_.Data());
        if (length < 2) return Broken(L"Segmentlänge ungültig");
        file_.Consume(2);
        const int payload = length - 2;
        if (file_.Size() - file_.Position() < payload) return Broken(L"Segment reicht über das Dateiende");
        if (marker != kSof0 && marker != kSof1 && marker != kSof2 && marker != kDht && marker != kDqt &&
            marker != kDri && marker != kSos) {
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
            case kDri:
                if (payload != 2) return Broken(L"Segmentlänge ungültig");
                restartInterval_ = static_cast<uint32_t>(U16(data));
                break;
            case kSos: verdict = ReadScan(data, payload, scan); break;
            default:
                if (haveFrame_) return Broken(L"zweiter Bildkopf");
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
    // A height given only after the first scan, and more than four
    // components, are rare enough that the end check alone judges them.
    if (frame_.height == 0 || frame_.componentCount > JpegFrame::kMostComponents) {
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

Verdict JpegDataWalk::ReadScan(const uint8_t* data, int length, JpegScan& scan) const {
    if (!haveFrame_) return Broken(L"Scan vor dem Bildkopf");
    if (length < 1 || length != 4 + 2 * data[0] || data[0] < 1 || data[0] > JpegFrame::kMostComponents)
        return Broken(L"Scan-Kopf beschädigt");
    scan.componentCount = data[0];
    const uint8_t* parameters = data + 1 + 2 * scan.componentCount;
    scan.spectralStart = parameters[0];
    scan.spectralEnd = parameters[1];
    scan.approximationHigh = parameters[2] >> 4;
    const int approximationLow = parameters[2] & 15;
    scan.restartInterval = restartInterval_;
    if (frame_.progressive) {
        const bool dcScan = scan.spectralStart == 0;
        const bool valid = (dcScan ? scan.spectralEnd == 0
                                   : scan.spectralStart <= scan.spectralEnd && scan.spectralEnd <= 63 &&
                                         scan.componentCount == 1) &&
                           scan.approximationHigh <= 13 && approximationLow <= 13;
        if (!valid) return Broken(L"Scan-Parameter ungültig");
    } else {
        // Decoders read a sequential scan whole, whatever these say.
        scan.spectralStart = 0;
        scan.spectralEnd = 63;
        scan.approximationHigh = 0;
    }
    const bool needsDc = !frame_.progressive || (scan.spectralStart == 0 && scan.approximationHigh == 0);
    const bool needsAc = !frame_.progressive || scan.spectralStart > 0;
    int blocksPerMcu = 0;
    for (int i = 0; i < scan.componentCount; ++i) {
        const int id = data[1 + 2 * i];
        const int tables = data[2 + 2 * i];
        const FrameComponent* begin = frame_.components;
        const FrameComponent* end = begin + frame_.componentCount;
        const FrameComponent* found = std::find_if(begin, end, [&](const FrameComponent& c) { return c.id == id; });
        if (found == end || (tables >> 4) > 3 || (tables & 15) > 3) return Broken(L"Scan-Kopf beschädigt");
        JpegScan::Component& component = scan.components[i];
        component.index = static_cast<int>(found - begin);
        component.dc = &dcTables_[tables >> 4];
        component.ac = &acTables_[tables & 15];
        if ((needsDc && !component.dc->Defined()) || (needsAc && !component.ac->Defined()))
            return Broken(L"Huffman-Tabelle fehlt");
        if (!quantDefined_[found->quantTable]) return Broken(L"Quantisierungstabelle fehlt");
        blocksPerMcu += found->h * found->v;
    }
    if (scan.componentCount > 1 && blocksPerMcu > 10) return Broken(L"Abtastfaktoren ungültig");
    return {};
}

}  // namespace

Verdict CheckJpegData(ForwardReader& file, JpegTables& tables) { return JpegDataWalk(file, tables).Run(); }

}  // namespace kestrune
