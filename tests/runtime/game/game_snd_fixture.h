// Shared set-up of the game sound interface's tests: its globals and
// entries, byte readers and writers, and a stand-in for every routine the
// unit calls, each recording its call and answering from a queue (an
// empty queue repeats the default answer).
#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <map>
#include <vector>

#include "tests/harness/guest_harness.h"

namespace gsndtest {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

enum : u32 { V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7, S0 = 16, SP = 29, RA = 31 };

constexpr u32 kUnitLo = 0x800507F0u, kUnitHi = 0x800537B8u;

// SoundSlotState and neighbours.
constexpr u32 kSlot0 = 0x800CF628u, kSlot1 = 0x800CF629u, kSlot2 = 0x800CF62Au, kSlot3 = 0x800CF62Bu;
constexpr u32 kSlot4 = 0x800CF62Cu, kFadeStep = 0x800CF62Du, kSeqSlot = 0x800CF62Fu;
constexpr u32 kFadeRequest = 0x800CF86Du, kFadeLeft = 0x800B7484u, kFadeRight = 0x800B7486u;
constexpr u32 kMusicWord = 0x800B6368u, kPartVolumes = 0x800B8BB0u, kStagingPtr = 0x800B7488u;
constexpr u32 kHeader0 = 0x800BAB70u, kHeader1 = 0x800BABF8u, kHeader2 = 0x800BABFCu, kHeader3 = 0x800BAC00u;
constexpr u32 kHeader4 = 0x800BAC04u, kVoiceMask = 0x800BAC08u, kKeyStatus = 0x800BACE8u, kFadeDone = 0x800AF10Cu;
constexpr u32 kVolLeft = 0x800B8984u, kVolRight = 0x800B8986u;
constexpr u32 kRoomData = 0x800CAB10u, kCurrentActor = 0x800CAB14u, kWorkBuffer = 0x800CAB1Cu;
constexpr u32 kViewIndex = 0x800C8662u, kAuxEyeY = 0x800B69ECu;
constexpr u32 kFlags0 = 0x800C3000u, kFlags1 = 0x800C3004u, kPlayerAngle = 0x800C51B2u;
constexpr u32 kFileSizes = 0x80092B48u;

// Entries of the unit.
constexpr u32 kBoxRect = 0x80050C18u, kBoxCircle = 0x80050EE0u, kBoxZone = 0x80051084u;
constexpr u32 kReset = 0x800510A4u, kMixer = 0x80051198u, kCloseAll = 0x800511F0u, kResetWrap = 0x80051334u;
constexpr u32 kCloseBank3 = 0x80051354u, kTickOff = 0x8005139Cu, kOutput = 0x800513C4u;
constexpr u32 kLoad0 = 0x80051428u, kLoad1 = 0x80051570u, kLoadRoom = 0x800516B8u, kLoad3 = 0x800517A4u;
constexpr u32 kPlayAt = 0x80052210u, kPlay = 0x800523E4u, kStep = 0x80052588u, kActorFx = 0x800526E0u;
constexpr u32 kMaskRefresh = 0x800527D8u, kMaskStop = 0x80052860u, kAtten = 0x80052890u;
constexpr u32 kFadeStart = 0x80052C88u, kFadeFrame = 0x80052CD4u, kMusicStop = 0x80052EB0u;
constexpr u32 kStage = 0x8005307Cu, kReopen1 = 0x80053138u;

// Routines the unit calls.
constexpr u32 kSndInit = 0x8007FD98u, kSeqArea = 0x8007FDD8u, kTickMode = 0x8007FFB8u, kRevType = 0x80082A8Cu;
constexpr u32 kRevClear = 0x8008A55Cu, kRevOn = 0x80082A4Cu, kRevOff = 0x80082A6Cu, kRevDepth = 0x80082B40u;
constexpr u32 kTickStart = 0x800803C8u, kMasterVol = 0x8007D04Cu, kRevOut = 0x8007D09Cu, kCdInput = 0x8007D124u;
constexpr u32 kCdVolume = 0x8007D1B8u, kSeqClose = 0x8007FC20u, kBankClose = 0x80081F3Cu, kTickStop = 0x80080408u;
constexpr u32 kSpuQuit = 0x800804ACu, kMono = 0x80081F18u, kStereo = 0x80081F2Cu, kCdMix = 0x8007869Cu;
constexpr u32 kReadFile = 0x8002ADB8u, kBankOpen = 0x8008205Cu, kBankXfer = 0x8008250Cu, kXferDone = 0x800825DCu;
constexpr u32 kSleep = 0x800368A0u, kCopy = 0x800580BCu, kKeyOn = 0x800869BCu, kArea = 0x8002C77Cu;
constexpr u32 kAngle = 0x8002C69Cu, kIsqrt = 0x8006BD74u, kKeyStatusFn = 0x8008B09Cu, kKeyOnOff = 0x8008A70Cu;
constexpr u32 kGetMaster = 0x8007CFCCu, kPlayState = 0x8007FA0Cu, kPartStop = 0x800818E0u;
constexpr u32 kVoiceReset = 0x80087A20u, kPartVolChange = 0x80081D38u;
constexpr u32 kSeqOpen = 0x8007D6D8u, kPartVol = 0x80081714u, kPlayReq = 0x800814B8u, kResume = 0x80081680u;

inline void put8(GuestHarness& h, u32 addr, u32 v) {
    u8 b = static_cast<u8>(v);
    h.write_ram(addr, &b, 1);
}
inline void put16(GuestHarness& h, u32 addr, u32 v) {
    u8 b[2] = {static_cast<u8>(v), static_cast<u8>(v >> 8)};
    h.write_ram(addr, b, 2);
}
inline u32 get8(const GuestHarness& h, u32 addr) {
    u8 b;
    h.read_ram(addr, &b, 1);
    return b;
}
inline u32 get16(const GuestHarness& h, u32 addr) {
    u8 b[2];
    h.read_ram(addr, b, 2);
    return b[0] | (b[1] << 8);
}
inline u32 sp_word(const GuestHarness& h, u32 off) { return h.read_word(0x1F800000u + off); }

struct Answers {
    std::deque<u32> queue;
    u32 fallback = 0;
    u32 next() {
        if (queue.empty()) return fallback;
        u32 v = queue.front();
        queue.pop_front();
        return v;
    }
};

// Every callee of the unit as a stand-in; `answers` gives v0 per callee.
struct Callees {
    std::map<u32, Answers> answers;
    Answers& of(u32 fn) { return answers[fn]; }
};

// A zero reference text over the unit, so that it runs natively.
inline void load_text(GuestHarness& h) { h.load_text(kUnitLo, std::vector<u8>(kUnitHi - kUnitLo, 0)); }

// The game data's jump tables of the two effect routines: their bank
// entries in bank order.
inline void put_jump_tables(GuestHarness& h) {
    const u32 at[5] = {0x8005224Cu, 0x80052274u, 0x800522B8u, 0x800522E0u, 0x80052310u};
    const u32 plain[5] = {0x80052414u, 0x8005243Cu, 0x80052480u, 0x800524A8u, 0x800524D8u};
    for (u32 k = 0; k < 5; ++k) {
        h.write_word(0x80010814u + 4 * k, at[k]);
        h.write_word(0x8001082Cu + 4 * k, plain[k]);
    }
}

inline void install(GuestHarness& h, Callees& c) {
    load_text(h);
    put_jump_tables(h);
    for (u32 fn : {kSndInit, kSeqArea, kTickMode, kRevType, kRevClear, kRevOn, kRevOff, kRevDepth, kTickStart,
                   kMasterVol, kRevOut, kCdInput, kCdVolume, kSeqClose, kBankClose, kTickStop, kSpuQuit, kMono,
                   kStereo, kCdMix, kReadFile, kBankOpen, kBankXfer, kXferDone, kSleep, kCopy, kKeyOn, kArea,
                   kAngle, kKeyStatusFn, kKeyOnOff, kGetMaster, kPlayState, kPartStop, kVoiceReset,
                   kPartVolChange, kSeqOpen, kPartVol, kPlayReq, kResume}) {
        h.stub(fn, [&c, fn](CPUState& cpu) { cpu.gpr[V0] = c.of(fn).next(); });
    }
    // Integer square root, as the geometry library gives it.
    h.stub(kIsqrt, [](CPUState& cpu) {
        cpu.gpr[V0] = static_cast<u32>(std::sqrt(static_cast<double>(cpu.gpr[A0])));
    });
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
inline std::vector<u32> targets(const RunReport& r) {
    std::vector<u32> out;
    for (const GuestCall& c : r.calls) out.push_back(c.target);
    return out;
}

// The sound bookkeeping after the reset: nothing open.
inline void all_closed(GuestHarness& h) {
    for (u32 a = kSlot0; a <= kSlot4; ++a) put8(h, a, 0xFF);
    put8(h, kSeqSlot, 0xFF);
}

}  // namespace gsndtest
