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
    std::vector<std::wstring> arguments(split.get() + (count > 0 ? 1 : 0), split.get() + count);
    // The shell quotes a drive's root as "D:\", whose "\"" the system's rules
    // read as a quote in the text. No path holds a quote, so it was the "\".
    for (std::wstring& argument : arguments)
        if (!argument.empty() && argument.back() == L'"') argument.back() = L'\\';
    return arguments;
}

}  // namespace kestrune
