#include "check/thorough/ThoroughCheck.h"

#include "check/thorough/BmpDataCheck.h"
#include "check/thorough/ForwardReader.h"
#include "check/thorough/GifDataCheck.h"
#include "check/thorough/jpeg/JpegDataCheck.h"
#include "check/thorough/png/PngDataCheck.h"

namespace kestrune {

Verdict CheckImageThoroughly(ByteSource& file, FileFormat format) {
    file.Seek(0);
    ForwardReader reader(file);
    switch (format) {
        case FileFormat::Jpeg: return CheckJpegData(reader);
        case FileFormat::Png: return CheckPngData(reader);
        case FileFormat::Gif: return CheckGifData(reader);
        case FileFormat::Bmp: return CheckBmpData(reader, file);
        default: return {};
    }
}

}  // namespace kestrune
