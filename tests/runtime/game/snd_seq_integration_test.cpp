// The sequencer on the real tick source: the compiled RAM kernel, the
// compiled system library's interrupt callbacks and critical sections, the
// root-counter routines, root counter 2 and the interrupt controller, with
// the SPU start-up templates written to the real SPU and the volumes set
// through the real SPU library. Here the voice layer's routines are
// recorders that note the tick at which each call arrives (the play step is
// a two-word guest jump into the step); snd_seq_spu_integration_test plays
// a sequence through the real voice layer into the SPU.
#include <gmock/gmock.h>

#include "runtime/core/cycles.h"
#include "runtime/devices/spu.h"
#include "sdk_fixture.h"
#include "snd_seq_fixture.h"
#include "tests/runtime/bios/kernel_fixture.h"

namespace sndseqtest {
namespace {

constexpr u32 kIdle = 0x80140000u;
constexpr u32 kRate = 100u;
constexpr u64 kCyclesPerSecond = 33868800u;

struct Heard {
    u32 tick, target, owner, note;
};

struct Machine {
    GuestHarness h;
    u32 ticks = 0;
    std::vector<u64> tick_cycles;
    std::vector<Heard> heard;

    Machine() {
        kernel_test::boot_kernel(h);
        kernel_test::plant_call_vectors(h);
        kernel_test::plant_idle_loop(h, kIdle);
        h.load_text(sdktest::kTextLo, std::vector<u8>(0x8008C000u - sdktest::kTextLo, 0));
        h.write_word(0x800AE94Cu, 0x1F801C00u);  // the SPU library's register base
        sdktest::plant_system_data(h);
        h.write_word(0x800956A0u, 0x1F801100u);
        h.write_word(0x8009569Cu, sdktest::kIrqStatus);
        h.write_word(0x800956A4u + 8u, 0x40u);
        // The play step of the voice layer: j 0x8007D808 with a0/a1 as given.
        h.write_word(kPlayStep, 0x08000000u | ((0x8007D808u >> 2) & 0x03FFFFFFu));
        h.write_word(kPlayStep + 4, 0);
        for (u32 k = 0; k < 8; ++k) put16(h, kVoiceTemplate + 2 * k, k == 4 ? 0x00FF : 0);
        for (u32 i = 0; i < 16; ++i) put16(h, kCommonTemplate + 2 * i, i < 2 ? 0x3FFF : 0);
        h.write_word(kHalfPhase, 0);
        for (u32 a : {kVoiceStart, kSpuStart0, kPrint, kSetSeqVolume, kGetSeqVolume, kRewind, kStopRequest,
                      kResumeRequest, kFadeTwin, kTempoSlide, kPitchBend, kVoiceVolume, kProgramByte})
            h.stub(a, [](CPUState& c) { c.gpr[V0] = 0; });
        h.stub(kVoiceService, [this](CPUState&) {
            ++ticks;
            tick_cycles.push_back(psx_get_cycle_count());
        });
        for (u32 t : {kNoteOn, kNoteOff, kRelease})
            h.stub(t, [this, t](CPUState& c) { heard.push_back({ticks, t, c.gpr[A0] & 0xFFFF, c.gpr[A3]}); });
        h.set_dispatch_budget(400000000);
        h.set_cycle_budget(4000000000ull);
        spu_init();
        EXPECT_EQ(h.call(0x1CE0u, {1}).stop, Stop::Returned);
        h.cpu().cop0[PSX_COP0_SR] = 0x401u;
    }
    u32 run(u32 entry, std::vector<u32> args = {}) {
        RunReport r = h.call(entry, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
        return h.cpu().gpr[V0];
    }
    // About `seconds` of guest time in the idle loop (interrupts on).
    void idle(double seconds) {
        const u64 until = psx_get_cycle_count() + static_cast<u64>(seconds * kCyclesPerSecond);
        while (psx_get_cycle_count() < until) run(kIdle, {200000});
    }
};

// The tick in which an event whose time from the start is t time units is
// read, at u time units per tick: the first tick whose start is within u.
u32 tick_of(u32 t, u32 u) { return t <= u ? 1 : (t + u - 1) / u; }

TEST(SndSeqIntegration, AThreePartSequencePlaysOnCounterTwo) {
    Machine m;
    EXPECT_EQ(m.run(kStartUp), 0u);
    m.run(kAssign, {kArea, 1, 3});
    m.run(kSetTickMode, {kRate});
    EXPECT_EQ(m.h.read_word(kTicksPerSecond), kRate);
    // The SPU got the templates: main volume and every voice's envelope word.
    EXPECT_EQ(spu_read(0x1F801D80u) & 0xFFFF, 0x3FFFu);
    EXPECT_EQ(spu_read(0x1F801C08u + 16 * 23) & 0xFFFF, 0x00FFu);

    // Master volume, reverb depth and CD input through the real SPU library.
    m.run(0x8007D04Cu, {127, 64});
    EXPECT_EQ(spu_read(0x1F801D80u) & 0xFFFF, 0x3FFFu);
    EXPECT_EQ(spu_read(0x1F801D82u) & 0xFFFF, 8256u);
    m.run(0x8007CFCCu, {0x80130000u});
    EXPECT_EQ(get16(m.h, 0x80130000u), 127u);
    EXPECT_EQ(get16(m.h, 0x80130002u), 64u);
    m.run(0x8007D09Cu, {127, 64});
    EXPECT_EQ(spu_read(0x1F801D84u) & 0xFFFF, 32767u);
    EXPECT_EQ(spu_read(0x1F801D86u) & 0xFFFF, 16512u);
    m.run(0x8007D1B8u, {0, 200, 1});
    EXPECT_EQ(spu_read(0x1F801DB0u) & 0xFFFF, 32767u);
    EXPECT_EQ(spu_read(0x1F801DB2u) & 0xFFFF, 258u);

    // Three parts at resolution 480 and 120 per minute: 96 time units a tick.
    // Part 0: note 60 at delta 0 for 480, note 62 for 240, then the end.
    // Part 1: note 64 after 960. Part 2: note 67 after 1200, off after 100.
    auto part = [](bool first, std::vector<u8> body) {
        std::vector<u8> v = {0x01, 0xE0, 0x07, 0xA1, 0x20, 0, 0};
        if (!first) v.insert(v.begin(), 2, 0);
        const u32 len = static_cast<u32>(body.size());
        for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<u8>(len >> s));
        v.insert(v.end(), body.begin(), body.end());
        return v;
    };
    std::vector<u8> data = part(true, {0x00, 0x90, 60, 0x40, 0x83, 0x60, 60, 0x00, 0x00, 62, 0x40, 0x81, 0x70, 62, 0x00,
                                       0x00, 0xFF, 0x2F});
    for (const auto& p : {part(false, {0x87, 0x40, 0x91, 64, 0x50, 0x00, 0xFF, 0x2F}),
                          part(false, {0x89, 0x30, 0x92, 67, 0x50, 0x64, 67, 0x00, 0x00, 0xFF, 0x2F})})
        data.insert(data.end(), p.begin(), p.end());
    m.h.write_ram(kData, data.data(), static_cast<u32>(data.size()));
    ASSERT_EQ(m.run(kOpen, {kData, 3, 3}), 0u);
    for (u32 j = 0; j < 3; ++j) m.run(kPlayOnce, {0, j});
    m.run(kSetPlayCount, {0, 0, 2});

