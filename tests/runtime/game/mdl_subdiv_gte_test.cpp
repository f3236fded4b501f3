// The subdivision loops' GTE helpers called directly on the real GTE: the
// twelve one-command wrappers against the command run on a copy of the
// GTE, the one-vertex-at-a-time triangle transform (each vertex lit under
// its own depth-cue factor; a collinear triangle writes only its flag word,
// which describes the third projection alone), the four-vertex transform
// (vertex 3 outside the facing test; the flags of both projections ORed)
// and its depth store.
#include "mdl_subdiv_fixture.h"

namespace subdivtest {
namespace {

constexpr u32 kIn = 0x80106000u, kOut = 0x80106100u, kOutWords = 16;

struct Wrapper {
    const char* name;
    u32 fn;
    u32 command;
    // What the wrapper loads: vectors into V0..V2 from a0.. (count), the
    // colour word (the argument register holding its address, or 0), the
    // three words into IR1-IR3 from a0, IR0 from an argument register (or
    // 0; 16 = the stack word at sp+16).
    u32 vectors;
    u32 colour_reg;
    bool ir_words;
    u32 ir0_reg;
    // Outputs: GTE register -> argument (register number, or 16 + 4k for
    // the stack word at sp+16+4k).
    std::vector<std::pair<u32, u32>> outs;
};

const Wrapper kWrappers[] = {
    {"mvmva", 0x8007124Cu, 0x004A6412u, 1, 0, false, 0, {{9, A1}, {10, A1 + 100}, {11, A1 + 200}}},
    {"dpcs", 0x80071270u, 0x00780010u, 0, A0, false, A1, {{22, A2}}},
    {"ncs", 0x8007128Cu, 0x00C8041Eu, 1, 0, false, 0, {{22, A1}}},
    {"nct", 0x800712A8u, 0x00D80420u, 3, 0, false, 0, {{20, A3}, {21, 16}, {22, 20}}},
    {"ncds", 0x800712E4u, 0x00E80413u, 1, A1, false, A2, {{22, A3}}},
    {"ncdt", 0x80071308u, 0x00F80416u, 3, A3, false, 16, {{20, 20}, {21, 24}, {22, 28}}},
    {"nccs", 0x80071350u, 0x0108041Bu, 1, A1, false, 0, {{22, A2}}},
    {"ncct", 0x80071370u, 0x0118043Fu, 3, A3, false, 0, {{20, 16}, {21, 20}, {22, 24}}},
    {"cdp", 0x800713B4u, 0x01280414u, 0, A1, true, A2, {{22, A3}}},
    {"cc", 0x800713DCu, 0x0138041Cu, 0, A1, true, 0, {{22, A2}}},
};

TEST(SubdivGte, WrappersRunTheirCommand) {
    for (const Wrapper& w : kWrappers) {
        SCOPED_TRACE(w.name);
        GuestHarness h;
        load(h);
        CPUState& c = h.cpu();
        set_view(c);
        c.gte_data[6] = 0x5B102030u;  // RGBC as a previous user left it
        const u32 sp = GuestHarness::kStackTop;
        c.gpr[SP] = sp;
        for (u32 k = 0; k < 3; ++k) put_vec(h, kIn + 8 * k, 1200 - 900 * k, -700 + 500 * k, -3000 + 300 * k);
        const u32 colour = 0x3A407080u, ir0 = 0x0A40u;
        h.write_word(kIn + 0x40, colour);
        const u32 irw[3] = {0x0123u, 0xFFFFF456u, 0x0789u};
        h.write_ram(kIn + 0x50, irw, sizeof irw);
        for (u32 o = 0; o < 4 * kOutWords; o += 4) h.write_word(kOut + o, 0xEEEEEEEEu);
        // Arguments.
        CPUState oracle = c;
        for (u32 k = 0; k < w.vectors; ++k) {
            c.gpr[A0 + k] = kIn + 8 * k;
            gte_write_data(&oracle, 2 * k, h.read_word(kIn + 8 * k));
            gte_write_data(&oracle, 2 * k + 1, h.read_word(kIn + 8 * k + 4));
        }
        if (w.ir_words) {
            c.gpr[A0] = kIn + 0x50;
            for (u32 k = 0; k < 3; ++k) gte_write_data(&oracle, 9 + k, irw[k]);
        }
        if (w.colour_reg) {
            c.gpr[w.colour_reg] = kIn + 0x40;
            oracle.gte_data[6] = colour;
        }
        if (w.ir0_reg == 16)
            h.write_word(sp + 16, ir0);
        else if (w.ir0_reg)
            c.gpr[w.ir0_reg] = ir0;
        if (w.ir0_reg) gte_write_data(&oracle, 8, ir0);
        u32 slot = 0;
        for (const auto& [reg, arg] : w.outs) {
            const u32 out = kOut + 4 * slot++;
            if (arg >= A1 + 100) continue;  // the MVMVA wrapper's further words follow its a1
            if (arg >= 16)
                h.write_word(sp + arg, out);
            else
                c.gpr[arg] = arg == A1 && w.outs.size() == 3 && w.vectors == 1 ? kOut : out;
        }
        gte_execute(&oracle, w.command);
        c.gpr[RA] = GuestHarness::kSentinel;
        const RunReport r = h.run(w.fn);
        expect_returned(r);
        slot = 0;
        for (const auto& [reg, arg] : w.outs) {
            const u32 out = kOut + 4 * slot++;
            EXPECT_EQ(h.read_word(out), gte_read_data(&oracle, reg)) << "GTE register " << reg;
        }
        for (u32 o = 4 * w.outs.size(); o < 4 * kOutWords; o += 4) EXPECT_EQ(h.read_word(kOut + o), 0xEEEEEEEEu);
        for (u32 reg = 20; reg <= 22; ++reg) EXPECT_EQ(c.gte_data[reg], oracle.gte_data[reg]) << reg;
    }
}

TEST(SubdivGte, DepthAveragesUseTheDepthsAsTheyStand) {
    for (u32 fn : {0x80071400u, 0x80071410u}) {
        GuestHarness h;
        load(h);
        CPUState& c = h.cpu();
        set_view(c);
        for (u32 k = 0; k < 4; ++k) gte_write_data(&c, 16 + k, 1000 + 700 * k);
        CPUState oracle = c;
        gte_execute(&oracle, fn == 0x80071400u ? 0x158002Du : 0x168002Eu);
        expect_returned(h.call(fn));
        EXPECT_EQ(c.gpr[V0], gte_read_data(&oracle, 7));
        EXPECT_NE(c.gpr[V0], 0u);
    }
}

// func_800720C4: fifteen arguments; outputs at kOut + 4k for arguments 8..15.
struct Tri720 {
    GuestHarness h;
    explicit Tri720(const i16 (&p)[3][3]) {
        load(h);
        CPUState& c = h.cpu();
        set_view(c);
        const u32 sp = GuestHarness::kStackTop;
        c.gpr[SP] = sp;
        for (u32 k = 0; k < 3; ++k) {
            put_vec(h, kIn + 8 * k, p[k][0], p[k][1], p[k][2]);
            put_vec(h, kIn + 0x20 + 8 * k, 1500 * k - 1500, 900 - 600 * k, -3500);
            c.gpr[A0 + k] = kIn + 8 * k;
        }
        c.gpr[A3] = kIn + 0x20;
        h.write_word(sp + 16, kIn + 0x28);
        h.write_word(sp + 20, kIn + 0x30);
        h.write_word(kIn + 0x40, 0x31806040u);
        h.write_word(sp + 24, kIn + 0x40);
        for (u32 k = 0; k < 8; ++k) h.write_word(sp + 28 + 4 * k, kOut + 4 * k);
        for (u32 o = 0; o < 4 * kOutWords; o += 4) h.write_word(kOut + o, 0xEEEEEEEEu);
    }
};

TEST(SubdivGte, TriangleOneVertexAtATime) {
    const i16 front[3][3] = {{0, 0, 0}, {40, 0, 200}, {0, 40, 600}};
    Tri720 t(front);
    CPUState oracle = t.h.cpu();
    u32 ir0[3];
    for (u32 k = 0; k < 3; ++k) {
        gte_write_data(&oracle, 0, t.h.read_word(kIn + 8 * k));
        gte_write_data(&oracle, 1, t.h.read_word(kIn + 8 * k + 4));
        gte_execute(&oracle, 0x0180001u);
        ir0[k] = gte_read_data(&oracle, 8);
    }
    const u32 flag = oracle.gte_ctrl[31];
    EXPECT_NE(ir0[0], ir0[2]);  // the depths differ, so do the factors
    expect_returned(t.h.run(0x800720C4u));
    EXPECT_GT(static_cast<i32>(t.h.cpu().gpr[V0]), 0);
    EXPECT_EQ(t.h.read_word(kOut + 28), flag);
    CPUState light = oracle;
    for (u32 k = 0; k < 3; ++k) {
        EXPECT_EQ(t.h.read_word(kOut + 4 * k), oracle.gte_data[12 + k]) << k;
        gte_write_data(&light, 0, t.h.read_word(kIn + 0x20 + 8 * k));
        gte_write_data(&light, 1, t.h.read_word(kIn + 0x24 + 8 * k));
        light.gte_data[6] = 0x31806040u;
        gte_write_data(&light, 8, ir0[k]);
        gte_execute(&light, 0x0E80413u);
        EXPECT_EQ(t.h.read_word(kOut + 12 + 4 * k), light.gte_data[22]) << k;
    }
    gte_execute(&oracle, 0x158002Du);
    EXPECT_EQ(t.h.read_word(kOut + 24), gte_read_data(&oracle, 7));
}

TEST(SubdivGte, CollinearTriangleWritesOnlyItsFlag) {
    // The first vertex lies far off to one side (its projection saturates);
    // the flag word is the third projection's alone.
    const i16 line[3][3] = {{-30000, 0, -900}, {1, 0, 0}, {2, 0, 0}};
    const i16 line2[3][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    for (const auto* p : {&line, &line2}) {
        Tri720 t(*p);
        CPUState oracle = t.h.cpu();
        gte_write_data(&oracle, 0, t.h.read_word(kIn + 16));
        gte_write_data(&oracle, 1, t.h.read_word(kIn + 20));
        gte_execute(&oracle, 0x0180001u);
        const RunReport r = t.h.run(0x800720C4u);
        expect_returned(r);
        if (p == &line2) {
            EXPECT_EQ(t.h.cpu().gpr[V0], 0u);
        }
        if (static_cast<i32>(t.h.cpu().gpr[V0]) > 0) continue;
        EXPECT_EQ(t.h.read_word(kOut + 28), oracle.gte_ctrl[31]);
        for (u32 k = 0; k < 7; ++k) EXPECT_EQ(t.h.read_word(kOut + 4 * k), 0xEEEEEEEEu) << k;
    }
}

// func_8007319C: vertices a0-a3; outputs sp+16..28 positions, sp+32 IR0,
// sp+36 OTZ, sp+40 flags (at kOut + 4k).
TEST(SubdivGte, QuadTransformTestsVerticesZeroToTwo) {
    struct Row {
        const char* what;
        i16 p[4][3];
        bool front;
    } rows[] = {
        {"front, vertex 3 deeper", {{0, 0, 0}, {40, 0, 0}, {0, 40, 0}, {40, 40, 500}}, true},
        {"front, vertex 3 behind the eye", {{0, 0, 0}, {40, 0, 0}, {0, 40, 0}, {40, 40, -3000}}, true},
        {"vertices 0-2 reversed, vertex 3 would show it", {{0, 0, 0}, {0, 40, 0}, {40, 0, 0}, {-40, -40, 0}}, false},
        {"vertices 0-2 collinear", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 40, 0}}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GuestHarness h;
        load(h);
        CPUState& c = h.cpu();
        set_view(c);
        const u32 sp = GuestHarness::kStackTop;
        c.gpr[SP] = sp;
        for (u32 k = 0; k < 4; ++k) {
            put_vec(h, kIn + 8 * k, row.p[k][0], row.p[k][1], row.p[k][2]);
            c.gpr[A0 + k] = kIn + 8 * k;
        }
        for (u32 k = 0; k < 7; ++k) h.write_word(sp + 16 + 4 * k, kOut + 4 * k);
        for (u32 o = 0; o < 4 * kOutWords; o += 4) h.write_word(kOut + o, 0xEEEEEEEEu);
        CPUState oracle = c;
        for (u32 k = 0; k < 6; ++k) gte_write_data(&oracle, k, h.read_word(kIn + 4 * k));
        gte_execute(&oracle, 0x0280030u);
        const u32 flag3 = oracle.gte_ctrl[31];
        const u32 sxy[3] = {oracle.gte_data[12], oracle.gte_data[13], oracle.gte_data[14]};
        gte_execute(&oracle, 0x1400006u);
        const u32 mac0 = oracle.gte_data[24];
        gte_write_data(&oracle, 0, h.read_word(kIn + 24));
        gte_write_data(&oracle, 1, h.read_word(kIn + 28));
        gte_execute(&oracle, 0x0180001u);
        const u32 flag4 = oracle.gte_ctrl[31];
        const u32 ir0 = gte_read_data(&oracle, 8), sxy3 = oracle.gte_data[14];
        gte_execute(&oracle, 0x168002Eu);
        const RunReport r = h.run(0x8007319Cu);
        expect_returned(r);
        EXPECT_EQ(c.gpr[V0], mac0);
        EXPECT_EQ(static_cast<i32>(mac0) > 0, row.front);
        if (!row.front) {
            EXPECT_EQ(h.read_word(kOut + 24), flag3);
            for (u32 k = 0; k < 6; ++k) EXPECT_EQ(h.read_word(kOut + 4 * k), 0xEEEEEEEEu) << k;
            continue;
        }
        for (u32 k = 0; k < 3; ++k) EXPECT_EQ(h.read_word(kOut + 4 * k), sxy[k]) << k;
        EXPECT_EQ(h.read_word(kOut + 12), sxy3);
        EXPECT_EQ(h.read_word(kOut + 16), ir0);
        EXPECT_EQ(h.read_word(kOut + 20), gte_read_data(&oracle, 7));
        EXPECT_EQ(h.read_word(kOut + 24), flag3 | flag4);
        // The four depths in vertex order for the depth store.
        for (u32 k = 0; k < 4; ++k) c.gpr[A0 + k] = kOut + 0x20 + 4 * k;
        expect_returned(h.call(0x8007317Cu, {kOut + 0x20, kOut + 0x24, kOut + 0x28, kOut + 0x2C}));
        for (u32 k = 0; k < 4; ++k) EXPECT_EQ(h.read_word(kOut + 0x20 + 4 * k), gte_read_data(&oracle, 16 + k)) << k;
    }
}

}  // namespace
}  // namespace subdivtest
