// The 32 model drawing loops on the real GTE, each over a run of crafted
// records (drawn, reversed, behind the eye, the fourth vertex alone behind
// the eye, MAC0 1 and 0, a second drawn one whose fourth vertex lies
// deeper, a reversed last one) against the reference model: packets,
// ordering table, registers, RGBC; the exact screen words at depth H; the
// count-0 exit; the ordering-table slot table; and an escape at every
// interrupt check, re-dispatched, ending as the straight run.
#include "mdl_fixture.h"

namespace mdl {
extern u32 g_mdl_block_overruns;
}

namespace mdltest {
namespace {

class MdlLoop : public testing::TestWithParam<Member> {};

TEST_P(MdlLoop, RunMatchesTheModel) {
    const Member m = GetParam();
    const ShapeInfo& s = m.s();
    GuestHarness h;
    load(h);
    const Fixture f = build(h, m);
    set_args(h, m, f.count);
    const Expected ex = model(h, f);
    const CPUState before = h.cpu();
    mdl::g_mdl_block_overruns = 0;
    const RunReport r = h.run(m.fn());
    expect_returned(r);
    EXPECT_EQ(mdl::g_mdl_block_overruns, 0u);

    // Which records were drawn.
    std::vector<bool> drawn = {true, false, false};
    if (m.quad()) drawn.push_back(false);
    for (bool d : {true, false, true, false}) drawn.push_back(d);
    EXPECT_EQ(ex.drawn, drawn);

    for (u32 i = 0; i < kPacketArea / 4; ++i)
        EXPECT_EQ(h.read_word(kPackets + 4 * i), ex.packets[i]) << "packet word at +0x" << std::hex << 4 * i;
    for (u32 i = 0; i < kOtEntries; ++i) EXPECT_EQ(h.read_word(kOt + 4 * i), ex.ot[i]) << "entry " << i;

    // The first record at depth H lands exactly at offset + (x, y).
    const Case& c0 = f.cs[0];
    for (u32 k = 0; k < s.verts; ++k) EXPECT_EQ(h.read_word(kPackets + s.xy[k]), sxy(c0.p[k][0], c0.p[k][1])) << k;
    EXPECT_EQ(h.read_word(kPackets) >> 24, s.packet_words - 1);

    const CPUState& c = h.cpu();
    const u32 end = kRecords + f.count * m.rec();
    EXPECT_EQ(c.gpr[V0], end);
    EXPECT_EQ(c.gpr[A0], end);
    EXPECT_EQ(c.gpr[m.pkt_reg()], kPackets + f.count * m.stride());
    EXPECT_EQ(c.gpr[m.cnt_reg()], 0u);
    EXPECT_EQ(c.gpr[T9], kOtHeader);
    EXPECT_EQ(c.gpr[T7], kShift);
    EXPECT_EQ(c.gpr[T0], kOt);
    EXPECT_EQ(c.gpr[T1], kOffset);
    EXPECT_EQ(c.gpr[T2], ex.t2);  // the look-ahead past the run
    EXPECT_EQ(c.gpr[A1], kVerts);
    if (m.var != kPlain) {
        EXPECT_EQ(c.gpr[A2], kNormals);
    }
    for (u32 reg : {16u, 17u, 18u, 19u, 20u, 21u, 22u, 23u, 29u, 30u, 31u}) EXPECT_EQ(c.gpr[reg], before.gpr[reg]) << reg;
    EXPECT_EQ(c.gte_data[6], ex.rgbc);  // a dropped lit record still loads its colour
    for (u32 reg = 0; reg < 32; ++reg) EXPECT_EQ(c.gte_ctrl[reg] & 0x7FFFFFFFu, before.gte_ctrl[reg] & 0x7FFFFFFFu) << reg;

    // Nothing written outside the packets and the table.
    for (const harness::ByteDiff& d : r.ram_diff) {
        const bool packet = d.addr >= kPackets && d.addr < kPackets + kPacketArea;
        const bool table = d.addr >= kOt && d.addr < kOt + 4 * kOtEntries;
        EXPECT_TRUE(packet || table) << std::hex << d.addr;
    }
}

TEST_P(MdlLoop, CountZeroReadsTheHeaderAndWritesNothing) {
    const Member m = GetParam();
    GuestHarness h;
    load(h);
    build(h, m);
    set_args(h, m, 0);
    const RunReport r = h.run(m.fn());
    expect_returned(r);
    EXPECT_TRUE(r.ram_diff.empty());
    EXPECT_EQ(h.cpu().gpr[V0], kRecords);
    EXPECT_EQ(h.cpu().gpr[T0], kOt);  // the entry array is read on both paths
    EXPECT_EQ(h.cpu().gpr[m.pkt_reg()], kPackets);
}

TEST_P(MdlLoop, EveryEscapeResumesToTheSameEnd) {
    const Member m = GetParam();
    GuestHarness h;
    load(h);
    const Fixture f = build(h, m);
    set_args(h, m, f.count);
    const Escapes e = escape_everywhere(h, m.fn());
    EXPECT_GT(e.checks, 2 * f.count);
    EXPECT_GE(e.resumed_at.size() + 1, e.checks);  // every check but the last escaped
    EXPECT_EQ(e.mismatched, 0u);
}

INSTANTIATE_TEST_SUITE_P(AllMembers, MdlLoop, testing::ValuesIn(all_members()),
                         [](const testing::TestParamInfo<Member>& i) { return member_name(i.param); });

// The slot of one flat triangle at depth H, OTZ set through ZSF3.
TEST(MdlLoopSlots, SlotTable) {
    struct Row {
        const char* what;
        u32 otz, offset, shift;
        u32 entry_offset;  // from the entry array
    } rows[] = {
        {"0x123, offset 0x20, shift 2", 0x123, 0x20, 2, 0x100},
        {"shift 32 acts as 0", 0x40, 0x20, 32, 0x80},
        {"shift 33 acts as 1", 0x40, 0x20, 33, 0x40},
        {"OTZ below the offset wraps and is masked", 0x10, 0x20, 4, 0x3FFFC},
        {"offset 0, shift 0", 0x55, 0, 0, 0x154},
    };
    const Member m{kFT, kPlain};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GuestHarness h;
        load(h);
        Fixture f = build(h, m, {cases(false)[0]});
        u32 zsf3 = (row.otz * 4096 + 2999) / 3000;
        ASSERT_EQ((zsf3 * 3000) >> 12, row.otz);
        gte_write_ctrl(&h.cpu(), 29, zsf3);
        h.write_word(kOtHeader + 8, row.offset);
        const u32 entry = kOt + row.entry_offset;
        h.write_word(entry, 0x5C000000u | 0x00123456u);
        set_args(h, m, 1, row.shift);
        const Expected ex = model(h, f, row.shift, row.offset);
        expect_returned(h.run(m.fn()));
        EXPECT_EQ(h.read_word(entry), 0x5C000000u | (kPackets & 0xFFFFFFu));  // top byte kept
        EXPECT_EQ(h.read_word(kPackets), 0x04000000u | 0x00123456u);
        EXPECT_EQ(h.read_word(kPackets), ex.packets[0]);
    }
}

// Two triangles in one slot: the later heads the chain and points to the earlier.
TEST(MdlLoopSlots, SecondPacketHeadsTheChain) {
    const Member m{kGTT, kLit};
    GuestHarness h;
    load(h);
    const Case front = cases(false)[0];
    build(h, m, {front, front});
    set_args(h, m, 2);
    expect_returned(h.run(m.fn()));
    const u32 slot = ((((kZsf3 * 3 * kH) >> 12) - kOffset) >> kShift) & 0xFFFF;
    const u32 first = kPackets, second = kPackets + m.stride();
    EXPECT_EQ(h.read_word(kOt + 4 * slot), kEntryTop | (second & 0xFFFFFFu));
    EXPECT_EQ(h.read_word(second), 0x09000000u | (first & 0xFFFFFFu));
    EXPECT_EQ(h.read_word(first), 0x09000000u | ((kOt + 4 * slot) & 0xFFFFFFu));
}

}  // namespace
}  // namespace mdltest
