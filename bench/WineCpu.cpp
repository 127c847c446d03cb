#include "WineCpu.h"

#include "platform/Error.h"
#include "platform/FileServices.h"
#include "platform/FolderSearch.h"

#include <windows.h>

#include <cstdlib>
#include <optional>
#include <sstream>

namespace kestrune::bench {

namespace {

constexpr double kClockTicksPerSecond = 100;  // USER_HZ, the unit of /proc's times

// A process that ends between the open and the read leaves nothing to read.
std::string ReadAll(const std::wstring& path) {
    std::string text;
    std::optional<File> file = File::TryOpenToRead(path);
    char buffer[4096];
    try {
        while (file) {
            const size_t delivered = file->Read(buffer, sizeof buffer);
            if (delivered == 0) break;
            text.append(buffer, delivered);
        }
    } catch (const Error&) {
        return {};
    }
    return text;
}

// The environment entry that marks the processes of this prefix, as /proc
// gives it: each entry ends in a zero byte.
std::string PrefixEntry() {
    wchar_t prefix[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"WINEPREFIX", prefix, MAX_PATH);
    std::string entry = "WINEPREFIX=";
    const size_t start = entry.size();
    entry.resize(start + length * 3);
    entry.resize(start + WideCharToMultiByte(CP_UTF8, 0, prefix, static_cast<int>(length), &entry[start],
                                             static_cast<int>(length * 3), nullptr, nullptr));
    entry.push_back('\0');
    return entry;
}

bool HasEntry(const std::string& environment, const std::string& entry) {
    size_t at = 0;
    while (environment.compare(at, entry.size(), entry) != 0) {
        at = environment.find('\0', at);
        if (at == std::string::npos) return false;
        ++at;
    }
    return true;
}

}  // namespace

WineCpu::WineCpu(std::string_view commandText) {
    const std::string prefixEntry = PrefixEntry();
    SearchFolder(L"Z:\\proc\\*", false, [&](const FoundEntry& entry) {
        if (!entry.isFolder || entry.name.find_first_not_of(L"0123456789") != std::wstring_view::npos) return;
        const std::wstring folder = L"Z:\\proc\\" + std::wstring(entry.name) + L"\\";
        if (ReadAll(folder + L"cmdline").find(commandText) == std::string::npos) return;
        if (!HasEntry(ReadAll(folder + L"environ"), prefixEntry)) return;
        statFiles_.push_back(folder + L"stat");
    });
}

double WineCpu::Seconds() const {
    double ticks = 0;
    for (const std::wstring& statFile : statFiles_) {
        // The fields after the command's closing parenthesis, from the state on:
        // user time is the 12th of them, kernel time the 13th.
        const std::string stat = ReadAll(statFile);
        std::istringstream fields(stat.substr(stat.rfind(')') + 1));
        std::string field;
        for (int i = 1; i <= 13 && fields >> field; ++i)
            if (i >= 12) ticks += std::strtod(field.c_str(), nullptr);
    }
    return ticks / kClockTicksPerSecond;
}

}  // namespace kestrune::bench
