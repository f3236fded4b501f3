// Shared set-up of the tests of the game's model drawing loops: the GTE
// view (identity rotation, the model plane at depth H, so a model point
// (x, y, 0) lands on the screen at offset + (x, y) exactly), the member
// table of the 32 loops, a fixture builder that writes a run of records of
// any member with crafted cases, and a reference model of a loop, written
// from the loops' contract and run on a copy of the GTE.
#pragma once
#include <gmock/gmock.h>

#include <cstring>
#include <vector>

#include "runtime/core/gte.h"
#include "sdk_fixture.h"

namespace mdltest {

using namespace sdktest;

enum : u32 { T0 = 8, T1 = 9, T2 = 10, T3 = 11, T4 = 12, T5 = 13, T6 = 14, T7 = 15, T8 = 24, T9 = 25 };

constexpr u32 kRecords = 0x80100000u, kVerts = 0x80101000u, kNormals = 0x80102000u;
constexpr u32 kPackets = 0x80103008u, kOtHeader = 0x80104000u, kOt = 0x80104100u;
constexpr u32 kOtEntries = 256;
constexpr u32 kPacketArea = 0x1000;
constexpr i32 kH = 1000, kOfx = 160, kOfy = 120;
constexpr u32 kZsf3 = 341, kZsf4 = 256;
constexpr u32 kOffset = 0x20, kShift = 2;
constexpr u32 kEntryTop = 0xAB000000u;  // top byte of every entry before a run

inline u32 sxy(i32 x, i32 y) { return (static_cast<u32>(kOfx + x) & 0xFFFFu) | (static_cast<u32>(kOfy + y) << 16); }

// The view: identity rotation, translation (0, 0, H), screen offset, H,
// depth cueing, the averaging factors, a light and colour matrix, the
// background and far colours.
inline void set_view(CPUState& c) {
    gte_write_ctrl(&c, 0, 0x1000);
    gte_write_ctrl(&c, 1, 0);
    gte_write_ctrl(&c, 2, 0x1000);
    gte_write_ctrl(&c, 3, 0);
    gte_write_ctrl(&c, 4, 0x1000);
    gte_write_ctrl(&c, 5, 0);
    gte_write_ctrl(&c, 6, 0);
    gte_write_ctrl(&c, 7, kH);
    gte_write_ctrl(&c, 8, 0x0800u | (0xF800u << 16));  // L11, L12
    gte_write_ctrl(&c, 9, 0xF000u | (0x0400u << 16));  // L13, L21
    gte_write_ctrl(&c, 10, 0x0C00u | (0xF400u << 16)); // L22, L23
    gte_write_ctrl(&c, 11, 0x0200u | (0x0300u << 16)); // L31, L32
    gte_write_ctrl(&c, 12, 0xF100u);                   // L33
    gte_write_ctrl(&c, 16, 0x1000);
    gte_write_ctrl(&c, 17, 0x0800u << 16);
    gte_write_ctrl(&c, 18, 0x0800);
    gte_write_ctrl(&c, 19, 0x0400u << 16);
    gte_write_ctrl(&c, 20, 0x0C00);
    for (u32 r : {13u, 14u, 15u}) gte_write_ctrl(&c, r, 300);
    gte_write_ctrl(&c, 21, 0x40 << 4);
    gte_write_ctrl(&c, 22, 0x80 << 4);
    gte_write_ctrl(&c, 23, 0xC0 << 4);
    gte_write_ctrl(&c, 24, static_cast<u32>(kOfx) << 16);
    gte_write_ctrl(&c, 25, static_cast<u32>(kOfy) << 16);
    gte_write_ctrl(&c, 26, kH);
    gte_write_ctrl(&c, 27, static_cast<u32>(-200) & 0xFFFFu);
    gte_write_ctrl(&c, 28, 0x01000000u);
    gte_write_ctrl(&c, 29, kZsf3);
    gte_write_ctrl(&c, 30, kZsf4);
}

enum Shape { kFT, kFQ, kGT, kGQ, kFTT, kFTQ, kGTT, kGTQ };
enum Var { kPlain, kUnlit, kLit, kFog };
constexpr u32 kNccs = 0x108041Bu, kNcct = 0x118043Fu, kNcds = 0x0E80413u, kNcdt = 0x0F80416u;

// One shape's layouts, from the loops' record and packet tables.
struct ShapeInfo {
    const char* name;
    u32 fn[4];             // plain, unlit, lit, fog entries
    u32 rec_plain, rec_normals;
    u32 packet_words;
    u32 verts;             // 3 or 4
    u32 code;              // GPU command code of the template
    u32 vplain[4];         // vertex index offsets, record without normals
    u32 vnorm[4];          // vertex index offsets, record with normals
    u32 norm[4];           // normal index offsets (one for the flat shapes)
    u32 normals;           // 1 (flat) or the vertex count
    u32 xy[4];             // packet offsets of the screen positions
    u32 rgb[4];            // lit colour words: vertices 0-2, then vertex 3
    bool textured;
    // When the lit and fog loops load RGBC: 0 loop head (every record),
    // 1 after the RTPT test, 2 after the facing test, 3 after the RTPS test.
    u32 rgbc_stage;
    u32 look_word;         // lit and fog: offset of the first index word (read ahead into t2)
};

inline const ShapeInfo kShapes[8] = {
    {"flat triangle", {0x8006D8F4u, 0x8006DA14u, 0x8006DB38u, 0x8006DC6Cu}, 16, 16, 5, 3, 0x20,
     {8, 10, 12}, {10, 12, 14}, {8}, 1, {8, 12, 16}, {4}, false, 0, 8},
    {"flat quadrilateral", {0x8006DDA4u, 0x8006DEF0u, 0x8006E040u, 0x8006E1A4u}, 16, 20, 6, 4, 0x28,
     {8, 10, 12, 14}, {10, 12, 14, 16}, {8}, 1, {8, 12, 16, 20}, {4}, false, 0, 8},
    {"gouraud triangle", {0x8006E314u, 0x8006E434u, 0x8006E550u, 0x8006E6D0u}, 24, 20, 7, 3, 0x30,
     {0x10, 0x12, 0x14}, {0x0A, 0x0E, 0x12}, {0x08, 0x0C, 0x10}, 3, {8, 16, 24}, {4, 12, 20}, false, 1, 8},
    {"gouraud quadrilateral", {0x8006E854u, 0x8006E9A0u, 0x8006EAECu, 0x8006ECB8u}, 28, 24, 9, 4, 0x38,
     {0x14, 0x16, 0x18, 0x1A}, {0x0A, 0x0E, 0x12, 0x16}, {0x08, 0x0C, 0x10, 0x14}, 4, {8, 16, 24, 32},
     {4, 12, 20, 28}, false, 3, 8},
    {"flat textured triangle", {0x8006EE84u, 0x8006EFA4u, 0x8006F0C8u, 0x8006F210u}, 28, 24, 8, 3, 0x24,
     {0x14, 0x16, 0x18}, {0x12, 0x14, 0x16}, {0x10}, 1, {8, 16, 24}, {4}, true, 0, 0x10},
    {"flat textured quadrilateral", {0x8006F364u, 0x8006F4B0u, 0x8006F600u, 0x8006F778u}, 32, 32, 10, 4, 0x2C,
     {0x18, 0x1A, 0x1C, 0x1E}, {0x16, 0x18, 0x1A, 0x1C}, {0x14}, 1, {8, 16, 24, 32}, {4}, true, 2, 0x14},
    {"gouraud textured triangle", {0x8006F8F4u, 0x8006FA14u, 0x8006FB30u, 0x8006FCC4u}, 36, 28, 10, 3, 0x34,
     {28, 30, 32}, {18, 22, 26}, {16, 20, 24}, 3, {8, 20, 32}, {4, 16, 28}, true, 0, 16},
    {"gouraud textured quadrilateral", {0x8006FE64u, 0x8006FFB0u, 0x800700FCu, 0x800702DCu}, 0x2C, 0x24, 13, 4,
     0x3C, {0x24, 0x26, 0x28, 0x2A}, {0x16, 0x1A, 0x1E, 0x22}, {0x14, 0x18, 0x1C, 0x20}, 4, {8, 20, 32, 44},
     {4, 16, 28, 40}, true, 0, 0x14},
};

struct Member {
    Shape shape;
    Var var;
    const ShapeInfo& s() const { return kShapes[shape]; }
    u32 fn() const { return s().fn[var]; }
    u32 rec() const { return var == kPlain ? s().rec_plain : s().rec_normals; }
    u32 stride() const { return 8 * s().packet_words; }
    u32 tag() const { return (s().packet_words - 1) << 24; }
    bool lit() const { return var == kLit || var == kFog; }
    bool quad() const { return s().verts == 4; }
    bool gouraud_lit() const { return lit() && (shape == kGT || shape == kGQ || shape == kGTT || shape == kGTQ); }
    u32 pkt_reg() const { return var == kPlain ? u32{A2} : u32{A3}; }
    u32 cnt_reg() const { return var == kPlain ? u32{A3} : u32{T8}; }
    u32 single() const { return var == kFog ? kNcds : kNccs; }
    u32 triple() const { return var == kFog ? kNcdt : kNcct; }
};

inline std::vector<Member> all_members() {
    std::vector<Member> m;
    for (int s = 0; s < 8; ++s)
        for (int v = 0; v < 4; ++v) m.push_back({static_cast<Shape>(s), static_cast<Var>(v)});
    return m;
}
inline std::string member_name(const Member& m) {
    static const char* vars[] = {"plain", "unlit", "lit", "fog"};
    std::string n = std::string(m.s().name) + "_" + vars[m.var];
    for (char& c : n)
        if (c == ' ') c = '_';
    return n;
}

// A record's case: its model points (x, y, z) per vertex.
struct Case {
    const char* what;
    i16 p[4][3];
};
// The crafted cases of a run, in order: drawn, reversed winding, a vertex
// behind the eye, (quadrilaterals) the fourth vertex alone behind the eye,
// MAC0 = 1, MAC0 = 0, a second drawn one (its fourth vertex deeper), and a
// reversed one last (dropped after loading its colour).
inline std::vector<Case> cases(bool quad) {
    std::vector<Case> c = {
        {"front", {{0, 0, 0}, {40, 0, 0}, {0, 40, 0}, {40, 40, 0}}},
        {"reversed", {{0, 0, 0}, {0, 40, 0}, {40, 0, 0}, {40, 40, 0}}},
        {"behind the eye", {{0, 0, -2 * kH}, {40, 0, 0}, {0, 40, 0}, {40, 40, 0}}},
    };
    if (quad) c.push_back({"fourth behind the eye", {{0, 0, 0}, {40, 0, 0}, {0, 40, 0}, {40, 40, -2 * kH}}});
    c.push_back({"MAC0 1", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}});
    c.push_back({"MAC0 0", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}});
    c.push_back({"second front", {{-60, -60, 0}, {-20, -60, 0}, {-60, -20, 0}, {-20, -20, 300}}});
    c.push_back({"reversed last", {{-30, 10, 0}, {-30, 50, 0}, {10, 10, 0}, {10, 50, 0}}});
    return c;
}

