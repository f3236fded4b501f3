// The 21 subdivision drawing loops with their real transform helpers on the
// real GTE and the clip chains as recording stubs: the record each drawn
// polygon hands to its chain (slot copies from a vertex array at 2 mod 4,
// screen words, depths, entry, colours lit or copied, texture fields, the
// command byte with the translucency word), polygons dropped by the facing
// test (NCLIP 0 and negative; vertex 3 of a quadrilateral takes no part),
// the double-sided flat textured triangle, the count-0 exit, the entry at
// and below the depth offset, and an escape at every interrupt check whose
// resumption finds its t-registers clobbered.
#include "mdl_subdiv_fixture.h"

namespace subdivtest {
namespace {

constexpr u32 kDepthStore3 = 0x800706FCu, kDepthStore4 = 0x8007317Cu;

class SubdivLoop : public testing::TestWithParam<Loop> {};

TEST_P(SubdivLoop, HandsEachDrawnPolygonToItsChain) {
    const Loop L = GetParam();
    const std::vector<Poly> ps = polys();
    for (u32 semi : {0u, 1u}) {
        SCOPED_TRACE(semi);
        GuestHarness h;
        build(h, L, ps, semi);
        set_args(h, L, static_cast<u32>(ps.size()));
        std::vector<ChainCall> calls;
        stub_chain(h, L, &calls);
        const CPUState before = h.cpu();
        mdl::g_mdl_block_overruns = 0;
        const RunReport r = h.run(L.fn);
        expect_returned(r);
        EXPECT_EQ(mdl::g_mdl_block_overruns, 0u);

        u32 n = 0, depth_calls = 0;
        for (u32 a : r.dispatches) depth_calls += a == (L.quad ? kDepthStore4 : kDepthStore3);
        u32 want_calls = 0;
        for (const Poly& p : ps) want_calls += drawn(L, p);
        ASSERT_EQ(calls.size(), want_calls);
        EXPECT_EQ(depth_calls, want_calls);
        for (u32 i = 0; i < ps.size(); ++i) {
            if (!drawn(L, ps[i])) continue;
            SCOPED_TRACE(ps[i].what);
            const ChainCall& cc = calls[n];
            EXPECT_EQ(cc.args[0], kPackets + kChainStep * n);
            EXPECT_EQ(cc.args[1], kWork);
            EXPECT_EQ(cc.args[2], 0u);
            EXPECT_EQ(cc.args[3], kWork + (L.quad ? 0x78u : 0x60u));
            const Want w = expect_record(h, L, i, semi);
            for (u32 b = 0; b < kWorkBytes; ++b)
                if (w.check[b]) {
                EXPECT_EQ(cc.work[b], w.work[b]) << "record +0x" << std::hex << b;
            }
            ++n;
        }
        const CPUState& c = h.cpu();
        EXPECT_EQ(c.gpr[V0], kPackets + kChainStep * want_calls);
        for (u32 reg : {16u, 17u, 18u, 19u, 20u, 21u, 22u, 23u, 29u, 30u, 31u})
            EXPECT_EQ(c.gpr[reg], before.gpr[reg]) << reg;
        // Outside the record the loop, its helpers and the stub wrote only
        // the frame and the stub's packets.
        for (const harness::ByteDiff& d : r.ram_diff) {
            const bool work = d.addr >= kWork && d.addr < kWork + kWorkBytes;
            const bool frame = d.addr >= GuestHarness::kStackTop - L.frame && d.addr < GuestHarness::kStackTop;
            const bool packets = d.addr >= kPackets && d.addr < kPackets + kChainStep * want_calls;
            EXPECT_TRUE(work || frame || packets) << std::hex << d.addr;
        }
    }
}

TEST_P(SubdivLoop, CountZeroWritesOnlyTheSlotPointers) {
    const Loop L = GetParam();
    GuestHarness h;
    build(h, L, polys(), 0);
    set_args(h, L, 0);
    stub_chain(h, L, nullptr);
    const RunReport r = h.run(L.fn);
    expect_returned(r);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(r.dispatches.size(), 1u);  // the loop alone
    EXPECT_EQ(h.cpu().gpr[V0], kPackets);
    const u32 ptrs = L.quad ? 0xF0 : 0xA8;
    for (const harness::ByteDiff& d : r.ram_diff) {
        if (d.addr >= GuestHarness::kStackTop - L.frame && d.addr < GuestHarness::kStackTop) continue;
        EXPECT_TRUE(d.addr >= kWork + ptrs && d.addr < kWork + ptrs + 4 * L.verts()) << std::hex << d.addr;
    }
    for (u32 k = 0; k < L.verts(); ++k) EXPECT_EQ(h.read_word(kWork + ptrs + 4 * k), kWork + 0x18 + 0x18 * k);
}

// A polygon that fails the facing test (NCLIP negative, or 0 with its
// vertices collinear) leaves its copied vertices in the slots and a new
// FLAG word in the frame, and nothing else: no depth, entry or colour, no
// call after the transform.
TEST_P(SubdivLoop, DroppedPolygonLeavesOnlyCopiesAndFlag) {
    const Loop L = GetParam();
    const std::vector<Poly> ps = polys();
    for (u32 i : {1u, 2u}) {
        SCOPED_TRACE(ps[i].what);
        GuestHarness h;
        build(h, L, ps, 1);
        set_args(h, L, 1);
        h.cpu().gpr[A0] = prim_addr(L, i);
        const u32 flag_word = GuestHarness::kStackTop - L.frame + L.w_flag;
        h.write_word(flag_word, 0xEEEEEEEEu);
        stub_chain(h, L, nullptr);
        const RunReport r = h.run(L.fn);
        expect_returned(r);
        EXPECT_TRUE(r.calls.empty());
        EXPECT_EQ(h.cpu().gpr[V0], kPackets);
        for (u32 a : r.dispatches) EXPECT_NE(a, L.quad ? kDepthStore4 : kDepthStore3);
        EXPECT_NE(h.read_word(flag_word), 0xEEEEEEEEu);
        const u32 ptrs = L.quad ? 0xF0 : 0xA8;
        for (const harness::ByteDiff& d : r.ram_diff) {
            if (d.addr < kWork || d.addr >= kWork + kWorkBytes) continue;
            const u32 off = d.addr - kWork;
            const bool copy = off >= 0x18 && (off - 0x18) % 0x18 < 8 && (off - 0x18) / 0x18 < L.verts();
            const bool ptr = off >= ptrs && off < ptrs + 4 * L.verts();
            EXPECT_TRUE(copy || ptr) << "record +0x" << std::hex << off;
        }
        for (u32 k = 0; k < L.verts(); ++k) {
            u32 slot[2], vert[2];
            h.read_ram(kWork + 0x18 + 0x18 * k, slot, 8);
            h.read_ram(kVertsU + 8 * (4 * i + k), vert, 8);
            EXPECT_EQ(slot[0], vert[0]);
            EXPECT_EQ(slot[1], vert[1]);
        }
    }
}

// OTZ equal to the depth offset gives entry 0; one below it wraps to a
// huge index (32-bit subtraction, logical shift, no bound), as the guest
// does; only the low 5 bits of the shift count.
TEST_P(SubdivLoop, EntryAtAndBelowTheOffset) {
    const Loop L = GetParam();
    const std::vector<Poly> ps = polys();
    u32 otz;
    {
        GuestHarness probe;
        build(probe, L, ps, 0);
        otz = expect_record(probe, L, 0, 0).otz;
    }
    for (u32 shift : {kShift, 32u + kShift}) {
        for (u32 below : {0u, 1u}) {
            GuestHarness h;
            build(h, L, ps, 0);
            h.write_word(kOtHeader + 8, otz + below);
            set_args(h, L, 1, shift);
            std::vector<ChainCall> calls;
            stub_chain(h, L, &calls);
            expect_returned(h.run(L.fn));
            ASSERT_EQ(calls.size(), 1u);
            const u32 want = below ? kOt + ((0xFFFFFFFFu >> kShift) << 2) : kOt;
            EXPECT_EQ(word_at(calls[0].work, 0x14), want) << below << " " << shift;
        }
    }
}

// An escape at each interrupt check of the run (the scheduler's long jump
// out of the check), the interrupted code's t-registers clobbered before
// the address the check was made for is dispatched again: the record, the
// stub's packets, the frame and the preserved registers end as in the
// straight run.
TEST_P(SubdivLoop, EveryEscapeResumesToTheSameEnd) {
    const Loop L = GetParam();
    const std::vector<Poly> ps = polys();
    GuestHarness h;
    build(h, L, ps, 1);
    set_args(h, L, static_cast<u32>(ps.size()));
    stub_chain(h, L, nullptr);
    const CPUState start = h.cpu();
    std::vector<u8> data(kDataSize), stack(0x200), work(kWorkBytes);
    h.read_ram(kDataLo, data.data(), kDataSize);
    h.read_ram(GuestHarness::kStackTop - 0x180u, stack.data(), 0x200);
    h.read_ram(kWork, work.data(), kWorkBytes);
    auto restore = [&] {
        h.cpu() = start;
        h.write_ram(kDataLo, data.data(), kDataSize);
        h.write_ram(GuestHarness::kStackTop - 0x180u, stack.data(), 0x200);
        h.write_scratchpad(0, work.data(), kWorkBytes);
    };
    struct End {
        std::vector<u8> data, stack, work;
        std::vector<u32> kept;
        bool operator==(const End&) const = default;
    };
    auto end = [&] {
        End e{std::vector<u8>(kDataSize), std::vector<u8>(0x200), std::vector<u8>(kWorkBytes), {}};
        h.read_ram(kDataLo, e.data.data(), kDataSize);
        h.read_ram(GuestHarness::kStackTop - 0x180u, e.stack.data(), 0x200);
        h.read_ram(kWork, e.work.data(), kWorkBytes);
        for (u32 r : {2u, 16u, 17u, 18u, 19u, 20u, 21u, 22u, 23u, 29u, 30u, 31u}) e.kept.push_back(h.cpu().gpr[r]);
        return e;
    };
    const RunReport straight = h.run(L.fn);
    expect_returned(straight);
    const End want = end();
    const u32 checks = static_cast<u32>(straight.irq_check_count);
    EXPECT_GT(checks, 20u);
    u32 resumed = 0;
    for (u32 k = 0; k < checks; ++k) {
        restore();
        u32 resume = 0;
        h.script_irq_checks([&](CPUState&, u32 pc, u32 index) {
            if (index < k) return;
            resume = pc;
            h.set_cycle_budget(0);
        });
        const RunReport cut = h.run(L.fn);
        h.script_irq_checks({});
        h.set_cycle_budget(50000000);
        if (cut.stop == Stop::Returned) continue;
        ASSERT_EQ(cut.stop, Stop::CycleBudget) << k;
        // The loop keeps nothing in t-registers across a block exit (its
        // helpers may, as guest code whose handlers restore them does).
        if (resume >= L.fn && resume < L.end)
            for (u32 r : {1u, 3u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u, 24u, 25u}) h.cpu().gpr[r] = 0xDEAD0000u + r;
        const RunReport rest = h.run(resume);
        ASSERT_EQ(rest.stop, Stop::Returned) << k << " " << std::hex << resume;
        EXPECT_TRUE(end() == want) << "escape " << k << " at 0x" << std::hex << resume;
        ++resumed;
    }
    EXPECT_GT(resumed, 20u);
}

INSTANTIATE_TEST_SUITE_P(Loops, SubdivLoop, testing::ValuesIn(kLoops),
                         [](const testing::TestParamInfo<Loop>& i) { return std::string(i.param.name); });

// The flat textured triangles' double-sided mark: a reversed triangle with
// bit 1 of its flag byte is projected without the facing test and, in the
// lit loops, lit with its normal as stored; without the bit it is skipped.
TEST(SubdivTexTriangle, DoubleSidedBackFaceReachesTheChain) {
    for (const Loop& L : kLoops) {
        if (L.fam != kTex || L.quad) continue;
        SCOPED_TRACE(L.name);
        for (bool ds : {false, true}) {
            std::vector<Poly> ps = {polys()[1]};
            ps[0].ds = ds;
            GuestHarness h;
            build(h, L, ps, 0);
            set_args(h, L, 1);
            std::vector<ChainCall> calls;
            stub_chain(h, L, &calls);
            const RunReport r = h.run(L.fn);
            expect_returned(r);
            ASSERT_EQ(calls.size(), ds ? 1u : 0u);
            if (!ds) continue;
            bool projected = false;
            for (u32 a : r.dispatches) projected |= a == 0x8006D104u;
            EXPECT_TRUE(projected);
            const Want w = expect_record(h, L, 0, 0);
            for (u32 b = 0; b < kWorkBytes; ++b)
                if (w.check[b]) {
                    EXPECT_EQ(calls[0].work[b], w.work[b]) << "record +0x" << std::hex << b;
                }
        }
    }
}

}  // namespace
}  // namespace subdivtest
