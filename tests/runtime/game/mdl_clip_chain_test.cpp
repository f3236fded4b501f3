// The eight clip chains run whole through the dispatcher on the real GTE:
// every chain at depth limits 1 and 2 on a primitive whose right part lies
// beyond the clip rectangle, against the reference model (packets, links,
// the work area's bytes, registers, nothing written elsewhere); the links
// of the four packets of one cut; and the new vertices' arithmetic.
#include "mdl_clip_fixture.h"

namespace clip {
extern u32 g_clip_block_overruns;
}

namespace cliptest {
namespace {

// Right part beyond a 160-pixel clip rectangle centred on the screen.
const std::vector<Corner> kWide = {
    {-60, -40, 0, 0, 0, 255, 0, 10},
    {260, -40, 0, 64, 0, 255, 255, 20},
    {-60, 50, 100, 0, 64, 0, 255, 30},
    {260, 50, 100, 64, 64, 255, 254, 40},
};
constexpr u32 kClipWidth = 160, kClipHeight = 240;

struct ChainOut {
    RunReport r;
    CPUState end;
    std::vector<u8> work;
};

// Runs chain c on the work area m (through its entry, or its near test with
// the driver's registers), packets at kPackets.
ChainOut run_chain(GuestHarness& h, const ChainInfo& c, const std::vector<u8>& m, u32 limit, bool via_entry) {
    plant(h, m, 4 * c.packet * (1u << (2 * limit)));
    CPUState& cpu = h.cpu();
    cpu.gpr[A0] = kPackets;
    cpu.gpr[A1] = kWork;
    cpu.gpr[A2] = via_entry ? 0x5A5A5A5Au : 0;
    cpu.gpr[A3] = via_entry ? 0x80001234u : kWork + first_frame(c);
    cpu.gpr[RA] = GuestHarness::kSentinel;
    clip::g_clip_block_overruns = 0;
    ChainOut out;
    out.r = h.run(via_entry ? c.base : c.base + 8);
    out.end = h.cpu();
    out.work.resize(m.size());
    h.read_ram(kWork, out.work.data(), static_cast<u32>(m.size()));
    return out;
}

std::vector<Corner> corners(const ChainInfo& c, std::vector<Corner> cs) {
    cs.resize(c.n);
    return cs;
}

struct ChainRun {
    u32 chain, limit;
    bool via_entry;
};

class ClipChain : public testing::TestWithParam<ChainRun> {};

TEST_P(ClipChain, MatchesTheReferenceRun) {
    const ChainRun p = GetParam();
    const ChainInfo& c = kChains[p.chain];
    GuestHarness h;
    load(h);
    set_view(h.cpu());
    h.set_cycle_budget(5000000);
    const std::vector<u8> m = make_work(c, h.cpu(), p.limit, kClipWidth, kClipHeight, corners(c, kWide));
    Model model(c, h.cpu(), m);
    model.run_front(first_frame(c), 0);
    const u32 packet_area = c.packet * (1u << (2 * p.limit));

    ChainOut run = run_chain(h, c, m, p.limit, p.via_entry);
    expect_returned(run.r);
    EXPECT_EQ(clip::g_clip_block_overruns, 0u);

    // Some pieces beyond the edge were dropped, the rest written.
    const u32 written = static_cast<u32>(model.packet_words.size()) / (c.packet / 4);
    if (p.limit == 2) {
        EXPECT_LT(written, 16u);
        EXPECT_GT(written, 4u);
    } else {
        EXPECT_EQ(written, 4u);
    }
    EXPECT_EQ(run.end.gpr[V0], model.pkt);
    EXPECT_EQ(run.end.gpr[A0], model.pkt);
    EXPECT_EQ(run.end.gpr[A1], kWork);
    EXPECT_EQ(run.end.gpr[A2], 0u);
    EXPECT_EQ(run.end.gpr[A3], kWork + first_frame(c));
    EXPECT_EQ(run.end.gpr[RA], GuestHarness::kSentinel);

    std::vector<u32> got(model.packet_words.size());
    h.read_ram(kPackets, got.data(), static_cast<u32>(got.size() * 4));
    EXPECT_EQ(got, model.packet_words);
    EXPECT_EQ(h.read_word(kEntry), model.entry_word);

    std::vector<u8> want = model.m;
    clear_saved_ra(c, p.limit, want, run.work);
    for (u32 o = 0; o < want.size(); o += 4)
        EXPECT_EQ(rd32(run.work, o), rd32(want, o)) << "work area +" << o;

    for (const harness::ByteDiff& d : run.r.ram_diff) {
        const bool in_work = d.addr >= kWork && d.addr < kWork + work_size(c, p.limit);
        const bool in_packets = d.addr >= kPackets && d.addr < kPackets + packet_area;
        const bool in_entry = d.addr >= kEntry && d.addr < kEntry + 4;
        EXPECT_TRUE(in_work || in_packets || in_entry) << std::hex << d.addr;
    }
}

std::vector<ChainRun> chain_runs() {
    std::vector<ChainRun> v;
    for (u32 c = 0; c < 8; ++c)
        for (u32 limit : {1u, 2u}) v.push_back({c, limit, limit == 1});
    return v;
}
INSTANTIATE_TEST_SUITE_P(AllChains, ClipChain, testing::ValuesIn(chain_runs()), [](const auto& i) {
    return std::string(kChains[i.param.chain].name) + "_limit" + std::to_string(i.param.limit);
});

// An interrupt check that escapes (the run cut there and dispatched afresh
// at the address the check was made for) at any block exit of a whole
// limit-2 run leaves the same end: the recursion's state lives in guest
// registers and the work area only.
class ClipChainEscape : public testing::TestWithParam<u32> {};

TEST_P(ClipChainEscape, EveryEscapeResumesToTheSameEnd) {
    const ChainInfo& c = kChains[GetParam()];
    const u32 limit = 2;
    GuestHarness h;
    load(h);
    set_view(h.cpu());
    const std::vector<u8> m = make_work(c, h.cpu(), limit, kClipWidth, kClipHeight, corners(c, kWide));
    plant(h, m, c.packet * 16);
    CPUState& cpu = h.cpu();
    cpu.gpr[A0] = kPackets;
    cpu.gpr[A1] = kWork;
    cpu.gpr[A2] = 0;
    cpu.gpr[A3] = kWork + first_frame(c);
    cpu.gpr[RA] = GuestHarness::kSentinel;
    const Escapes e = escape_everywhere(h, c.base + 8);
    EXPECT_GT(e.checks, 50u);
    EXPECT_GE(e.resumed_at.size() + 1, e.checks);
    EXPECT_EQ(e.mismatched, 0u);
}

INSTANTIATE_TEST_SUITE_P(AllChains, ClipChainEscape, testing::Range(0u, 8u),
                         [](const auto& i) { return std::string(kChains[i.param].name); });

// Limit 1 inside the screen: four packets, each linked to the one written
// before it, the entry at the last, the first keeping the entry's old word;
// v0 = a0 + 4 x the chain's packet size.
TEST(ClipChainLinks, FourPacketsLinkedInReverse) {
    const std::vector<Corner> small = {
        {-20, -20, 0, 1, 2, 10, 20, 30}, {20, -20, 0, 3, 4, 40, 50, 60},
        {-20, 20, 0, 5, 6, 70, 80, 90}, {20, 20, 0, 7, 8, 100, 110, 120}};
    for (const ChainInfo& c : kChains) {
        SCOPED_TRACE(c.name);
        GuestHarness h;
        load(h);
        set_view(h.cpu());
        const std::vector<u8> m = make_work(c, h.cpu(), 1, 320, 240, corners(c, small));
        ChainOut run = run_chain(h, c, m, 1, false);
        expect_returned(run.r);
        EXPECT_EQ(run.end.gpr[V0], kPackets + 4 * c.packet);
        const u32 tag = (c.packet / 4 - 1) << 24;
        EXPECT_EQ(h.read_word(kPackets), (kEntryOld | tag));
        for (u32 k = 1; k < 4; ++k)
            EXPECT_EQ(h.read_word(kPackets + c.packet * k), ((kPackets + c.packet * (k - 1)) & 0xFFFFFFu) | tag);
        EXPECT_EQ(h.read_word(kEntry), (kPackets + 3 * c.packet) & 0xFFFFFFu);
        // The first piece starts at a corner of the driver's primitive: P1
        // for a triangle's last level, P0 for a quadrilateral.
        const u32 corner = kWork + 24 + (c.n == 3 ? 24 : 0);
        EXPECT_EQ(h.read_word(kPackets + 8), h.read_word(corner + 16));
        if (c.gouraud) {
            EXPECT_EQ(h.read_word(kPackets + 4) >> 24, kCode);
        }
    }
}

// The new vertices' arithmetic, read from frame 0 after a limit-1 cut.
struct Arith {
    const char* what;
    u32 chain;
    u32 field;          // vertex byte offset (0 = x, 8 = u, 12 = red)
    i32 corner[4];      // the field's values at P0..P3
    u32 vertex;         // frame-0 offset of the new vertex read
    i32 want;
};
const Arith kArith[] = {
    {"triangle midpoint of -3 and 0", 0, 0, {-3, 0, 3, 0}, 0, -2},
    {"triangle midpoint of 0 and 3", 0, 0, {-3, 0, 3, 0}, 24, 1},
    {"gouraud triangle red 255 and 0", 2, 12, {255, 0, 9, 0}, 0, 127},
    {"textured triangle u 1 and 2", 1, 8, {1, 2, 0, 0}, 0, 1},
    {"flat quadrilateral centre rounded twice", 4, 0, {1, 0, 0, 3}, 96, 0},
    {"flat quadrilateral M23", 4, 0, {1, 0, 0, 3}, 72, 1},
    {"textured quadrilateral centre from the corners", 5, 0, {1, 0, 0, 3}, 96, 1},
    {"textured quadrilateral centre u", 5, 8, {255, 255, 255, 254}, 96, 254},
    {"gouraud quadrilateral centre", 6, 0, {-1, -1, -1, -2}, 96, -2},
    {"gouraud quadrilateral centre red", 6, 12, {255, 255, 255, 254}, 96, 254},
    {"gouraud quadrilateral midpoint of 32767", 6, 0, {32767, 32767, 0, 0}, 0, 32767},
    {"textured gouraud quadrilateral centre u", 7, 8, {1, 0, 0, 3}, 96, 1},
};

TEST(ClipChainArithmetic, NewVertices) {
    for (const Arith& a : kArith) {
        SCOPED_TRACE(a.what);
        const ChainInfo& c = kChains[a.chain];
        std::vector<Corner> cs = {{-20, -20, 0, 0, 0, 0, 0, 0}, {20, -20, 0, 0, 0, 0, 0, 0},
                                  {-20, 20, 0, 0, 0, 0, 0, 0}, {20, 20, 0, 0, 0, 0, 0, 0}};
        for (u32 k = 0; k < 4; ++k) {
            if (a.field == 0) cs[k].x = static_cast<i16>(a.corner[k]);
            if (a.field == 8) cs[k].u = static_cast<u8>(a.corner[k]);
            if (a.field == 12) cs[k].r = static_cast<u8>(a.corner[k]);
        }
        GuestHarness h;
        load(h);
        set_view(h.cpu());
        const std::vector<u8> m = make_work(c, h.cpu(), 1, 0xFFFF, 0xFFFF, corners(c, cs));
        ChainOut run = run_chain(h, c, m, 1, false);
        expect_returned(run.r);
        const u32 v = first_frame(c) + a.vertex;
        const i32 got = a.field == 0 ? rd16s(run.work, v) : run.work[v + a.field];
        EXPECT_EQ(got, a.want);
        // The pad at +6 of a new vertex is never written.
        EXPECT_EQ(rd32(run.work, v + 4) >> 16, rd32(m, v + 4) >> 16);
    }
}

// A depth limit of 0 is never met: the recursion goes on pushing frames up
// through memory (each level's blocks still exit through the interrupt
// check) until the run's budget stops it; no packet is ever linked.
TEST(ClipChainFaults, LimitZeroRecursesUntilTheBudget) {
    const ChainInfo& c = kChains[6];
    GuestHarness h;
    load(h);
    set_view(h.cpu());
    h.set_dispatch_budget(3000);
    const std::vector<Corner> small = {
        {-20, -20, 0, 0, 0, 9, 9, 9}, {20, -20, 0, 0, 0, 9, 9, 9}, {-20, 20, 0, 0, 0, 9, 9, 9}, {20, 20, 0, 0, 0, 9, 9, 9}};
    std::vector<u8> m = make_work(c, h.cpu(), 1, 320, 240, small);
    wr32(m, 0, 0);
    plant(h, m, 64);
    CPUState& cpu = h.cpu();
    cpu.gpr[A0] = kPackets;
    cpu.gpr[A1] = kWork;
    cpu.gpr[A2] = 0;
    cpu.gpr[A3] = kWork + first_frame(c);
    cpu.gpr[RA] = GuestHarness::kSentinel;
    const RunReport r = h.run(c.base + 8);
    EXPECT_EQ(r.stop, Stop::DispatchBudget);
    EXPECT_GT(h.cpu().gpr[A2], 50u);
    EXPECT_GT(r.irq_check_count, 3000u);
    EXPECT_EQ(h.read_word(kEntry), kEntryOld);
}

}  // namespace
}  // namespace cliptest
