/*
 * Turns the counts of a run into German texts about it, with dots between thousands and a decimal
 * comma. The functions keep no state and work in whole numbers: amounts are cut off, times are
 * rounded to the nearest step.
 */
#include "check/run/CheckedAmount.h"

#include <array>

namespace kestrune {

namespace {

// Whole numbers get a dot between each group of three digits.
std::wstring Grouped(uint64_t number) {
    std::wstring digits = std::to_wstring(number);
    // Goes from the right, so a new dot doesn't shift the places still to come: 1234567 becomes
    // 1234.567, then 1.234.567.
    for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, L'.');
    return digits;
}

std::wstring Bytes(uint64_t bytes) {
    constexpr std::array<const wchar_t*, 4> kUnits = {L"MB", L"GB", L"TB", L"PB"};
    // In tenths of the unit, rounded down, so the figure never runs ahead.
    uint64_t unit = uint64_t{1} << 20;
    size_t index = 0;
    while (index + 1 < kUnits.size() && bytes >= (unit << 10)) {
        unit <<= 10;
        ++index;
    }
    // Whole units and remainder are scaled apart, since bytes * 10 could overflow. 1610612736
    // bytes are 1 GB and a remainder of 536870912, so 10 + 5 tenths: "1,5 GB".
    const uint64_t tenths = bytes / unit * 10 + bytes % unit * 10 / unit;
    return Grouped(tenths / 10) + L"," + std::to_wstring(tenths % 10) + L" " + kUnits[index];
}

}  // namespace

std::wstring CheckedAmountText(uint64_t files, uint64_t bytes) {
    return Grouped(files) + (files == 1 ? L" Datei, " : L" Dateien, ") + Bytes(bytes) + L" geprüft";
}

std::wstring CatalogSummaryText(const CatalogCounts& counts) {
    const auto some = [](uint64_t count, const wchar_t* what) {
        return count == 0 ? std::wstring() : L", " + Grouped(count) + what;
    };
    return Grouped(counts.compared) + L" Dateien mit den Prüfsummen verglichen, " + Grouped(counts.added) +
           L" neu aufgenommen" + some(counts.renewed, L" nach Bearbeitung erneuert") +
           some(counts.metadataOnly, L" nur in den Metadaten verändert") + L", " + Grouped(counts.changed) +
           L" verändert" + some(counts.moved, L" umbenannt oder verschoben") +
           some(counts.missing, counts.missing == 1 ? L" fehlt" : L" fehlen");
}

std::wstring CheckedShareText(unsigned percent, uint64_t files, uint64_t countedFiles) {
    return std::to_wstring(percent) + L" % · " + Grouped(files) + L" von " + Grouped(countedFiles) +
           (countedFiles == 1 ? L" Datei" : L" Dateien");
}

std::wstring TimeLeftText(uint64_t seconds) {
    constexpr uint64_t kMinute = 60;
    constexpr uint64_t kTenMinutes = 10 * kMinute;
    constexpr uint64_t kHour = 60 * kMinute;
    if (seconds < kMinute) return L"noch weniger als 1 Min.";
    // Adding half a step rounds to the nearest: 90 seconds give 2 minutes. 3570 seconds give 60,
    // which falls through to the hours below.
    const uint64_t minutes = (seconds + kMinute / 2) / kMinute;
    if (minutes < 60) return L"noch etwa " + std::to_wstring(minutes) + L" Min.";
    const uint64_t tens = (seconds + kTenMinutes / 2) / kTenMinutes;
    // 60 tens of minutes are ten hours. 7800 seconds give 13 tens, so 2 hours and a rest of 10
    // minutes.
    if (tens < 10 * 6) {
        const uint64_t rest = tens % 6 * 10;
        return L"noch etwa " + std::to_wstring(tens / 6) + L" Std." +
               (rest == 0 ? L"" : L" " + std::to_wstring(rest) + L" Min.");
    }
    return L"noch etwa " + Grouped((seconds + kHour / 2) / kHour) + L" Std.";
}

}  // namespace kestrune