inline u32 colour_of(u32 r) { return 0x102030u + 0x050301u * r; }
inline void put_half(GuestHarness& h, u32 addr, u32 v) {
    const u16 x = static_cast<u16>(v);
    h.write_ram(addr, &x, 2);
}

// Vertex 4r + k and normal 4r + k belong to record r (the record after the
// run names record 0's elements).
struct Fixture {
    Member m;
    u32 count;
    std::vector<Case> cs;
};

inline void put_vec(GuestHarness& h, u32 addr, i32 x, i32 y, i32 z) {
    const i16 v[4] = {static_cast<i16>(x), static_cast<i16>(y), static_cast<i16>(z), 0x5A5A};
    h.write_ram(addr, v, sizeof v);
}

// Writes the records, vertices, normals, the packet template (every word
// a marker), the ordering-table header and entries, and the GTE view.
inline Fixture build(GuestHarness& h, const Member& m, std::vector<Case> cs = {}) {
    Fixture f{m, 0, cs.empty() ? cases(m.quad()) : std::move(cs)};
    f.count = static_cast<u32>(f.cs.size());
    const ShapeInfo& s = m.s();
    for (u32 r = 0; r <= f.count; ++r) {
        const Case& c = f.cs[r < f.count ? r : 0];
        const u32 base = kRecords + m.rec() * r, e = 4 * (r < f.count ? r : 0);
        for (u32 k = 0; k < 4 && r < f.count; ++k) {
            put_vec(h, kVerts + 8 * (e + k), c.p[k][0], c.p[k][1], c.p[k][2]);
            put_vec(h, kNormals + 8 * (e + k), 1500 * (k + 1) - 3000 + 100 * r, 800 - 500 * k, -3000 + 200 * r);
        }
        for (u32 o = 0; o < m.rec(); o += 4) h.write_word(base + o, 0xCC000000u | (r << 8) | o);
        h.write_word(base, (s.code << 24) | 0x123456u);
        if (!s.textured) h.write_word(base + 4, colour_of(r) | (s.code | (r & 2)) << 24);
        if (s.textured) h.write_ram(base + 3, &s.code, 1);
        for (u32 k = 0; k < s.verts; ++k) put_half(h, base + (m.var == kPlain ? s.vplain[k] : s.vnorm[k]), e + k);
        if (m.var != kPlain)
            for (u32 k = 0; k < s.normals; ++k) put_half(h, base + s.norm[k], e + k);
    }
    for (u32 o = 0; o < kPacketArea; o += 4) h.write_word(kPackets + o, 0xEE000000u | o);
    h.write_word(kOtHeader, 0xDEAD0000u);
    h.write_word(kOtHeader + 4, kOt);
    h.write_word(kOtHeader + 8, kOffset);
    for (u32 i = 0; i < kOtEntries; ++i) h.write_word(kOt + 4 * i, kEntryTop | ((kOt + 4 * i) & 0xFFFFFFu));
    set_view(h.cpu());
    return f;
}

