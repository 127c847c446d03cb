// Windowless baselines for the timings of a check run. Each call prints one
// line of name=value figures for the bench script to collect:
//
//   kestrune_baselines floor FOLDER      one search per folder, the per-file reads only
//   kestrune_baselines fivepass FOLDER   the check run walking the tree once per mask
//   kestrune_baselines run FOLDER        the check run as the program makes it
//   kestrune_baselines console FOLDER    KestruneKonsole.exe checking it, start to end
//   kestrune_baselines thorough FOLDER [PROGRAM]
//                                        the same with /V, and its peak working set; PROGRAM
//                                        is another build's KestruneKonsole.exe to time instead
//   kestrune_baselines keep FOLDER       the same with /P, which keeps a catalog of checksums
//   kestrune_baselines compare FOLDER    /V again, which compares with the catalog kept there
//   kestrune_baselines readall FOLDER    one plain read of every byte of every file
//   kestrune_baselines plainread FOLDER  the same by a program started for it, its start included
//   kestrune_baselines count FOLDER      the walk that counts beside a thorough run, alone
//   kestrune_baselines endcost [CALLS]   the end check per call, 1 KB against 100 MB
//   kestrune_baselines walkcost [ROUNDS] the end check of JPEGs not ending in their end
//                                        marker, at 1 MB and 50 MB, and of a 50 MB one
//                                        cut off, beside plain reads of them
//   kestrune_baselines fillcost [ROUNDS] the end check of JPEGs with a long run of zeros
//                                        among their segments, in files of 5 GB, beside
//                                        the cut photo alone, with the reads of each
//   kestrune_baselines reconcile [RECORDS [ROUNDS]]
//                                        a catalog of RECORDS (1,000,000) asked for each
//                                        file, then the end of the run's bookkeeping of
//                                        missing and moved files
//   kestrune_baselines healcost [ROUNDS] [MEGABYTES]
//                                        restoring a damaged photo from its backup copy
//                                        beside plain copies of the same bytes
//   kestrune_baselines phonekinds FOLDER [ROUND]
//                                        the end check per kind of photo in a phone tree
//   kestrune_baselines phonewalk FOLDER CUTFOLDER [ROUND]
//                                        its motion photos checked beside the floor's
//                                        reads of them and one plain read of their images

#include "CollectingHost.h"
#include "ConsoleRun.h"
#include "EndCost.h"
#include "FillCost.h"
#include "HealCost.h"
#include "FloorWalk.h"
#include "PhoneCost.h"
#include "PlainRead.h"
#include "ReconcileCost.h"
#include "Stopwatch.h"
#include "WalkCost.h"
#include "WineCpu.h"

#include "check/run/CheckRun.h"
#include "check/run/CountingWalk.h"
#include "check/run/FolderListing.h"
#include "platform/Error.h"
#include "platform/FileServices.h"
#include "platform/PathText.h"
#include "platform/UniqueHandle.h"

#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace kestrune::bench {

