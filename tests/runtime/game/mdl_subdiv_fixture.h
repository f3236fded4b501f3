// Shared set-up of the tests of the subdivision drawing loops: the table of
// the 21 loops (argument form, primitive layout, family and colour
// variant), a run of crafted polygons written in any loop's layout, the
// work record in the scratchpad (pattern-filled), the clip chains as
// recording stubs, and the record a loop must hand to its chain, computed
// from the loops' contract on a copy of the GTE.
#pragma once
#include "mdl_fixture.h"

namespace mdl {
extern u32 g_mdl_block_overruns;
}

namespace subdivtest {

using namespace mdltest;

constexpr u32 kWork = 0x1F800000u;  // the work record, where the game puts it
constexpr u32 kWorkBytes = 0x100;   // everything a loop may write (quad slot pointers end at +0x100)
constexpr u32 kVertsU = kVerts + 2; // a vertex array at 2 mod 4
constexpr u32 kTranslucency = 0x800BAAB0u;
constexpr u32 kChainStep = 0x20;    // what a stub chain adds to the packet pointer

enum Fam { kFlat, kTex, kGour, kGTex };
enum Var { kLitA, kCueB, kNeutralC, kOwnD };

struct Loop {
    const char* name;
    u32 fn;
    bool quad;
    Fam fam;
    Var var;
    u32 stride;
    u8 v[4];       // vertex index offsets
    u8 n[3];       // normal index offsets (one for the flat families)
    u8 col[3];     // colour word offsets (0: none)
    u32 chain;
    u32 code;      // the primitives' command byte in the tests (bit 0 set)
    bool clear;    // bit 0 cleared by the loop
    u32 frame;
    u32 w_flag;    // the FLAG frame word
    u32 end;       // end of the code range
    bool seven() const { return var == kOwnD; }
    bool textured() const { return fam == kTex || fam == kGTex; }
    u32 verts() const { return quad ? 4u : 3u; }
    u32 normals() const { return var >= kNeutralC ? 0u : (fam == kGour || fam == kGTex) ? 3u : 1u; }
};

constexpr u32 kChainF3 = 0x800758A8u, kChainT3 = 0x80075C18u, kChainG3 = 0x80076018u, kChainGT3 = 0x80076428u;
constexpr u32 kChainF4 = 0x800768C8u, kChainT4 = 0x80076D48u;

inline void PrintTo(const Loop& l, std::ostream* os) { *os << l.name; }

inline const Loop kLoops[] = {
    {"flat3_own", 0x80070D6Cu, false, kFlat, kOwnD, 16, {8, 10, 12}, {}, {4}, kChainF3, 0x21, false, 0x70, 0x30, 0x80070F54u},
    {"tex3_lit", 0x80070F54u, false, kTex, kLitA, 0x18, {0x12, 0x14, 0x16}, {0x10}, {}, kChainT3, 0x25, false, 0x88, 0x48, 0x8007124Cu},
    {"tex3_cue", 0x8007142Cu, false, kTex, kCueB, 0x18, {0x12, 0x14, 0x16}, {0x10}, {}, kChainT3, 0x25, false, 0x88, 0x48, 0x8007172Cu},
    {"tex3_neutral", 0x8007172Cu, false, kTex, kNeutralC, 0x18, {0x12, 0x14, 0x16}, {}, {}, kChainT3, 0x25, false, 0x78, 0x30, 0x800719B4u},
    {"tex3_own", 0x800719B4u, false, kTex, kOwnD, 0x1C, {0x14, 0x16, 0x18}, {}, {0x10}, kChainT3, 0x25, true, 0x78, 0x30, 0x80071C3Cu},
    {"gour3_lit", 0x80071C3Cu, false, kGour, kLitA, 0x14, {0x0A, 0x0E, 0x12}, {8, 0x0C, 0x10}, {4}, kChainG3, 0x31, false, 0x88, 0x44, 0x80071E80u},
    {"gour3_cue", 0x80071E80u, false, kGour, kCueB, 0x14, {0x0A, 0x0E, 0x12}, {8, 0x0C, 0x10}, {4}, kChainG3, 0x31, false, 0x88, 0x44, 0x800720C4u},
    {"gour3_neutral", 0x800721C4u, false, kGour, kNeutralC, 0x14, {0x0A, 0x0E, 0x12}, {}, {4}, kChainG3, 0x31, false, 0x70, 0x30, 0x800723BCu},
    {"gour3_own", 0x800723BCu, false, kGour, kOwnD, 0x18, {0x10, 0x12, 0x14}, {}, {4, 8, 12}, kChainG3, 0x31, false, 0x70, 0x30, 0x800725B8u},
    {"gtex3_lit", 0x800725B8u, false, kGTex, kLitA, 0x1C, {0x12, 0x16, 0x1A}, {0x10, 0x14, 0x18}, {}, kChainGT3, 0x35, false, 0x88, 0x48, 0x80072830u},
    {"gtex3_cue", 0x80072830u, false, kGTex, kCueB, 0x1C, {0x12, 0x16, 0x1A}, {0x10, 0x14, 0x18}, {}, kChainGT3, 0x35, false, 0x88, 0x48, 0x80072AA8u},
    {"gtex3_neutral", 0x80072AA8u, false, kGTex, kNeutralC, 0x1C, {0x12, 0x16, 0x1A}, {}, {}, kChainGT3, 0x35, false, 0x70, 0x30, 0x80072CD8u},
    {"gtex3_own", 0x80072CD8u, false, kGTex, kOwnD, 0x24, {0x1C, 0x1E, 0x20}, {}, {0x10, 0x14, 0x18}, kChainGT3, 0x35, true, 0x70, 0x30, 0x80072F14u},
    {"flat4_lit", 0x80072F14u, true, kFlat, kLitA, 20, {0x0A, 0x0C, 0x0E, 0x10}, {8}, {4}, kChainF4, 0x29, false, 0x88, 0x38, 0x8007317Cu},
    {"flat4_cue", 0x8007324Cu, true, kFlat, kCueB, 20, {0x0A, 0x0C, 0x0E, 0x10}, {8}, {4}, kChainF4, 0x29, false, 0x88, 0x38, 0x800734B8u},
    {"flat4_neutral", 0x800734B8u, true, kFlat, kNeutralC, 20, {0x0A, 0x0C, 0x0E, 0x10}, {}, {4}, kChainF4, 0x29, false, 0x78, 0x38, 0x800736F0u},
    {"flat4_own", 0x800736F0u, true, kFlat, kOwnD, 16, {8, 10, 12, 14}, {}, {4}, kChainF4, 0x29, false, 0x80, 0x38, 0x8007392Cu},
    {"tex4_lit", 0x8007392Cu, true, kTex, kLitA, 32, {0x16, 0x18, 0x1A, 0x1C}, {0x14}, {}, kChainT4, 0x2D, false, 0x80, 0x38, 0x80073BC8u},
    {"tex4_cue", 0x80073BC8u, true, kTex, kCueB, 32, {0x16, 0x18, 0x1A, 0x1C}, {0x14}, {}, kChainT4, 0x2D, false, 0x80, 0x38, 0x80073E68u},
    {"tex4_neutral", 0x80073E68u, true, kTex, kNeutralC, 32, {0x16, 0x18, 0x1A, 0x1C}, {}, {}, kChainT4, 0x2D, false, 0x80, 0x38, 0x800740E8u},
    {"tex4_own", 0x800740E8u, true, kTex, kOwnD, 32, {0x18, 0x1A, 0x1C, 0x1E}, {}, {0x14}, kChainT4, 0x2D, true, 0x80, 0x38, 0x8007436Cu},
};

// One polygon of a run: model points, and (flat textured triangles) the
// double-sided bit of the flag byte.
struct Poly {
    const char* what;
    i16 p[4][3];
    bool ds;
};
// The run: front, reversed, vertices 0-2 collinear (NCLIP 0), a second
// front one at other depths (vertex 3 deeper still), and a reversed one
// marked double-sided.
inline std::vector<Poly> polys() {
    return {
        {"front", {{0, 0, 0}, {40, 0, 0}, {0, 40, 0}, {40, 40, 300}}, false},
        {"reversed", {{0, 0, 0}, {0, 40, 0}, {40, 0, 0}, {-40, -40, 0}}, false},
        {"NCLIP 0", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 40, 0}}, false},
        {"second front", {{-50, -30, 100}, {-10, -30, 0}, {-50, 10, 200}, {-10, 10, 600}}, false},
        {"reversed, double-sided", {{-30, 10, 0}, {-30, 50, 0}, {10, 10, 50}, {10, 50, 0}}, true},
    };
}
// Whether the loop hands the polygon to its chain.
inline bool drawn(const Loop& L, const Poly& p) {
    if (!std::strcmp(p.what, "front") || !std::strcmp(p.what, "second front")) return true;
    return p.ds && L.fam == kTex && !L.quad;
}

