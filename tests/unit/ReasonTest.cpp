/*
 * Checks the way from a file's bytes, or from a ready-made verdict, to the German sentence a user
 * reads. The file tests write small samples into a temporary folder and put each path to both
 * JudgeImageFile and SuspectVerdict, whose answers must read the same. Tests without files take
 * the verdicts of EveryReason through ReasonText, then through the console line and the encoding
 * of a saved list. The last one covers ReasonTable, which hands out a number for each distinct
 * reason. Sentences are spelled out in the tables, so a change of wording has to be made there
 * too.
 */
#include "actions/SavedList.h"
#include "check/ImageEnds.h"
#include "check/ReasonTable.h"
#include "check/ReasonText.h"
#include "console/ReasonLine.h"
#include "platform/Error.h"

#include "HeldFile.h"
#include "JpegLayouts.h"
#include "TempFolder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kestrune {
namespace {

using test::Bytes;
using namespace std::string_literals;

// The first bytes of small pictures and files of each format, as the usual
// tools of each format write them; what follows does not matter to the check.
const std::string kJpegStart = Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00,
                                      0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x03, 0x02, 0x02,
                                      0x02, 0x02, 0x02, 0x03, 0x02, 0x02, 0x02, 0x03, 0x03, 0x03, 0x03, 0x04});
// Serves two more cases besides the misnamed file: under its own extension it is a picture without
// an end, and with its first eight bytes set to zero it is a file that was never fully written.
const std::string kPngStart = Bytes({0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                                     0x44, 0x52, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x08, 0x01, 0x03, 0x00, 0x00,
                                     0x00, 0xFE, 0xC1, 0x2C, 0xC8, 0x00, 0x00, 0x00, 0x04, 0x67, 0x41, 0x4D});
// A whole GIF of 8 x 8 red pixels.
const std::string kGif = Bytes({0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x08, 0x00, 0x08, 0x00, 0xF0, 0x00, 0x00, 0xFF,
                                0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x08, 0x00,
                                0x00, 0x02, 0x07, 0x84, 0x8F, 0xA9, 0xCB, 0xED, 0x5D, 0x00, 0x00, 0x3B});
const std::string kBmpStart = Bytes({0x42, 0x4D, 0xB2, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x92, 0x00, 0x00, 0x00,
                                     0x7C, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x00,
                                     0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00});
const std::string kWebPStart = Bytes({0x52, 0x49, 0x46, 0x46, 0x3C, 0x00, 0x00, 0x00, 0x57, 0x45, 0x42, 0x50, 0x56, 0x50,
                                      0x38, 0x20, 0x30, 0x00, 0x00, 0x00, 0xD0, 0x01, 0x00, 0x9D, 0x01, 0x2A, 0x08, 0x00,
                                      0x08, 0x00, 0x02, 0x00, 0x34, 0x25, 0xA0, 0x02, 0x74, 0xBA, 0x01, 0xF8});
const std::string kHeicStart = Bytes({0x00, 0x00, 0x00, 0x1C, 0x66, 0x74, 0x79, 0x70, 0x68, 0x65, 0x69, 0x63, 0x00, 0x00,
                                      0x00, 0x00, 0x6D, 0x69, 0x66, 0x31, 0x68, 0x65, 0x69, 0x63, 0x6D, 0x69, 0x61, 0x66,
                                      0x00, 0x00, 0x01, 0xAA, 0x6D, 0x65, 0x74, 0x61, 0x00, 0x00, 0x00, 0x00});
const std::string kAvifStart = Bytes({0x00, 0x00, 0x00, 0x1C, 0x66, 0x74, 0x79, 0x70, 0x61, 0x76, 0x69, 0x66, 0x00, 0x00,
                                      0x00, 0x00, 0x61, 0x76, 0x69, 0x66, 0x6D, 0x69, 0x66, 0x31, 0x6D, 0x69, 0x61, 0x66,
                                      0x00, 0x00, 0x00, 0xEA, 0x6D, 0x65, 0x74, 0x61, 0x00, 0x00, 0x00, 0x00});
