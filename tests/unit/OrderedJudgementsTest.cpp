#include "check/run/OrderedJudgements.h"
#include "check/run/FileJudging.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kestrune {
namespace {

using namespace std::chrono_literals;

// Each file's "judgement" carries its number, as the code of an open failure,
// which the answers pass on untouched; it comes after a delay that differs
// from file to file, so that later files are often done before earlier ones.
JudgedFile Numbered(const std::wstring& path) {
    const int number = std::stoi(path);
    std::this_thread::sleep_for(std::chrono::microseconds((number * 7919) % 23 * 40));
    JudgedFile judged;
    judged.openFailure = static_cast<unsigned long>(number);
    if (number % 5 == 0) judged.suspect = Suspect(Finding::DataDamaged);
    return judged;
}

// Every worker judges with a copy of the same judge.
OrderedJudgements::JudgeMaker Each(OrderedJudgements::Judge judge) {
    return [judge] { return judge; };
}

// Hands in the files 0 to count - 1, each as large as its number, as a run
// does and gives the answers in the order they came; taken is told how many
// have come after each.
std::vector<OrderedJudgements::Answer> HandIn(OrderedJudgements& judgements, int count,
                                              const std::function<void(int)>& taken = [](int) {}) {
    std::vector<OrderedJudgements::Answer> answers;
    auto take = [&](std::chrono::milliseconds wait) {
        if (auto answer = judgements.TakeOldest(wait)) {
            answers.push_back(std::move(*answer));
            taken(static_cast<int>(answers.size()));
        }
    };
    for (int i = 0; i < count; ++i) {
        while (judgements.Full()) take(16ms);
        judgements.Add(std::to_wstring(i), static_cast<uint64_t>(i));
        take(0ms);
    }
    while (!judgements.Empty()) take(16ms);
    return answers;
}

TEST(OrderedJudgements, AnswersComeInTheOrderHandedInWithAtMostTheBoundOnTheirWay) {
    constexpr int kFiles = 600;
    for (const auto& [workers, bound] : {std::pair{1u, size_t{1}}, std::pair{1u, size_t{4}}, std::pair{2u, size_t{8}},
                                        std::pair{4u, size_t{3}}, std::pair{8u, size_t{32}}}) {
        SCOPED_TRACE(testing::Message() << workers << " workers, " << bound << " on their way");
        std::atomic<int> handedMost{-1};
        std::atomic<int> takenBefore{0};
        std::atomic<bool> beyondBound{false};
        OrderedJudgements judgements(
            Each([&](const std::wstring& path, const std::atomic<bool>&) {
                const int number = std::stoi(path);
                if (number - takenBefore.load() >= static_cast<int>(bound)) beyondBound = true;
                handedMost = std::max(handedMost.load(), number);
                return Numbered(path);
            }),
            workers, bound);
        const std::vector<OrderedJudgements::Answer> answers =
            HandIn(judgements, kFiles, [&](int taken) { takenBefore = taken; });
        ASSERT_EQ(answers.size(), static_cast<size_t>(kFiles));
        for (int i = 0; i < kFiles; ++i) {
            EXPECT_EQ(answers[i].path, std::to_wstring(i));
            EXPECT_EQ(answers[i].bytes, static_cast<uint64_t>(i));
            EXPECT_EQ(answers[i].judged.openFailure, static_cast<unsigned long>(i));
            EXPECT_EQ(answers[i].judged.suspect.has_value(), i % 5 == 0);
        }
        EXPECT_FALSE(beyondBound) << "a file was judged while more than the bound were on their way";
        EXPECT_EQ(handedMost, kFiles - 1);
    }
}

TEST(OrderedJudgements, ManyWorkersAnswerAsOneDoes) {
    auto run = [](unsigned workers) {
        OrderedJudgements judgements(Each([](const std::wstring& path, const std::atomic<bool>&) { return Numbered(path); }),
                                     workers, workers * 4);
        std::vector<std::wstring> listed;
        for (const auto& answer : HandIn(judgements, 400))
            if (answer.judged.suspect) listed.push_back(answer.path);
        return listed;
    };
    EXPECT_EQ(run(4), run(1));
}

// A judge may keep what it needs from file to file: each worker has one of
// its own, which no other thread ever uses.
TEST(OrderedJudgements, EachWorkerJudgesWithAJudgeOfItsOwn) {
    constexpr unsigned kWorkers = 3;
    std::mutex mutex;
    std::vector<std::vector<std::thread::id>> threadsOfJudge;
    {
        OrderedJudgements judgements(
            [&] {
                const std::lock_guard lock(mutex);
                const size_t judge = threadsOfJudge.size();
                threadsOfJudge.emplace_back();
                return [&, judge](const std::wstring& path, const std::atomic<bool>&) {
                    {
                        const std::lock_guard lock(mutex);
                        std::vector<std::thread::id>& threads = threadsOfJudge[judge];
                        if (std::find(threads.begin(), threads.end(), std::this_thread::get_id()) == threads.end())
                            threads.push_back(std::this_thread::get_id());
                    }
                    return Numbered(path);
                };
            },
            kWorkers, kWorkers * 4);
        EXPECT_EQ(HandIn(judgements, 300).size(), 300u);
    }
    ASSERT_EQ(threadsOfJudge.size(), kWorkers);
    std::vector<std::thread::id> seen;
    for (const std::vector<std::thread::id>& threads : threadsOfJudge) {
        EXPECT_LE(threads.size(), 1u) << "a judge ran on more than one thread";
        seen.insert(seen.end(), threads.begin(), threads.end());
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "two judges ran on one thread";
}

// A large file first in the walk: while one worker reads it, the other
// judges the many small files after it, as far as a thorough run's bound lets it.
TEST(OrderedJudgements, ALargeFileLeavesTheOtherWorkerBusyWithTheFilesAfterIt) {
    constexpr unsigned kWorkers = 2;
    constexpr int kSmallFiles = 1500;
    std::atomic<int> smallJudged{0};
    OrderedJudgements judgements(Each([&](const std::wstring& path, const std::atomic<bool>&) {
                                     if (path != L"0") {
                                         ++smallJudged;
                                         return JudgedFile{};
                                     }
                                     const auto until = std::chrono::steady_clock::now() + 60s;
                                     while (smallJudged < kSmallFiles && std::chrono::steady_clock::now() < until)
                                         std::this_thread::sleep_for(1ms);
                                     return JudgedFile{};
                                 }),
                                 kWorkers, kWorkers * ThoroughJudging::kOnTheirWayPerWorker);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(HandIn(judgements, 1 + kSmallFiles).size(), size_t{1 + kSmallFiles});
    EXPECT_EQ(smallJudged, kSmallFiles);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 30s) << "the small files waited for the large one";
}

// Once every file is handed in, the worker takes the files left largest
// first, so that no large file is begun last; the answers keep their order.
TEST(OrderedJudgements, FilesLeftOnceAllAreHandedInAreBegunLargestFirst) {
    std::mutex mutex;
    std::vector<std::wstring> begun;
    std::promise<void> gate;
    const std::shared_future<void> opened = gate.get_future().share();
    OrderedJudgements judgements(Each([&](const std::wstring& path, const std::atomic<bool>&) {
                                     {
                                         const std::lock_guard lock(mutex);
                                         begun.push_back(path);
                                     }
                                     if (path == L"first") opened.wait();
                                     return JudgedFile{};
                                 }),
                                 1, 16);
    judgements.Add(L"first", 1);
    for (;;) {
        {
            const std::lock_guard lock(mutex);
            if (!begun.empty()) break;
        }
        std::this_thread::sleep_for(1ms);
    }
    const std::pair<const wchar_t*, uint64_t> rest[] = {
        {L"small", 10}, {L"large", 5000}, {L"middle", 300}, {L"large too", 5000}, {L"empty", 0}};
    for (const auto& [path, bytes] : rest) judgements.Add(path, bytes);
    judgements.AllHandedIn();
    gate.set_value();
    std::vector<std::wstring> answered;
    while (!judgements.Empty())
        if (auto answer = judgements.TakeOldest(16ms)) answered.push_back(answer->path);
    EXPECT_EQ(begun, (std::vector<std::wstring>{L"first", L"large", L"large too", L"middle", L"small", L"empty"}));
    EXPECT_EQ(answered, (std::vector<std::wstring>{L"first", L"small", L"large", L"middle", L"large too", L"empty"}));
}

TEST(OrderedJudgements, AnErrorReachesTheTakerAtItsFilesPlace) {
    OrderedJudgements judgements(Each([](const std::wstring& path, const std::atomic<bool>&) {
                                     if (path == L"3") throw Error(L"kaputt");
                                     return Numbered(path);
                                 }),
                                 2, 8);
    for (int i = 0; i < 6; ++i) judgements.Add(std::to_wstring(i));
    for (int i = 0; i < 3; ++i) {
        std::optional<OrderedJudgements::Answer> answer;
        while (!(answer = judgements.TakeOldest(16ms))) {
        }
        EXPECT_EQ(answer->path, std::to_wstring(i));
    }
    try {
        while (!judgements.TakeOldest(16ms)) {
        }
        ADD_FAILURE() << "the error was lost";
    } catch (const Error& error) {
        EXPECT_EQ(error.Message(), L"kaputt");
    }
}

// A run that ends early leaves files on their way: the workers stop at their
// next read, files not begun are never judged, and no worker is left running.
TEST(OrderedJudgements, EndingWithFilesOnTheirWayStopsAndJoinsEveryWorker) {
    std::atomic<int> begun{0};
    std::atomic<int> running{0};
    {
        OrderedJudgements judgements(
            Each([&](const std::wstring&, const std::atomic<bool>& stop) {
                ++begun;
                ++running;
                // A large file: read until told to stop.
                while (!stop.load()) std::this_thread::sleep_for(1ms);
                --running;
                return JudgedFile{};
            }),
            2, 50);
        for (int i = 0; i < 50; ++i) judgements.Add(std::to_wstring(i));
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (begun < 2 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
        ASSERT_EQ(begun, 2);
        EXPECT_FALSE(judgements.TakeOldest(20ms)) << "a file on its way was answered before it was done";
    }
    EXPECT_EQ(running, 0);
    EXPECT_EQ(begun, 2) << "a file not begun was judged after the end";
}

}  // namespace
}  // namespace kestrune