namespace {

constexpr int kDefaultEndCostCalls = 2000;
constexpr int kDefaultWalkCostRounds = 7;
constexpr int kDefaultFillCostRounds = 7;

template <typename Listings>
size_t CheckRunSuspects(const std::wstring& folder) {
    CollectingHost host(folder);
    Listings listings;
    RunCheck(host, listings);
    return host.suspects.size();
}

// The count a thorough run makes beside it, with subfolders, waited for.
size_t CountedFiles(const std::wstring& folder) {
    const CountingWalk count(IncludeTrailingDelimiter(folder), true);
    while (!count.Total()) Sleep(1);
    return count.Total()->files;
}

struct WalkMode {
    std::string_view name;
    size_t (*walk)(const std::wstring& folder);
    const char* counted;  // what the walk's result counts
};

constexpr WalkMode kWalkModes[] = {
    {"floor", FloorWalk, "images"},
    {"fivepass", CheckRunSuspects<PassListings>, "suspects"},
    {"run", CheckRunSuspects<RunListings>, "suspects"},
    {"readall", ReadWholeTree, "files"},
    {"count", CountedFiles, "files"},
};

int Usage() {
    std::fprintf(stderr,
                 "usage: kestrune_baselines floor|fivepass|run|readall|plainread|count|console|thorough|keep|compare\n"
                 "       FOLDER\n"
                 "       kestrune_baselines thorough FOLDER PROGRAM\n"
                 "       kestrune_baselines endcost [CALLS]\n"
                 "       kestrune_baselines walkcost [ROUNDS]\n"
                 "       kestrune_baselines fillcost [ROUNDS]\n"
                 "       kestrune_baselines healcost [ROUNDS] [MEGABYTES]\n"
                 "       kestrune_baselines reconcile [RECORDS [ROUNDS]]\n"
                 "       kestrune_baselines phonekinds FOLDER [ROUND]\n"
                 "       kestrune_baselines phonewalk FOLDER CUTFOLDER [ROUND]\n");
    return 2;
}

int TimeWalk(const WalkMode& mode, const std::wstring& folder) {
    // A missing folder would pass as a very fast walk with no suspects.
    if (!FolderExists(folder)) throw Error(L"no such folder: " + folder);
    const WineCpu program("kestrune_baselines.exe");
    const WineCpu server("wineserver");
    const double programBefore = program.Seconds();
    const double serverBefore = server.Seconds();
    const Stopwatch watch;
    const size_t counted = mode.walk(folder);
    const double seconds = watch.Seconds();
    const char* name = mode.name.data();
    std::printf("%s_ms=%.0f %s_cpu_ms=%.0f %s_server_ms=%.0f %s=%zu\n", name, seconds * 1000, name,
                (program.Seconds() - programBefore) * 1000, name, (server.Seconds() - serverBefore) * 1000,
                mode.counted, counted);
    return 0;
}

// readall in a process of its own, from its start to its end, as a console
// run is timed: what any program that reads every byte costs.
int TimePlainReadProgram(const std::wstring& folder) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" readall \"" + folder + L"\"";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const FileHandle nowhere(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = nowhere.Get();
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    const Stopwatch watch;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(self, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started))
        throw Error(L"the plain read cannot be started");
    const FileHandle process(started.hProcess);
    const FileHandle thread(started.hThread);
    WaitForSingleObject(process.Get(), INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.Get(), &exitCode);
    if (exitCode != 0) throw Error(L"the plain read failed");
    std::printf("plainread_ms=%.0f\n", watch.Seconds() * 1000);
    return 0;
}

int TimeEndCost(int calls) {
    if (calls <= 0) return Usage();
    const EndCost cost = MeasureEndCost(calls);
    std::printf("endcost_1kb_us=%.1f endcost_100mb_us=%.1f calls=%d\n", cost.smallFileMicroseconds,
                cost.largeFileMicroseconds, calls);
    return 0;
}

// One line per round, the 1 MB file first as the baseline.
int TimeWalkCost(int rounds) {
    if (rounds <= 0) return Usage();
    for (const WalkCostRound& round : MeasureWalkCost(rounds))
        std::printf("small_check_us=%.1f large_check_us=%.1f large_read_us=%.1f cut_check_us=%.1f cut_read_us=%.1f "
                    "zero_tail_check_us=%.1f\n",
                    round.smallCheckUs, round.largeCheckUs, round.largeReadUs, round.cutCheckUs, round.cutReadUs,
                    round.zeroTailCheckUs);
    return 0;
}

// One line per round: each file's check per call, its reads and the KB they delivered.
int TimeFillCost(int rounds) {
    if (rounds <= 0) return Usage();
    for (const FillCostRound& round : MeasureFillCost(rounds)) {
        for (const auto& [name, check] : {std::pair{"cut", round.cut}, std::pair{"cut_zeros", round.cutZeros},
                                          std::pair{"between", round.between}})
            std::printf("%s_check_us=%.1f %s_reads=%d %s_read_kb=%lld ", name, check.checkUs, name, check.reads, name,
                        static_cast<long long>(check.bytesRead / 1024));
        std::printf("\n");
    }
    return 0;
}

int TimePhoneKinds(const std::wstring& folder, int round) {
    const PhoneKinds kinds = MeasurePhoneKinds(folder, round);
    std::printf("plain_check_us=%.1f samsung_check_us=%.1f google_check_us=%.1f suspects=%zu\n", kinds.plainCheckUs,
                kinds.samsungCheckUs, kinds.googleCheckUs, kinds.suspects);
    return 0;
}

