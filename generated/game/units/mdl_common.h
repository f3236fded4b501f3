// Shared block work of the game's model drawing loops (units mdl_draw and
// mdl_subdiv): one descriptor per loop (shape, variant, record and packet
// layout, lighting commands) and the guest work of each kind of block, in
// the guest's order of memory and GTE accesses. Each block's function is
// called inside its PSX_BH_BLOCK with a cursor over that block's
// instructions; blocks that end in a branch end with the branch and its
// delay slot and return the branch's condition. Included after
// runtime/core/compiled_unit.h.
#pragma once
#include "geom_common.h"

namespace mdl {

using namespace geom;

// GTE command words.
constexpr u32 kRtpt = 0x0280030u, kRtps = 0x0180001u, kNclip = 0x1400006u;
constexpr u32 kAvsz3 = 0x158002Du, kAvsz4 = 0x168002Eu;
constexpr u32 kNccs = 0x108041Bu, kNcct = 0x118043Fu, kNcds = 0x0E80413u, kNcdt = 0x0F80416u;

// Low 24 bits of a link; the top byte of an ordering-table entry.
constexpr u32 kLinkMask = 0x00FFFFFFu, kEntryTop = 0xFF000000u;
// Grey base colour of the textured shapes' lighting.
constexpr u32 kGrey = 0x00808080u;
// Index fields are 16 bits; element addresses are index x 8.
constexpr u32 kIndexMask = 0xFFFFu, kElemShift = 3u;

enum Shape : u8 {
    kFlatTri, kFlatQuad, kGouraudTri, kGouraudQuad,  // untextured
    kTexTri, kTexQuad, kGTexTri, kGTexQuad,          // textured
};
enum Variant : u8 { kPlain, kUnlit, kLit, kFog };
// How the plain and unlit loops read the three vertex indices of a record:
// kWordHalf: the word at o0 (vertex 0 low half, vertex 1 high half) and the
// half at o1 (vertex 2); kHalfWord: the half at o0 (vertex 0) and the word
// at o1 (vertex 1 low, vertex 2 high); kHalves: the halves at o0, o1, o2.
// The word is read before the half.
enum IndexForm : u8 { kWordHalf, kHalfWord, kHalves };

struct Loop {
    Shape shape = kFlatTri;
    Variant var = kPlain;
    u32 rec = 0;     // record size
    u32 stride = 0;  // pair stride (two packets)
    u32 tag = 0;     // tag length << 24
    // Plain and unlit loops: the vertex index fields.
    IndexForm form = kWordHalf;
    u8 o0 = 0, o1 = 0, o2 = 0;
    // Quadrilaterals (plain, unlit and the single-normal lit shapes): the
    // half with vertex 3's index, read for the current record.
    u8 v3 = 0;
    u8 xy[4] = {};             // packet offsets of the screen XY words
    bool xy3_first = false;    // plain and unlit quadrilaterals: XY3 right after the OTZ read
    bool shift_first = false;  // the entry reads the shift before the header pointer
    // Lit and fog loops: the index words (normal low half, vertex high half;
    // the single-normal shapes: normal | vertex 0 at w[0], vertices 1 | 2 at w[1]).
    u8 w[4] = {};
    u8 rgb[4] = {};                 // lit and fog: packet offsets of the colour words (rgb[3]: vertex 3)
    u32 single = 0, triple = 0;     // lit and fog: the lighting commands