// An AVIF picture whose major brand is the general one of image files: only
// its compatible brands say AV1.
const std::string kAvifAsMif1Start = "\0\0\0\x1C" "ftypmif1\0\0\0\0" "mif1avifmiaf" "\0\0\0\xEA" "meta"s;
const std::string kTiffStart = Bytes({0x49, 0x49, 0x2A, 0x00, 0x14, 0x00, 0x00, 0x00, 0x78, 0xDA, 0x63, 0x60, 0x80, 0x00,
                                      0x00, 0x00, 0x08, 0x00, 0x01, 0x00, 0x10, 0x00, 0x00, 0x01, 0x03, 0x00, 0x01, 0x00,
                                      0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x01, 0x03, 0x00, 0x01, 0x00});
// The s suffix keeps the zero bytes: converted from a plain literal, the string would end at the
// first of them and hold only MM.
const std::string kBigEndianTiffStart = "MM\0*\0\0\0\x08\0\x10\x01\0\0\x03\0\0\0\x01\0\x08\0\0"s;
const std::string kPdfStart = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
const std::string kZipStart = Bytes({0x50, 0x4B, 0x03, 0x04, 0x14, 0x00, 0x00, 0x00, 0x08, 0x00, 0x7B, 0xB7, 0x8F, 0x5D,
                                     0xAE, 0xC3, 0xEF, 0xBC, 0xE5, 0x00, 0x00, 0x00, 0x14, 0x01, 0x00, 0x00, 0x05, 0x00,
                                     0x1C, 0x00, 0x72, 0x2E, 0x70, 0x6E, 0x67, 0x55, 0x54, 0x09, 0x00, 0x03});
const std::string kMp4Start = Bytes({0x00, 0x00, 0x00, 0x20, 0x66, 0x74, 0x79, 0x70, 0x69, 0x73, 0x6F, 0x6D, 0x00, 0x00,
                                     0x02, 0x00, 0x69, 0x73, 0x6F, 0x6D, 0x69, 0x73, 0x6F, 0x32, 0x61, 0x76, 0x63, 0x31,
                                     0x6D, 0x70, 0x34, 0x31, 0x00, 0x00, 0x00, 0x08, 0x66, 0x72, 0x65, 0x65});
// Error pages that a failed download saves in a picture's place.
const std::string kErrorPage =
    "<!DOCTYPE html>\n<html lang=\"de\">\n<head><title>404 Nicht gefunden</title></head>\n<body></body></html>\n";
// A byte order mark, a line break and two spaces stand before the first tag, and there is no
// doctype, so a check that looks for a tag or a doctype at the very first byte would miss this
// page.
const std::string kPlainErrorPage =
    "\xEF\xBB\xBF\r\n  <html>\r\n<head><title>403 Forbidden</title></head>\r\n<body></body>\r\n</html>\r\n";

// How the reasons of a file in another format end: a picture's and anything else's.
const std::wstring kMisnamed = L" (falsche Endung)";
const std::wstring kNoPicture = L", kein Bild";

// The extension in the name says what the file claims to be, and the bytes say what it is; the
// finding comes from setting one against the other.
struct ReasonCase {
    const wchar_t* name;
    // A std::string carries its own length, so samples with zero bytes, such as the 4096 of
    // never-written.jpg, reach the file whole.
    std::string bytes;
    Finding finding;
    std::wstring reason;
};

