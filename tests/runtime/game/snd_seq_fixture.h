// Shared set-up of the sound sequencer unit's tests: a harness with a zero
// reference text over the unit (so its fall-throughs run natively), the
// callees of other libraries stubbed as recorders, a work area of sequence
// records, and small readers and writers of guest bytes.
#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "tests/harness/guest_harness.h"

namespace sndseqtest {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

enum : u32 { V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7, S0 = 16, SP = 29, RA = 31 };

constexpr u32 kUnitLo = 0x8007CFCCu, kUnitHi = 0x80080D38u;

// Globals.
constexpr u32 kRecordTable = 0x800BAB78u, kOpenMask = 0x800B8EBCu, kSeqCount = 0x800BAC0Cu;
constexpr u32 kSubCount = 0x800BAC0Eu, kCallbackTable = 0x800B6A20u, kBusyFlag = 0x800B89A4u;
constexpr u32 kTicksPerSecond = 0x800BAABCu, kVideoMode = 0x800B5C78u, kVsyncSlotCount = 0x800B5C68u;
constexpr u32 kTickIrq = 0x800B5C70u, kTickHalve = 0x800B5C74u, kSavedVblank = 0x800B5C7Cu;
constexpr u32 kTickMode = 0x800B8F08u, kTickManual = 0x800B7F24u, kHalfPhase = 0x800AE348u;
constexpr u32 kTickModeTable = 0x80011C08u, kControllerTable = 0x80011994u;
constexpr u32 kVoiceTemplate = 0x800AE318u, kCommonTemplate = 0x800AE328u;

// The work area the game assigns: one slot of three records.
constexpr u32 kArea = 0x800B7270u, kRecordSize = 172u;

// Record fields.
enum : u32 {
    kNextSub = 0, kReadPtr = 4, kStartPtr = 8, kLoopPtr = 12, kLoopCountSet = 16, kRunning = 17,
    kChannel = 18, kNrpnHigh = 19, kNrpnLow = 20, kAttrParam = 21, kLoopMark = 22, kPan = 23,
    kLoopFlag = 39, kLoopCount = 40, kNrpnCount = 41, kAttrCount = 42, kPlayState = 43,
    kProgram = 44, kNextSeq = 60, kSlideAmount = 62, kSlideRemaining = 64, kSlideStep = 66,
    kTempoSlideStep = 68, kPlayCount = 70, kPlaysDone = 72, kResolution = 74, kBankId = 76,
    kVolume = 78, kTickCountdown = 110, kUnitsPerTick = 112, kInitialUnits = 114, kVolumeLeft = 116,
    kVolumeRight = 118, kAuxLeft = 120, kAuxRight = 122, kInitialTime = 124, kPosition = 128,
    kInitialTempo = 132, kTimeToNext = 136, kTempo = 140, kRequest = 144, kSlideTicks = 148,
    kSlideTicksLeft = 152, kTempoSlideTicks = 156, kTempoSlideTicksLeft = 160, kTempoSlideTarget = 164,
    kLastVelocity = 168,
};

// Entries of the unit.
constexpr u32 kOpen = 0x8007D6D8u, kParse = 0x8007D318u, kStep = 0x8007D808u, kReader = 0x8007D91Cu;
constexpr u32 kNote = 0x8007DBCCu, kProgramChange = 0x8007DCE4u, kControl = 0x8007DD60u;
constexpr u32 kBend = 0x8007F1C8u, kMeta = 0x8007F278u, kDelta = 0x8007F5CCu;
constexpr u32 kPlayOnce = 0x8007F770u, kSetTempo = 0x8007F870u, kSetPlayCount = 0x8007F9C0u;
constexpr u32 kGetPlayState = 0x8007FA0Cu, kSetCallback = 0x8007FA58u, kCloseBody = 0x8007FA80u;
constexpr u32 kClose = 0x8007FC20u, kStartUpBody = 0x8007FC44u, kStartUp = 0x8007FD98u;
constexpr u32 kStartUp1 = 0x8007FDB8u, kAssign = 0x8007FDD8u, kSetTickMode = 0x8007FFB8u;
constexpr u32 kTickStart = 0x80080138u, kTickStartIrq = 0x800803C8u, kTickStartVsync = 0x800803E8u;
constexpr u32 kTickStop = 0x80080408u, kSpuQuitWrap = 0x800804ACu, kVblankCallback = 0x800804CCu;
constexpr u32 kHalfCallback = 0x80080500u, kService = 0x80080548u, kFadeStep = 0x800807BCu;

// Callees in other libraries.
constexpr u32 kEnterCritical = 0x8005F6C8u, kLeaveCritical = 0x8005F6D8u, kCounterSetup = 0x8005F778u;
constexpr u32 kCounterEnable = 0x8005F84Cu, kCounterReset = 0x8005F8B8u, kPrint = 0x8005FE10u;
constexpr u32 kIrqSystemStart = 0x8007C2C8u, kSetIrqCallback = 0x8007C2F8u, kSetVsyncCallback = 0x8007C358u;
constexpr u32 kGetVideoMode = 0x8007CE90u, kVoiceStart = 0x80084C20u, kSpuStart0 = 0x80087C18u;
constexpr u32 kSpuStart1 = 0x800891B4u, kSpuQuit = 0x80089118u, kVoiceService = 0x800854F4u;
constexpr u32 kNoteOn = 0x800858B8u, kNoteOff = 0x80085D78u, kPitchBend = 0x80085404u;
constexpr u32 kRelease = 0x80086328u, kSetSeqVolume = 0x80086098u, kGetSeqVolume = 0x80086210u;
constexpr u32 kProgramByte = 0x800864DCu, kVoiceVolume = 0x800865F8u, kPlayStep = 0x800812ECu;
constexpr u32 kFadeTwin = 0x80080D38u, kTempoSlide = 0x8008190Cu, kStopRequest = 0x800811E8u;
constexpr u32 kResumeRequest = 0x80081318u, kRewind = 0x8008174Cu;

constexpr u32 kData = 0x80120000u;  // sequence data placed by the tests

inline u32 record(u32 slot, u32 sub, u32 area = kArea, u32 subs = 3) {
    return area + kRecordSize * (slot * subs + sub);
}

inline void put8(GuestHarness& h, u32 addr, u32 v) {
    u8 b = static_cast<u8>(v);
    h.write_ram(addr, &b, 1);
}
inline void put16(GuestHarness& h, u32 addr, u32 v) {
    u8 b[2] = {static_cast<u8>(v), static_cast<u8>(v >> 8)};
    h.write_ram(addr, b, 2);
}
inline void put_bytes(GuestHarness& h, u32 addr, std::initializer_list<u8> bytes) {
    std::vector<u8> v(bytes);
    h.write_ram(addr, v.data(), static_cast<u32>(v.size()));
}
inline u32 get8(GuestHarness& h, u32 addr) {
    u8 b;
    h.read_ram(addr, &b, 1);
    return b;
}
inline u32 get16(GuestHarness& h, u32 addr) {
    u8 b[2];
    h.read_ram(addr, b, 2);
    return b[0] | (b[1] << 8u);
}
inline i32 gets16(GuestHarness& h, u32 addr) { return static_cast<i16>(get16(h, addr)); }

// The callees of other libraries, as recorders; v0 = 0 unless given.
inline void stub_externals(GuestHarness& h) {
    for (u32 a : {kEnterCritical, kLeaveCritical, kCounterSetup, kCounterEnable, kCounterReset, kPrint,
                  kIrqSystemStart, kSetVsyncCallback, kVoiceStart, kSpuStart0, kSpuStart1, kSpuQuit,
                  kVoiceService, kNoteOn, kNoteOff, kPitchBend, kRelease, kSetSeqVolume, kGetSeqVolume,
                  kProgramByte, kVoiceVolume, kPlayStep, kFadeTwin, kTempoSlide, kStopRequest, kResumeRequest,
                  kRewind, kGetVideoMode, kSetIrqCallback})
        h.stub(a, [](CPUState& c) { c.gpr[V0] = 0; });
}

// A harness over the unit's text with one slot of three records assigned
// (record table and counts written directly) at 60 ticks a second.
inline void prepare(GuestHarness& h) {
    h.load_text(kUnitLo & ~0xFFFu, std::vector<u8>(((kUnitHi + 0xFFFu) & ~0xFFFu) - (kUnitLo & ~0xFFFu), 0));
    stub_externals(h);
    h.write_word(kRecordTable, kArea);
    put16(h, kSeqCount, 1);
    put16(h, kSubCount, 3);
    h.write_word(kTicksPerSecond, 60);
    h.set_dispatch_budget(2000000);
}

inline void expect_returned(const RunReport& r) {
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_TRUE(harness::expect_fully_compiled(r));
}

// The calls to targets other than the listed internal ones, in order.
inline std::vector<u32> targets(const RunReport& r) {
    std::vector<u32> out;
    for (const GuestCall& c : r.calls) out.push_back(c.target);
    return out;
}
inline std::vector<GuestCall> calls_to(const RunReport& r, u32 target) {
    std::vector<GuestCall> out;
    for (const GuestCall& c : r.calls)
        if (c.target == target) out.push_back(c);
    return out;
}

}  // namespace sndseqtest

