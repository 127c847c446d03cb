#include "platform/CommandLine.h"

namespace kestrune {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The program's name: up to the next quote when it begins with one, else up
// to the first blank; backslashes stand for themselves.
const wchar_t* PastProgramName(const wchar_t* at) {
    if (*at == L'"') {
        ++at;
        while (*at && *at != L'"') ++at;
        if (*at) ++at;
    } else {
        while (*at && !IsBlank(*at)) ++at;
    }
    return at;
}

}  // namespace

// Splits as Windows programs split their command lines, the rules of
// CommandLineToArgvW, without loading shell32 and the libraries it needs at
// every start: 2n backslashes before a quote stand for n and the quote opens
// or closes quoted text, 2n + 1 for n and a quote; two quotes within quoted
// text stand for one and close it; other backslashes for themselves.
std::vector<std::wstring> CommandLineArguments(const wchar_t* commandLine) {
    std::vector<std::wstring> arguments;
    if (!commandLine) return arguments;
    const wchar_t* at = PastProgramName(commandLine);
    for (;;) {
        while (IsBlank(*at)) ++at;
        if (!*at) break;
        std::wstring argument;
        bool quoted = false;
        while (*at && (quoted || !IsBlank(*at))) {
            if (*at == L'\\') {
                size_t backslashes = 0;
                while (*at == L'\\') ++backslashes, ++at;
                if (*at != L'"') {
                    argument.append(backslashes, L'\\');
                    continue;
                }
                argument.append(backslashes / 2, L'\\');
                if (backslashes % 2 == 1) {
                    argument += L'"';
                    ++at;
                    continue;
                }
            }
            if (*at == L'"') {
                if (quoted && at[1] == L'"') {
                    argument += L'"';
                    at += 2;
                    quoted = false;
                } else {
                    quoted = !quoted;
                    ++at;
                }
                continue;
            }
            argument += *at++;
        }
        // The shell quotes a drive's root as "D:\", whose "\"" these rules
        // read as a quote in the text. No path holds a quote, so it was the "\".
        if (!argument.empty() && argument.back() == L'"') argument.back() = L'\\';
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

}  // namespace kestrune
