#include "FillCost.h"

#include "InTurn.h"
#include "ScratchFolder.h"
#include "Stopwatch.h"

#include "check/ImageContent.h"
#include "check/ImageEnds.h"
#include "platform/Error.h"
#include "platform/FileServices.h"
#include "platform/NewFile.h"

#include <windows.h>

#include <string>

namespace kestrune::bench {

namespace {

using namespace std::string_literals;

constexpr int64_t kFileSize = 5LL << 30;
constexpr size_t kCutAt = 8 * 1024;
constexpr size_t kExifLength = 9000;  // 812 bytes of it lie past the cut
constexpr size_t kZerosBetween = 300000;
// Calls per file and round: a call of a few hundred microseconds is timed well above the clock's grain.
constexpr int kCallsPerRound = 10;

std::string Segment(char marker, const std::string& payload) {
    const size_t length = payload.size() + 2;
    return "\xFF"s + marker + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) + payload;
}

// Bytes that hold neither zeros nor FF, as an Exif block's data does.
std::string Data(size_t count, int seed) {
    std::string data;
    for (size_t i = 0; i < count; ++i) data += static_cast<char>(1 + (i * 7 + seed) % 250);
    return data;
}

// The tables, frame and scan header of a small picture, then its scan data and end marker.
std::string Picture(size_t scanBytes) {
    return Segment('\xDB', "\0"s + Data(64, 3)) + Segment('\xC0', "\x08\x00\x10\x00\x10\x01\x01\x11\x00"s) +
           Segment('\xC4', "\0"s + "\x01"s + std::string(15, '\0') + "\x00"s) + Segment('\xDA', "\x01\x01\x00\x00\x3F\x00"s) +
           Data(scanBytes, 5) + "\xFF\xD9"s;
}

// bytes, then zeros up to size that the file system keeps as a hole.
void WriteFile(const std::wstring& path, const std::string& bytes, int64_t size) {
    NewFile file(path);
    LARGE_INTEGER end;
    end.QuadPart = size;
    if (file.CreateError() || !file.Write(bytes.data(), bytes.size()) ||
        !SetFilePointerEx(file.Handle(), end, nullptr, FILE_BEGIN) || !SetEndOfFile(file.Handle()))
        throw Error(L"bench file cannot be written: " + path);
    file.Keep();
}

// A file read through, counting the reads and the bytes they delivered.
class CountingFile final : public ByteSource {
public:
    explicit CountingFile(File& file) : file_(file) {}
    int64_t Size() const override { return file_.Size(); }
    void Seek(int64_t offset) override { file_.Seek(offset); }
    size_t Read(void* buffer, size_t count) override {
        ++reads;
        const size_t delivered = file_.Read(buffer, count);
        bytesRead += static_cast<int64_t>(delivered);
        return delivered;
    }
    int reads = 0;
    int64_t bytesRead = 0;

private:
    File& file_;
};

// The file's verdict and its reads, and the time a call of the quick check takes.
FillCheck Measure(const std::wstring& path, Finding expected) {
    std::optional<File> file = File::TryOpenToRead(path);
    if (!file) throw Error(L"bench file cannot be opened: " + path);
    CountingFile counting(*file);
    if (JudgeImageContent(counting, FileFormat::Jpeg).finding != expected)
        throw Error(L"the bench file has another verdict than the one it is made for: " + path);
    const double seconds = SecondsOf([&] {
        for (int i = 0; i < kCallsPerRound; ++i) JudgeImageFile(path);
    });
    return {seconds * 1e6 / kCallsPerRound, counting.reads, counting.bytesRead};
}

}  // namespace

std::vector<FillCostRound> MeasureFillCost(int rounds) {
    ScratchFolder scratch(L"kestrune-fillcost");
    const std::wstring cut = scratch.FilePath(L"cut.jpg");
    const std::wstring cutZeros = scratch.FilePath(L"cut-zeros.jpg");
    const std::wstring between = scratch.FilePath(L"zeros-between.jpg");
    // A 16 KB camera photo: its Exif segment, then the picture.
    const std::string photo = "\xFF\xD8"s + Segment('\xE1', "Exif\0\0"s + Data(kExifLength - 8, 1)) + Picture(7000);
    WriteFile(cut, photo.substr(0, kCutAt), kCutAt);
    WriteFile(cutZeros, photo.substr(0, kCutAt), kFileSize);
    // The picture lies between the probes that measure the run before it.
    const std::string jfif = Segment('\xE0', "JFIF\0\x01\x01\0\0\x01\0\x01\0\0"s);
    WriteFile(between, "\xFF\xD8"s + jfif + std::string(kZerosBetween, '\0') + Picture(100000), kFileSize);

    std::vector<FillCostRound> results;
    for (int round = 0; round < rounds; ++round) {
        FillCostRound result{};
        InTurn(round, {
                          [&] { result.cut = Measure(cut, Finding::HeaderCutOff); },
                          [&] { result.cutZeros = Measure(cutZeros, Finding::HeaderCutOff); },
                          [&] { result.between = Measure(between, Finding::Passes); },
                      });
        results.push_back(result);
    }
    return results;
}

}  // namespace kestrune::bench