namespace sndseqtest {

// Opens `body` (first delta time and events) as slot 0's single
// sub-sequence with a header of no file header (resolution, tempo).
inline void open_sequence(GuestHarness& h, const std::vector<u8>& body, u32 res = 480, u32 tempo = 500000,
                          u32 bank = 2) {
    std::vector<u8> v = {static_cast<u8>(res >> 8), static_cast<u8>(res), static_cast<u8>(tempo >> 16),
                         static_cast<u8>(tempo >> 8), static_cast<u8>(tempo), 0, 0};
    const u32 len = static_cast<u32>(body.size());
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<u8>(len >> s));
    v.insert(v.end(), body.begin(), body.end());
    h.write_ram(kData, v.data(), static_cast<u32>(v.size()));
    h.write_word(kOpenMask, 0);
    RunReport r = h.call(kOpen, {kData, bank, 1});
    ASSERT_EQ(r.stop, Stop::Returned);
    ASSERT_EQ(h.cpu().gpr[V0], 0u);
    put16(h, record(0, 0) + kVolumeLeft, 127);
    put16(h, record(0, 0) + kVolumeRight, 127);
}

// The voice layer's sequence-volume pair on the records, as the voice
// layer keeps them: the setter clamps at 127, the getter copies out.
inline void stub_volume_pair(GuestHarness& h) {
    h.stub(kSetSeqVolume, [&h](CPUState& c) {
        const u32 owner = c.gpr[A0];
        const u32 rec = h.read_word(kRecordTable + 4 * (owner & 0xFF)) + kRecordSize * ((owner >> 8) & 0xFF);
        put16(h, rec + kVolumeLeft, (c.gpr[A1] & 0xFFFF) >= 128 ? 127 : c.gpr[A1]);
        put16(h, rec + kVolumeRight, (c.gpr[A2] & 0xFFFF) >= 128 ? 127 : c.gpr[A2]);
        c.gpr[V0] = owner;
    });
    h.stub(kGetSeqVolume, [&h](CPUState& c) {
        const u32 owner = c.gpr[A0];
        const u32 rec = h.read_word(kRecordTable + 4 * (owner & 0xFF)) + kRecordSize * ((owner >> 8) & 0xFF);
        put16(h, c.gpr[A1], get16(h, rec + kVolumeLeft));
        put16(h, c.gpr[A2], get16(h, rec + kVolumeRight));
    });
}

}  // namespace sndseqtest
