// The 3-vertex subdivision drivers with their real triangle routines and
// depth store, the clip chain a recording stub: the work record as the
// chain sees it at each call (slot copies from an unaligned vertex array,
// screen positions and depths, lit colours, the command code with the
// semi-transparency word, the unbounded entry), the packet pointer carried
// from the chain, the facing test ending a triangle's calls, FLAG ignored,
// count 0; the triangle routines on their own; an escape at every check.
#include "mdl_fixture.h"

namespace mdl {
extern u32 g_mdl_block_overruns;
}

namespace mdltest {
namespace {

constexpr u32 kNcctDriver = 0x800704C4u, kNcdtDriver = 0x800707ECu, kFlatDriver = 0x80070AF4u;
constexpr u32 kChain = 0x800758A8u, kDepthStore = 0x800706FCu, kSemiTrans = 0x800BAAB0u;
constexpr u32 kWork = 0x80105000u, kVertsU = kVerts + 2;  // an unaligned vertex array
constexpr u32 kPacketSize = 20;

struct Tri {
    const char* what;
    i16 p[3][3];
    bool front;
};
const Tri kTris[] = {
    {"front", {{0, 0, 0}, {40, 0, 0}, {0, 40, 0}}, true},
    {"reversed", {{0, 0, 0}, {0, 40, 0}, {40, 0, 0}}, false},
    {"a vertex behind the eye, still facing", {{0, 0, -2 * kH}, {40, 0, 0}, {0, 40, 0}}, true},
    {"MAC0 0", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false},
    {"second front", {{-50, -30, 0}, {-10, -30, 0}, {-50, 10, 200}}, true},
};
constexpr u32 kCount = 5;

// What the chain saw at one call.
struct ChainCall {
    u32 args[4];
    std::vector<u8> work;  // 0xB4 bytes of the work record
};

void setup(GuestHarness& h, u32 semi) {
    load(h);
    set_view(h.cpu());
    for (u32 t = 0; t < kCount; ++t) {
        const u32 r = kRecords + 16 * t;
        h.write_word(r, 0x20000000u | t);
        h.write_word(r + 4, (0x10 + t) << 24 | colour_of(t));
        const u16 idx[4] = {static_cast<u16>(t), static_cast<u16>(3 * t), static_cast<u16>(3 * t + 1),
                            static_cast<u16>(3 * t + 2)};
        h.write_ram(r + 8, idx, sizeof idx);
        for (u32 k = 0; k < 3; ++k) {
            const i16 v[4] = {kTris[t].p[k][0], kTris[t].p[k][1], kTris[t].p[k][2], static_cast<i16>(0x7A00 + 3 * t + k)};
            h.write_ram(kVertsU + 8 * (3 * t + k), v, sizeof v);
        }
        put_vec(h, kNormals + 8 * t, 1000 - 400 * t, -500 + 300 * t, -3500);
    }
    h.write_word(kOtHeader + 4, kOt);
    h.write_word(kOtHeader + 8, kOffset);
    for (u32 o = 0; o < 0xB4; o += 4) h.write_word(kWork + o, 0xF0000000u | o);
    h.write_word(kWork, 2);
    h.write_word(kWork + 4, 320);
    h.write_word(kWork + 8, 240);
    h.write_word(kSemiTrans, semi);
}

void set_driver_args(GuestHarness& h, u32 count) {
    CPUState& c = h.cpu();
    const u32 sp = GuestHarness::kStackTop;
    c.gpr[SP] = sp;
    c.gpr[A0] = kRecords;
    c.gpr[A1] = kVertsU;
    c.gpr[A2] = kNormals;
    c.gpr[A3] = kPackets;
    h.write_word(sp + 16, count);
    h.write_word(sp + 20, kShift);
    h.write_word(sp + 24, kOtHeader);
    h.write_word(sp + 28, kWork);
    c.gpr[RA] = GuestHarness::kSentinel;
    for (u32 r : {16u, 17u, 18u, 19u, 20u, 21u, 22u, 23u, 30u}) c.gpr[r] = 0x5A000000u + r;
}

u32 word_at(const std::vector<u8>& b, u32 off) {
    u32 v;
    std::memcpy(&v, b.data() + off, 4);
    return v;
}

struct DriverCase {
    const char* name;
    u32 fn;
    u32 light;  // 0: the unlit driver
};

class MdlDriver : public testing::TestWithParam<DriverCase> {};

TEST_P(MdlDriver, HandsEachFacingTriangleToTheChain) {
    const DriverCase dc = GetParam();
    for (u32 semi : {0u, 1u}) {
        SCOPED_TRACE(semi);
        GuestHarness h;
        setup(h, semi);
        set_driver_args(h, kCount);
        std::vector<ChainCall> calls;
        h.stub(kChain, [&](CPUState& c) {
            ChainCall cc{{c.gpr[A0], c.gpr[A1], c.gpr[A2], c.gpr[A3]}, std::vector<u8>(0xB4)};
            h.read_ram(kWork, cc.work.data(), 0xB4);
            calls.push_back(cc);
            c.gpr[V0] = c.gpr[A0] + kPacketSize;
        });
        const CPUState before = h.cpu();
        CPUState oracle = h.cpu();
        mdl::g_mdl_block_overruns = 0;
        const RunReport r = h.run(dc.fn);
        expect_returned(r);
        EXPECT_EQ(mdl::g_mdl_block_overruns, 0u);

        u32 n = 0, depth_calls = 0;
        for (u32 a : r.dispatches) depth_calls += a == kDepthStore;
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(depth_calls, 3u);
        for (u32 t = 0; t < kCount; ++t) {
            if (!kTris[t].front) continue;
            SCOPED_TRACE(kTris[t].what);
            const ChainCall& cc = calls[n];
            EXPECT_EQ(cc.args[0], kPackets + kPacketSize * n);
            EXPECT_EQ(cc.args[1], kWork);
            EXPECT_EQ(cc.args[2], 0u);
            EXPECT_EQ(cc.args[3], kWork + 0x60);
            for (u32 k = 0; k < 3; ++k) EXPECT_EQ(word_at(cc.work, 0xA8 + 4 * k), kWork + 0x18 + 0x18 * k);
            // The oracle: RTPT of the three vertices, the lighting of the one normal three times.
            u32 w[6];
            for (u32 k = 0; k < 3; ++k) h.read_ram(kVertsU + 8 * (3 * t + k), &w[2 * k], 8);
            for (u32 i = 0; i < 6; ++i) gte_write_data(&oracle, i, w[i]);
            gte_execute(&oracle, 0x0280030u);
            for (u32 k = 0; k < 3; ++k) {
                const u32 slot = 0x18 + 0x18 * k;
                EXPECT_EQ(std::memcmp(cc.work.data() + slot, &w[2 * k], 8), 0) << "slot " << k << " copy";
                EXPECT_EQ(word_at(cc.work, slot + 16), oracle.gte_data[12 + k]) << k;
                EXPECT_EQ(word_at(cc.work, slot + 20), gte_read_data(&oracle, 17 + k)) << k;
                if (kTris[t].p[k][2] == 0) {
                    EXPECT_EQ(word_at(cc.work, slot + 16), sxy(kTris[t].p[k][0], kTris[t].p[k][1]));
                }
            }
            gte_execute(&oracle, 0x158002Du);
            const u32 otz = gte_read_data(&oracle, 7);
            EXPECT_EQ(word_at(cc.work, 0x14), kOt + (((otz - kOffset) >> kShift) << 2));
            const u32 colour = h.read_word(kRecords + 16 * t + 4);
            const u32 code = (0x20u | (semi << 1)) << 24;
            if (dc.light) {
                u32 nw[2];
                h.read_ram(kNormals + 8 * t, nw, 8);
                for (u32 k = 0; k < 3; ++k) {
                    gte_write_data(&oracle, 2 * k, nw[0]);
                    gte_write_data(&oracle, 2 * k + 1, nw[1]);
                }
                oracle.gte_data[6] = colour;
                gte_execute(&oracle, dc.light);
                EXPECT_EQ(word_at(cc.work, 0x10), (oracle.gte_data[20] & 0xFFFFFFu) | code);
                EXPECT_EQ(word_at(cc.work, 0x30 + 12), oracle.gte_data[21]);
                EXPECT_EQ(word_at(cc.work, 0x48 + 12), oracle.gte_data[22]);
            } else {
                EXPECT_EQ(word_at(cc.work, 0x10), (colour & 0xFFFFFFu) | code);
                EXPECT_EQ(word_at(cc.work, 0x30 + 12), 0xF0000000u | (0x30 + 12));  // not written
            }
            ++n;
        }
        const CPUState& c = h.cpu();
        EXPECT_EQ(c.gpr[V0], kPackets + 3 * kPacketSize);
        for (u32 reg : {16u, 17u, 18u, 19u, 20u, 21u, 22u, 23u, 29u, 30u, 31u})
            EXPECT_EQ(c.gpr[reg], before.gpr[reg]) << reg;
        // Outside the work record the driver wrote only its frame.
        for (const harness::ByteDiff& d : r.ram_diff) {
            const bool work = d.addr >= kWork && d.addr < kWork + 0xB4;
            const bool frame = d.addr >= GuestHarness::kStackTop - 0x88 && d.addr < GuestHarness::kStackTop;
            EXPECT_TRUE(work || frame) << std::hex << d.addr;
        }
    }
}

TEST_P(MdlDriver, CountZeroStillWritesTheSlotPointers) {
    const DriverCase dc = GetParam();
    GuestHarness h;
    setup(h, 0);
    set_driver_args(h, 0);
    h.stub(kChain);
    const RunReport r = h.run(dc.fn);
    expect_returned(r);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(h.cpu().gpr[V0], kPackets);
    for (u32 k = 0; k < 3; ++k) EXPECT_EQ(h.read_word(kWork + 0xA8 + 4 * k), kWork + 0x18 + 0x18 * k);
    EXPECT_EQ(h.read_word(kWork + 0x18), 0xF0000018u);  // no record read
}

// An OTZ below the depth offset: the entry address wraps, unmasked (the
// loops would mask the index to 16 bits).
TEST_P(MdlDriver, EntryIsNeitherMaskedNorBounded) {
    const DriverCase dc = GetParam();
    GuestHarness h;
    setup(h, 0);
    constexpr u32 kBigOffset = 0x1000;
    h.write_word(kOtHeader + 8, kBigOffset);
    set_driver_args(h, 1);
    u32 entry = 0;
    h.stub(kChain, [&](CPUState& c) {
        entry = h.read_word(kWork + 0x14);
        c.gpr[V0] = c.gpr[A0];
    });
    expect_returned(h.run(dc.fn));
    const u32 otz = (kZsf3 * 3 * kH) >> 12;
    EXPECT_EQ(entry, kOt + (((otz - kBigOffset) >> kShift) << 2));
    EXPECT_GT(entry - kOt, 0xFFFFu * 4);
    EXPECT_EQ(h.cpu().gpr[V0], kPackets);  // the chain's v0, unchanged here
}

TEST_P(MdlDriver, EveryEscapeResumesToTheSameEnd) {
    const DriverCase dc = GetParam();
    GuestHarness h;
    setup(h, 1);
    set_driver_args(h, kCount);
    h.stub(kChain, [](CPUState& c) { c.gpr[V0] = c.gpr[A0] + kPacketSize; });
    const Escapes e = escape_everywhere(h, dc.fn);
    EXPECT_GT(e.checks, 20u);
    EXPECT_EQ(e.mismatched, 0u);
}

INSTANTIATE_TEST_SUITE_P(Drivers, MdlDriver,
                         testing::Values(DriverCase{"ncct", kNcctDriver, kNcct}, DriverCase{"ncdt", kNcdtDriver, kNcdt},
                                         DriverCase{"unlit", kFlatDriver, 0}),
                         [](const testing::TestParamInfo<DriverCase>& i) { return std::string(i.param.name); });

// The triangle routines called directly: a triangle facing away stores only
// FLAG (the lit routines leave normal 0's first word in VXY0); the unlit
// routine stores IR0 sign-extended.
TEST(MdlTriangle, FacingAwayStoresOnlyFlag) {
    constexpr u32 kOut = 0x80106000u, kNormal = 0x80106100u, kColour = 0x80106200u;
    struct Row {
        u32 fn;
        bool lit;
        u32 flag_arg;
    } rows[] = {{0x8007071Cu, true, 56}, {0x80070A24u, true, 56}, {0x80070CDCu, false, 32}};
    for (const Row& row : rows) {
        for (bool front : {false, true}) {
            SCOPED_TRACE(std::to_string(row.fn) + (front ? " front" : " away"));
            GuestHarness h;
            load(h);
            set_view(h.cpu());
            const Tri& t = kTris[front ? 0 : 1];
            for (u32 k = 0; k < 3; ++k) put_vec(h, kVerts + 8 * k, t.p[k][0], t.p[k][1], t.p[k][2]);
            put_vec(h, kNormal, 0, 0, -4096);
            h.write_word(kColour, 0x30804020u);
            for (u32 o = 0; o < 0x40; o += 4) h.write_word(kOut + o, 0xEEEEEEEEu);
            const u32 sp = GuestHarness::kStackTop;
            CPUState& c = h.cpu();
            c.gpr[SP] = sp;
            if (row.lit) {
                c.gpr[A3] = kNormal;
                h.write_word(sp + 16, kNormal);
                h.write_word(sp + 20, kNormal);
                h.write_word(sp + 24, kColour);
                for (u32 k = 0; k < 8; ++k) h.write_word(sp + 28 + 4 * k, kOut + 4 * k);
            } else {
                c.gpr[A3] = kOut;
                for (u32 k = 0; k < 5; ++k) h.write_word(sp + 16 + 4 * k, kOut + 4 + 4 * k);
            }
            CPUState oracle = c;
            for (u32 k = 0; k < 6; ++k) gte_write_data(&oracle, k, h.read_word(kVerts + 4 * k));
            gte_execute(&oracle, 0x0280030u);
            const RunReport r = h.call(row.fn, {kVerts, kVerts + 8, kVerts + 16});
            expect_returned(r);
            const i32 mac0 = static_cast<i32>(c.gpr[V0]);
            EXPECT_EQ(mac0 > 0, front);
            const u32 flag_out = row.lit ? kOut + 28 : kOut + 20;
            EXPECT_EQ(h.read_word(flag_out), oracle.gte_ctrl[31]);  // RTPT's FLAG, before the facing test
            u32 written = 0;
            for (const harness::ByteDiff& d : r.ram_diff)
                if (d.addr >= kOut && d.addr < kOut + 0x40) written |= 1u << ((d.addr - kOut) / 4);
            if (!front) {
                EXPECT_EQ(written & ~(1u << ((flag_out - kOut) / 4)), 0u);
                if (row.lit) {
                    EXPECT_EQ(c.gte_data[0], h.read_word(kNormal));
                }
            } else if (row.lit) {
                EXPECT_EQ(h.read_word(kOut), sxy(0, 0));
                EXPECT_EQ(h.read_word(kOut + 12) >> 24, 0x30u);  // RGB0 keeps the colour word's code
                EXPECT_EQ(h.read_word(kOut + 24), gte_read_data(&c, 7));  // OTZ
            } else {
                EXPECT_EQ(h.read_word(kOut), sxy(0, 0));
                EXPECT_EQ(h.read_word(kOut + 12), gte_read_data(&oracle, 8));  // IR0 as read
                EXPECT_EQ(h.read_word(kOut + 16), gte_read_data(&c, 7));
                EXPECT_EQ(written & 0xFFFFFFC0u, 0u);  // no colour words
            }
        }
    }
}

}  // namespace
}  // namespace mdltest