// The names matter as much as the bytes: kJpegStart is another format under jpeg.png but not
// checked at all under unchecked.jpgx. Some cases fix which finding wins. In never-written.png the
// first eight bytes are zero and the rest is a real PNG, which must read as a zero start and not
// merely as a wrong one. In gif88.gif the six bytes GIF88a replace the header of an otherwise
// whole GIF, so the start alone decides. In appended.gif the start is right and four extra bytes
// spoil the end.
std::vector<ReasonCase> FileCases() {
    return {
        {L"empty.jpg", "", Finding::Empty, L"Leere Datei (0 Bytes)"},
        {L"empty.bmp", "", Finding::Empty, L"Leere Datei (0 Bytes)"},
        {L"never-written.jpg", std::string(4096, '\0'), Finding::ZeroStart,
         L"Beginnt mit Nullbytes statt mit dem Dateikopf (nie ganz geschrieben?)"},
        {L"never-written.png", std::string(8, '\0') + kPngStart.substr(8), Finding::ZeroStart,
         L"Beginnt mit Nullbytes statt mit dem Dateikopf (nie ganz geschrieben?)"},
        {L"jpeg.png", kJpegStart, Finding::OtherFormat, L"Ist eigentlich eine JPEG-Datei" + kMisnamed},
        {L"png.jpg", kPngStart, Finding::OtherFormat, L"Ist eigentlich eine PNG-Datei" + kMisnamed},
        {L"gif.png", kGif, Finding::OtherFormat, L"Ist eigentlich eine GIF-Datei" + kMisnamed},
        {L"bmp.jpg", kBmpStart, Finding::OtherFormat, L"Ist eigentlich eine BMP-Datei" + kMisnamed},
        {L"webp.jpg", kWebPStart, Finding::OtherFormat, L"Ist eigentlich eine WebP-Datei" + kMisnamed},
        {L"heic.jpg", kHeicStart, Finding::OtherFormat, L"Ist eigentlich eine HEIC/HEIF-Datei" + kMisnamed},
        {L"avif.jpeg", kAvifStart, Finding::OtherFormat, L"Ist eigentlich eine AVIF-Datei" + kMisnamed},
        {L"avif-as-mif1.jpg", kAvifAsMif1Start, Finding::OtherFormat, L"Ist eigentlich eine AVIF-Datei" + kMisnamed},
        {L"tiff.jpg", kTiffStart, Finding::OtherFormat, L"Ist eigentlich eine TIFF-Datei" + kMisnamed},
        {L"tiff-big-endian.bmp", kBigEndianTiffStart, Finding::OtherFormat, L"Ist eigentlich eine TIFF-Datei" + kMisnamed},
        {L"pdf.jpg", kPdfStart, Finding::OtherFormat, L"Ist eigentlich ein PDF-Dokument" + kNoPicture},
        {L"error-page.jpg", kErrorPage, Finding::OtherFormat, L"Ist eigentlich eine HTML-Seite" + kNoPicture},
        {L"plain-error-page.gif", kPlainErrorPage, Finding::OtherFormat, L"Ist eigentlich eine HTML-Seite" + kNoPicture},
        {L"zip.jpg", kZipStart, Finding::OtherFormat, L"Ist eigentlich ein ZIP-Archiv" + kNoPicture},
        {L"mp4.jpg", kMp4Start, Finding::OtherFormat, L"Ist eigentlich ein MP4-Video" + kNoPicture},
        // A camera's raw photo is an ISO media file too, but no video.
        {L"raw.jpg", "\0\0\0\x18" "ftypcrx \0\0\0\x01" "crx isom"s, Finding::StartDiffers,
         L"Der Dateianfang passt nicht zum Format der Endung"},
        {L"text.jpg", "Hallo Welt, kein Bild", Finding::StartDiffers, L"Der Dateianfang passt nicht zum Format der Endung"},
        {L"gif88.gif", "GIF88a" + kGif.substr(6), Finding::StartDiffers,
         L"Der Dateianfang passt nicht zum Format der Endung"},
        {L"one-byte.bmp", "B", Finding::StartDiffers, L"Der Dateianfang passt nicht zum Format der Endung"},
        {L"appended.gif", kGif + "more", Finding::CutOrAppended,
         L"Das Bild ist abgeschnitten, oder an sein Ende wurden Daten angehängt"},
        {L"cut.png", kPngStart, Finding::CutOrAppended,
         L"Das Bild ist abgeschnitten, oder an sein Ende wurden Daten angehängt"},
        {L"unchecked.jpgx", kJpegStart, Finding::NotChecked, L"Die Endung \u201E.jpgx\u201C wird nicht geprüft"},
        {L"no-extension", kJpegStart, Finding::NotChecked, L"Dateien ohne Endung werden nicht geprüft"},
    };
}

