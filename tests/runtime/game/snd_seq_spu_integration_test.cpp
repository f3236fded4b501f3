// The sequencer heard through the real voice layer: the compiled sequencer,
// sound voices, tones and keys and SPU library on the compiled RAM kernel,
// root counter 2, the interrupt controller, DMA channel 4 and the real SPU.
// A one-tone bank is opened into sound RAM, a three-part sequence plays on
// the counter's ticks, and the SPU's own key-on and key-off events are
// matched to the ticks the tempo gives.
//
// Each tick the service runs the voice layer's per-tick voice service first
// and the play steps after it, so a note stepped in tick t is flushed to the
// SPU by the voice service of tick t + 1. Ticks are counted by the voice
// service's silence-history position, which advances by one every tick.
#include <gmock/gmock.h>

#include <cstring>
#include <map>
#include <vector>

#include "runtime/core/cycles.h"
#include "runtime/devices/spu.h"
#include "sdk_fixture.h"
#include "snd_seq_fixture.h"
#include "snd_tone_fixture.h"
#include "spu_lib_fixture.h"
#include "tests/runtime/bios/kernel_fixture.h"

namespace sndseqspu {
namespace {

namespace seq = sndseqtest;
namespace tone = sndtonetest;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using tone::V0;

constexpr u32 kIdle = 0x80140000u;
constexpr u32 kRate = 100u;
constexpr u32 kSdkTextLo = 0x8005F000u, kSdkTextHi = 0x8008C000u;
constexpr u32 kWholeOpen = 0x80081FCCu, kTransferDone = 0x800825DCu;
constexpr u32 kSlotSoundRam = 0x800BACA0u, kSlotState = 0x800B8EF8u;
constexpr u32 kPitchTable = 0x800AE350u, kSilencePos = 0x800B6298u;

// The bank: header, 128 program records, one tone over every key, the size
// table and a 64-byte looping sample.
constexpr u32 kHeader = 0x80130000u;
constexpr u32 kProgramsAt = kHeader + 0x20u, kTonesAt = kProgramsAt + 16u * 128u;
constexpr u32 kSizesAt = kTonesAt + 512u, kBodyAt = kSizesAt + 512u, kBodyBytes = 64u;

void write_bank(GuestHarness& h) {
    h.write_ram(kHeader, std::vector<u8>(kBodyAt + kBodyBytes - kHeader, 0).data(), kBodyAt + kBodyBytes - kHeader);
    h.write_word(kHeader, 0x56414270u);
    h.write_word(kHeader + 4u, 5u);
    tone::put_half(h, kHeader + 0x12u, 1);
    tone::put_byte(h, kHeader + 0x16u, 1);
    tone::put_byte(h, kHeader + 0x18u, 127);
    tone::put_byte(h, kProgramsAt + 0u, 1);
    tone::put_byte(h, kProgramsAt + 1u, 127);
    tone::put_byte(h, kProgramsAt + 4u, 64);
    const u8 t[8] = {64, 0, 127, 64, 60, 0, 0, 127};
    h.write_ram(kTonesAt, t, 8);
    tone::put_half(h, kTonesAt + 0x10u, 0x000F);  // fast linear attack, full sustain
    tone::put_half(h, kTonesAt + 0x12u, 0x1FC8);
    tone::put_half(h, kTonesAt + 0x16u, 1);
    tone::put_half(h, kSizesAt + 2u, kBodyBytes / 8u);
    for (u32 b = 0; b < kBodyBytes / 16u; ++b) {
        u8 blk[16] = {};
        blk[1] = b == 0 ? 0x04 : (b == kBodyBytes / 16u - 1 ? 0x03 : 0x00);
        for (u32 i = 0; i < 28; ++i) blk[2 + i / 2] |= static_cast<u8>((i < 14 ? 0x7 : 0x9) << (4 * (i & 1)));
        h.write_ram(kBodyAt + 16u * b, blk, 16);
    }
}

// A key event of the SPU, with the tick in which it happened and the note
// and owner the voice layer had recorded for the voice.
struct Keyed {
    u8 kind;
    u32 voice, tick, note, owner;
    u32 envelope_after;  // the voice's envelope register a little later (key-ons)
};

struct Machine {
    GuestHarness h;
    u32 ticks = 0, last_pos = 0xFFFFFFFFu;
    u64 seen = 0;
    std::vector<Keyed> keyed;

