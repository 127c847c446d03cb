/*
 * Measures what restoring a damaged photo costs beside three plain copies of the same bytes. It
 * first writes an intact backup and a twin with one flipped bit into a scratch folder, taking the
 * backup's checksum on the way. The rounds then run the four jobs in a rotating order, with
 * deletions and preparation kept outside the timed part. A restore with another outcome than
 * Restored throws instead of giving a figure.
 */
#include "HealCost.h"

#include "ScratchFolder.h"
#include "Stopwatch.h"

#include "check/catalog/ContentDigest.h"
#include "heal/RestoreFile.h"
#include "platform/Error.h"
#include "platform/UniqueHandle.h"

#include <windows.h>

#include <string>

namespace kestrune::bench {

namespace {

// The buffer's size is the block size; the caller keeps the buffer across calls, so its allocation
// is not timed. Both handles close on return, which puts the closing inside the caller's timing.
void LoopCopy(const std::wstring& from, const std::wstring& to, std::vector<char>& buffer, bool flush) {
    const FileHandle source(CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    const FileHandle target(CreateFileW(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!source.Valid() || !target.Valid()) throw Error(L"the bench cannot copy " + from);
    for (DWORD got = 0; ReadFile(source.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0;) {
        DWORD written = 0;
        if (!WriteFile(target.Get(), buffer.data(), got, &written, nullptr) || written != got)
            throw Error(L"the bench cannot copy " + from);
    }
    if (flush && !FlushFileBuffers(target.Get())) throw Error(L"the bench cannot flush " + to);
}

}  // namespace

std::vector<HealCostRound> MeasureHealCost(int rounds, int megabytes) {
    ScratchFolder scratch(L"kestrune-healcost");
    const std::wstring backup = scratch.FilePath(L"backup.jpg");
    const std::wstring damaged = scratch.FilePath(L"damaged.jpg");
    const std::wstring photo = scratch.FilePath(L"photo.jpg");
    // Not handed to the restore, only registered for removal: RemoveDirectoryW takes an empty
    // folder only, so a file left under this name would keep the scratch folder alive.
    const std::wstring kept = scratch.FilePath(L"photo.jpg.beschädigt");
    const std::wstring copied = scratch.FilePath(L"copied.jpg");
    const std::wstring looped = scratch.FilePath(L"looped.jpg");
    const std::wstring flushed = scratch.FilePath(L"flushed.jpg");
    // Made a megabyte at a time, so that the peak working set shows what the restore holds.
    Checksum expected;
    {
        // Both files are opened without sharing, so this block must end, closing them, before the
        // rounds can open them.
        const FileHandle whole(CreateFileW(backup.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        const FileHandle broken(CreateFileW(damaged.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ContentDigest digest;
        std::string block(size_t{1} << 20, '\0');
        uint32_t state = 7;
        for (int megabyte = 0; megabyte < megabytes; ++megabyte) {
            // The state wraps at 32 bits and its top byte is used. From the seed 7 the first state
            // is 1025555898, which gives the byte 0x3D; the fixed seed makes the same photo in
            // every run.
            for (char& byte : block) byte = static_cast<char>((state = state * 1664525 + 1013904223) >> 24);
            // Digested before the flip below, so the checksum is the backup's. The index is
            // widened before the shift, as 2048 << 20 would overflow an int.
            digest.Passed(int64_t{megabyte} << 20, reinterpret_cast<const uint8_t*>(block.data()), block.size());
            DWORD written = 0;
            if (!WriteFile(whole.Get(), block.data(), static_cast<DWORD>(block.size()), &written, nullptr))
                throw Error(L"the bench cannot write " + backup);
            // For 50 megabytes this flips one bit at offset 26738688. The backup already has the
            // block, and the next pass refills it.
            if (megabyte == megabytes / 2) block[block.size() / 2] ^= 0x10;
            if (!WriteFile(broken.Get(), block.data(), static_cast<DWORD>(block.size()), &written, nullptr))
                throw Error(L"the bench cannot write " + damaged);
        }
        expected = digest.Sums().content;
    }
    std::vector<char> buffer(size_t{1} << 20);
    std::vector<char> restoreBuffer;
    std::vector<HealCostRound> measured;
    for (int round = 0; round < rounds; ++round) {
        HealCostRound figures{};
        // The order turns from round to round, so that none always comes first.
        for (int turn = 0; turn < 4; ++turn) {
            switch ((turn + round) % 4) {
                case 0:
                    // With TRUE, CopyFileW fails on an existing target, so the last round's copy
                    // must go first.
                    DeleteFileW(copied.c_str());
                    figures.copyMs = 1000 * SecondsOf([&] {
                        if (!CopyFileW(backup.c_str(), copied.c_str(), TRUE)) throw Error(L"the bench cannot copy");
                    });
                    break;
                case 1:
                    DeleteFileW(looped.c_str());
                    figures.loopCopyMs = 1000 * SecondsOf([&] { LoopCopy(backup, looped, buffer, false); });
                    break;
                case 2:
                    DeleteFileW(flushed.c_str());
                    figures.flushedCopyMs = 1000 * SecondsOf([&] { LoopCopy(backup, flushed, buffer, true); });
                    break;
                case 3: {
                    DeleteFileW(kept.c_str());
                    DeleteFileW(photo.c_str());
                    if (!CopyFileW(damaged.c_str(), photo.c_str(), TRUE)) throw Error(L"the bench cannot copy");
                    // The state is taken after this round's damaged copy is in place, since the
                    // previous restore changed the photo.
                    const RestoreOrder order{backup, photo, expected, 133'600'000'000'000'000, CurrentState(photo)};
                    RestoreDone done{};
                    figures.restoreMs = 1000 * SecondsOf([&] { done = RestoreFromCopy(order, restoreBuffer); });
                    if (done.outcome != HealOutcome::Restored) throw Error(L"the bench's restore failed: " + done.detail);
                    break;
                }
            }
        }
        measured.push_back(figures);
    }
    return measured;
}

}  // namespace kestrune::bench