// JPEGs whose image, or what they declare after it, is not all there.
struct JpegReasonCase {
    // Has to equal the name of one of the layouts from test::JpegLayouts exactly, since the test
    // finds the bytes by it.
    const wchar_t* layout;
    Finding finding;
    std::wstring reason;
};

// Two of the cases share the finding PartMissing and differ only in the sentence, which names the
// missing part: the motion photo's video in one, a further MPF image in the other. Comparing
// findings alone would not tell them apart.
const JpegReasonCase kJpegCases[] = {
    {L"cut-in-image.jpg", Finding::ImageCutOff, L"Das Bild ist abgeschnitten: sein Ende fehlt in der Datei"},
    {L"no-scan-before-end.jpg", Finding::NoImageData, L"Die Datei enthält keine Bilddaten"},
    {L"google-motion-cut-in-video.jpg", Finding::PartMissing, L"Das Video des Bewegtfotos fehlt oder ist abgeschnitten"},
    {L"segment-length-below-two.jpg", Finding::HeaderDamaged,
     L"Der Dateikopf ist beschädigt: ein Segment hat eine unmögliche Länge"},
    {L"cut-in-exif.jpg", Finding::HeaderCutOff, L"Die Datei endet mitten im Dateikopf (abgeschnitten)"},
    {L"mpf-tenth-image-cut.jpg", Finding::PartMissing, L"Ein weiteres Bild der Datei (MPF) fehlt oder ist abgeschnitten"},
};

// Judges the file twice, once by JudgeImageFile and once by SuspectVerdict, and compares the
// sentence both times; the finding is compared for the first only. It suits suspect files alone,
// because a file without a suspect verdict fails the check for a value.
void ExpectReason(const std::wstring& path, Finding finding, const std::wstring& reason) {
    const Verdict verdict = JudgeImageFile(path);
    EXPECT_EQ(verdict.finding, finding);
    EXPECT_EQ(ReasonText(verdict), reason);
    // The walk asks in its own way and must hear the same.
    const std::optional<Verdict> listed = SuspectVerdict(path);
    // Guards the dereference below. A failed ASSERT leaves this helper only, so the calling loop
    // still goes on to its next case.
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(ReasonText(*listed), reason);
}

TEST(Reasons, EachSuspectFileGetsTheReasonItsBytesGive) {
    // Stands outside the loop, so all samples share one folder and each case needs a name of its
    // own.
    test::TempFolder folder;
    for (const ReasonCase& c : FileCases()) {
        // The comparisons fail inside ExpectReason, on the same lines for every case; the trace
        // adds which file it was.
        SCOPED_TRACE(c.name);
        ExpectReason(folder.Write(c.name, c.bytes), c.finding, c.reason);
    }
}

TEST(Reasons, AJpegCutShortOrLackingWhatItDeclaresSaysWhatIsMissing) {
    test::TempFolder folder;
    // Kept in a local variable because the iterator found below points into it and is used until
    // the end of each round.
    const std::vector<test::JpegLayout> layouts = test::JpegLayouts();
    for (const JpegReasonCase& c : kJpegCases) {
        SCOPED_TRACE(c.layout);
        const auto layout = std::find_if(layouts.begin(), layouts.end(),
                                         [&](const test::JpegLayout& each) { return each.name == c.layout; });
        // A name in the table that matches no layout ends the test here, before the end iterator
        // could be dereferenced.
        ASSERT_NE(layout, layouts.end());
        ExpectReason(folder.Write(layout->name, layout->bytes), c.finding, c.reason);
    }
}

