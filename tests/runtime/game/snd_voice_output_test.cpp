// Output mode, envelope adjustment and reverb settings through the
// dispatcher with the SPU library's reverb routines stubbed; the frame's
// cycle example on the mono switch; the seam of a first piece into a
// second piece whose guest text was changed.
#include <gmock/gmock.h>

#include "runtime/core/cycles.h"
#include "snd_voice_fixture.h"
#include "snd_voice_rows.h"

namespace sndvtest {
namespace {

constexpr u32 kMono = 0x80081F18u, kStereo = 0x80081F2Cu, kAdjust0 = 0x80082608u, kAdjust2 = 0x80082618u;
constexpr u32 kReverbOn = 0x80082A4Cu, kReverbOff = 0x80082A6Cu, kType = 0x80082A8Cu, kTypeRead = 0x80082B30u;
constexpr u32 kDepth = 0x80082B40u, kFeedback = 0x80082BD8u, kDelay = 0x80082C18u;
constexpr u32 kSwitch = 0x80089944u, kApply = 0x80089AFCu;
constexpr u32 kAttr = 0x800B6A08u;

struct Output : Unit {
    Output() {
        h.stub(kSwitch, [](CPUState& c) { c.gpr[V0] = 0x40u + c.gpr[A0]; });
        h.stub(kApply, [](CPUState& c) { c.gpr[V0] = c.read_word(c.gpr[A0]) == 1u ? 0u : 0x77u; });
        for (u32 i = 0; i < 20; i += 4) h.write_word(kAttr + i, 0xAAAAAAAAu);
    }
};

TEST(SndVoiceOutput, MonoStereoAndEnvelopeAdjustment) {
    Output o;
    o.h.cpu().gpr[V0] = 9;
    EXPECT_EQ(o.call(kMono), 1u);
    EXPECT_EQ(half(o.h, kMonoFlag), 1u);
    EXPECT_EQ(o.call(kStereo), 1u);  // v0 unchanged
    EXPECT_EQ(half(o.h, kMonoFlag), 0u);
    EXPECT_EQ(o.call(kAdjust2), 2u);
    EXPECT_EQ(half(o.h, kEnvelopeAdjust), 2u);
    o.h.cpu().gpr[V0] = 9;
    EXPECT_EQ(o.call(kAdjust0), 9u);
    EXPECT_EQ(half(o.h, kEnvelopeAdjust), 0u);
}

TEST(SndVoiceOutput, ReverbTypeOnOffAndRead) {
    struct Case {
        u32 arg, result, type;
        bool stored, off_first;
    } cases[] = {{3, 3, 3, true, false},          {0xFFFD, 3, 0x103, true, false}, {0, 0, 0, true, true},
                 {10, 0xFFFFFFFF, 0, false, false}, {0xFFF6, 0xFFFFFFFF, 0, false, false},
                 {0x10003, 3, 3, true, false}};
    for (const Case& k : cases) {
        Output o;
        RunReport r;
        EXPECT_EQ(o.call(kType, {k.arg}, &r), k.result) << k.arg;
        EXPECT_EQ(o.h.read_word(kAttr), k.stored ? 1u : 0xAAAAAAAAu) << k.arg;
        EXPECT_EQ(o.h.read_word(kAttr + 4u), k.stored ? k.type : 0xAAAAAAAAu) << k.arg;
        std::vector<u32> targets;
        for (const GuestCall& c : r.calls) targets.push_back(c.target);
        std::vector<u32> want;
        if (k.off_first) want.push_back(kSwitch);
        if (k.stored) want.push_back(kApply);
        EXPECT_EQ(targets, want) << k.arg;
        if (k.off_first) { EXPECT_EQ(r.calls[0].args[0], 0u); }
        if (k.stored) { EXPECT_EQ(calls_to(r, kApply)[0].args[0], kAttr); }
        if (k.arg == 0xFFFD) { EXPECT_EQ(o.call(kTypeRead), 0x103u); }
        EXPECT_EQ(o.h.cpu().gpr[SP], GuestHarness::kStackTop);
    }
    Output o;
    RunReport r;
    EXPECT_EQ(o.call(kReverbOn, {}, &r), 0x41u);
    EXPECT_EQ(r.calls.at(0).args[0], 1u);
    EXPECT_EQ(o.call(kReverbOff, {}, &r), 0x40u);
    EXPECT_EQ(r.calls.at(0).args[0], 0u);
}

TEST(SndVoiceOutput, DepthDelayAndFeedback) {
    struct Case {
        u32 left, right, depth_left, depth_right;
    } cases[] = {{127, 0, 32767, 0}, {1, 64, 258, 16512}, {0xFFFF, 128, 0xFEFE, 0x8101}};
    for (const Case& k : cases) {
        Output o;
        RunReport r;
        EXPECT_EQ(o.call(kDepth, {k.left, k.right}, &r), 0x77u);
        EXPECT_EQ(o.h.read_word(kAttr), 6u);
        EXPECT_EQ(half(o.h, kAttr + 8u), k.depth_left) << k.left;
        EXPECT_EQ(half(o.h, kAttr + 10u), k.depth_right) << k.right;
        EXPECT_EQ(o.h.read_word(kAttr + 4u), 0xAAAAAAAAu);
        EXPECT_EQ(calls_to(r, kApply).size(), 1u);
        for (u32 a : r.dispatches) EXPECT_NE(a, 0x80082B74u);  // entered natively
    }
    Output o;
    o.call(kFeedback, {0xFFFF});
    EXPECT_EQ(o.h.read_word(kAttr), 0x10u);
    EXPECT_EQ(o.h.read_word(kAttr + 0x10u), 0xFFFFFFFFu);
    o.call(kDelay, {0x12345});
    EXPECT_EQ(o.h.read_word(kAttr), 0x08u);
    EXPECT_EQ(o.h.read_word(kAttr + 0x0Cu), 0x2345u);
    EXPECT_EQ(o.h.read_word(kAttr + 0x10u), 0xFFFFFFFFu);
}

// Entered with no load pending and no window open, its cache lines
// present: one cycle per instruction, the store's pc recorded, the batch
// flushed before the return's interrupt check, pc = ra.
TEST(SndVoiceFrame, MonoSwitchChargesOneCyclePerInstruction) {
    Unit u;
    u.call(kMono);  // the cache lines fetched
    CPUState& cpu = u.h.cpu();
    cpu.ld_pending = PSX_LD_NONE;
    cpu.ld_current = 0;
    for (u8& c : cpu.ld_countdown) c = 0;
    cpu.gpr[RA] = 0x80012340u;
    cpu.pc = 0;
    g_psx_last_fn_entry = 0;
    const i32 defer = g_psx_cyc_bb_defer;
    const u64 before = psx_cycle_count;
    func_80081F18(&cpu);
    EXPECT_EQ(psx_cycle_count - before, 5u);
    EXPECT_EQ(g_psx_cyc_batch, 0u);
    EXPECT_EQ(g_psx_last_fn_entry, 0x80081F18u);
    EXPECT_EQ(g_debug_last_store_pc, 0x80081F20u);
    EXPECT_EQ(cpu.pc, 0x80012340u);
    EXPECT_EQ(g_psx_cyc_bb_defer, defer);
    EXPECT_EQ(half(u.h, kMonoFlag), 1u);
}

// A first piece runs on natively into its second piece while the second
// piece's guest text is the reference text; once that text is changed the
// hand-over goes through the dispatcher.
TEST(SndVoiceFrame, SeamIntoChangedTextLeavesToTheDispatcher) {
    for (bool changed : {false, true}) {
        Output o;
        if (changed) {
            o.h.cpu().write_word(0x80082B80u, 0x24020001u);
            o.h.stub(0x80082B74u);
        }
        RunReport r;
        o.call(kDepth, {127, 127}, &r);
        EXPECT_EQ(calls_to(r, 0x80082B74u).size(), changed ? 1u : 0u);
        EXPECT_EQ(o.h.read_word(kAttr), changed ? 0xAAAAAAAAu : 6u);
    }
}

}  // namespace
}  // namespace sndvtest
