#include "platform/CommandLine.h"

#include <windows.h>
#include <shellapi.h>

#include <memory>

namespace kestrune {

namespace {

struct LocalFreeDeleter {
    void operator()(wchar_t** block) const { LocalFree(block); }
};

}  // namespace

std::vector<std::wstring> CommandLineArguments(const wchar_t* commandLine) {
    // An empty text would make the system split this program's own command line.
    if (!commandLine || !*commandLine) return {};
    int count = 0;
    const std::unique_ptr<wchar_t*, LocalFreeDeleter> split(CommandLineToArgvW(commandLine, &count));
    if (!split) return {};
    return std::vector<std::wstring>(split.get() + (count > 0 ? 1 : 0), split.get() + count);
}

}  // namespace kestrune