inline u32 prim_addr(const Loop& L, u32 i) { return kRecords + L.stride * i; }
inline u32 tex_word(u32 i, u32 k) { return 0x7E000000u | (i << 20) | (k << 16) | ((0x11 * k + i) << 8) | (0x22 * k + 3 * i); }
inline u32 colour_word(u32 i, u32 k) { return 0x9A000000u | (colour_of(4 * i + k) & 0xFFFFFFu); }

// Writes the run in the loop's layout (vertex 4i + k, normal 4i + k), the
// ordering-table header, the pattern-filled work record and the
// translucency word; the GTE view.
inline void build(GuestHarness& h, const Loop& L, const std::vector<Poly>& ps, u32 semi) {
    load(h);
    set_view(h.cpu());
    for (u32 i = 0; i < ps.size(); ++i) {
        const u32 pr = prim_addr(L, i);
        for (u32 o = 0; o < L.stride; o += 4) h.write_word(pr + o, 0xCC000000u | (i << 8) | o);
        u8 head[4] = {0xA0, 0xA1, static_cast<u8>(ps[i].ds ? 0x02 : 0xFD), static_cast<u8>(L.code)};
        h.write_ram(pr, head, 4);
        if (L.textured())
            for (u32 k = 0; k < L.verts(); ++k) h.write_word(pr + 4 + 4 * k, tex_word(i, k));
        for (u32 k = 0; k < 3; ++k)
            if (L.col[k]) h.write_word(pr + L.col[k], colour_word(i, k));
        for (u32 k = 0; k < L.normals(); ++k) put_half(h, pr + L.n[k], 4 * i + k);
        for (u32 k = 0; k < L.verts(); ++k) {
            put_half(h, pr + L.v[k], 4 * i + k);
            const i16 v[4] = {ps[i].p[k][0], ps[i].p[k][1], ps[i].p[k][2], static_cast<i16>(0x7A00 + 4 * i + k)};
            h.write_ram(kVertsU + 8 * (4 * i + k), v, sizeof v);
            put_vec(h, kNormals + 8 * (4 * i + k), 1500 * (k + 1) - 3000 + 100 * i, 800 - 500 * k, -3000 + 200 * i);
        }
    }
    h.write_word(kOtHeader + 4, kOt);
    h.write_word(kOtHeader + 8, kOffset);
    for (u32 o = 0; o < kWorkBytes; o += 4) {
        const u32 w = 0xF0000000u | o;
        h.write_scratchpad(o, &w, 4);
    }
    const u32 head[3] = {2, 320, 240};
    h.write_scratchpad(0, head, sizeof head);
    h.write_word(kTranslucency, semi);
}

