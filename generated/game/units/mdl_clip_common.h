// Shared block work of the game's clip chains (unit mdl_clip, and the last
// packet writer at the head of unit_d): the work area and frame layout,
// the front's near and edge tests, the recursion bodies' midpoint, GTE and
// call-argument blocks and the packet writers. Each helper models the
// guest instructions of one block through the geometry cursor (one step
// per instruction, loads and stores timed, vertex arithmetic told to the
// precision tracking); the function sources only lay out the blocks and
// their exits. Included after runtime/core/compiled_unit.h.
#pragma once
#include <initializer_list>

#include "geom_common.h"

namespace clip {

using namespace geom;

// Blocks whose modelled instructions outran the block's instruction count
// (a check for the tests).
extern u32 g_clip_block_overruns;
// Closes a block's cursor: the instructions not modelled (delay-slot nops,
// the guest's own scheduling) are charged so that the block costs its count.
inline void done(Ins& I) {
    if (I.pc > I.end)
        ++g_clip_block_overruns;
    else
        I.pad();
}

// SubdivisionWorkArea fields.
constexpr u32 kWaLimit = 0, kWaWidth = 4, kWaHeight = 8, kWaClut = 12, kWaPage = 14, kWaColour = 16,
              kWaCode = 19, kWaEntry = 20, kWaVerts = 24;
// SubdivisionVertex fields and size.
constexpr u32 kVxPos = 0, kVxZ = 4, kVxU = 8, kVxV = 9, kVxRed = 12, kVxCode = 15, kVxXy = 16, kVxDepth = 20;
constexpr u32 kVertex = 24;
// Link words keep 24 bits of the packet address.
constexpr u32 kLinkMask = 0x00FFFFFFu;
// Centre of the RTPT command (sf = 1, lm = 0).
constexpr u32 kRtpt = 0x0280030u;

// One family of chains: vertex count, frame size, offset of the frame's
// vertex pointer slots, of its saved return address, and of frame 0.
struct Family {
    u32 n, frame, ptrs, ret, first;
};
constexpr Family kTri = {3, 88, 72, 84, 24 + 3 * 24};
constexpr Family kQuad = {4, 140, 120, 136, 24 + 4 * 24};

// ---------------------------------------------------------------------------
// ALU instructions by their words (told to the precision tracking)
// ---------------------------------------------------------------------------

constexpr u32 rtype(u32 rs, u32 rt, u32 rd, u32 sa, u32 fn) {
    return (rs << 21) | (rt << 16) | (rd << 11) | (sa << 6) | fn;
}
constexpr u32 itype(u32 op, u32 rs, u32 rt, u32 imm) { return (op << 26) | (rs << 21) | (rt << 16) | (imm & 0xFFFFu); }

inline void addu(Ins& I, u32 rd, u32 rs, u32 rt) {
    const u32 a = I.r(rs), b = I.r(rt);
    I.alu(rtype(rs, rt, rd, 0, 0x21), rd, a + b, a, b, PSX_RM(rs) | PSX_RM(rt));
}
inline void subu(Ins& I, u32 rd, u32 rs, u32 rt) {
    const u32 a = I.r(rs), b = I.r(rt);
    I.alu(rtype(rs, rt, rd, 0, 0x23), rd, a - b, a, b, PSX_RM(rs) | PSX_RM(rt));
}
inline void and_(Ins& I, u32 rd, u32 rs, u32 rt) {
    const u32 a = I.r(rs), b = I.r(rt);
    I.alu(rtype(rs, rt, rd, 0, 0x24), rd, a & b, a, b, PSX_RM(rs) | PSX_RM(rt));
}
inline void or_(Ins& I, u32 rd, u32 rs, u32 rt) {
    const u32 a = I.r(rs), b = I.r(rt);
    I.alu(rtype(rs, rt, rd, 0, 0x25), rd, a | b, a, b, PSX_RM(rs) | PSX_RM(rt));
}
inline void slt(Ins& I, u32 rd, u32 rs, u32 rt) {
    const u32 a = I.r(rs), b = I.r(rt);
    I.alu(rtype(rs, rt, rd, 0, 0x2A), rd, static_cast<i32>(a) < static_cast<i32>(b) ? 1u : 0u, a, b,
          PSX_RM(rs) | PSX_RM(rt));
}
inline void sltu(Ins& I, u32 rd, u32 rs, u32 rt) {
    const u32 a = I.r(rs), b = I.r(rt);
    I.alu(rtype(rs, rt, rd, 0, 0x2B), rd, a < b ? 1u : 0u, a, b, PSX_RM(rs) | PSX_RM(rt));
}
inline void sll(Ins& I, u32 rd, u32 rt, u32 sa) {
    const u32 a = I.r(rt);
    I.alu(rtype(0, rt, rd, sa, 0x00), rd, a << sa, a, sa, PSX_RM(rt));
}
inline void srl(Ins& I, u32 rd, u32 rt, u32 sa) {
    const u32 a = I.r(rt);
    I.alu(rtype(0, rt, rd, sa, 0x02), rd, a >> sa, a, sa, PSX_RM(rt));
}
inline void sra(Ins& I, u32 rd, u32 rt, u32 sa) {
    const u32 a = I.r(rt);
    I.alu(rtype(0, rt, rd, sa, 0x03), rd, psx_sra(a, sa), a, sa, PSX_RM(rt));
}
inline void addiu(Ins& I, u32 rt, u32 rs, u32 imm) {
    const u32 a = I.r(rs), v = a + psx_sext16(imm & 0xFFFFu);
    I.alu(itype(0x09, rs, rt, imm), rt, v, a, psx_sext16(imm & 0xFFFFu), PSX_RM(rs));
}
inline void lui(Ins& I, u32 rt, u32 imm) { I.alu(itype(0x0F, 0, rt, imm), rt, imm << 16, 0, imm, 0); }
inline void ori(Ins& I, u32 rt, u32 rs, u32 imm) {
    const u32 a = I.r(rs);
    I.alu(itype(0x0D, rs, rt, imm), rt, a | (imm & 0xFFFFu), a, imm & 0xFFFFu, PSX_RM(rs));
}
inline void nop(Ins& I) { I.op(0); }
// A branch or jump instruction reading the registers of mask (its
// condition is taken by the caller before the delay slot).
inline void branch(Ins& I, u32 mask) { I.op(mask); }

// ---------------------------------------------------------------------------
// Entries and fronts
// ---------------------------------------------------------------------------

// The 8-byte entry: a3 = a1 + frame 0, a2 = 0.
inline void chain_entry(CPUState* cpu, u32 pc, const Family& F) {
    Ins I(cpu, pc, 2);
    addiu(I, A3, A1, F.first);
    addu(I, A2, ZR, ZR);
    done(I);
}

enum Test : u8 { kNear, kRight, kLeft, kBottom, kTop };

// at := whether vertex j lies on the outer side of the test's bound
// (near bound in t9, the edge bound in t8, the vertex's value in t4 + j).
inline void outer(Ins& I, Test t, u32 j) {
    switch (t) {
        case kNear: sltu(I, AT, T4 + j, T9); break;
        case kRight:
        case kBottom: slt(I, AT, T8, T4 + j); break;
        case kLeft:
        case kTop: slt(I, AT, T4 + j, T8); break;
    }
}

// beq at, zero, next with the next vertex's compare in its delay slot (a
// nop after the last): true when the vertex before lies inside.
inline bool test_branch(Ins& I, Test t, u32 n, u32 next) {
    const bool inside = I.r(AT) == 0;
    branch(I, PSX_RM(AT));
    if (next < n)
        outer(I, t, next);
    else
        nop(I);
    return inside;
}

// The head block of a test over n vertices: the bound, the vertex values
// and the first compare; true when vertex 0 sends the primitive on.
inline bool front_head(CPUState* cpu, u32 pc, u32 ninsns, Test t, const Family& F) {
    Ins I(cpu, pc, ninsns);
    const u32 n = F.n;
    switch (t) {
        case kNear:
            for (u32 k = 0; k < n; ++k) I.lw(T0 + k, A3, F.ptrs + 4 * k);
            I.cfc2(T9, C_H);
            for (u32 k = 0; k < n; ++k) I.lw(T4 + k, T0 + k, kVxDepth);
            sra(I, T9, T9, 1);
            break;
        case kRight:
            I.cfc2(T9, C_OFX);
            I.lw(V0, A1, kWaWidth);
            I.lw(V1, A1, kWaHeight);
            sra(I, T9, T9, 16);
            srl(I, V0, V0, 1);
            srl(I, V1, V1, 1);
            addu(I, T8, T9, V0);
            for (u32 k = 0; k < n; ++k) I.lh(T4 + k, T0 + k, kVxXy);
            break;
        case kLeft: subu(I, T8, T9, V0); break;
        case kBottom:
            I.cfc2(T9, C_OFY);
            for (u32 k = 0; k < n; ++k) I.lh(T4 + k, T0 + k, kVxXy + 2);
            sra(I, T9, T9, 16);
            addu(I, T8, T9, V1);
            break;
        case kTop: subu(I, T8, T9, V1); break;
    }
    outer(I, t, 0);
    const bool on = test_branch(I, t, n, 1);
    done(I);
    return on;
}

// The two-instruction block that tests vertex k (1 .. n-1).
inline bool front_next(CPUState* cpu, u32 pc, Test t, const Family& F, u32 k) {
    Ins I(cpu, pc, 2);
    const bool on = test_branch(I, t, F.n, k + 1);
    done(I);
    return on;
}

// The drop block: v0 = a0, return through ra (the caller leaves).
inline void front_drop(CPUState* cpu, u32 pc) {
    Ins I(cpu, pc, 3);
    addu(I, V0, A0, ZR);
    branch(I, PSX_RM(RA));
    nop(I);
    done(I);
}

// ---------------------------------------------------------------------------
// Recursion bodies
// ---------------------------------------------------------------------------

// What a chain interpolates and writes.
struct Kind {
    const Family* fam;
    bool tex, gouraud;
};

// Triangle midpoints of one field (at offset off of each vertex): M01,
// M12, M20 into the frame at a3. Positions are signed halves with an
// arithmetic shift, attributes unsigned bytes with a logical one. With
// preloaded, the three loads were made earlier (tri_load3).
inline void tri_load3(Ins& I, u32 off, bool byte) {
    for (u32 k = 0; k < 3; ++k) {
        if (byte)
            I.lbu(T4 + k, T0 + k, off);
        else
            I.lh(T4 + k, T0 + k, off);
    }
}
inline void tri_mid3(Ins& I, u32 off, bool byte, bool preloaded = false) {
    if (!preloaded) tri_load3(I, off, byte);
    addu(I, T7, T4, T5);
    addu(I, T8, T5, T6);
    addu(I, T9, T6, T4);
    for (u32 r : {T7, T8, T9}) {
        if (byte)
            srl(I, r, r, 1);
        else
            sra(I, r, r, 1);
    }
    const u32 sums[3] = {T7, T8, T9};
    for (u32 k = 0; k < 3; ++k) {
        if (byte)
            I.sb(sums[k], A3, off + kVertex * k);
        else
            I.sh(sums[k], A3, off + kVertex * k);
    }
}

// Quadrilateral midpoints and centre of one field: M13, M02, M01, M23 and
// CTR = ((P0 + P1) + (P3 + P2)) >> 2, each sum in 32 bits, the shifts
// arithmetic.
inline void quad_mid5(Ins& I, u32 off, bool byte) {
    for (u32 k = 0; k < 4; ++k) {
        if (byte)
            I.lbu(T4 + k, T0 + k, off);
        else
            I.lh(T4 + k, T0 + k, off);
    }
    addu(I, V1, T7, T5);  // P3 + P1
    addu(I, AT, T4, T6);  // P0 + P2
    addu(I, T8, T4, T5);  // P0 + P1
    addu(I, T9, T7, T6);  // P3 + P2
    addu(I, T4, T8, T9);
    sra(I, V1, V1, 1);
    sra(I, AT, AT, 1);
    sra(I, T8, T8, 1);
    sra(I, T9, T9, 1);
    sra(I, T4, T4, 2);
    const u32 regs[5] = {V1, AT, T8, T9, T4};
    const u32 dst[5] = {48, 24, 0, 72, 96};
    for (u32 i = 0; i < 5; ++i) {
        if (byte)
            I.sb(regs[i], A3, dst[i] + off);
        else
            I.sh(regs[i], A3, dst[i] + off);
    }
}

// A vertex of the frame at a3 (offset fo) into the GTE's input vector v.
inline void load_vertex(Ins& I, u32 v, u32 fo) {
    I.lwc2(G_VXY0 + 2 * v, A3, fo);
    I.lwc2(G_VZ0 + 2 * v, A3, fo + kVxZ);
}

// The depth test closing a body's head: limit, a2 + 1, bne to the split
// path; true when the split path is taken.
inline bool depth_test(Ins& I) {
    I.lw(T4, A1, kWaLimit);
    addiu(I, A2, A2, 1);
    const bool split = I.r(A2) != I.r(T4);
    branch(I, PSX_RM(A2) | PSX_RM(T4));
    nop(I);
    return split;
}

// Head of a triangle body: midpoints, the RTPT of M01, M12, M20 (with the
// attribute averaging of the chain around it) and the depth test.
inline bool tri_head(CPUState* cpu, u32 pc, u32 ninsns, const Kind& K) {
    Ins I(cpu, pc, ninsns);
    for (u32 off : {0u, 2u, 4u}) tri_mid3(I, off, false);
    for (u32 v = 0; v < 3; ++v) load_vertex(I, v, kVertex * v);
    if (K.gouraud && !K.tex) {
        tri_load3(I, kVxRed, true);
        I.cop2(kRtpt);
        tri_mid3(I, kVxRed, true, true);
    } else if (K.gouraud) {
        tri_mid3(I, kVxU, true);
        I.cop2(kRtpt);
        tri_mid3(I, kVxV, true);
        tri_mid3(I, kVxRed, true);
    } else {
        I.cop2(kRtpt);
        if (K.tex) {
            tri_mid3(I, kVxU, true);
            tri_mid3(I, kVxV, true);
        }
    }
    if (K.gouraud) {
        tri_mid3(I, kVxRed + 1, true);
        tri_mid3(I, kVxRed + 2, true);
    }
    const bool split = depth_test(I);
    done(I);
    return split;
}

// Head of a quadrilateral body: the five new vertices, both RTPTs and the
// results each chain stores before the depth test.
inline bool quad_head(CPUState* cpu, u32 pc, u32 ninsns, const Kind& K) {
    Ins I(cpu, pc, ninsns);
    if (!K.tex && !K.gouraud) {
        // Flat: M01 and M02 first, the centre from the stored M01 and M23.
        for (u32 off : {0u, 2u, 4u}) {
            I.lh(T4, T0, off);
            I.lh(T5, T1, off);
            I.lh(T6, T2, off);
            addu(I, T8, T4, T5);
            addu(I, T9, T4, T6);
            sra(I, T8, T8, 1);
            sra(I, T9, T9, 1);
            I.sh(T8, A3, off);
            I.sh(T9, A3, 24 + off);
        }
        load_vertex(I, 0, 0);
        load_vertex(I, 1, 24);
        I.cop2(kRtpt);
        for (u32 off : {0u, 2u, 4u}) {
            I.lh(T7, T3, off);
            I.lh(T6, T2, off);
            I.lh(T5, T1, off);
            addu(I, T8, T7, T6);
            addu(I, T9, T7, T5);
            sra(I, T8, T8, 1);
            sra(I, T9, T9, 1);
            I.sh(T8, A3, 72 + off);
            I.sh(T9, A3, 48 + off);
            I.lh(T4, A3, off);
            addu(I, T6, T4, T8);
            sra(I, T6, T6, 1);
            I.sh(T6, A3, 96 + off);
        }
        I.swc2(G_SXY0, A3, kVxXy);
        I.swc2(G_SXY1, A3, 24 + kVxXy);
        I.swc2(G_SZ1, A3, kVxDepth);
        I.swc2(G_SZ2, A3, 24 + kVxDepth);
        load_vertex(I, 0, 48);
        load_vertex(I, 1, 72);
        load_vertex(I, 2, 96);
        I.cop2(kRtpt);
    } else {
        for (u32 off : {0u, 2u, 4u}) quad_mid5(I, off, false);
        load_vertex(I, 0, 0);
        load_vertex(I, 1, 24);
        load_vertex(I, 2, 96);
        I.cop2(kRtpt);
        // Behind the first transform: u and v (textured Gouraud), u
        // (textured flat), red and green (Gouraud).
        if (K.tex) {
            quad_mid5(I, kVxU, true);
            if (K.gouraud) quad_mid5(I, kVxV, true);
        } else {
            quad_mid5(I, kVxRed, true);
            quad_mid5(I, kVxRed + 1, true);
        }
        I.swc2(G_SXY0, A3, kVxXy);
        I.swc2(G_SXY1, A3, 24 + kVxXy);
        I.swc2(G_SXY2, A3, 96 + kVxXy);
        I.swc2(G_SZ1, A3, kVxDepth);
        I.swc2(G_SZ2, A3, 24 + kVxDepth);
        I.swc2(G_SZ3, A3, 96 + kVxDepth);
        load_vertex(I, 0, 48);
        load_vertex(I, 1, 72);
        I.cop2(kRtpt);
        // Behind the second: v (textured flat), the colours still open.
        if (K.tex && !K.gouraud) {
            quad_mid5(I, kVxV, true);
        } else if (K.tex) {
            for (u32 c = 0; c < 3; ++c) quad_mid5(I, kVxRed + c, true);
        } else {
            quad_mid5(I, kVxRed + 2, true);
        }
        if (K.tex && K.gouraud) {
            // The textured Gouraud chain stores the second results on both paths.
            I.swc2(G_SXY0, A3, 48 + kVxXy);
            I.swc2(G_SXY1, A3, 72 + kVxXy);
            I.swc2(G_SZ1, A3, 48 + kVxDepth);
            I.swc2(G_SZ2, A3, 72 + kVxDepth);
        }
    }
    const bool split = depth_test(I);
    done(I);
    return split;
}

// The pieces of a level: frame offsets of their vertices, a corner as
// kCorner + its index (read from the frame's pointer slots).
constexpr u32 kCorner = 0x1000u;
constexpr u32 kTriLeaf[4][3] = {
    {kCorner + 1, 24, 0}, {0, 24, 48}, {kCorner + 0, 0, 48}, {kCorner + 2, 48, 24}};
constexpr u32 kTriSplit[4][3] = {
    {kCorner + 0, 0, 48}, {kCorner + 1, 24, 0}, {kCorner + 2, 48, 24}, {0, 24, 48}};
constexpr u32 kQuadPieces[4][4] = {
    {kCorner + 0, 0, 24, 96}, {kCorner + 1, 48, 0, 96}, {kCorner + 2, 24, 72, 96}, {kCorner + 3, 72, 48, 96}};

// The writer's arguments t0.. for piece p of the leaf path (frame at a3)
// and the jal with the last argument in its delay slot.
inline void leaf_args(Ins& I, const Family& F, const u32* piece) {
    for (u32 k = 0; k < F.n; ++k) {
        if (k + 1 == F.n) branch(I, 0);  // jal: the last argument goes in its delay slot
        if (piece[k] >= kCorner)
            I.lw(T0 + k, A3, F.ptrs + 4 * (piece[k] - kCorner));
        else
            addiu(I, T0 + k, A3, piece[k]);
    }
}

// Leaf path, first block: ra into v1, the screen positions the head left
// in the GTE, the first writer call's arguments.
inline void leaf_first(CPUState* cpu, u32 pc, u32 ninsns, const Kind& K) {
    Ins I(cpu, pc, ninsns);
    addu(I, V1, RA, ZR);
    if (K.fam->n == 3) {
        for (u32 v = 0; v < 3; ++v) I.swc2(G_SXY0 + v, A3, kVertex * v + kVxXy);
        leaf_args(I, kTri, kTriLeaf[0]);
    } else {
        if (!K.tex && !K.gouraud) {
            I.swc2(G_SXY0, A3, 48 + kVxXy);
            I.swc2(G_SXY1, A3, 72 + kVxXy);
            I.swc2(G_SXY2, A3, 96 + kVxXy);
        } else if (!(K.tex && K.gouraud)) {
            I.swc2(G_SXY0, A3, 48 + kVxXy);
            I.swc2(G_SXY1, A3, 72 + kVxXy);
        }
        leaf_args(I, kQuad, kQuadPieces[0]);
    }
    done(I);
}

// Leaf path, return of writer call p (0-2): the arguments of call p + 1.
inline void leaf_next(CPUState* cpu, u32 pc, u32 ninsns, const Kind& K, u32 p) {
    Ins I(cpu, pc, ninsns);
    leaf_args(I, *K.fam, K.fam->n == 3 ? kTriLeaf[p + 1] : kQuadPieces[p + 1]);
    done(I);
}

// Leaf path after the fourth writer: ra back from v1, on to the shared return.
inline void leaf_last(CPUState* cpu, u32 pc, u32 ninsns) {
    Ins I(cpu, pc, ninsns);
    addu(I, RA, V1, ZR);
    branch(I, 0);
    nop(I);
    done(I);
}

// The pointer slots of the pushed frame (a3) for piece p of the split
// path, the parent's frame just below; then the jal (its delay slot a nop).
inline void split_args(Ins& I, const Family& F, const u32* piece) {
    for (u32 k = 0; k < F.n; ++k) {
        if (piece[k] >= kCorner)
            I.lw(T4 + k, A3, F.ptrs + 4 * (piece[k] - kCorner) - F.frame);
        else
            addiu(I, T4 + k, A3, piece[k] - F.frame);
        I.sw(T4 + k, A3, F.ptrs + 4 * k);
    }
}

// Split path, first block: the push (ra saved in the new frame), the
// results of the last transform for the children's tests, the first
// child's slots.
inline void split_first(CPUState* cpu, u32 pc, u32 ninsns, const Kind& K, bool results_after_push) {
    Ins I(cpu, pc, ninsns);
    const Family& F = *K.fam;
    if (F.n == 3) {
        auto results = [&](u32 base) {
            for (u32 v = 0; v < 3; ++v) I.swc2(G_SZ1 + v, A3, base + kVertex * v + kVxDepth);
            for (u32 v = 0; v < 3; ++v) I.swc2(G_SXY0 + v, A3, base + kVertex * v + kVxXy);
        };
        if (!results_after_push) results(0);
        addiu(I, A3, A3, F.frame);
        I.sw(RA, A3, F.ret);
        if (results_after_push) results(0u - F.frame);
        split_args(I, F, kTriSplit[0]);
    } else {
        addiu(I, A3, A3, F.frame);
        I.sw(RA, A3, F.ret);
        split_args(I, F, kQuadPieces[0]);
        const u32 m13 = 48 - F.frame, m23 = 72 - F.frame, ctr = 96 - F.frame;
        if (!K.tex && !K.gouraud) {
            I.swc2(G_SXY0, A3, m13 + kVxXy);
            I.swc2(G_SZ1, A3, m13 + kVxDepth);
            I.swc2(G_SXY1, A3, m23 + kVxXy);
            I.swc2(G_SZ2, A3, m23 + kVxDepth);
            I.swc2(G_SXY2, A3, ctr + kVxXy);
            I.swc2(G_SZ3, A3, ctr + kVxDepth);
        } else if (!(K.tex && K.gouraud)) {
            I.swc2(G_SXY0, A3, m13 + kVxXy);
            I.swc2(G_SXY1, A3, m23 + kVxXy);
            I.swc2(G_SZ1, A3, m13 + kVxDepth);
            I.swc2(G_SZ2, A3, m23 + kVxDepth);
        }
    }
    branch(I, 0);  // jal near test
    nop(I);
    done(I);
}

// Split path, return of child p (0-2): the slots of child p + 1.
inline void split_next(CPUState* cpu, u32 pc, u32 ninsns, const Kind& K, u32 p) {
    Ins I(cpu, pc, ninsns);
    const Family& F = *K.fam;
    split_args(I, F, F.n == 3 ? kTriSplit[p + 1] : kQuadPieces[p + 1]);
    branch(I, 0);
    nop(I);
    done(I);
}

// Split path after the fourth child: ra from the pushed frame, the pop;
// runs on into the shared return.
inline void split_last(CPUState* cpu, u32 pc, u32 ninsns, const Family& F) {
    Ins I(cpu, pc, ninsns);
    I.lw(RA, A3, F.ret);
    addiu(I, A3, A3, 0u - F.frame);
    done(I);
}

// The shared return: a2 - 1, return through ra with v0 = a0.
inline void body_return(CPUState* cpu, u32 pc) {
    Ins I(cpu, pc, 3);
    addiu(I, A2, A2, 0xFFFFu);
    branch(I, PSX_RM(RA));
    addu(I, V0, A0, ZR);
    done(I);
}

// ---------------------------------------------------------------------------
// Packet writers
// ---------------------------------------------------------------------------

constexpr Kind kFlat3 = {&kTri, false, false}, kTex3 = {&kTri, true, false}, kGouraud3 = {&kTri, false, true},
               kGTex3 = {&kTri, true, true};
constexpr Kind kFlat4 = {&kQuad, false, false}, kTex4 = {&kQuad, true, false}, kGouraud4 = {&kQuad, false, true},
               kGTex4 = {&kQuad, true, true};

// Words of a chain's packet, the tag word included.
constexpr u32 packet_words(const Kind& K) {
    return 1 + (K.gouraud ? 0 : 1) + K.fam->n * (1 + (K.tex ? 1 : 0) + (K.gouraud ? 1 : 0));
}

// One packet for the vertices at t0.. (drawing order) at a0, linked at
// the head of the ordering-table entry named by work area +20 (the link
// word written last); a0 advances by the packet's size.
inline void writer(CPUState* cpu, u32 pc, u32 ninsns, const Kind& K) {
    Ins I(cpu, pc, ninsns);
    const u32 n = K.fam->n;
    const u32 per = 1 + (K.tex ? 1 : 0) + (K.gouraud ? 1 : 0);  // words per vertex
    const u32 first = K.gouraud ? 4 : 8;                          // offset of vertex 0's first word
    const u32 xy_at = K.gouraud ? 4 : 0;                           // xy within a vertex's words
    auto xy_off = [&](u32 k) { return first + 4 * per * k + xy_at; };
    auto uv_off = [&](u32 k) { return xy_off(k) + 4; };
    auto rgb_off = [&](u32 k) { return first + 4 * per * k; };
    const u32 words = packet_words(K);
    if (K.tex) {
        // Texture words: CLUT over the first vertex's u, v, the page over the second's.
        I.lhu(T4, A1, kWaClut);
        I.lhu(T5, A1, kWaPage);
        sll(I, T4, T4, 16);
        sll(I, T5, T5, 16);
        const u32 tw[4] = {T6, T7, T8, T9};
        for (u32 k = 0; k < n; ++k) I.lhu(tw[k], T0 + k, kVxU);
        addu(I, T6, T6, T4);
        addu(I, T7, T7, T5);
        if (K.gouraud) I.lbu(T5, A1, kWaCode);
        for (u32 k = 0; k < n; ++k) I.sw(tw[k], A0, uv_off(k));
        if (!K.gouraud) {
            I.lw(T4, A1, kWaColour);
            I.sw(T4, A0, 4);
        } else {
            I.sb(T5, T0, kVxCode);
        }
    } else if (K.gouraud) {
        I.lbu(T4, A1, kWaCode);
        I.sb(T4, T0, kVxCode);
    } else {
        I.lw(T4, A1, kWaColour);
        if (n == 4) I.sw(T4, A0, 4);
    }
    for (u32 k = 0; k < n; ++k) {
        I.lw(T5, T0 + k, kVxXy);
        I.sw(T5, A0, xy_off(k));
    }
    if (!K.tex && !K.gouraud && n == 3) I.sw(T4, A0, 4);
    // The link: the entry takes the packet's address, the packet the entry's
    // old word. (The Gouraud triangle writer keeps to t4-t8.)
    const u32 e = n == 3 && K.gouraud && !K.tex ? T7 : T9;
    I.lw(e, A1, kWaEntry);
    I.lw(T8, e, 0);
    lui(I, T6, kLinkMask >> 16);
    ori(I, T6, T6, kLinkMask & 0xFFFFu);
    and_(I, T6, A0, T6);
    I.sw(T6, e, 0);
    if (K.gouraud) {
        for (u32 k = 0; k < n; ++k) {
            I.lw(T5, T0 + k, kVxRed);
            I.sw(T5, A0, rgb_off(k));
        }
    }
    lui(I, T5, (words - 1) << 8);
    or_(I, T8, T8, T5);
    I.sw(T8, A0, 0);
    branch(I, PSX_RM(RA));
    addiu(I, A0, A0, 4 * words);
    done(I);
}

}  // namespace clip