int TimePhoneWalk(const std::wstring& folder, const std::wstring& cutFolder, int round) {
    const PhoneWalk walk = MeasurePhoneWalk(folder, cutFolder, round);
    std::printf("google_floor_ms=%.1f google_check_ms=%.1f google_imageread_ms=%.1f suspects=%zu\n",
                walk.googleFloorMs, walk.googleCheckMs, walk.googleImageReadMs, walk.suspects);
    return 0;
}

// The bookkeeping of missing and moved files at the end of a comparing run
// over an unchanged archive, beside the look-ups of its files that the run
// makes anyway.
int TimeReconcileCost(size_t records, int rounds) {
    for (const ReconcileRound& round : MeasureReconcileCost(records, rounds))
        std::printf("records=%zu find_ms=%.1f reconcile_ms=%.1f missing=%zu\n", records, round.findMs,
                    round.reconcileMs, round.missing);
    return 0;
}

// One line per round, the system's copy first as the baseline; the peak working set last.
int TimeHealCost(int rounds, int megabytes) {
    if (rounds <= 0 || megabytes <= 0) return Usage();
    for (const HealCostRound& round : MeasureHealCost(rounds, megabytes))
        std::printf("copy_ms=%.1f loopcopy_ms=%.1f flushedcopy_ms=%.1f restore_ms=%.1f megabytes=%d\n", round.copyMs,
                    round.loopCopyMs, round.flushedCopyMs, round.restoreMs, megabytes);
    PROCESS_MEMORY_COUNTERS memory{};
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    std::printf("peak_ws_mb=%.1f\n", static_cast<double>(memory.PeakWorkingSetSize) / (1 << 20));
    return 0;
}

int Main(int argc, wchar_t** argv) {
    if (argc < 2) return Usage();
    const std::wstring_view mode = argv[1];
    if (mode == L"endcost" && argc <= 3)
        return TimeEndCost(argc == 3 ? _wtoi(argv[2]) : kDefaultEndCostCalls);
    if (mode == L"walkcost" && argc <= 3)
        return TimeWalkCost(argc == 3 ? _wtoi(argv[2]) : kDefaultWalkCostRounds);
    if (mode == L"fillcost" && argc <= 3)
        return TimeFillCost(argc == 3 ? _wtoi(argv[2]) : kDefaultFillCostRounds);
    if (mode == L"reconcile" && argc <= 4)
        return TimeReconcileCost(argc >= 3 ? static_cast<size_t>(_wtoi(argv[2])) : 1'000'000, argc == 4 ? _wtoi(argv[3]) : 5);
    if (mode == L"phonekinds" && (argc == 3 || argc == 4))
        return TimePhoneKinds(argv[2], argc == 4 ? _wtoi(argv[3]) : 0);
    if (mode == L"phonewalk" && (argc == 4 || argc == 5))
        return TimePhoneWalk(argv[2], argv[3], argc == 5 ? _wtoi(argv[4]) : 0);
    if (mode == L"healcost" && argc <= 4)
        return TimeHealCost(argc >= 3 ? _wtoi(argv[2]) : 7, argc == 4 ? _wtoi(argv[3]) : 64);
    if (mode == L"console" && argc == 3) return TimeConsoleRun(argv[2]);
    if (mode == L"thorough" && (argc == 3 || argc == 4))
        return TimeConsoleRun(argv[2], L"/V", "thorough", argc == 4 ? argv[3] : L"");
    if (mode == L"keep" && argc == 3) return TimeConsoleRun(argv[2], L"/P", "keep");
    if (mode == L"plainread" && argc == 3) return TimePlainReadProgram(argv[2]);
    if (mode == L"compare" && argc == 3) return TimeConsoleRun(argv[2], L"/V", "compare");
    for (const WalkMode& walk : kWalkModes)
        if (mode == std::wstring(walk.name.begin(), walk.name.end()) && argc == 3) return TimeWalk(walk, argv[2]);
    return Usage();
}

}  // namespace

}  // namespace kestrune::bench

int wmain(int argc, wchar_t** argv) {
    try {
        return kestrune::bench::Main(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kestrune_baselines: %ls\n", kestrune::ExceptionText(error).c_str());
        return 1;
    }
}
