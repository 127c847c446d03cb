#pragma once

#include <windows.h>

#include <cwchar>
#include <string>

namespace kestrune::test {

// "03.05.2026": today in this computer's time zone, as reasons name a day.
inline std::wstring Today() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t day[16];
    swprintf(day, 16, L"%02u.%02u.%04u", now.wDay, now.wMonth, now.wYear);
    return day;
}

}  // namespace kestrune::test