// The caller's arguments: registers and stack words.
inline void set_args(GuestHarness& h, const Member& m, u32 count, u32 shift = kShift, u32 packets = kPackets) {
    CPUState& c = h.cpu();
    const u32 sp = GuestHarness::kStackTop;
    c.gpr[SP] = sp;
    c.gpr[A0] = kRecords;
    c.gpr[A1] = kVerts;
    if (m.var == kPlain) {
        c.gpr[A2] = packets;
        c.gpr[A3] = count;
        h.write_word(sp + 16, shift);
        h.write_word(sp + 20, kOtHeader);
    } else {
        c.gpr[A2] = kNormals;
        c.gpr[A3] = packets;
        h.write_word(sp + 16, count);
        h.write_word(sp + 20, shift);
        h.write_word(sp + 24, kOtHeader);
    }
    c.gpr[RA] = GuestHarness::kSentinel;
}

// What a run leaves, from the reference model.
struct Expected {
    std::vector<u32> packets;  // kPacketArea / 4 words
    std::vector<u32> ot;       // kOtEntries words
    u32 rgbc;
    u32 t2;                    // the look-ahead (or, when skipped, the last normal address)
    std::vector<bool> drawn;
    CPUState gte;              // the GTE after the model's run
};

inline u32 rd(GuestHarness& h, u32 a) { return h.read_word(a); }