TEST(Reasons, AFileHeldByAnotherProgramCannotBeOpenedInTheSystemsWords) {
    test::TempFolder folder;
    // The two bytes added are JPEG's end marker. With them the file has nothing wrong but being
    // held, so the last check can expect it to pass; the bare start would remain suspect after the
    // release.
    const std::wstring path = folder.Write(L"held.jpg", kJpegStart + "\xFF\xD9");
    {
        // Lives until the closing brace of this block, and the check after the block relies on the
        // file being released there.
        const test::HeldFile held(path);
        ASSERT_TRUE(held.Held());
        // Asked of the system at run time, since Windows words its errors in the language it is
        // set to; a fixed sentence would fail on a machine set to another one.
        const std::wstring systemText = SystemErrorText(ERROR_SHARING_VIOLATION);
        // An empty text would leave nothing but the fixed opening words to compare, and the test
        // would no longer show that the system's words get through.
        ASSERT_FALSE(systemText.empty());
        ExpectReason(path, Finding::CannotOpen, L"Kann nicht geöffnet werden: " + systemText);
        // The detail holds the system's words alone; ReasonText puts the German opening before
        // them.
        EXPECT_EQ(JudgeImageFile(path).detail, systemText);
    }
    // Once let go, the file is whole.
    EXPECT_TRUE(JudgeImageFile(path).Passes());
}

// Every reason the checks can give, once, with the sentence it reads as.
struct ExpectedReason {
    Verdict verdict;
    std::wstring sentence;
};

// Feeds both the test of the sentences and the test of the console lines. The list is kept by hand
// and the loops see only what is in it, so a new finding, format or declared part needs its own
// entry here. A detail can change the whole sentence: NotChecked with .jpgx names the extension,
// and without a detail it speaks of files without one. Percentages are followed by a no-break
// space, so 40 reads as 40, U+00A0 and the percent sign; an ordinary space there would fail the
// comparison.
std::vector<ExpectedReason> EveryReason() {
    return {
        {Suspect(Finding::CannotOpen, L"Zugriff verweigert"), L"Kann nicht geöffnet werden: Zugriff verweigert"},
        {Suspect(Finding::CannotRead, L"Datenfehler (CRC-Prüfung)"), L"Kann nicht gelesen werden: Datenfehler (CRC-Prüfung)"},
        {Suspect(Finding::NotChecked, L".jpgx"), L"Die Endung \u201E.jpgx\u201C wird nicht geprüft"},
        {Suspect(Finding::NotChecked), L"Dateien ohne Endung werden nicht geprüft"},
        {Suspect(Finding::Empty), L"Leere Datei (0 Bytes)"},
        {Suspect(Finding::ZeroStart), L"Beginnt mit Nullbytes statt mit dem Dateikopf (nie ganz geschrieben?)"},
        {RealFormat(FileFormat::Jpeg), L"Ist eigentlich eine JPEG-Datei" + kMisnamed},
        {RealFormat(FileFormat::Gif), L"Ist eigentlich eine GIF-Datei" + kMisnamed},
        {RealFormat(FileFormat::Png), L"Ist eigentlich eine PNG-Datei" + kMisnamed},
        {RealFormat(FileFormat::Bmp), L"Ist eigentlich eine BMP-Datei" + kMisnamed},
        {RealFormat(FileFormat::WebP), L"Ist eigentlich eine WebP-Datei" + kMisnamed},
        {RealFormat(FileFormat::Heif), L"Ist eigentlich eine HEIC/HEIF-Datei" + kMisnamed},
        {RealFormat(FileFormat::Avif), L"Ist eigentlich eine AVIF-Datei" + kMisnamed},
        {RealFormat(FileFormat::Tiff), L"Ist eigentlich eine TIFF-Datei" + kMisnamed},
        {RealFormat(FileFormat::Pdf), L"Ist eigentlich ein PDF-Dokument" + kNoPicture},
        {RealFormat(FileFormat::Html), L"Ist eigentlich eine HTML-Seite" + kNoPicture},
        {RealFormat(FileFormat::Zip), L"Ist eigentlich ein ZIP-Archiv" + kNoPicture},
        {RealFormat(FileFormat::Mp4), L"Ist eigentlich ein MP4-Video" + kNoPicture},
        {Suspect(Finding::StartDiffers), L"Der Dateianfang passt nicht zum Format der Endung"},
        {Suspect(Finding::ImageCutOff), L"Das Bild ist abgeschnitten: sein Ende fehlt in der Datei"},
        {Suspect(Finding::CutOrAppended), L"Das Bild ist abgeschnitten, oder an sein Ende wurden Daten angehängt"},
        {Suspect(Finding::NoImageData), L"Die Datei enthält keine Bilddaten"},
        {MissingPart(DeclaredPart::MotionPhotoVideo), L"Das Video des Bewegtfotos fehlt oder ist abgeschnitten"},
        {MissingPart(DeclaredPart::ContainerItem),
         L"Ein angehängter Teil des Fotos (XMP-Container) fehlt oder ist abgeschnitten"},
        {MissingPart(DeclaredPart::SamsungBlock), L"Ein Block des Samsung-Anhangs fehlt oder ist abgeschnitten"},
        {MissingPart(DeclaredPart::SamsungDirectory), L"Das Verzeichnis des Samsung-Anhangs ist beschädigt"},
        {MissingPart(DeclaredPart::MpfImage), L"Ein weiteres Bild der Datei (MPF) fehlt oder ist abgeschnitten"},
        {Suspect(Finding::HeaderDamaged), L"Der Dateikopf ist beschädigt: ein Segment hat eine unmögliche Länge"},
        {Suspect(Finding::HeaderCutOff), L"Die Datei endet mitten im Dateikopf (abgeschnitten)"},
        {DamageAt(Finding::DataDamaged, 40), L"Bilddaten ab etwa 40\u00A0% des Bildes beschädigt"},
        {DamageAt(Finding::ZeroData, 75), L"Nullbytes statt Bilddaten ab etwa 75\u00A0% des Bildes"},
        {DamageAt(Finding::DataEndsEarly, 90), L"Die Bilddaten enden vorzeitig, bei etwa 90\u00A0% des Bildes"},
        {Suspect(Finding::ChecksumMismatch, L"IDAT"), L"Die Prüfsumme des PNG-Blocks \u201EIDAT\u201C stimmt nicht"},
        {Suspect(Finding::StructureDamaged, L"Blocklänge"), L"Der Aufbau der Datei ist beschädigt: Blocklänge"},
        {DamageAt(Finding::PaletteIndexOutside, 30), L"Bildpunkte mit Farben außerhalb der Palette ab etwa 30\u00A0% des Bildes"},
        {Suspect(Finding::PixelsPastEnd), L"Die Bilddaten ergeben mehr Bildpunkte, als das Bild hat"},
    };
}

