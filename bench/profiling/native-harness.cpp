// Native harness: native-harness REPS FILE... judges each file thoroughly REPS times, in one
// workspace, from memory, and prints the verdicts of the first round (a .png as PNG, else JPEG).
#include "check/thorough/ThoroughCheck.h"
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <algorithm>
using namespace kestrune;
class Memory final : public ByteSource {
public:
    explicit Memory(std::string b) : b_(std::move(b)) {}
    int64_t Size() const override { return (int64_t)b_.size(); }
    void Seek(int64_t o) override { if (o >= 0) at_ = (size_t)o; }
    size_t Read(void* buf, size_t n) override { n = std::min(n, b_.size() - std::min(at_, b_.size())); std::memcpy(buf, b_.data() + at_, n); at_ += n; return n; }
private:
    std::string b_; size_t at_ = 0;
};
int main(int argc, char** argv) {
    ThoroughWorkspace workspace;
    int reps = atoi(argv[1]);
    for (int r = 0; r < reps; ++r)
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary); std::stringstream ss; ss << in.rdbuf();
        Memory file(ss.str());
        const std::string name = argv[i];
        const FileFormat format = name.ends_with(".png") ? FileFormat::Png : FileFormat::Jpeg;
        Verdict v = CheckImageThoroughly(file, format, workspace);
        if (r == 0) printf("%s %d %d\n", argv[i], (int)v.finding, (int)v.share);
    }
}