    m.run(kTickStartIrq);
    EXPECT_EQ(m.h.read_word(kTickIrq), 6u);
    const u32 start = m.ticks;
    m.idle(2.0);

    // Ticks a second: the rate, from the counter's interrupts.
    ASSERT_GT(m.tick_cycles.size(), 150u);
    const u64 span = m.tick_cycles.back() - m.tick_cycles[start];
    const double per_second = (m.tick_cycles.size() - 1 - start) * double(kCyclesPerSecond) / double(span);
    EXPECT_NEAR(per_second, kRate, 0.5);

    // Every note at the tick the tempo gives (96 units a tick), relative to
    // the first tick; part 0 twice (its end of track loops once).
    const u32 u = 480 * 120 * 10 / (60 * kRate);
    ASSERT_EQ(u, 96u);
    const u32 loop = tick_of(7200, u);  // part 0's end of track: 4800 + 2400
    struct Want {
        u32 target, owner, note, tick;
    };
    std::vector<Want> want = {
        {kNoteOn, 0x000, 60, 1},                    {kNoteOff, 0x000, 60, tick_of(4800, u)},
        {kNoteOn, 0x000, 62, tick_of(4800, u)},     {kNoteOn, 0x100, 64, tick_of(9600, u)},
        {kNoteOff, 0x000, 62, tick_of(7200, u)},    {kNoteOn, 0x000, 60, loop},
        {kNoteOn, 0x200, 67, tick_of(12000, u)},    {kNoteOff, 0x200, 67, tick_of(13000, u)},
        {kNoteOff, 0x000, 60, loop + tick_of(4800, u)},
    };
    for (const Want& w : want) {
        bool found = false;
        for (const Heard& e : m.heard)
            found |= e.target == w.target && e.owner == w.owner && e.note == w.note && e.tick - start == w.tick;
        EXPECT_TRUE(found) << std::hex << w.target << " owner " << w.owner << std::dec << " note " << w.note
                           << " tick " << w.tick;
    }
    u32 part0_notes = 0, part1_notes = 0;
    for (const Heard& e : m.heard) {
        part0_notes += e.target == kNoteOn && e.owner == 0;
        part1_notes += e.target == kNoteOn && e.owner == 0x100;
    }
    EXPECT_EQ(part0_notes, 4u);
    EXPECT_EQ(part1_notes, 1u);
    // Every part's last end released its own voices.
    for (u32 owner : {0x000u, 0x100u, 0x200u}) {
        u32 n = 0;
        for (const Heard& e : m.heard) n += e.target == kRelease && e.owner == owner;
        EXPECT_EQ(n, 1u) << owner;
    }

    // Stop the source: no more ticks. Close: part 0's voices only.
    m.run(kTickStop);
    const u32 stopped = m.ticks;
    m.idle(0.2);
    EXPECT_EQ(m.ticks, stopped);
    m.heard.clear();
    m.run(kClose, {0});
    ASSERT_EQ(m.heard.size(), 1u);
    EXPECT_EQ(m.heard[0].target, kRelease);
    EXPECT_EQ(m.heard[0].owner, 0u);
    EXPECT_EQ(m.h.read_word(kOpenMask), 0u);
}

}  // namespace
}  // namespace sndseqtest