// The reference model of a loop: per record RTPT (skip on FLAG bit 31),
// NCLIP (skip on MAC0 <= 0), for quadrilaterals the XY of vertices 0-2
// then RTPS (skip on FLAG bit 31), AVSZ, the lit colours, the slot
// ((OTZ - offset) >> (shift & 31)) & 0xFFFF, the link, the XY words.
inline Expected model(GuestHarness& h, const Fixture& f, u32 shift = kShift, u32 offset = kOffset) {
    const Member& m = f.m;
    const ShapeInfo& s = m.s();
    Expected e;
    e.packets.resize(kPacketArea / 4);
    for (u32 i = 0; i < e.packets.size(); ++i) e.packets[i] = rd(h, kPackets + 4 * i);
    e.ot.resize(kOtEntries);
    for (u32 i = 0; i < kOtEntries; ++i) e.ot[i] = rd(h, kOt + 4 * i);
    CPUState c = h.cpu();
    e.rgbc = c.gte_data[6];
    auto wpk = [&](u32 addr, u32 v) { e.packets[(addr - kPackets) / 4] = v; };
    auto load = [&](u32 n, u32 addr) {
        gte_write_data(&c, 2 * n, rd(h, addr));
        gte_write_data(&c, 2 * n + 1, rd(h, addr + 4));
    };
    auto vert = [&](u32 r, u32 k) {
        const u32 base = kRecords + m.rec() * r;
        u16 idx;
        h.read_ram(base + (m.var == kPlain ? s.vplain[k] : s.vnorm[k]), &idx, 2);
        return kVerts + 8u * idx;
    };
    auto norm = [&](u32 r, u32 k) {
        u16 idx;
        h.read_ram(kRecords + m.rec() * r + s.norm[k], &idx, 2);
        return kNormals + 8u * idx;
    };
    auto rgbc_of = [&](u32 r) {
        const u32 base = kRecords + m.rec() * r;
        return s.textured ? (rd(h, base) & 0xFF000000u) | 0x808080u : rd(h, base + 4);
    };
    e.t2 = 0;
    for (u32 r = 0; r < f.count; ++r) {
        const u32 p = kPackets + r * m.stride();
        bool drawn = false;
        if (m.lit() && s.rgbc_stage == 0) e.rgbc = rgbc_of(r);
        for (u32 k = 0; k < 3; ++k) load(k, vert(r, k));
        gte_execute(&c, 0x0280030u);
        if (!(c.gte_ctrl[31] & 0x80000000u)) {
            if (m.lit() && s.rgbc_stage == 1) e.rgbc = rgbc_of(r);
            gte_execute(&c, 0x1400006u);
            if (static_cast<i32>(c.gte_data[24]) > 0) {
                if (m.lit() && s.rgbc_stage == 2) e.rgbc = rgbc_of(r);
                bool ok = true;
                if (m.quad()) {
                    for (u32 k = 0; k < 3; ++k) wpk(p + s.xy[k], c.gte_data[12 + k]);
                    load(0, vert(r, 3));
                    gte_execute(&c, 0x0180001u);
                    ok = !(c.gte_ctrl[31] & 0x80000000u);
                }
                if (ok) {
                    drawn = true;
                    if (m.lit() && s.rgbc_stage == 3) e.rgbc = rgbc_of(r);
                    gte_execute(&c, m.quad() ? 0x168002Eu : 0x158002Du);
                    const u32 otz = gte_read_data(&c, 7);
                    const u32 sxy[3] = {c.gte_data[12], c.gte_data[13], c.gte_data[14]};
                    if (m.lit()) {
                        c.gte_data[6] = e.rgbc;
                        if (s.normals == 1) {
                            load(0, norm(r, 0));
                            gte_execute(&c, m.single());
                            wpk(p + 4, c.gte_data[22]);
                        } else {
                            if (m.quad()) {
                                load(0, norm(r, 3));
                                gte_execute(&c, m.single());
                                wpk(p + s.rgb[3], c.gte_data[22]);
                            }
                            for (u32 k = 0; k < 3; ++k) load(k, norm(r, k));
                            gte_execute(&c, m.triple());
                            for (u32 k = 0; k < 3; ++k) wpk(p + s.rgb[k], c.gte_data[20 + k]);
                        }
                    }
                    const u32 slot = ((otz - offset) >> (shift & 31u)) & 0xFFFFu;
                    const u32 entry = kOt + 4 * slot;
                    const u32 old = entry < kOt + 4 * kOtEntries ? e.ot[slot] : rd(h, entry);
                    wpk(p, m.tag() | (old & 0xFFFFFFu));
                    if (entry < kOt + 4 * kOtEntries) e.ot[slot] = (old & 0xFF000000u) | (p & 0xFFFFFFu);
                    if (m.quad()) {
                        wpk(p + s.xy[3], sxy[2]);
                    } else {
                        for (u32 k = 0; k < 3; ++k) wpk(p + s.xy[k], sxy[k]);
                    }
                }
            }
        }
        e.drawn.push_back(drawn);
        // The index register t2 after this record.
        const u32 next = kRecords + m.rec() * (r + 1);
        if (!m.lit()) {
            u16 idx;
            h.read_ram(next + s.vplain[0] * (m.var == kPlain) + s.vnorm[0] * (m.var != kPlain), &idx, 2);
            e.t2 = kVerts + 8u * idx;
        } else if (!m.gouraud_lit() || drawn) {
            e.t2 = rd(h, next + s.look_word);
        } else {
            e.t2 = norm(r, 0);
        }
    }
    e.gte = c;
    return e;
}

