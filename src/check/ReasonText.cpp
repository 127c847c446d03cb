/*
 * Builds the German sentence for a verdict in two steps: the finding selects a sentence and fills
 * in the one field of the verdict that belongs to it, then the day the file was last seen whole
 * follows in brackets where there is one. A passing verdict stops before both steps. Nothing is
 * stored between calls, and a value without a text of its own, or a time that cannot be converted,
 * yields an empty string instead of an error.
 */
#include "check/ReasonText.h"

#include <windows.h>

namespace kestrune {

// The day is taken after the conversion to local time, so it can differ from the UTC day: 23:30
// UTC on 2 May is already 3 May in a zone two hours ahead. A failed conversion gives the same
// empty text as 0, which callers take as "no day known".
std::wstring DayText(uint64_t ticks) {
    if (ticks == 0) return {};
    // FILETIME holds the ticks as two 32-bit halves, low half first; the first cast drops the
    // upper bits, the shift brings them down.
    FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME universal;
    SYSTEMTIME local;
    if (!FileTimeToSystemTime(&utc, &universal) || !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
        return {};
    // Pads with zeros on the left: 3 with count 2 becomes "03", while 12 stays as it is. The size
    // is compared first because count - text.size() is unsigned and would wrap around for a longer
    // number.
    const auto digits = [](unsigned value, size_t count) {
        std::wstring text = std::to_wstring(value);
        return text.size() < count ? std::wstring(count - text.size(), L'0') + text : text;
    };
    return digits(local.wDay, 2) + L"." + digits(local.wMonth, 2) + L"." + digits(local.wYear, 4);
}

namespace {

// What the file really is, as it reads after "Ist eigentlich ".
const wchar_t* FormatPhrase(FileFormat format) {
    // Without a default case a compiler can warn when a new format has no phrase here; the return
    // after the switch catches values outside the enumeration.
    switch (format) {
        case FileFormat::Jpeg: return L"eine JPEG-Datei";
        case FileFormat::Gif: return L"eine GIF-Datei";
        case FileFormat::Png: return L"eine PNG-Datei";
        case FileFormat::Bmp: return L"eine BMP-Datei";
        case FileFormat::WebP: return L"eine WebP-Datei";
        case FileFormat::Heif: return L"eine HEIC/HEIF-Datei";
        case FileFormat::Avif: return L"eine AVIF-Datei";
        case FileFormat::Tiff: return L"eine TIFF-Datei";
        case FileFormat::Pdf: return L"ein PDF-Dokument";
        case FileFormat::Html: return L"eine HTML-Seite";
        case FileFormat::Zip: return L"ein ZIP-Archiv";
        case FileFormat::Mp4: return L"ein MP4-Video";
    }
    return L"";
}

// Names the exceptions, so a format newly added to FileFormat counts as a picture until it is
// listed here.
bool IsPicture(FileFormat format) {
    return format != FileFormat::Pdf && format != FileFormat::Html && format != FileFormat::Zip &&
           format != FileFormat::Mp4;
}

// MotionPhotoVideo is the value 0, which a verdict holds when nobody set its part. A PartMissing
// verdict made without MissingPart would therefore blame the video.
const wchar_t* PartSentence(DeclaredPart part) {
    switch (part) {
        case DeclaredPart::MotionPhotoVideo: return L"Das Video des Bewegtfotos fehlt oder ist abgeschnitten";
        case DeclaredPart::ContainerItem: return L"Ein angehängter Teil des Fotos (XMP-Container) fehlt oder ist abgeschnitten";
        case DeclaredPart::SamsungBlock: return L"Ein Block des Samsung-Anhangs fehlt oder ist abgeschnitten";
        case DeclaredPart::SamsungDirectory: return L"Das Verzeichnis des Samsung-Anhangs ist beschädigt";
        case DeclaredPart::MpfImage: return L"Ein weiteres Bild der Datei (MPF) fehlt oder ist abgeschnitten";
    }
    return L"";
}

// A sentence followed by what the system, or the check, said of it, where anything.
std::wstring WithSystemText(const wchar_t* sentence, const std::wstring& systemText) {
    return systemText.empty() ? sentence : sentence + (L": " + systemText);
}

// "40 %", with a space that does not break before the sign.
std::wstring Share(const Verdict& verdict) { return std::to_wstring(verdict.share) + L"\u00A0%"; }

// " (zuletzt unversehrt am 03.05.2026)"; empty without a day.
std::wstring LastSeenWhole(uint64_t seen) {
    const std::wstring day = DayText(seen);
    // Returning the empty day itself keeps a sentence without a date free of an empty bracket.
    return day.empty() ? day : L" (zuletzt unversehrt am " + day + L")";
}

// The sentences carry no full stop, since the bracket with the day may still follow. Each case
// reads just the field its finding fills; the others hold their defaults, such as share 0 or
// format Jpeg, and would read as facts.
std::wstring FindingText(const Verdict& verdict) {
    switch (verdict.finding) {
        case Finding::Passes: return {};
        case Finding::CannotOpen: return WithSystemText(L"Kann nicht geöffnet werden", verdict.detail);
        case Finding::CannotRead: return WithSystemText(L"Kann nicht gelesen werden", verdict.detail);
        case Finding::NotChecked:
            // A file without an extension leaves detail empty, and the second sentence would then
            // show a pair of quotation marks around nothing.
            return verdict.detail.empty() ? L"Dateien ohne Endung werden nicht geprüft"
                                          : L"Die Endung \u201E" + verdict.detail + L"\u201C wird nicht geprüft";
        case Finding::Empty: return L"Leere Datei (0 Bytes)";
        case Finding::ZeroStart: return L"Beginnt mit Nullbytes statt mit dem Dateikopf (nie ganz geschrieben?)";
        case Finding::OtherFormat:
            // The wstring comes first because two character pointers cannot be added. Png gives
            // "Ist eigentlich eine PNG-Datei (falsche Endung)", Pdf gives "Ist eigentlich ein
            // PDF-Dokument, kein Bild".
            return std::wstring(L"Ist eigentlich ") + FormatPhrase(verdict.format) +
                   (IsPicture(verdict.format) ? L" (falsche Endung)" : L", kein Bild");
        case Finding::StartDiffers: return L"Der Dateianfang passt nicht zum Format der Endung";
        case Finding::ImageCutOff: return L"Das Bild ist abgeschnitten: sein Ende fehlt in der Datei";
        case Finding::CutOrAppended: return L"Das Bild ist abgeschnitten, oder an sein Ende wurden Daten angehängt";
        case Finding::NoImageData: return L"Die Datei enthält keine Bilddaten";
        case Finding::PartMissing: return PartSentence(verdict.part);
        case Finding::HeaderDamaged: return L"Der Dateikopf ist beschädigt: ein Segment hat eine unmögliche Länge";
        case Finding::HeaderCutOff: return L"Die Datei endet mitten im Dateikopf (abgeschnitten)";
        case Finding::DataDamaged: return L"Bilddaten ab etwa " + Share(verdict) + L" des Bildes beschädigt";
        case Finding::ZeroData: return L"Nullbytes statt Bilddaten ab etwa " + Share(verdict) + L" des Bildes";
        case Finding::DataEndsEarly: return L"Die Bilddaten enden vorzeitig, bei etwa " + Share(verdict) + L" des Bildes";
        case Finding::ChecksumMismatch:
            return L"Die Prüfsumme des PNG-Blocks \u201E" + verdict.detail + L"\u201C stimmt nicht";
        case Finding::StructureDamaged: return WithSystemText(L"Der Aufbau der Datei ist beschädigt", verdict.detail);
        case Finding::PaletteIndexOutside:
            return L"Bildpunkte mit Farben außerhalb der Palette ab etwa " + Share(verdict) + L" des Bildes";
        case Finding::PixelsPastEnd: return L"Die Bilddaten ergeben mehr Bildpunkte, als das Bild hat";
        case Finding::ImageDataChanged: return L"Bilddaten verändert, ohne dass die Datei gespeichert wurde";
        case Finding::FileMissing: return L"Datei fehlt";
        case Finding::FileMissingForgotten: return L"Datei fehlt, ihre Prüfsummen sind vergessen";
    }
    return {};
}

}  // namespace

std::wstring ReasonText(const Verdict& verdict) {
    // Needed although FindingText is empty for a pass: a passing verdict with lastSeenWhole set
    // would otherwise come out as the bracket alone.
    if (verdict.Passes()) return {};
    return FindingText(verdict) + LastSeenWhole(verdict.lastSeenWhole);
}

}  // namespace kestrune
