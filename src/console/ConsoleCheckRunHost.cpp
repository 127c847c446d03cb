/*
 * Gathers a check run's suspects and shows list and progress on the two standard streams.
 * AppendSuspect queues lines in unshown_, and ProcessPendingEvents writes them out and redraws the
 * count when it is due. As both streams may end up on one console, whatever prints during the run
 * first erases the count. Finish writes the rest and the closing lines; Healed and NotHealed then
 * amend a list that was held back.
 */
#include "console/ConsoleCheckRunHost.h"

#include "check/run/CheckedAmount.h"
#include "console/ReasonLine.h"
#include "platform/Error.h"

#include <windows.h>

#include <algorithm>

namespace kestrune {

// showsList_ asks output_, which is declared before it and so already constructed. progress_
// starts on the same clock that ShowProgress later passes to TimeLeft.
ConsoleCheckRunHost::ConsoleCheckRunHost(std::wstring folder, bool includeSubfolders, CheckDepth depth,
                                         ConsoleListing listing, CatalogUse checksums, bool forgetMissing,
                                         bool holdList)
    : folder_(std::move(folder)),
      includeSubfolders_(includeSubfolders),
      depth_(depth),
      checksums_(checksums),
      forgetMissing_(forgetMissing),
      listing_(listing),
      showsList_(listing != ConsoleListing::None && output_.IsConsole() && !holdList), progress_(GetTickCount64()) {}

void ConsoleCheckRunHost::ClearSuspects() {
    suspects_.clear();
    reasonLines_.clear();
}

// With reasons, both lists grow together, so one index means the same suspect in each. The line is
// queued last because Listed().back() has to be the new entry.
void ConsoleCheckRunHost::AppendSuspect(const std::wstring& path, const Verdict& verdict) {
    suspects_.push_back(path);
    if (listing_ == ConsoleListing::PathsWithReasons) reasonLines_.push_back(ReasonLine(path, verdict));
    if (showsList_) unshown_ += Listed().back() + L"\r\n";
}

const std::vector<std::wstring>& ConsoleCheckRunHost::Listed() const {
    return listing_ == ConsoleListing::PathsWithReasons ? reasonLines_ : suspects_;
}

void ConsoleCheckRunHost::ProcessPendingEvents() {
    WriteShown();
    // Suspects are written at once, but the count waits until kProgressMs have passed since it was
    // last drawn.
    if (errors_.IsConsole() && GetTickCount64() - progressAt_ >= kProgressMs) ShowProgress();
}

void ConsoleCheckRunHost::Warn(const std::wstring& text) {
    EraseProgress();
    errors_.WriteText(text + L"\r\n");
}

void ConsoleCheckRunHost::Finish() {
    WriteShown();
    if (errors_.IsConsole()) {
        // Set before the last drawing, which then leaves out percentage and time left.
        finished_ = true;
        ShowProgress();
        errors_.WriteText(L"\r\n");
    }
    if (!catalogSaw_.empty()) errors_.WriteText(catalogSaw_ + L"\r\n");
}

// Gives the list's size for a path that is not in it; callers must test for that before using it
// as an index.
size_t ConsoleCheckRunHost::PlaceOf(const std::wstring& path) const {
    return static_cast<size_t>(std::find(suspects_.begin(), suspects_.end(), path) - suspects_.begin());
}

void ConsoleCheckRunHost::Healed(const std::wstring& path) {
    const size_t place = PlaceOf(path);
    if (place == suspects_.size()) return;
    suspects_.erase(suspects_.begin() + static_cast<ptrdiff_t>(place));
    // Erased at the same place as the path, or later reasons would belong to the wrong suspects.
    if (listing_ == ConsoleListing::PathsWithReasons) reasonLines_.erase(reasonLines_.begin() + static_cast<ptrdiff_t>(place));
}

void ConsoleCheckRunHost::NotHealed(const std::wstring& path, const std::wstring& why) {
    const size_t place = PlaceOf(path);
    if (place < suspects_.size() && listing_ == ConsoleListing::PathsWithReasons) reasonLines_[place] += L"; " + why;
}

void ConsoleCheckRunHost::WriteShown() {
    if (unshown_.empty()) return;
    // The list and the count may share one console: the count makes room and comes back later.
    EraseProgress();
    // A failed write ends the run with an error, as a list cut short could pass for a complete
    // one.
    if (!output_.WriteText(unshown_)) throw Error(L"Die Liste kann nicht ausgegeben werden");
    unshown_.clear();
}

void ConsoleCheckRunHost::ShowProgress() {
    const std::wstring checked = depth_ == CheckDepth::Quick
                                     ? std::to_wstring(progress_.Files()) + L" Dateien geprüft"
                                     : CheckedAmountText(progress_.Files(), progress_.Bytes());
    std::wstring text = checked + L", " + std::to_wstring(suspects_.size()) + L" möglicherweise fehlerhaft";
    // Once the run has ended the count stands alone.
    const std::optional<unsigned> percent = progress_.Percent();
    if (percent && !finished_) {
        text += L" · " + std::to_wstring(*percent) + L" %";
        const std::optional<std::wstring> timeLeft = progress_.TimeLeft(GetTickCount64());
        if (timeLeft) text += L" · " + *timeLeft;
    }
    // Written over the last count, any rest of it blanked.
    std::wstring line = L"\r" + text;
    // If the last count had 40 characters and this one has 37, three blanks cover the rest.
    if (text.size() < progressLength_) line.append(progressLength_ - text.size(), L' ');
    errors_.WriteText(line);
    progressLength_ = text.size();
    progressAt_ = GetTickCount64();
}

void ConsoleCheckRunHost::EraseProgress() {
    // The length stays 0 unless standard error is a console, so a redirected stream gets no blanks
    // or carriage returns.
    if (progressLength_ == 0) return;
    errors_.WriteText(L"\r" + std::wstring(progressLength_, L' ') + L"\r");
    progressLength_ = 0;
}

}  // namespace kestrune
