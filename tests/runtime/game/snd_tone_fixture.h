// Shared set-up of the tests of the voice layer unit: a harness with a zero
// reference text over the unit's guest text, the SPU started, the data
// words the routines read (SndSpuRegBase, the voice count), and small
// helpers to read and write the voice records, images and masks.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "runtime/core/compiled_unit.h"
#include "generated/game/units/snd_tone_common.h"
#include "runtime/devices/spu.h"
#include "tests/harness/guest_harness.h"

namespace sndtonetest {

using harness::GuestCall;
using harness::GuestHarness;
using harness::MmioAccess;
using harness::RunReport;
using harness::Stop;

constexpr u32 kTextLo = 0x80084000u;
constexpr u32 kTextHi = 0x80088000u;

enum : u32 { V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7, S0 = 16, SP = 29, FP = 30, RA = 31 };

constexpr u32 kRecords = 0x800B5E18u, kShadows = 0x800B5C80u, kFlags = 0x800B5E00u;
constexpr u32 kKeyOnLo = 0x800B636Cu, kKeyOnHi = 0x800B636Eu, kKeyOffLo = 0x800BAF38u, kKeyOffHi = 0x800BAF3Au;
constexpr u32 kReverbLo = 0x800B6374u, kReverbHi = 0x800B6990u;
constexpr u32 kVoiceCount = 0x800B8B90u, kBusy = 0x800B89A4u, kProgramLimit = 0x800B89A8u;
constexpr u32 kSpuRegBase = 0x800AE34Cu, kSilence = 0x800B629Cu, kSilencePos = 0x800B6298u;
constexpr u32 kReclaimOff = 0x800B8F70u, kMono = 0x800B8914u;
constexpr u32 kCurBank = 0x800B89E8u, kCurPrograms = 0x800B89D8u, kCurTones = 0x800B89F4u;
constexpr u32 kSeqTable = 0x800BAB78u;

// SndNoteParams.
constexpr u32 kNpToneCount = 0x800B8ED8u, kNpBank = 0x800B8ED9u, kNpNote = 0x800B8EDAu, kNpFine = 0x800B8EDBu;
constexpr u32 kNpVolume = 0x800B8EDCu, kNpPan = 0x800B8EDDu, kNpProgram = 0x800B8EDEu, kNpToneBlock = 0x800B8EDFu;
constexpr u32 kNpProgVolume = 0x800B8EE2u, kNpProgPan = 0x800B8EE3u, kNpTone = 0x800B8EE4u;
constexpr u32 kNpToneVolume = 0x800B8EE5u, kNpTonePan = 0x800B8EE6u, kNpTonePriority = 0x800B8EE7u;
constexpr u32 kNpToneMode = 0x800B8EECu, kNpOwner = 0x800B8EEEu, kNpSample = 0x800B8EF0u, kNpVoice = 0x800B8EF2u;

// Record fields.
constexpr u32 kSample = 0x00u, kAge = 0x02u, kTag = 0x04u, kEnv = 0x06u, kNote = 0x08u, kOwner = 0x0Au;
constexpr u32 kToneBlock = 0x0Cu, kProgram = 0x0Eu, kTone = 0x10u, kBank = 0x12u, kPriority = 0x14u;
constexpr u32 kKeyState = 0x17u, kVolSlide = 0x18u, kPanSlide = 0x24u;

// Hardware and neighbours.
constexpr u32 kSpu = 0x1F801C00u;
constexpr u32 kFnSelect = 0x80082738u, kFnAllocate = 0x80082E24u, kFnPrepare = 0x80083580u;
constexpr u32 kFnSampleKeyOn = 0x800830A0u, kFnNoiseKeyOn = 0x800837B4u, kFnNoiseVoiceOn = 0x80083C78u;
constexpr u32 kFnNotePitch = 0x80083E20u, kFnFinePitch = 0x80083EDCu, kFnVolSlideSetup = 0x800841A4u;
constexpr u32 kFnNoiseMask = 0x8008986Cu, kFnBlockTable = 0x800891D4u, kFnTransferFlag = 0x8008A8FCu;
constexpr u32 kFnSpuStart = 0x80087C38u;
// The unit's own entries.
constexpr u32 kFnStartUp = 0x80084C20u, kFnTick = 0x800854F4u, kFnReset = 0x80087A20u;
constexpr u32 kFnVolStep = 0x8008435Cu, kFnPanSetup = 0x800846E8u, kFnPanStep = 0x800848A0u;
constexpr u32 kFnVolStart = 0x80087978u, kFnPanStart = 0x800879CCu;
constexpr u32 kFnKeyOn = 0x800869BCu, kFnKeyOnVoice = 0x80086FA4u, kFnKeyOff = 0x80086DA4u, kFnKeyOffVoice = 0x80087390u;

// A RAM block that stands in for the SPU registers where a test wants to
// set envelope levels or read written registers back.
constexpr u32 kFakeSpu = 0x80180000u;

constexpr u32 record(u32 v) { return kRecords + 48u * v; }
constexpr u32 shadow(u32 v) { return kShadows + 16u * v; }

inline void put_half(GuestHarness& h, u32 addr, u32 v) {
    u8 b[2] = {static_cast<u8>(v), static_cast<u8>(v >> 8)};
    h.write_ram(addr, b, 2);
}
inline u32 half(GuestHarness& h, u32 addr) {
    u8 b[2];
    h.read_ram(addr, b, 2);
    return b[0] | (b[1] << 8u);
}
inline void put_byte(GuestHarness& h, u32 addr, u32 v) {
    u8 b = static_cast<u8>(v);
    h.write_ram(addr, &b, 1);
}
inline u32 byte(GuestHarness& h, u32 addr) {
    u8 b;
    h.read_ram(addr, &b, 1);
    return b;
}

// The harness ready for the unit: reference text, the SPU started, the
// register base on the SPU (or on the RAM stand-in), the voice count.
inline void prepare(GuestHarness& h, u32 voices = 24, u32 spu_base = kSpu) {
    h.load_text(kTextLo, std::vector<u8>(kTextHi - kTextLo, 0));
    spu_init();
    h.write_word(kSpuRegBase, spu_base);
    put_byte(h, kVoiceCount, voices);
    h.set_dispatch_budget(2000000);
    h.set_cycle_budget(400000000);
    sndtone::g_snd_tone_overrun = 0;
}

inline void expect_returned(const RunReport& r) {
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_TRUE(harness::expect_fully_compiled(r));
    EXPECT_EQ(sndtone::g_snd_tone_overrun, 0u) << std::hex << "block over its count: 0x" << sndtone::g_snd_tone_overrun;
}

// Writes to one physical register, in order.
inline std::vector<u32> writes_to(const RunReport& r, u32 phys) {
    std::vector<u32> out;
    for (const MmioAccess& m : r.mmio)
        if (m.write && m.phys == phys) out.push_back(m.value);
    return out;
}
// The physical addresses of all MMIO writes, in order.
inline std::vector<u32> write_order(const RunReport& r) {
    std::vector<u32> out;
    for (const MmioAccess& m : r.mmio)
        if (m.write) out.push_back(m.phys);
    return out;
}
inline u32 calls_to(const RunReport& r, u32 target) {
    u32 n = 0;
    for (const GuestCall& c : r.calls) n += c.target == target;
    return n;
}
inline std::vector<u32> call_targets(const RunReport& r) {
    std::vector<u32> out;
    for (const GuestCall& c : r.calls) out.push_back(c.target);
    return out;
}

// A call with five to eight arguments: a0-a3 in registers, the rest in the
// caller's stack words at sp+16 on (the harness's sp).
inline RunReport call_with_stack(GuestHarness& h, u32 entry, std::vector<u32> args) {
    const u32 sp = GuestHarness::kStackTop;
    for (size_t i = 4; i < args.size(); ++i) h.write_word(sp + 16u + 4u * static_cast<u32>(i - 4), args[i]);
    args.resize(4);
    return h.call(entry, args);
}

}  // namespace sndtonetest