    Machine() {
        spulibtest::prepare(h);
        kernel_test::boot_kernel(h);
        kernel_test::plant_call_vectors(h);
        kernel_test::plant_idle_loop(h, kIdle);
        h.load_text(kSdkTextLo, std::vector<u8>(kSdkTextHi - kSdkTextLo, 0));
        sdktest::plant_system_data(h);
        h.write_word(0x800AE2B4u, 0x1F8010F0u);
        h.write_word(0x800AE94Cu, 0x1F801C00u);
        h.write_word(0x800956A0u, 0x1F801100u);
        h.write_word(0x8009569Cu, sdktest::kIrqStatus);
        h.write_word(0x800956A4u + 8u, 0x40u);
        h.write_ram(0x800AE540u, std::vector<u8>(1024, 0).data(), 1024);
        for (u32 k = 0; k < 8; ++k) seq::put16(h, seq::kVoiceTemplate + 2 * k, k == 4 ? 0x00FF : 0);
        for (u32 i = 0; i < 16; ++i) seq::put16(h, seq::kCommonTemplate + 2 * i, i < 2 ? 0x3FFF : 0);
        h.write_word(seq::kHalfPhase, 0);
        h.write_word(tone::kSpuRegBase, tone::kSpu);
        for (u32 i = 0; i < 192; ++i) tone::put_half(h, kPitchTable + 2u * i, 0x800u + 16u * i);
        h.stub(seq::kPrint, [](CPUState& c) { c.gpr[V0] = 0; });
        h.set_dispatch_budget(400000000);
        h.set_cycle_budget(4000000000ull);
        EXPECT_EQ(h.call(0x1CE0u, {1}).stop, Stop::Returned);
        h.cpu().cop0[PSX_COP0_SR] = 0x401u;
    }
    u32 run(u32 entry, std::vector<u32> args = {}) {
        RunReport r = tone::call_with_stack(h, entry, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
        return h.cpu().gpr[V0];
    }
    // Counts the ticks and collects the SPU's key events since the last look.
    void look() {
        const u32 pos = h.read_word(kSilencePos);
        if (last_pos != 0xFFFFFFFFu) ticks += (pos - last_pos) & 15u;
        last_pos = pos;
        spu_catch_up();
        std::vector<i16> drain(2 * 16384);
        while (spu_output_pop(drain.data(), 16384) != 0) {
        }
        for (Keyed& k : keyed)
            if (k.kind == SPU_EV_KEYON && k.envelope_after == 0 && k.tick + 1 < ticks)
                k.envelope_after = spu_read(tone::kSpu + 16u * k.voice + 0xCu) & 0xFFFFu;
        const u64 total = spu_event_total();
        if (total == seen) return;
        std::vector<SpuEvent> ev(static_cast<size_t>(total - seen));
        ev.resize(spu_event_get(ev.data(), static_cast<u32>(ev.size())));
        seen = total;
        for (const SpuEvent& e : ev) {
            if (e.kind != SPU_EV_KEYON && e.kind != SPU_EV_KEYOFF) continue;
            keyed.push_back({e.kind, static_cast<u32>(e.voice), ticks, tone::half(h, tone::record(e.voice) + tone::kNote),
                             tone::half(h, tone::record(e.voice) + tone::kOwner), 0});
        }
    }
    // About `seconds` of guest time in the idle loop, looking every ~20,000 cycles (a tick is 338,688).
    void idle(double seconds) {
        const u64 until = psx_get_cycle_count() + static_cast<u64>(seconds * 33868800.0);
        while (psx_get_cycle_count() < until) {
            run(kIdle, {10000});
            look();
        }
    }
};

u32 tick_of(u32 t, u32 u) { return t <= u ? 1 : (t + u - 1) / u; }

std::vector<u8> part(bool first, std::vector<u8> body) {
    // Resolution 480, 120 per minute; parts after the first open with two
    // more bytes.
    std::vector<u8> v = {0x01, 0xE0, 0x07, 0xA1, 0x20, 0, 0};
    if (!first) v.insert(v.begin(), 2, 0);
    const u32 len = static_cast<u32>(body.size());
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<u8>(len >> s));
    v.insert(v.end(), body.begin(), body.end());
    return v;
}

TEST(SndSeqSpuIntegration, ASequenceKeysTheSpuAtItsTicks) {
    Machine m;
    GuestHarness& h = m.h;
    EXPECT_EQ(m.run(seq::kStartUp), 0u);
    EXPECT_EQ(tone::byte(h, tone::kVoiceCount), 24u);
    m.run(seq::kAssign, {seq::kArea, 1, 3});
    m.run(seq::kSetTickMode, {kRate});
    spu_write(0x1F801D80u, 0x3FFF);
    spu_write(0x1F801D82u, 0x3FFF);

    // The bank, its body by DMA 4 into sound RAM.
    write_bank(h);
    m.run(kWholeOpen, {kHeader});
    u32 slot = 0;
    while (slot < 16u && tone::byte(h, kSlotState + slot) != 1u) ++slot;
    ASSERT_LT(slot, 16u);
    for (u32 polls = 0; m.run(kTransferDone, {0}) == 0; ++polls) {
        ASSERT_LT(polls, 200u);
        psx_cycle_count += 2000;
    }
    const u32 ram_address = h.read_word(kSlotSoundRam + 4u * slot);
    std::vector<u8> body(kBodyBytes);
    h.read_ram(kBodyAt, body.data(), kBodyBytes);
    ASSERT_EQ(std::memcmp(spu_get_ram() + ram_address, body.data(), kBodyBytes), 0);

    // Deltas are in the file's units, ten of the sequencer's time units
    // each; 96 time units a tick. Part 0: note 60 for 4800, note 62 from
    // 5280 to 7200, its end at 7680; played three times. Part 1: note 64 at
    // 960, its end (releasing it) at 3840. Part 2: note 67 from 1200 to 19200.
    auto vlq = [](u32 n) {
        std::vector<u8> v;
        for (u32 flag = 0; v.empty() || n != 0; n >>= 7, flag = 0x80) v.push_back(static_cast<u8>(flag | (n & 0x7F)));
        return std::vector<u8>(v.rbegin(), v.rend());
    };
    auto cat = [](std::initializer_list<std::vector<u8>> pieces) {
        std::vector<u8> v;
        for (const auto& x : pieces) v.insert(v.end(), x.begin(), x.end());
        return v;
    };
    std::vector<u8> data = part(true, cat({{0x00, 0x90, 60, 0x40}, vlq(480), {60, 0x00}, vlq(48), {62, 0x40},
                                           vlq(192), {62, 0x00}, vlq(48), {0xFF, 0x2F}}));
    for (const auto& p : {part(false, cat({vlq(96), {0x90, 64, 0x50}, vlq(288), {0xFF, 0x2F}})),
                          part(false, cat({vlq(120), {0x90, 67, 0x50}, vlq(1800), {67, 0x00, 0x00, 0xFF, 0x2F}}))})
        data.insert(data.end(), p.begin(), p.end());
    h.write_ram(seq::kData, data.data(), static_cast<u32>(data.size()));
    ASSERT_EQ(m.run(seq::kOpen, {seq::kData, slot, 3}), 0u);
    for (u32 j = 0; j < 3; ++j) m.run(seq::kPlayOnce, {0, j});
    m.run(seq::kSetPlayCount, {0, 0, 3});

    spu_event_reset();
    m.seen = spu_event_total();
    m.look();
    m.run(seq::kTickStartIrq);
    m.idle(1.7);

    // Ticks a second: the rate.
    EXPECT_NEAR(m.ticks, 170u, 2u);

    const u32 u = 96;
    struct Want {
        u8 kind;
        u32 owner, note, tick;
    };
    // Key-ons and key-offs of the SPU, one tick after the step that made them.
    // Part 0's pass p starts in the tick of the previous pass's end; the
    // first pass in tick 1.
    const u32 pass = tick_of(7680, u);
    auto at = [&](u32 p, u32 t) { return p == 0 ? tick_of(t, u) : p * pass + (t == 0 ? 0 : tick_of(t, u)); };
    std::vector<Want> want;
    for (u32 p = 0; p < 3; ++p) {
        want.push_back({SPU_EV_KEYON, 0x000, 60, at(p, 0) + 1});
        if (p < 2) {
            want.push_back({SPU_EV_KEYOFF, 0x000, 60, at(p, 4800) + 1});
            want.push_back({SPU_EV_KEYON, 0x000, 62, at(p, 5280) + 1});
            want.push_back({SPU_EV_KEYOFF, 0x000, 62, at(p, 7200) + 1});
        }
    }
    want.push_back({SPU_EV_KEYON, 0x100, 64, tick_of(960, u) + 1});
    want.push_back({SPU_EV_KEYOFF, 0x100, 64, tick_of(3840, u) + 1});
    want.push_back({SPU_EV_KEYON, 0x200, 67, tick_of(1200, u) + 1});
    for (const Want& w : want) {
        bool found = false;
        for (const Keyed& k : m.keyed)
            found |= k.kind == w.kind && k.owner == w.owner && k.note == w.note && k.tick == w.tick;
        EXPECT_TRUE(found) << (w.kind == SPU_EV_KEYON ? "key-on" : "key-off") << " owner " << std::hex << w.owner
                           << std::dec << " note " << w.note << " tick " << w.tick;
    }
    u32 ons = 0;
    for (const Keyed& k : m.keyed) {
        ons += k.kind == SPU_EV_KEYON;
        if (k.kind == SPU_EV_KEYON && k.tick + 1 < m.ticks) {
            EXPECT_NE(k.envelope_after, 0u) << "voice " << k.voice << " tick " << k.tick;
        }
    }
    EXPECT_EQ(ons, 3u + 2u + 1u + 1u);  // part 0: three passes, two full; parts 1 and 2 once

    // Stop the ticks; close: part 0's voice (note 60 of the third pass) is
    // keyed off by the next voice service, part 2's note 67 sounds on.
    m.run(seq::kTickStop);
    const u32 stopped = m.ticks;
    m.idle(0.1);
    EXPECT_EQ(m.ticks, stopped);
    u32 v60 = 99, v67 = 99;
    for (u32 v = 0; v < 24; ++v) {
        if (tone::byte(h, tone::record(v) + tone::kKeyState) == 0) continue;
        if (tone::half(h, tone::record(v) + tone::kOwner) == 0x000) v60 = v;
        if (tone::half(h, tone::record(v) + tone::kOwner) == 0x200) v67 = v;
    }
    ASSERT_LT(v60, 24u);
    ASSERT_LT(v67, 24u);
    m.keyed.clear();
    m.run(seq::kClose, {0});
    m.run(seq::kService);  // one tick by hand flushes the queued key-off
    m.look();
    ASSERT_EQ(m.keyed.size(), 1u);
    EXPECT_EQ(m.keyed[0].kind, SPU_EV_KEYOFF);
    EXPECT_EQ(m.keyed[0].voice, v60);
    SpuDebugInfo info{};
    spu_debug_info(&info);
    EXPECT_NE(info.active_mask & (1u << v67), 0u);
    EXPECT_EQ(h.read_word(seq::kOpenMask), 0u);
}

}  // namespace
}  // namespace sndseqspu