TEST(Reasons, EachFindingAndMissingPartReadsAsItsSentence) {
    for (const ExpectedReason& reason : EveryReason()) {
        SCOPED_TRACE(reason.sentence);
        EXPECT_EQ(ReasonText(reason.verdict), reason.sentence);
    }
}

// The console program's lines with reasons are encoded as a saved list is:
// the reasons' umlauts and quotation marks fit code page 1252, so only a
// name that does not fit makes the output UTF-8.
TEST(ReasonLines, KeepTheSavedListsEncoding) {
    // Runs through all sentences because a single character outside code page 1252 in any of them
    // would turn a whole saved list into UTF-8. The path has an umlaut too, so every line holds at
    // least one character that takes two bytes in UTF-8.
    for (const ExpectedReason& reason : EveryReason()) {
        const std::wstring line = ReasonLine(L"D:\\Fotos\\Bäume.jpg", reason.verdict);
        SCOPED_TRACE(line);
        EXPECT_EQ(line, L"D:\\Fotos\\Bäume.jpg\t" + reason.sentence);
        // The expected size is one byte a character plus two for the line break. With the reason
        // for an empty file, the path has 18 characters, the tab 1 and the sentence 21, which
        // makes 40 characters and 42 bytes.
        const std::string bytes = EncodeSavedList({line}, 1252);
        EXPECT_FALSE(bytes.starts_with("\xEF\xBB\xBF"));
        EXPECT_EQ(bytes.size(), line.size() + 2) << "one byte a character in code page 1252";
    }
    const std::vector<std::wstring> lines = {ReasonLine(L"D:\\a.jpg", Suspect(Finding::NotChecked, L".jpgx")),
                                             ReasonLine(L"D:\\b.jpg", Suspect(Finding::Empty))};
    // In code page 1252 the German quotation marks are the bytes 84 and 93 and the small u umlaut
    // is FC. The literal is split after FC because the f of the next letters is itself a hex digit
    // and would be read as part of the escape.
    EXPECT_EQ(EncodeSavedList(lines, 1252),
              "D:\\a.jpg\tDie Endung \x84.jpgx\x93 wird nicht gepr\xFC" "ft\r\nD:\\b.jpg\tLeere Datei (0 Bytes)\r\n");
    // The first line is the same as before and would fit code page 1252, yet it changes with the
    // second: the encoding is chosen for the whole list, not line by line. The Greek folder-free
    // name is what forces UTF-8.
    const std::string utf8 = EncodeSavedList({lines[0], ReasonLine(L"D:\\Ελλάδα.png", Suspect(Finding::Empty))}, 1252);
    // The byte order mark comes once, before the first line. The literal is split after it because
    // the D of the drive would otherwise extend the hex escape.
    EXPECT_EQ(utf8, "\xEF\xBB\xBF" "D:\\a.jpg\tDie Endung \xE2\x80\x9E.jpgx\xE2\x80\x9C wird nicht gepr\xC3\xBC" "ft\r\n"
                    "D:\\\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1.png\tLeere Datei (0 Bytes)\r\n");
}