namespace sndtonetest {

// A small bank in RAM: its header, a program table and a tone table; the
// selection stub points the current-bank words at it as the bank and
// program selection does, and refuses slots from 16 up.
constexpr u32 kBankHeader = 0x80100000u, kPrograms = 0x80100100u, kTones = 0x80101000u;

struct ToneDef {
    u32 priority = 64, mode = 0, volume = 127, pan = 64, centre = 60, fine = 0, key_min = 0, key_max = 127;
    u32 sample = 1;
    u32 bend_down = 2, bend_up = 2;
};

inline void put_tone(GuestHarness& h, u32 block, u32 tone, const ToneDef& t) {
    const u32 a = kTones + 32u * (16u * block + tone);
    const u8 bytes[8] = {static_cast<u8>(t.priority), static_cast<u8>(t.mode),   static_cast<u8>(t.volume),
                         static_cast<u8>(t.pan),      static_cast<u8>(t.centre), static_cast<u8>(t.fine),
                         static_cast<u8>(t.key_min),  static_cast<u8>(t.key_max)};
    h.write_ram(a, bytes, 8);
    put_byte(h, a + 0x0C, t.bend_down);
    put_byte(h, a + 0x0D, t.bend_up);
    put_half(h, a + 0x16, t.sample);
}

inline void put_program(GuestHarness& h, u32 program, u32 tones, u32 volume, u32 pan, u32 block) {
    const u32 a = kPrograms + 16u * program;
    put_byte(h, a + 0, tones);
    put_byte(h, a + 1, volume);
    put_byte(h, a + 4, pan);
    put_byte(h, a + 8, block);
}

// The bank: volume factor at +0x18, tone-block bound at +0x12.
inline void put_bank(GuestHarness& h, u32 volume = 127, u32 blocks = 8) {
    put_half(h, kBankHeader + 0x12, blocks);
    put_byte(h, kBankHeader + 0x18, volume);
}

// The selection stub: slot (a0, signed) 0-15 and a program below 128 are
// accepted.
inline void stub_select(GuestHarness& h) {
    h.stub(kFnSelect, [&h](CPUState& cpu) {
        const i32 slot = static_cast<i16>(cpu.gpr[A0] & 0xFFFF);
        const i32 program = static_cast<i16>(cpu.gpr[A1] & 0xFFFF);
        if (slot < 0 || slot >= 16 || program >= 128) {
            cpu.gpr[V0] = 0xFFFFFFFFu;
            return;
        }
        h.write_word(kCurBank, kBankHeader);
        h.write_word(kCurPrograms, kPrograms);
        h.write_word(kCurTones, kTones);
        put_byte(h, kNpBank, static_cast<u32>(slot));
        put_byte(h, kNpProgram, static_cast<u32>(program));
        put_byte(h, kNpToneBlock, byte(h, kPrograms + 16u * static_cast<u32>(program) + 8u));
        cpu.gpr[V0] = 0;
    });
}

}  // namespace sndtonetest