// The end state compared by the resume tests: the fixture's memory, the
// stack window, the general registers and the GTE data registers.
struct EndState {
    std::vector<u8> data, stack;
    std::vector<u32> gpr, gte;
    bool operator==(const EndState&) const = default;
};
constexpr u32 kDataLo = 0x80100000u, kDataSize = 0x10000u;
inline EndState end_state(GuestHarness& h) {
    EndState e;
    e.data.resize(kDataSize);
    h.read_ram(kDataLo, e.data.data(), kDataSize);
    e.stack.resize(0x200);
    h.read_ram(GuestHarness::kStackTop - 0x180u, e.stack.data(), 0x200);
    e.gpr.assign(h.cpu().gpr, h.cpu().gpr + 32);
    e.gte.assign(h.cpu().gte_data, h.cpu().gte_data + 32);
    return e;
}

// Runs the prepared call at entry once straight through, then again from
// the same start for every k, with an interrupt check that escapes at the
// k-th check (the harness's budget stop long-jumps out of it, as an escape
// to the scheduler would) followed by a fresh dispatch of the address the
// check was made for. Returns the number of escapes that ended in a state
// other than the straight run's (0 expected) and the number of checks.
struct Escapes {
    u32 checks = 0, mismatched = 0;
    std::vector<u32> resumed_at;
};
inline Escapes escape_everywhere(GuestHarness& h, u32 entry) {
    const CPUState start = h.cpu();
    std::vector<u8> data(kDataSize), stack(0x200);
    h.read_ram(kDataLo, data.data(), kDataSize);
    h.read_ram(GuestHarness::kStackTop - 0x180u, stack.data(), 0x200);
    auto restore = [&] {
        h.cpu() = start;
        h.write_ram(kDataLo, data.data(), kDataSize);
        h.write_ram(GuestHarness::kStackTop - 0x180u, stack.data(), 0x200);
    };
    Escapes out;
    const RunReport straight = h.run(entry);
    EXPECT_EQ(straight.stop, Stop::Returned) << straight.fatal_reason;
    const EndState want = end_state(h);
    out.checks = static_cast<u32>(straight.irq_check_count);
    for (u32 k = 0; k < out.checks; ++k) {
        restore();
        u32 resume = 0;
        h.script_irq_checks([&](CPUState&, u32 pc, u32 index) {
            if (index < k) return;
            resume = pc;
            h.set_cycle_budget(0);
        });
        const RunReport cut = h.run(entry);
        h.script_irq_checks({});
        h.set_cycle_budget(50000000);
        if (cut.stop == Stop::Returned) continue;  // the check fell on the way out
        EXPECT_EQ(cut.stop, Stop::CycleBudget) << k;
        out.resumed_at.push_back(resume);
        const RunReport rest = h.run(resume);
        EXPECT_EQ(rest.stop, Stop::Returned) << k << " " << std::hex << resume << " " << rest.fatal_reason;
        if (!(end_state(h) == want)) {
            ++out.mismatched;
            ADD_FAILURE() << "escape " << k << " at 0x" << std::hex << resume << " ends differently";
        }
    }
    restore();
    return out;
}

}  // namespace mdltest