// Add returns a number by which Text finds the sentence again. Adding an equal reason returns the
// number it already has, and Clear makes the old numbers lead to nothing.
TEST(ReasonTable, KeepsEachReasonOnceAndStartsAfreshWhenCleared) {
    ReasonTable table;
    const size_t empty = table.Add(Suspect(Finding::Empty));
    const size_t webP = table.Add(RealFormat(FileFormat::WebP));
    const size_t png = table.Add(RealFormat(FileFormat::Png));
    const size_t held = table.Add(Suspect(Finding::CannotOpen, L"Die Datei wird verwendet"));
    // Same finding as the line before, but another detail, and therefore a reason of its own with
    // its own number.
    const size_t denied = table.Add(Suspect(Finding::CannotOpen, L"Zugriff verweigert"));
    // The repeats come after other reasons were added, so comparing with the latest entry alone
    // would not be enough to find them.
    EXPECT_EQ(table.Add(Suspect(Finding::Empty)), empty);
    EXPECT_EQ(table.Add(RealFormat(FileFormat::WebP)), webP);
    EXPECT_EQ(table.Add(Suspect(Finding::CannotOpen, L"Zugriff verweigert")), denied);
    // Eight calls of Add so far, three of them repeats, leave five reasons.
    EXPECT_EQ(table.Count(), 5u);
    EXPECT_EQ(table.Text(empty), L"Leere Datei (0 Bytes)");
    EXPECT_EQ(table.Text(png), L"Ist eigentlich eine PNG-Datei (falsche Endung)");
    EXPECT_EQ(table.Text(held), L"Kann nicht geöffnet werden: Die Datei wird verwendet");
    EXPECT_EQ(table.Text(denied), L"Kann nicht geöffnet werden: Zugriff verweigert");
    // With five reasons kept, the number 5 belongs to none of them; the answer is an empty text,
    // not an error.
    EXPECT_EQ(table.Text(5), L"");

    table.Clear();
    EXPECT_EQ(table.Count(), 0u);
    // A number from before the clearing is answered like an unknown one, with an empty text.
    EXPECT_EQ(table.Text(empty), L"");
    // The table can be filled again after Clear, and the number it now gives out leads to the
    // newly added reason.
    EXPECT_EQ(table.Text(table.Add(RealFormat(FileFormat::Png))), L"Ist eigentlich eine PNG-Datei (falsche Endung)");
}

}  // namespace
}  // namespace kestrune
