// The quadrilateral drivers with their transform, depth store and lighting
// routines stubbed by the same GTE commands (the one-vertex transform is
// the real one) and the clip chain a recording stub: the work area as the chain sees it at each call (vertex
// copies from an unaligned array, screen words and depths, colours, texture
// fields, the command code with the semi-transparency word, the unbounded
// entry), the packet pointer carried from the chain, back faces and NCLIP 0
// skipped, a count of 0, an averaged depth equal to the offset with a shift
// of 32.
#include "mdl_clip_fixture.h"

namespace clip {
extern u32 g_clip_block_overruns;
}

namespace cliptest {
namespace {

constexpr u32 kTransform = 0x8007319Cu, kDepths = 0x8007317Cu, kSemi = 0x800BAAB0u;
constexpr u32 kVertsU = kVerts + 2;  // 2-byte aligned only
constexpr u32 kStep = 36;            // packet bytes the chain stub advances
constexpr u32 kNeutral = 0x3C808080u;

struct Drv {
    const char* name;
    u32 fn, rec, vidx, vstep, chain;
    bool tex;
    int colours;  // 0: one word at +4, 1: four words from col0, 2: the neutral word, 3: lit
    u32 col0;
    bool clear_bit0;
    bool pkt_in_a2;  // vertex-coloured: a2 packet, a3 count, shift/header/W at sp+16/20/24
    int light;       // 0 none, 1 NCCT/NCCS, 2 depth-cued NCDS
    u32 nidx;        // normal index 0
};
const Drv kDrivers[] = {
    {"unlit", 0x800748D4u, 24, 10, 4, 0x80077268u, false, 0, 0, false, false, 0, 8},
    {"unlit_textured", 0x80075370u, 36, 22, 4, 0x800777B8u, true, 2, 0, false, false, 0, 20},
    {"vertex_coloured", 0x80074B2Cu, 28, 20, 2, 0x80077268u, false, 1, 4, false, true, 0, 0},
    {"vertex_coloured_textured", 0x800755F8u, 44, 36, 2, 0x800777B8u, true, 1, 20, true, true, 0, 0},
    {"lit", 0x8007436Cu, 24, 10, 4, 0x80077268u, false, 3, 0, false, false, 1, 8},
    {"lit_textured", 0x80074D88u, 36, 22, 4, 0x800777B8u, true, 3, 0, true, false, 1, 20},
    {"depth_cued", 0x80074614u, 24, 10, 4, 0x80077268u, false, 3, 0, false, false, 2, 8},
    {"depth_cued_textured", 0x80075070u, 36, 22, 4, 0x800777B8u, true, 3, 0, false, false, 2, 20},
};
constexpr u32 kNcct = 0x118043Fu, kNccs = 0x108041Bu, kNcds = 0x0E80413u;

void load_vec(GuestHarness& h, CPUState& c, u32 n, u32 addr) {
    gte_write_data(&c, 2 * n, h.read_word(addr));
    gte_write_data(&c, 2 * n + 1, h.read_word(addr + 4));
}

// The transform and depth store as stubs issuing the same GTE commands.
void stub_helpers(GuestHarness& h) {
    h.stub(kTransform, [&h](CPUState& c) {
        const u32 sp = c.gpr[SP];
        auto arg = [&](u32 k) { return h.read_word(sp + 16 + 4 * k); };
        for (u32 k = 0; k < 3; ++k) {
            gte_write_data(&c, 2 * k, h.read_word(c.gpr[A0 + k]));
            gte_write_data(&c, 2 * k + 1, h.read_word(c.gpr[A0 + k] + 4));
        }
        gte_execute(&c, 0x0280030u);
        const u32 flag = c.gte_ctrl[31];
        h.write_word(arg(6), flag);
        gte_execute(&c, 0x1400006u);
        c.gpr[V0] = c.gte_data[24];
        if (static_cast<i32>(c.gpr[V0]) <= 0) return;
        for (u32 k = 0; k < 3; ++k) h.write_word(arg(k), c.gte_data[12 + k]);
        gte_write_data(&c, 0, h.read_word(c.gpr[A3]));
        gte_write_data(&c, 1, h.read_word(c.gpr[A3] + 4));
        gte_execute(&c, 0x0180001u);
        h.write_word(arg(3), c.gte_data[14]);
        h.write_word(arg(4), gte_read_data(&c, 8));
        h.write_word(arg(6), flag | c.gte_ctrl[31]);
        gte_execute(&c, 0x168002Eu);
        h.write_word(arg(5), gte_read_data(&c, 7));
    });
    h.stub(kDepths, [&h](CPUState& c) {
        for (u32 k = 0; k < 4; ++k) h.write_word(c.gpr[A0 + k], gte_read_data(&c, 16 + k));
    });
    h.stub(0x80071370u, [&h](CPUState& c) {  // NCCT of three normals
        for (u32 k = 0; k < 3; ++k) load_vec(h, c, k, c.gpr[A0 + k]);
        gte_write_data(&c, 6, h.read_word(c.gpr[A3]));
        gte_execute(&c, kNcct);
        for (u32 k = 0; k < 3; ++k) h.write_word(h.read_word(c.gpr[SP] + 16 + 4 * k), c.gte_data[20 + k]);
    });
    h.stub(0x80071350u, [&h](CPUState& c) {  // NCCS
        load_vec(h, c, 0, c.gpr[A0]);
        gte_write_data(&c, 6, h.read_word(c.gpr[A1]));
        gte_execute(&c, kNccs);
        h.write_word(c.gpr[A2], c.gte_data[22]);
    });
    h.stub(0x800712E4u, [&h](CPUState& c) {  // NCDS with the given IR0
        load_vec(h, c, 0, c.gpr[A0]);
        gte_write_data(&c, 6, h.read_word(c.gpr[A1]));
        gte_write_data(&c, 8, c.gpr[A2]);
        gte_execute(&c, kNcds);
        h.write_word(c.gpr[A3], c.gte_data[22]);
    });
    h.stub(0x800720C4u, [&h](CPUState& c) {  // three RTPS, NCLIP, NCDS each, AVSZ3
        const u32 sp = c.gpr[SP];
        auto arg = [&](u32 k) { return h.read_word(sp + 16 + 4 * (k - 5)); };  // argument k (5..15)
        const u32 verts[3] = {c.gpr[A0], c.gpr[A1], c.gpr[A2]};
        const u32 normals[3] = {c.gpr[A3], arg(5), arg(6)};
        u32 ir0[3];
        for (u32 k = 0; k < 3; ++k) {
            load_vec(h, c, 0, verts[k]);
            gte_execute(&c, 0x0180001u);
            ir0[k] = gte_read_data(&c, 8);
        }
        h.write_word(arg(15), c.gte_ctrl[31]);
        gte_execute(&c, 0x1400006u);
        c.gpr[V0] = c.gte_data[24];
        if (static_cast<i32>(c.gpr[V0]) <= 0) return;
        for (u32 k = 0; k < 3; ++k) {
            load_vec(h, c, 0, normals[k]);
            gte_write_data(&c, 8, ir0[k]);
            gte_write_data(&c, 6, h.read_word(arg(7)));
            gte_execute(&c, kNcds);
            h.write_word(arg(8 + k), c.gte_data[12 + k]);
            h.write_word(arg(11 + k), c.gte_data[22]);
        }
        gte_execute(&c, 0x158002Du);
        h.write_word(arg(14), gte_read_data(&c, 7));
    });
}

struct RecCase {
    const char* what;
    i16 p[4][2];  // x, y at z = 0 (GPU order: P3 opposite P0)
    bool front;
};
const RecCase kRecs[] = {
    {"front", {{-40, -30}, {40, -30}, {-40, 30}, {40, 30}}, true},
    {"reversed", {{-40, -30}, {-40, 30}, {40, -30}, {40, 30}}, false},
    {"first three collinear", {{0, 0}, {10, 0}, {20, 0}, {5, 30}}, false},
    {"second front", {{-90, -60}, {-50, -60}, {-90, -20}, {-50, -20}}, true},
};
constexpr u32 kRecCount = 4;

u32 rec_word(u32 r, u32 o) { return 0x11000000u * (r + 1) + 0x10101u * o; }

// Records (every word a marker, then the fields), the unaligned vertex
// array, the header and entries, the work area pattern.
void setup(GuestHarness& h, const Drv& d, u32 code, u32 semi) {
    load(h);
    set_view(h.cpu());
    for (u32 r = 0; r < kRecCount; ++r) {
        const u32 base = kRecords + d.rec * r;
        for (u32 o = 0; o < d.rec; o += 4) h.write_word(base + o, rec_word(r, o));
        h.write_ram(base + 3, &code, 1);
        for (u32 k = 0; k < 4; ++k) {
            const u16 idx = static_cast<u16>(5 * r + k);
            h.write_ram(base + d.vidx + d.vstep * k, &idx, 2);
            if (d.light) {
                const u16 nidx = static_cast<u16>(7 * r + k);
                h.write_ram(base + d.nidx + 4 * k, &nidx, 2);
                put_vec(h, kNormals + 8 * nidx, 1500 * (k + 1) - 3000 + 100 * r, 800 - 500 * k, -3000 + 200 * r);
            }
            const i16 v[4] = {kRecs[r].p[k][0], kRecs[r].p[k][1], 0, static_cast<i16>(0x6100 + idx)};
            h.write_ram(kVertsU + 8 * idx, v, sizeof v);
        }
    }
    h.write_word(kOtHeader + 4, kOt);
    h.write_word(kOtHeader + 8, kOffset);
    for (u32 o = 0; o < 0x100; o += 4) h.write_word(kWork + o, 0xF0000000u | o);
    h.write_word(kSemi, semi);
}

void set_args(GuestHarness& h, const Drv& d, u32 count, u32 shift) {
    CPUState& c = h.cpu();
    const u32 sp = GuestHarness::kStackTop;
    c.gpr[SP] = sp;
    c.gpr[A0] = kRecords;
    c.gpr[A1] = kVertsU;
    const u32 stack[4] = {count, shift, kOtHeader, kWork};
    if (d.pkt_in_a2) {
        c.gpr[A2] = kPackets;
        c.gpr[A3] = count;
        for (u32 k = 1; k < 4; ++k) h.write_word(sp + 12 + 4 * k, stack[k]);
    } else {
        c.gpr[A2] = d.light ? kNormals : 0x12345678u;
        c.gpr[A3] = kPackets;
        for (u32 k = 0; k < 4; ++k) h.write_word(sp + 16 + 4 * k, stack[k]);
    }
    c.gpr[RA] = GuestHarness::kSentinel;
    for (u32 r : {16u, 17u, 18u, 19u, 20u, 21u, 22u, 23u, 30u}) c.gpr[r] = 0x5A000000u + r;
}

struct ChainCall {
    u32 args[4];
    std::vector<u8> work;
};

class ClipDriver : public testing::TestWithParam<u32> {};

TEST_P(ClipDriver, HandsEachFacingQuadrilateralToTheChain) {
    const Drv& d = kDrivers[GetParam()];
    for (u32 semi : {0u, 1u}) {
        SCOPED_TRACE(semi);
        GuestHarness h;
        const u32 code = 0x3D;
        setup(h, d, code, semi);
        set_args(h, d, kRecCount, kShift);
        stub_helpers(h);
        std::vector<ChainCall> calls;
        h.stub(d.chain, [&](CPUState& c) {
            ChainCall cc{{c.gpr[A0], c.gpr[A1], c.gpr[A2], c.gpr[A3]}, std::vector<u8>(0x100)};
            h.read_ram(kWork, cc.work.data(), 0x100);
            calls.push_back(cc);
            c.gpr[V0] = c.gpr[A0] + kStep;
        });
        CPUState oracle = h.cpu();
        clip::g_clip_block_overruns = 0;
        const RunReport r = h.run(d.fn);
        expect_returned(r);
        EXPECT_EQ(clip::g_clip_block_overruns, 0u);
        const CPUState& e = h.cpu();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(e.gpr[V0], kPackets + 2 * kStep);
        EXPECT_EQ(e.gpr[SP], GuestHarness::kStackTop);
        for (u32 reg : {16u, 17u, 18u, 19u, 20u, 21u, 22u, 23u, 30u}) EXPECT_EQ(e.gpr[reg], 0x5A000000u + reg);

        u32 n = 0;
        for (u32 rec = 0; rec < kRecCount; ++rec) {
            if (!kRecs[rec].front) continue;
            SCOPED_TRACE(kRecs[rec].what);
            const ChainCall& cc = calls[n];
            EXPECT_EQ(cc.args[0], kPackets + kStep * n);
            EXPECT_EQ(cc.args[1], kWork);
            EXPECT_EQ(cc.args[2], 0u);
            EXPECT_EQ(cc.args[3], kWork + 120);
            for (u32 k = 0; k < 4; ++k) EXPECT_EQ(rd32(cc.work, 240 + 4 * k), kWork + 24 + 24 * k);
            // Oracle: the four corners' projections, AVSZ4 of their depths
            // (AVSZ3 of the first three for the depth-cued drivers), the
            // corners' lighting from their own normals.
            u32 sz[4], xy[4];
            for (u32 k = 0; k < 4; ++k) {
                const u32 v = 24 + 24 * k;
                const u32 idx = 5 * rec + k;
                u8 model[8];
                h.read_ram(kVertsU + 8 * idx, model, 8);
                EXPECT_EQ(std::memcmp(cc.work.data() + v, model, 8), 0) << "vertex " << k << " copy";
                CPUState o = oracle;
                u32 w0, w1;
                std::memcpy(&w0, model, 4);
                std::memcpy(&w1, model + 4, 4);
                gte_write_data(&o, 0, w0);
                gte_write_data(&o, 1, w1);
                gte_execute(&o, 0x0180001u);
                xy[k] = o.gte_data[14];
                sz[k] = gte_read_data(&o, 19) & 0xFFFF;
                const u32 corner_ir0 = gte_read_data(&o, 8);
                EXPECT_EQ(rd32(cc.work, v + 16), xy[k]) << k;
                EXPECT_EQ(rd32(cc.work, v + 20), sz[k]) << k;
                const u32 base = kRecords + d.rec * rec;
                u32 colour = d.colours == 0 ? h.read_word(base + 4)
                             : d.colours == 1 ? h.read_word(base + d.col0 + 4 * k)
                                              : kNeutral;
                if (d.light) {
                    u16 nidx;
                    h.read_ram(base + d.nidx + 4 * k, &nidx, 2);
                    CPUState l = oracle;
                    load_vec(h, l, 0, kNormals + 8 * nidx);
                    gte_write_data(&l, 6, d.tex ? kNeutral : h.read_word(base + 4));
                    gte_write_data(&l, 8, corner_ir0);
                    gte_execute(&l, d.light == 2 ? kNcds : kNccs);
                    colour = l.gte_data[22];
                }
                EXPECT_EQ(rd32(cc.work, v + 12), colour) << k;
                if (d.tex) {
                    EXPECT_EQ(rd32(cc.work, v + 8), h.read_word(base + 4 + 4 * k)) << k;
                } else {
                    EXPECT_EQ(rd32(cc.work, v + 8), 0xF0000000u | (v + 8)) << k;
                }
            }
            const u32 otz = d.light == 2 ? (kZsf3 * (sz[0] + sz[1] + sz[2])) >> 12
                                         : (kZsf4 * (sz[0] + sz[1] + sz[2] + sz[3])) >> 12;
            EXPECT_EQ(rd32(cc.work, 20), kOt + 4 * ((otz - kOffset) >> kShift));
            const u32 want_code = ((d.clear_bit0 ? code & 0xFEu : code) | (semi << 1)) & 0xFF;
            EXPECT_EQ(cc.work[19], want_code);
            if (d.tex) {
                const u32 base = kRecords + d.rec * rec;
                EXPECT_EQ(rd32(cc.work, 12), (h.read_word(base + 4) >> 16) | (h.read_word(base + 8) & 0xFFFF0000u));
            } else {
                EXPECT_EQ(rd32(cc.work, 12), 0xF000000Cu);
            }
            ++n;
        }
    }
}

TEST_P(ClipDriver, CountZeroWritesOnlyTheFramePointers) {
    const Drv& d = kDrivers[GetParam()];
    GuestHarness h;
    setup(h, d, 0x38, 0);
    set_args(h, d, 0, kShift);
    stub_helpers(h);
    h.stub(d.chain);
    const RunReport r = h.run(d.fn);
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], kPackets);
    EXPECT_TRUE(r.calls.empty());
    for (const harness::ByteDiff& b : r.ram_diff) {
        if (b.addr >= kWork && b.addr < kWork + 0x100) {
            EXPECT_GE(b.addr, kWork + 240);
            EXPECT_LT(b.addr, kWork + 256);
        } else {
            EXPECT_LT(b.addr, GuestHarness::kStackTop) << "only the driver's own frame";
            EXPECT_GE(b.addr, GuestHarness::kStackTop - 128);
        }
    }
}