// The loop's arguments: the run, the vertex array at 2 mod 4, normals (the
// unlit 8-argument loops get an address nothing may read), the packets.
inline void set_args(GuestHarness& h, const Loop& L, u32 count, u32 shift = kShift) {
    CPUState& c = h.cpu();
    const u32 sp = GuestHarness::kStackTop;
    c.gpr[SP] = sp;
    c.gpr[A0] = kRecords;
    c.gpr[A1] = kVertsU;
    u32 w[4];
    if (L.seven()) {
        c.gpr[A2] = kPackets;
        c.gpr[A3] = count;
        w[0] = shift, w[1] = kOtHeader, w[2] = kWork, w[3] = 0xBAD0BAD0u;
    } else {
        c.gpr[A2] = L.var == kNeutralC ? 0xBAD00001u : kNormals;
        c.gpr[A3] = kPackets;
        w[0] = count, w[1] = shift, w[2] = kOtHeader, w[3] = kWork;
    }
    h.write_ram(sp + 16, w, sizeof w);
    c.gpr[RA] = GuestHarness::kSentinel;
    for (u32 r : {16u, 17u, 18u, 19u, 20u, 21u, 22u, 23u, 30u}) c.gpr[r] = 0x5A000000u + r;
}

// What the chain saw at one call.
struct ChainCall {
    u32 args[4];
    std::vector<u8> work;
};
inline u32 word_at(const std::vector<u8>& b, u32 off) {
    u32 v;
    std::memcpy(&v, b.data() + off, 4);
    return v;
}
// The chain as a recording stub: the arguments and the record; it writes
// the record's colour word and entry as its "packet" and returns a0 + 0x20.
inline void stub_chain(GuestHarness& h, const Loop& L, std::vector<ChainCall>* calls) {
    h.stub(L.chain, [&h, calls](CPUState& c) {
        ChainCall cc{{c.gpr[A0], c.gpr[A1], c.gpr[A2], c.gpr[A3]}, std::vector<u8>(kWorkBytes)};
        h.read_ram(kWork, cc.work.data(), kWorkBytes);
        if (calls) calls->push_back(cc);
        h.write_word(c.gpr[A0], word_at(cc.work, 0x10));
        h.write_word(c.gpr[A0] + 4, word_at(cc.work, 0x14));
        c.gpr[V0] = c.gpr[A0] + kChainStep;
    });
}

