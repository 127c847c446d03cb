/*
 * Runs the check that belongs to the file's format over one forward reader, which works in the
 * workspace's buffer. The watch is attached before that check begins, and the rest of the file is
 * passed through the reader only when the verdict passes, so a suspect file is left where its
 * check stopped.
 */
#include "check/thorough/ThoroughCheck.h"

#include "check/thorough/BmpDataCheck.h"
#include "check/thorough/ForwardReader.h"
#include "check/thorough/GifDataCheck.h"
#include "check/thorough/jpeg/JpegDataCheck.h"
#include "check/thorough/png/PngDataCheck.h"

namespace kestrune {

namespace {

Verdict CheckFormat(ForwardReader& reader, ByteSource& file, FileFormat format, ThoroughWorkspace& workspace) {
    switch (format) {
        case FileFormat::Jpeg: return CheckJpegData(reader, workspace.Jpeg(), workspace.History());
        case FileFormat::Png: return CheckPngData(reader, workspace.Inflate());
        case FileFormat::Gif: return CheckGifData(reader);
        case FileFormat::Bmp: return CheckBmpData(reader, file, workspace);
        default: return {};
    }
}

}  // namespace

Verdict CheckImageThoroughly(ByteSource& file, FileFormat format, ThoroughWorkspace& workspace, ContentWatch* watch) {
    ForwardReader reader(file, workspace.Buffer());
    if (watch) reader.Watch(*watch);
    Verdict verdict = CheckFormat(reader, file, format, workspace);
    if (verdict.Passes()) reader.PassRest();
    return verdict;
}

}  // namespace kestrune