// An averaged depth equal to the header's offset selects entry 0; a shift
// of 32 acts as 0.
TEST_P(ClipDriver, DepthAtTheOffsetSelectsEntryZero) {
    const Drv& d = kDrivers[GetParam()];
    GuestHarness h;
    setup(h, d, 0x38, 0);
    // Every corner at depth H: SZ = H, OTZ = ZSF4 x 4H >> 12 (ZSF3 x 3H for
    // the depth-cued drivers).
    h.write_word(kOtHeader + 8, d.light == 2 ? (kZsf3 * 3 * kH) >> 12 : (kZsf4 * 4 * kH) >> 12);
    set_args(h, d, 1, 32);
    stub_helpers(h);
    u32 entry = 0;
    h.stub(d.chain, [&](CPUState& c) {
        entry = h.read_word(kWork + 20);
        c.gpr[V0] = c.gpr[A0];
    });
    expect_returned(h.run(d.fn));
    EXPECT_EQ(entry, kOt);
}

// An escape at any interrupt check of a run (the run cut there and
// dispatched afresh) leaves the same end: the driver's state lives in its
// saved registers and frame.
TEST_P(ClipDriver, EveryEscapeResumesToTheSameEnd) {
    const Drv& d = kDrivers[GetParam()];
    GuestHarness h;
    setup(h, d, 0x3D, 1);
    set_args(h, d, kRecCount, kShift);
    stub_helpers(h);
    h.stub(d.chain, [](CPUState& c) { c.gpr[V0] = c.gpr[A0] + kStep; });
    const Escapes e = escape_everywhere(h, d.fn);
    EXPECT_GT(e.checks, 4 * kRecCount);
    EXPECT_GE(e.resumed_at.size() + 1, e.checks);
    EXPECT_EQ(e.mismatched, 0u);
}

INSTANTIATE_TEST_SUITE_P(Drivers, ClipDriver, testing::Range(0u, 8u),
                         [](const auto& i) { return std::string(kDrivers[i.param].name); });

}  // namespace
}  // namespace cliptest
