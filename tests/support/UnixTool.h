#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kestrune::test {

// The Unix name of a path when running under Wine; empty elsewhere.
std::string UnixPath(const std::wstring& path);

// Starts a Unix tool from /bin with the given arguments. Wine does not wait
// for a Unix program it started, so the caller waits for its effect.
bool StartUnixTool(const std::wstring& tool, const std::vector<std::string>& arguments);

// Runs a shell command and waits for its exit status, which it leaves in
// statusFile on the way (removed after); -1 when it could not run.
int RunUnixShell(const std::string& command, const std::wstring& statusFile);

// Waits, polling, for up to a minute until done holds.
[[nodiscard]] bool WaitFor(const std::function<bool()>& done);

}  // namespace kestrune::test