// The record a loop hands to its chain for polygon i, from the loop's
// contract: slots, screen words, depths, entry, colours, command byte.
struct Want {
    std::vector<u8> work;  // expected record bytes
    std::vector<bool> check;  // which bytes the expectation covers
    u32 otz = 0;
};
inline void want_word(Want& w, u32 off, u32 v) {
    std::memcpy(w.work.data() + off, &v, 4);
    for (u32 i = 0; i < 4; ++i) w.check[off + i] = true;
}
inline void want_byte(Want& w, u32 off, u8 v) {
    w.work[off] = v;
    w.check[off] = true;
}

inline Want expect_record(GuestHarness& h, const Loop& L, u32 i, u32 semi, u32 offset = kOffset,
                          u32 shift = kShift) {
    Want w{std::vector<u8>(kWorkBytes), std::vector<bool>(kWorkBytes), 0};
    CPUState g = h.cpu();
    set_view(g);
    const u32 pr = prim_addr(L, i);
    const u32 nv = L.verts();
    u32 vw[4][2], nw[3][2];
    for (u32 k = 0; k < nv; ++k) h.read_ram(kVertsU + 8 * (4 * i + k), vw[k], 8);
    for (u32 k = 0; k < 3; ++k) h.read_ram(kNormals + 8 * (4 * i + k), nw[k], 8);
    // Projection: three vertices (RTPT, or RTPS one by one), a fourth by RTPS.
    u32 ir0[3] = {};
    if (L.var == kCueB && !L.quad && L.fam != kTex) {
        for (u32 k = 0; k < 3; ++k) {
            gte_write_data(&g, 0, vw[k][0]);
            gte_write_data(&g, 1, vw[k][1]);
            gte_execute(&g, 0x0180001u);
            ir0[k] = gte_read_data(&g, 8);
        }
    } else {
        for (u32 k = 0; k < 3; ++k) {
            gte_write_data(&g, 2 * k, vw[k][0]);
            gte_write_data(&g, 2 * k + 1, vw[k][1]);
        }
        gte_execute(&g, 0x0280030u);
    }
    u32 sxy[4], sz[4];
    for (u32 k = 0; k < 3; ++k) sxy[k] = g.gte_data[12 + k], sz[k] = gte_read_data(&g, 17 + k);
    u32 ir0_last = gte_read_data(&g, 8);
    if (L.quad) {
        gte_write_data(&g, 0, vw[3][0]);
        gte_write_data(&g, 1, vw[3][1]);
        gte_execute(&g, 0x0180001u);
        sxy[3] = g.gte_data[14];
        for (u32 k = 0; k < 4; ++k) sz[k] = gte_read_data(&g, 16 + k);
        ir0_last = gte_read_data(&g, 8);
        gte_execute(&g, 0x168002Eu);  // AVSZ4
    } else {
        gte_execute(&g, 0x158002Du);  // AVSZ3
    }
    w.otz = gte_read_data(&g, 7);
    for (u32 k = 0; k < nv; ++k) {
        const u32 s = 0x18 + 0x18 * k;
        std::memcpy(w.work.data() + s, vw[k], 8);
        for (u32 b = 0; b < 8; ++b) w.check[s + b] = true;
        want_word(w, s + 0x10, sxy[k]);
        want_word(w, s + 0x14, sz[k]);
    }
    want_word(w, 0x14, kOt + (((w.otz - offset) >> (shift & 31)) << 2));
    // Lighting on the GTE copy.
    auto light3 = [&](u32 n0, u32 n1, u32 n2, u32 rgbc, u32 cmd) {
        const u32 ns[3] = {n0, n1, n2};
        for (u32 k = 0; k < 3; ++k) {
            gte_write_data(&g, 2 * k, nw[ns[k]][0]);
            gte_write_data(&g, 2 * k + 1, nw[ns[k]][1]);
        }
        g.gte_data[6] = rgbc;
        if (L.var == kCueB) gte_write_data(&g, 8, ir0_last);
        gte_execute(&g, cmd);
    };
    auto light1 = [&](u32 n, u32 rgbc, u32 ir0v, u32 cmd) {
        gte_write_data(&g, 0, nw[n][0]);
        gte_write_data(&g, 1, nw[n][1]);
        g.gte_data[6] = rgbc;
        gte_write_data(&g, 8, ir0v);
        gte_execute(&g, cmd);
        return g.gte_data[22];
    };
    const u32 ncct = 0x118043Fu, ncdt = 0x0F80416u, nccs = 0x108041Bu, ncds = 0x0E80413u;
    u32 rec_colour = 0;
    bool has_colour = true;
    const u32 col0 = h.read_word(pr + (L.col[0] ? L.col[0] : 4));
    switch (L.fam) {
        case kFlat:
            if (L.var >= kNeutralC) rec_colour = col0;
            else rec_colour = light1(0, col0, ir0_last, L.var == kLitA ? nccs : ncds);
            break;
        case kTex:
            if (L.quad) {
                if (L.var == kLitA || L.var == kCueB) rec_colour = light1(0, 0x2C808080u, ir0_last, L.var == kLitA ? nccs : ncds);
                else rec_colour = L.var == kNeutralC ? 0x2C808080u : col0;
            } else if (L.var == kLitA || L.var == kCueB) {
                light3(0, 0, 0, 0x24808080u, L.var == kLitA ? ncct : ncdt);
                rec_colour = g.gte_data[20];
                want_word(w, 0x30 + 0x0C, g.gte_data[21]);
                want_word(w, 0x48 + 0x0C, g.gte_data[22]);
            } else {
                rec_colour = L.var == kNeutralC ? 0x24808080u : col0;
            }
            break;
        case kGour:
        case kGTex: {
            has_colour = false;
            const u32 rgbc = L.fam == kGour ? h.read_word(pr + 4) : 0x34808080u;
            for (u32 k = 0; k < 3; ++k) {
                u32 c;
                if (L.var == kLitA) {
                    if (k == 0) light3(0, 1, 2, rgbc, ncct);
                    c = g.gte_data[20 + k];
                } else if (L.var == kCueB) {
                    c = light1(k, rgbc, ir0[k], ncds);
                } else if (L.var == kNeutralC) {
                    c = L.fam == kGour ? rgbc : 0x34808080u;
                } else {
                    c = h.read_word(pr + L.col[k]);
                }
                want_word(w, 0x18 + 0x18 * k + 0x0C, c);
            }
            break;
        }
    }
    if (has_colour) want_word(w, 0x10, rec_colour);
    u8 code = static_cast<u8>(L.code);
    if (L.clear) code &= 0xFE;
    want_byte(w, 0x13, static_cast<u8>(code | (semi << 1)));
    if (L.textured()) {
        const u32 clut_tpage = (h.read_word(pr + 4) >> 16) | (h.read_word(pr + 8) & 0xFFFF0000u);
        want_word(w, 0x0C, clut_tpage);
        for (u32 k = 0; k < nv; ++k) want_word(w, 0x18 + 0x18 * k + 8, h.read_word(pr + 4 + 4 * k));
    }
    const u32 ptrs = L.quad ? 0xF0 : 0xA8;
    for (u32 k = 0; k < nv; ++k) want_word(w, ptrs + 4 * k, kWork + 0x18 + 0x18 * k);
    return w;
}

}  // namespace subdivtest
