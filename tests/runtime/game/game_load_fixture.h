// Shared set-up of the game file loader's tests: the loader's globals and
// entries, byte readers and writers, and scripted stand-ins for the CD
// library and the sound API that record their calls and answer from
// queues (an empty queue repeats the default answer).
#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <vector>

#include "tests/harness/guest_harness.h"

namespace gloadtest {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

enum : u32 { V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7, S0 = 16, SP = 29, RA = 31 };

constexpr u32 kUnitLo = 0x80014C08u, kUnitHi = 0x80018180u;

// Globals.
constexpr u32 kFileTable = 0x80092B44u;
constexpr u32 kReadFileNumber = 0x800B9100u, kReadFileSize = 0x800B747Cu, kCurrentSector = 0x800B8B60u;
constexpr u32 kReadPosition = 0x800BAF28u, kReadBuffer = 0x800BACE0u, kAsyncMarker = 0x800BAC8Cu;
constexpr u32 kReadStatus = 0x800BAAB8u, kDriveStatus = 0x800B89F0u, kStatusResult = 0x800B6998u;
constexpr u32 kRetryCount = 0x800AED14u, kFileCheckSkip = 0x800C8459u, kBgCheckTablePtr = 0x801FEC00u;
constexpr u32 kLoaderState = 0x800B8BF4u, kLoaderStatus = 0x800BAB68u, kStateHandlers = 0x8008CEF0u;
constexpr u32 kStreamFrameCount = 0x800B891Cu, kStartFadeLevel = 0x800AECF4u, kStartStatusResult = 0x800AECF8u;
constexpr u32 kPlayResult = 0x800AED00u, kPlayFadeLevel = 0x800AED10u, kTrackEndSector = 0x800B8B64u;
constexpr u32 kTrackStartSector = 0x800B8BECu, kTrackStartPosition = 0x800BAD60u, kStartAttempts = 0x800B7478u;
constexpr u32 kFilterRecord = 0x800B7F60u, kMusicFileTable = 0x8008CEE0u, kTrackTablePtr = 0x801FEC08u;
constexpr u32 kAudioVolume = 0x800BAD5Cu, kStereoFlag = 0x800BAB58u, kMixRecord = 0x800BAF34u;
constexpr u32 kGameFlags0 = 0x800C3000u, kStageIndex = 0x800C8660u, kRoomIndex = 0x800C8661u;
constexpr u32 kViewIndex = 0x800C8662u;

// Entries.
constexpr u32 kReset = 0x80014C08u, kMusic = 0x80014C60u, kEmpty = 0x80014D1Cu, kReadStart = 0x80014D24u;
constexpr u32 kPolledRead = 0x80014E6Cu, kSectorLoop = 0x80014F00u, kLookup = 0x800150FCu;
constexpr u32 kFileCheck = 0x80015164u, kBgCheck = 0x80015214u, kTrackStart = 0x800152ACu;
constexpr u32 kStreamStart = 0x800153C0u, kSetVolume = 0x800154B4u, kMixLevel = 0x800154C8u;
constexpr u32 kMono = 0x80015550u, kStereo = 0x80015580u, kService = 0x800155B4u, kIdle = 0x80015618u;
constexpr u32 kStarting = 0x80015640u, kPlaying = 0x80015884u, kRetry = 0x80015B64u;

// Callees in other libraries.
constexpr u32 kCdStart = 0x80078020u, kCdReset = 0x80078178u, kCdSync = 0x80078284u, kCdReady = 0x800782A4u;
constexpr u32 kCdControlF = 0x800782F4u, kCdControlB = 0x80078558u, kCdMix = 0x8007869Cu;
constexpr u32 kCdGetSector = 0x800786BCu, kCdIntToPos = 0x80078720u, kCdPosToInt = 0x80078824u;
constexpr u32 kCdRead = 0x8007AE4Cu, kSpuCdSwitch = 0x8007D124u, kPrint = 0x8005FE10u;

inline void put8(GuestHarness& h, u32 addr, u32 v) {
    u8 b = static_cast<u8>(v);
    h.write_ram(addr, &b, 1);
}
inline void put16(GuestHarness& h, u32 addr, u32 v) {
    u8 b[2] = {static_cast<u8>(v), static_cast<u8>(v >> 8)};
    h.write_ram(addr, b, 2);
}
inline u32 get8(GuestHarness& h, u32 addr) {
    u8 b;
    h.read_ram(addr, &b, 1);
    return b;
}
inline std::vector<u8> get_bytes(GuestHarness& h, u32 addr, u32 n) {
    std::vector<u8> v(n);
    if (n) h.read_ram(addr, v.data(), n);
    return v;
}

// A file-table row.
inline void put_row(GuestHarness& h, u32 n, u32 sector, u32 size, u32 check) {
    const u32 row = kFileTable + 12u * n;
    put16(h, row, sector & 0xFFFFu);
    put16(h, row + 2, 0xEEEE);
    h.write_word(row + 4, size);
    put8(h, row + 8, sector >> 16);
    put8(h, row + 9, check);
    put16(h, row + 10, 0xEEEE);
}

// A stub answering from a queue of v0 values, then its default.
struct Answers {
    std::deque<u32> queue;
    u32 fallback = 1;
    u32 next() {
        if (queue.empty()) return fallback;
        u32 v = queue.front();
        queue.pop_front();
        return v;
    }
};

// The CD library as scripted answers. Get-status commands (code 1 with a
// result buffer) write `status` (or the next of `statuses`) to the buffer.
struct CdScript {
    Answers start, reset, sync, ready, control_f, control_b, get_sector, read, pos_to_int;
    std::deque<u32> statuses;
    u32 status = 0x02;
    std::vector<u32> mix_levels;  // byte 0 of every mixer record handed over
    std::vector<std::vector<u8>> mix_records;
    u32 take_status() {
        if (statuses.empty()) return status;
        u32 v = statuses.front();
        statuses.pop_front();
        return v;
    }
};

// A zero reference text over the unit and the CD library, so that both
// run natively (the CD library's position conversion is the real one).
inline void load_text(GuestHarness& h) {
    constexpr u32 lo = 0x80014000u, hi = 0x8007B000u;
    h.load_text(lo, std::vector<u8>(hi - lo, 0));
}

// The mixer is set to stereo so that byte 0 of each record is the level.
inline void install(GuestHarness& h, CdScript& s) {
    load_text(h);
    h.write_word(0x800BAB58u, 1);
    h.stub(kCdStart, [&s](CPUState& c) { c.gpr[V0] = s.start.next(); });
    h.stub(kCdReset, [&s](CPUState& c) { c.gpr[V0] = s.reset.next(); });
    h.stub(kCdSync, [&s](CPUState& c) { c.gpr[V0] = s.sync.next(); });
    h.stub(kCdReady, [&s](CPUState& c) { c.gpr[V0] = s.ready.next(); });
    auto control = [&h, &s](Answers& a) {
        return [&h, &s, &a](CPUState& c) {
            c.gpr[V0] = a.next();
            if ((c.gpr[A0] & 0xFF) == 1 && c.gpr[A2] != 0 && c.gpr[V0] != 0) put8(h, c.gpr[A2], s.take_status());
        };
    };
    h.stub(kCdControlF, control(s.control_f));
    h.stub(kCdControlB, control(s.control_b));
    h.stub(kCdGetSector, [&s](CPUState& c) { c.gpr[V0] = s.get_sector.next(); });
    h.stub(kCdRead, [&s](CPUState& c) { c.gpr[V0] = s.read.next(); });
    h.stub(kCdPosToInt, [&s](CPUState& c) { c.gpr[V0] = s.pos_to_int.next(); });
    h.stub(kCdMix, [&h, &s](CPUState& c) {
        s.mix_records.push_back(get_bytes(h, c.gpr[A0], 4));
        s.mix_levels.push_back(s.mix_records.back()[0]);
        c.gpr[V0] = 1;
    });
    h.stub(kSpuCdSwitch, [](CPUState& c) { c.gpr[V0] = 1; });
    h.stub(kPrint, [](CPUState& c) { c.gpr[V0] = 0; });
}

inline void expect_returned(const RunReport& r) {
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_TRUE(harness::expect_fully_compiled(r));
}

inline std::vector<GuestCall> calls_to(const RunReport& r, u32 target) {
    std::vector<GuestCall> out;
    for (const GuestCall& c : r.calls)
        if (c.target == target) out.push_back(c);
    return out;
}
// The first argument of every call to target.
inline std::vector<u32> first_args(const RunReport& r, u32 target) {
    std::vector<u32> out;
    for (const GuestCall& c : calls_to(r, target)) out.push_back(c.args[0]);
    return out;
}
inline std::vector<u32> targets(const RunReport& r) {
    std::vector<u32> out;
    for (const GuestCall& c : r.calls) out.push_back(c.target);
    return out;
}

}  // namespace gloadtest