    bool quad() const {
        return shape == kFlatQuad || shape == kGouraudQuad || shape == kTexQuad || shape == kGTexQuad;
    }
    bool textured() const { return shape >= kTexTri; }
    bool lighting() const { return var == kLit || var == kFog; }
    u32 pkt() const { return var == kPlain ? A2 : A3; }
    u32 cnt() const { return var == kPlain ? A3 : T8; }
};

// Blocks whose modelled instructions outran the block's instruction count
// (a check for the tests; the guest's counts are charged either way).
extern u32 g_mdl_block_overruns;
inline void done(const Ins& I) {
    if (I.pc > I.end) ++g_mdl_block_overruns;
}

// Cursor helpers.
inline u32 elem(Ins& I, u32 rd, u32 index, u32 base) {
    I.set(rd, index << kElemShift, PSX_RM(rd));
    I.set(rd, I.r(rd) + I.r(base), PSX_RM(rd) | PSX_RM(base));
    return I.r(rd);
}
// rd := base + 8 x (low half of rs).
inline void elem_lo(Ins& I, u32 rd, u32 rs, u32 base) {
    I.set(rd, I.r(rs) & kIndexMask, PSX_RM(rs));
    elem(I, rd, I.r(rd), base);
}
// rd := base + 8 x (high half of rs).
inline void elem_hi(Ins& I, u32 rd, u32 rs, u32 base) {
    I.set(rd, I.r(rs) >> 16, PSX_RM(rs));
    elem(I, rd, I.r(rd), base);
}
// The vector at the address in rs into VXYn/VZn.
inline void load_vec(Ins& I, u32 n, u32 rs) {
    I.lwc2(G_VXY0 + 2u * n, rs, 0);
    I.lwc2(G_VZ0 + 2u * n, rs, 4);
}
// RGBC := (record byte off, sign-extended, << 24) | grey, through t6 and v0.
inline void grey_rgbc(Ins& I, u32 off) {
    I.load(PSX_OP_LB, T6, A0, off);
    I.set(T6, I.r(T6) << 24, PSX_RM(T6));
    I.set(V0, psx_lui(kGrey >> 16));
    I.set(V0, I.r(V0) | (kGrey & 0xFFFFu), PSX_RM(V0));
    I.set(V0, I.r(V0) | I.r(T6), PSX_RM(V0) | PSX_RM(T6));
    I.mtc2(V0, G_RGBC);
}

// Entry: the stack words, the count test, the header's entry array in the
// delay slot. True when the count is 0.
inline bool entry(Ins& I, const Loop& L) {
    if (L.var == kPlain) {
        if (L.shift_first) {
            I.lw(T7, SP, 16);
            I.lw(T9, SP, 20);
        } else {
            I.lw(T9, SP, 20);
            I.lw(T7, SP, 16);
        }
    } else {
        I.lw(T8, SP, 16);
        if (L.shift_first) {
            I.lw(T7, SP, 20);
            I.lw(T9, SP, 24);
        } else {
            I.lw(T9, SP, 24);
            I.lw(T7, SP, 20);
        }
    }
    I.pad(2);
    const u32 c = L.cnt();
    I.op(PSX_RM(c));
    const bool zero = I.r(c) == 0;
    I.lw(T0, T9, 4);  // delay slot, both paths
    return zero;
}

// Plain and unlit: t2, t3, t4 := the vertex addresses of the record at a0.
inline void decode(Ins& I, const Loop& L) {
    switch (L.form) {
        case kWordHalf:
            I.lw(T3, A0, L.o0);
            I.lhu(T4, A0, L.o1);
            I.set(T2, I.r(T3) & kIndexMask, PSX_RM(T3));
            I.set(T3, I.r(T3) >> 16, PSX_RM(T3));
            break;
        case kHalfWord:
            I.lw(T4, A0, L.o1);
            I.lhu(T2, A0, L.o0);
            I.set(T3, I.r(T4) & kIndexMask, PSX_RM(T4));
            I.set(T4, I.r(T4) >> 16, PSX_RM(T4));
            break;
        case kHalves:
            I.lhu(T2, A0, L.o0);
            I.lhu(T3, A0, L.o1);
            I.lhu(T4, A0, L.o2);
            break;
    }
    elem(I, T2, I.r(T2), A1);
    elem(I, T3, I.r(T3), A1);
    elem(I, T4, I.r(T4), A1);
}

// Set-up of the plain and unlit loops: the depth offset, the first record's
// vertex addresses.
inline void setup_simple(Ins& I, const Loop& L) {
    I.lw(T1, T9, 8);
    decode(I, L);
}

// Loop head of the plain and unlit loops. True when FLAG bit 31 is clear.
inline bool head_simple(Ins& I, const Loop& L) {
    load_vec(I, 0, T2);
    load_vec(I, 1, T3);
    load_vec(I, 2, T4);
    I.cop2(kRtpt);
    if (L.quad()) {
        I.lhu(V1, A0, L.v3);
        elem(I, V1, I.r(V1), A1);
    }
    I.set(A0, I.r(A0) + L.rec, PSX_RM(A0));
    decode(I, L);  // the record after this one: read past the run on the last pass
    I.cfc2(V0, C_FLAG);
    I.pad(2);
    I.op(PSX_RM(V0));
    const bool ok = static_cast<i32>(I.r(V0)) >= 0;
    I.op(0);
    return ok;
}

// The facing test; the quadrilaterals load vertex 3 (address in v1) into V0
// while NCLIP runs. mac is the register MAC0 is read into. True when MAC0 > 0.
inline bool cull(Ins& I, const Loop& L, u32 mac) {
    I.cop2(kNclip);
    if (L.quad()) load_vec(I, 0, V1);
    I.mfc2(mac, G_MAC0);
    I.pad(2);
    I.op(PSX_RM(mac));
    const bool front = static_cast<i32>(I.r(mac)) > 0;
    I.op(0);
    return front;
}

// The fourth-vertex block: XY of vertices 0-2, RTPS, and per shape the
// textured lit colour or the gouraud normals 1 and 2. True when FLAG bit 31
// is clear.
inline bool fourth(Ins& I, const Loop& L) {
    const u32 p = L.pkt();
    I.swc2(G_SXY0, p, L.xy[0]);
    I.swc2(G_SXY1, p, L.xy[1]);
    I.swc2(G_SXY2, p, L.xy[2]);
    I.cop2(kRtps);
    // The textured quadrilateral's colour: byte +3 of the record a0 has already passed.
    if (L.lighting() && L.shape == kTexQuad) grey_rgbc(I, (3u - L.rec) & 0xFFFFu);
    if (L.lighting() && (L.shape == kGouraudQuad || L.shape == kGTexQuad)) {
        load_vec(I, 1, T3);
        load_vec(I, 2, T4);
    }
    I.cfc2(V0, C_FLAG);
    I.pad(2);
    I.op(PSX_RM(V0));
    const bool ok = static_cast<i32>(I.r(V0)) >= 0;
    I.op(0);
    return ok;
}

// t6 := the ordering-table entry address from OTZ (already in t6), the depth
// offset t1, the shift t7 and the entry array t0.
inline void slot(Ins& I) {
    I.set(T6, I.r(T6) - I.r(T1), PSX_RM(T6) | PSX_RM(T1));
    I.set(T6, psx_srl(I.r(T6), I.r(T7)), PSX_RM(T6) | PSX_RM(T7));
    I.set(T6, I.r(T6) & 0xFFFFu, PSX_RM(T6));
    I.set(T6, I.r(T6) << 2, PSX_RM(T6));
    I.set(T6, I.r(T6) + I.r(T0), PSX_RM(T6) | PSX_RM(T0));
}
// The link: t5 := old entry; tag first, then the entry.
inline void link(Ins& I, const Loop& L) {
    const u32 p = L.pkt();
    I.lw(T5, T6, 0);
    I.set(V1, I.r(T5) & kLinkMask, PSX_RM(V1) | PSX_RM(T5));
    I.set(V0, L.tag);
    I.set(V0, I.r(V0) | I.r(V1), PSX_RM(V0) | PSX_RM(V1));
    I.sw(V0, p, 0);
    I.set(V0, I.r(T5) & kEntryTop, PSX_RM(V0) | PSX_RM(T5));
    I.set(V1, I.r(p) & kLinkMask, PSX_RM(V1) | PSX_RM(p));
    I.set(V1, I.r(V1) | I.r(V0), PSX_RM(V1) | PSX_RM(V0));
    I.sw(V1, T6, 0);
}

// Link block of the plain and unlit loops.
inline void link_simple(Ins& I, const Loop& L) {
    const u32 p = L.pkt();
    I.cop2(L.quad() ? kAvsz4 : kAvsz3);
    I.mfc2(T6, G_OTZ);
    if (L.quad() && L.xy3_first) I.swc2(G_SXY2, p, L.xy[3]);
    slot(I);
    link(I, L);
    if (!L.quad()) {
        I.swc2(G_SXY0, p, L.xy[0]);
        I.swc2(G_SXY1, p, L.xy[1]);
        I.swc2(G_SXY2, p, L.xy[2]);
    } else if (!L.xy3_first) {
        I.swc2(G_SXY2, p, L.xy[3]);
    }
}

// Tail: the packet pointer and the count step. True while records remain.
inline bool tail(Ins& I, const Loop& L) {
    const u32 p = L.pkt(), c = L.cnt();
    I.set(p, I.r(p) + L.stride, PSX_RM(p));
    I.set(c, I.r(c) - 1u, PSX_RM(c));
    I.pad(2);
    I.op(PSX_RM(c));
    const bool more = I.r(c) != 0;
    I.op(0);
    return more;
}

// ---------------------------------------------------------------------------
// The single-normal lit and fog loops (flat and flat textured shapes)
// ---------------------------------------------------------------------------

// t2, t3 := the index words of the record at a0; t4 := its vertex 0.
inline void words_flat(Ins& I, const Loop& L) {
    I.lw(T2, A0, L.w[0]);
    I.lw(T3, A0, L.w[1]);
    elem_hi(I, T4, T2, A1);
}
inline void setup_flat_lit(Ins& I, const Loop& L) {
    I.lw(T1, T9, 8);
    words_flat(I, L);
}
inline bool head_flat_lit(Ins& I, const Loop& L) {
    load_vec(I, 0, T4);
    elem_lo(I, T5, T3, A1);
    load_vec(I, 1, T5);
    elem_hi(I, T5, T3, A1);
    load_vec(I, 2, T5);
    I.cop2(kRtpt);
    if (L.shape == kTexTri) grey_rgbc(I, 3);
    elem_lo(I, T5, T2, A2);  // the normal
    if (L.quad()) I.lhu(V1, A0, L.v3);
    if (!L.textured()) I.lwc2(G_RGBC, A0, 4);
    I.set(A0, I.r(A0) + L.rec, PSX_RM(A0));
    if (L.quad()) elem(I, V1, I.r(V1), A1);
    words_flat(I, L);  // look-ahead
    I.cfc2(V0, C_FLAG);
    I.pad(2);
    I.op(PSX_RM(V0));
    const bool ok = static_cast<i32>(I.r(V0)) >= 0;
    I.op(0);
    return ok;
}
inline void link_flat_lit(Ins& I, const Loop& L) {
    const u32 p = L.pkt();
    I.cop2(L.quad() ? kAvsz4 : kAvsz3);
    load_vec(I, 0, T5);
    I.mfc2(T6, G_OTZ);
    I.cop2(L.single);
    slot(I);
    link(I, L);
    if (!L.quad()) {
        I.swc2(G_SXY0, p, L.xy[0]);
        I.swc2(G_SXY1, p, L.xy[1]);
        I.swc2(G_SXY2, p, L.xy[2]);
    } else {
        I.swc2(G_SXY2, p, L.xy[3]);
    }
    I.swc2(G_RGB2, p, 4);
}

// ---------------------------------------------------------------------------
// The lit and fog gouraud loops (gouraud and gouraud textured shapes)
// ---------------------------------------------------------------------------

inline void setup_depth(Ins& I) { I.lw(T1, T9, 8); }
// t2, t3, t4 := the index words of the record at a0.
inline void words_gouraud(Ins& I, const Loop& L) {
    I.lw(T2, A0, L.w[0]);
    I.lw(T3, A0, L.w[1]);
    I.lw(T4, A0, L.w[2]);
}
inline bool head_gouraud_lit(Ins& I, const Loop& L) {
    elem_hi(I, T5, T2, A1);
    load_vec(I, 0, T5);
    elem_hi(I, T5, T3, A1);
    load_vec(I, 1, T5);
    elem_hi(I, T5, T4, A1);
    load_vec(I, 2, T5);
    I.cop2(kRtpt);
    if (L.textured()) grey_rgbc(I, 3);
    if (L.quad()) I.lw(T5, A0, L.w[3]);
    elem_lo(I, T2, T2, A2);
    elem_lo(I, T3, T3, A2);
    elem_lo(I, T4, T4, A2);
    if (L.quad()) {
        elem_hi(I, V1, T5, A1);  // vertex 3
        elem_lo(I, T5, T5, A2);  // normal 3
    }
    I.cfc2(V0, C_FLAG);
    I.pad(2);
    I.op(PSX_RM(V0));
    const bool ok = static_cast<i32>(I.r(V0)) >= 0;
    I.op(0);
    return ok;
}
// Cull of the lit gouraud loops: the untextured triangle loads RGBC here.
inline bool cull_gouraud_lit(Ins& I, const Loop& L) {
    I.cop2(kNclip);
    if (L.shape == kGouraudTri) I.lwc2(G_RGBC, A0, 4);
    if (L.quad()) load_vec(I, 0, V1);
    const u32 mac = L.quad() ? V1 : V0;
    I.mfc2(mac, G_MAC0);
    I.pad(2);
    I.op(PSX_RM(mac));
    const bool front = static_cast<i32>(I.r(mac)) > 0;
    I.op(0);
    return front;
}
// Link block of the lit gouraud loops, up to the loop branch. True while
// records remain.
inline bool link_gouraud_lit(Ins& I, const Loop& L) {
    const u32 p = L.pkt(), c = L.cnt();
    if (L.quad()) {
        I.cop2(kAvsz4);
        load_vec(I, 0, T5);  // normal 3
        if (L.shape == kGouraudQuad) I.lwc2(G_RGBC, A0, 4);
        I.mfc2(T6, G_OTZ);
        I.cop2(L.single);
        I.swc2(G_RGB2, p, L.rgb[3]);
        load_vec(I, 0, T2);  // normal 0
        I.cop2(L.triple);
    } else {
        I.cop2(kAvsz3);
        load_vec(I, 0, T2);
        load_vec(I, 1, T3);
        load_vec(I, 2, T4);
        I.mfc2(T6, G_OTZ);
        I.cop2(L.triple);
    }
    I.set(A0, I.r(A0) + L.rec, PSX_RM(A0));
    slot(I);
    link(I, L);
    words_gouraud(I, L);  // the next record's words (past the run after the last)
    if (L.quad()) {
        I.swc2(G_SXY2, p, L.xy[3]);
    } else {
        I.swc2(G_SXY0, p, L.xy[0]);
        I.swc2(G_SXY1, p, L.xy[1]);
        I.swc2(G_SXY2, p, L.xy[2]);
    }
    I.swc2(G_RGB0, p, L.rgb[0]);
    I.swc2(G_RGB1, p, L.rgb[1]);
    I.swc2(G_RGB2, p, L.rgb[2]);
    I.set(p, I.r(p) + L.stride, PSX_RM(p));
    I.set(c, I.r(c) - 1u, PSX_RM(c));
    I.pad(2);
    I.op(PSX_RM(c));
    const bool more = I.r(c) != 0;
    I.op(0);
    return more;
}
// Skip tail of the lit gouraud loops. True while records remain.
inline bool skip_gouraud_lit(Ins& I, const Loop& L) {
    const u32 p = L.pkt(), c = L.cnt();
    I.set(A0, I.r(A0) + L.rec, PSX_RM(A0));
    I.set(p, I.r(p) + L.stride, PSX_RM(p));
    I.set(c, I.r(c) - 1u, PSX_RM(c));
    I.pad(2);
    I.op(PSX_RM(c));
    const bool more = I.r(c) != 0;
    I.op(0);
    return more;
}

// A block that is a jump and its delay slot.
inline void jump(Ins& I) {
    I.pad(2);
    I.op(0);
    I.op(0);
}

}  // namespace mdl
