/*
 * Supplies bits from a JPEG's entropy-coded data, dropping stuffed zeros and leaving a marker
 * unread when one ends the data. RefillSlowly fills the window and, past the data, pads it with
 * zeros that padding_ keeps count of. FinishAtMarker moves on to the next marker and counts the
 * whole bytes decoding did not use; RestartAfterMarker then steps over that marker so that reading
 * can resume.
 */
#include "check/thorough/jpeg/EntropyBits.h"

#include <algorithm>

namespace kestrune {

EntropySource::Window EntropySource::RefillSlowly(uint64_t bits, int count) {
    // Byte by byte, the bits below count must be zeros.
    bits = count == 0 ? 0 : bits & (~uint64_t{0} << (64 - count));
    // Valid bits stand at the top of the window, and 56 is the largest count that leaves room for
    // a byte. At count 20 the new byte is shifted by 36, right below them.
    while (count <= 56) {
        if (atMarker_) {
            padding_ += 64 - count;
            count = 64;
            break;
        }
        if (file_.Available() < 2) file_.Fill(2);
        const size_t available = file_.Available();
        const uint8_t* data = file_.Data();
        const int byte = available == 0 ? -1 : data[0];
        if (byte == 0xFF) {
            const int following = available < 2 ? -1 : data[1];
            if (following == 0xFF) {  // a fill byte before a marker
                file_.Consume(1);
                continue;
            }
            // A 0xFF that is the file's last byte has no follower and ends the data with marker_
            // at -1.
            if (following != 0) {
                atMarker_ = true;
                marker_ = following;
                continue;
            }
            file_.Consume(1);  // the stuffed zero
        }
        if (byte < 0) {
            atMarker_ = true;
            marker_ = -1;
            continue;
        }
        file_.Consume(1);
        bits |= static_cast<uint64_t>(byte) << (56 - count);
        count += 8;
        CountZeros(byte == 0 ? 1 : 0, 1);
    }
    return {bits, count};
}

// With 19 data bits left, two whole bytes count as extra and three bits as padding.
int64_t EntropySource::FinishAtMarker(int dataBits, int64_t most) {
    // The bits of a last partial byte are the encoder's padding; whole bytes
    // read ahead are data that decoding did not need.
    int64_t extra = std::max(0, dataBits) / 8;
    padding_ = 0;
    while (!atMarker_ && extra <= most) {
        if (file_.Available() < 2) file_.Fill(2);
        if (file_.Available() < 2) {
            marker_ = -1;
            return -1;
        }
        const uint8_t* data = file_.Data();
        if (data[0] != 0xFF || data[1] == 0) {
            extra += 1;
            CountZeros(data[0] == 0 ? 1 : 0, 1);
            file_.Consume(data[0] == 0xFF ? 2 : 1);
        } else if (data[1] == 0xFF) {
            file_.Consume(1);
        } else {
            atMarker_ = true;
            marker_ = data[1];
        }
    }
    // Once extra passes most, the search may have stopped short of a marker, so a missing one is
    // not reported.
    if (extra <= most && marker_ < 0) return -1;
    return extra;
}

void EntropySource::RestartAfterMarker() {
    file_.Consume(2);
    atMarker_ = false;
    marker_ = -1;
    zeroBytes_ = 0;
    zeroRunSeen_ = false;
}

int64_t EntropyBits::FinishAtMarker(int64_t most) {
    // This turns negative when decoding used some of the padding zeros; the source then counts no
    // bytes left over.
    const int dataBits = count_ - source_->Padding();
    bits_ = 0;
    count_ = 0;
    return source_->FinishAtMarker(dataBits, most);
}

}  // namespace kestrune
