#pragma once

#include "check/thorough/ReadBuffer.h"
#include "check/thorough/jpeg/CoefficientHistory.h"
#include "check/thorough/jpeg/JpegTables.h"
#include "check/thorough/png/Inflater.h"

#include <memory>

namespace kestrune {

// What the thorough check works with beside the file: a read buffer, JPEG
// tables and a history of coefficients, an inflate state. A thread that checks file after file keeps one
// and hands it to each check, so that no file pays for memory that is
// allocated, cleared and faulted in anew, which costs far more under Wine
// than natively. Each part is made when a file first needs it. Nothing a
// check leaves in it bears on the next file's verdict.
class ThoroughWorkspace {
public:
    ReadBuffer& Buffer() { return buffer_; }
    JpegTables& Jpeg() {
        if (!jpeg_) jpeg_ = std::make_unique<JpegTables>();
        return *jpeg_;
    }
    CoefficientHistory& History() {
        if (!history_) history_ = std::make_unique<CoefficientHistory>();
        return *history_;
    }
    Inflater& Inflate() {
        if (!inflater_) inflater_ = std::make_unique<Inflater>();
        return *inflater_;
    }
    // For an image inside the file, which is read while the file's own
    // reader still holds bytes in this one's buffer.
    ThoroughWorkspace& Inner() {
        if (!inner_) inner_ = std::make_unique<ThoroughWorkspace>();
        return *inner_;
    }

private:
    ReadBuffer buffer_;
    std::unique_ptr<JpegTables> jpeg_;
    std::unique_ptr<CoefficientHistory> history_;
    std::unique_ptr<Inflater> inflater_;
    std::unique_ptr<ThoroughWorkspace> inner_;
};

}  // namespace kestrune
