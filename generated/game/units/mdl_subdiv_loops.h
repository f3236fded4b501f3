// Block work of the game's subdivision drawing loops (units mdl_subdiv and
// mdl_clip): one descriptor per loop (argument form, primitive layout, frame
// words, the registers that carry the run across its guest calls, the
// colour step) and the guest work of each kind of block, in guest order.
// Every loop copies each polygon's vertices into the caller's work record,
// has a transform helper project and face-test them, stores the depths, the
// ordering-table entry (neither masked nor bounded) and the command byte
// with the translucency word, and hands the record to its family's clip
// chain, whose packet pointer it carries on. Included after
// runtime/core/compiled_unit.h and mdl_common.h; everything here has
// internal linkage, so each unit runs it on its own cycle helpers.
#pragma once

namespace mdl {
namespace {

// Work record layout shared with the clip chains.
constexpr u32 kRecColour = 0x10, kRecCode = 0x13, kRecEntry = 0x14, kRecClut = 0x0C, kRecTpage = 0x0E;
constexpr u32 kSlot0 = 0x18, kSlotStep = 0x18;
constexpr u32 kSlotTex = 0x08, kSlotRgb = 0x0C, kSlotXy = 0x10, kSlotZ = 0x14;
constexpr u32 kTriFrame0 = 0x60, kTriSlotPtrs = 0xA8;
constexpr u32 kQuadFrame0 = 0x78, kQuadSlotPtrs = 0xF0;
// The object sorter's translucency word.
constexpr u32 kTranslucency = 0x800BAAB0u;

constexpr u32 rec_slot(u32 k) { return kSlot0 + kSlotStep * k; }

// Families and colour variants.
enum Fam : u8 { kFamFlat, kFamTex, kFamGour, kFamGTex };
enum Var : u8 {
    kVarLit,     // normal-colour-colour lighting
    kVarCue,     // lighting with depth cueing
    kVarNeutral, // no lighting, the neutral colour (or, flat families, the primitive's word)
    kVarOwn,     // no lighting, the primitive's own colours (no normal array)
};

// One drawing loop. Frame words are offsets from the loop's sp (0: none);
// registers hold 0 where the value lives in a frame word or argument word.
struct Sub {
    Fam fam;
    Var var;
    bool quad;
    bool seven;  // 7-argument form (no normal array)
    u32 frame, saves;
    u32 stride;
    u32 bias;     // the primitive register holds primitive + bias
    u8 v[4];      // vertex index offsets
    u8 n[3];      // normal index offsets (one for the flat families)
    u32 tmpl;     // template word (0: none)
    u32 w_otz, w_flag, w_ir0, w_tmpl, w_chain, w_norm, w_cnt;
    u32 r_prim, r_raw, r_vert, r_norm, r_pkt, r_rec, r_slot[4], r_idx, r_hdr, r_cnt, r_tmpl;
    bool clear_raw;  // bit 0 of the command byte cleared first
    u32 w_prim = 0;  // frame word keeping the first primitive's address (0: none)
};

// Argument words in the caller's frame.
constexpr u32 arg_cnt(const Sub& L) { return L.frame + 16u; }
constexpr u32 arg_shift(const Sub& L) { return L.frame + (L.seven ? 16u : 20u); }
constexpr u32 arg_hdr(const Sub& L) { return L.frame + (L.seven ? 20u : 24u); }
constexpr u32 arg_rec(const Sub& L) { return L.frame + (L.seven ? 24u : 28u); }

inline void addiu(Ins& I, u32 rt, u32 rs, u32 imm) { I.set(rt, I.r(rs) + imm, PSX_RM(rs)); }
inline void move(Ins& I, u32 rd, u32 rs) { I.set(rd, I.r(rs), PSX_RM(rs)); }
// SWL and SWR through the store path (the old word read through the accessor).
inline void ustore(Ins& I, u32 op, u32 rt, u32 base, u32 off) {
    psx_cu_store(I.cpu, I.pc, Ins::mem_word(op, rt, base, off));
    I.pc += 4u;
}
// A primitive field through the primitive register.
constexpr u32 pf(const Sub& L, u32 off) { return (off - L.bias) & 0xFFFFu; }

// ---------------------------------------------------------------------------
// Blocks shared by both shapes
// ---------------------------------------------------------------------------

// Entry: the frame, the saves, the run's registers and frame words, the
// slot pointers of level frame 0 and the chain's frame address, the count
// test (the counter cleared in its delay slot). True when the count is 0.
inline bool sub_entry(Ins& I, const Sub& L) {
    I.set(SP, I.r(SP) - L.frame, PSX_RM(SP));
    const u32 saved[10] = {S0, S1, S2, S3, S4, S5, S6, S7, FP, RA};
    for (u32 k = 0; k < 10; ++k) I.sw(saved[k], SP, L.saves + 4u * k);
    I.lw(L.r_rec, SP, arg_rec(L));
    move(I, L.r_vert, A1);
    if (L.r_raw) move(I, L.r_raw, A0);
    if (!L.seven) {
        if (L.r_norm) move(I, L.r_norm, A2);
        if (L.w_norm) I.sw(A2, SP, L.w_norm);
    }
    move(I, L.r_pkt, L.seven ? A2 : A3);
    if (L.seven && L.r_cnt) move(I, L.r_cnt, A3);
    if (L.seven && L.w_cnt) I.sw(A3, SP, L.w_cnt);
    if (L.w_prim) I.sw(A0, SP, L.w_prim);
    if (L.r_hdr) I.lw(L.r_hdr, SP, arg_hdr(L));
    if (L.tmpl) {
        const u32 t = L.r_tmpl ? L.r_tmpl : T0;
        I.set(t, psx_lui(L.tmpl >> 16));
        I.set(t, I.r(t) | (L.tmpl & 0xFFFFu), PSX_RM(t));
        if (L.w_tmpl) I.sw(t, SP, L.w_tmpl);
    }
    const u32 nslots = L.quad ? 4u : 3u;
    const u32 ptrs = L.quad ? kQuadSlotPtrs : kTriSlotPtrs;
    for (u32 k = 0; k < nslots; ++k) addiu(I, L.r_slot[k], L.r_rec, rec_slot(k));
    for (u32 k = 0; k < nslots; ++k) I.sw(L.r_slot[k], L.r_rec, ptrs + 4u * k);
    addiu(I, T0, L.r_rec, L.quad ? kQuadFrame0 : kTriFrame0);
    I.sw(T0, SP, L.w_chain);
    u32 c = A3;
    if (!L.seven) {
        I.lw(T1, SP, arg_cnt(L));
        c = T1;
    }
    I.pad(2);
    I.op(PSX_RM(c));  // beqz
    const bool zero = I.r(c) == 0;
    I.set(L.r_idx, 0);  // delay slot: the counter
    return zero;
}

// The primitive register before the first polygon.
inline void sub_setup(Ins& I, const Sub& L) { addiu(I, L.r_prim, A0, L.bias); }

// The vertex copies: two unaligned words each, from the vertex array into
// the slots (neither side needs alignment).
inline void sub_copies(Ins& I, const Sub& L) {
    const u32 nslots = L.quad ? 4u : 3u;
    for (u32 k = 0; k < nslots; ++k) {
        I.lhu(T0, L.r_prim, pf(L, L.v[k]));
        I.set(T0, I.r(T0) << kElemShift, PSX_RM(T0));
        I.set(T0, I.r(T0) + I.r(L.r_vert), PSX_RM(T0) | PSX_RM(L.r_vert));
        I.load(PSX_OP_LWL, T1, T0, 3);
        I.load(PSX_OP_LWR, T1, T0, 0);
        I.load(PSX_OP_LWL, T2, T0, 7);
        I.load(PSX_OP_LWR, T2, T0, 4);
        ustore(I, PSX_OP_SWL, T1, L.r_slot[k], 3);
        ustore(I, PSX_OP_SWR, T1, L.r_slot[k], 0);
        ustore(I, PSX_OP_SWL, T2, L.r_slot[k], 7);
        ustore(I, PSX_OP_SWR, T2, L.r_slot[k], 4);
    }
    for (u32 k = 0; k < nslots; ++k) move(I, A0 + k, L.r_slot[k]);
}

// The normal array's register: its own, or t1 loaded from its frame word.
inline u32 normal_base(Ins& I, const Sub& L) {
    if (L.r_norm) return L.r_norm;
    I.lw(T1, SP, L.w_norm);
    return T1;
}
// rd := base + 8 x the index at primitive + off.
inline void normal_at(Ins& I, const Sub& L, u32 rd, u32 base, u32 off) {
    I.lhu(T0, L.r_prim, pf(L, off));
    I.set(T0, I.r(T0) << kElemShift, PSX_RM(T0));
    I.set(rd, I.r(T0) + I.r(base), PSX_RM(rd) | PSX_RM(T0) | PSX_RM(base));
}
inline void normal_addr(Ins& I, const Sub& L, u32 rd, u32 off) {
    I.lhu(T0, L.r_prim, pf(L, off));
    const u32 base = normal_base(I, L);
    I.set(T0, I.r(T0) << kElemShift, PSX_RM(T0));
    I.set(rd, I.r(T0) + I.r(base), PSX_RM(rd) | PSX_RM(T0) | PSX_RM(base));
}

// Stack argument words: sp+off := rs + imm through t0; the last one
// optionally in the delay slot of the call that ends the block.
inline void arg_word(Ins& I, u32 off, u32 rs, u32 imm) {
    addiu(I, T0, rs, imm);
    I.sw(T0, SP, off);
}
// The call's jal; its delay slot is the instruction that follows.
inline void jal(Ins& I) {
    I.pad(1 + 1);
    I.op(PSX_RM(RA));
}
inline void jal_last_word(Ins& I, u32 off, u32 rs, u32 imm) {
    addiu(I, T0, rs, imm);
    jal(I);
    I.sw(T0, SP, off);
}

// The ordering-table entry into record +0x14: E + ((D - O) >> (S & 31)) x 4,
// 32-bit unsigned, D the depth word's low half.
inline void sub_entry_addr(Ins& I, const Sub& L) {
    I.lhu(T0, SP, L.w_otz);
    u32 hdr = L.r_hdr;
    if (!hdr) {
        I.lw(T1, SP, arg_hdr(L));
        hdr = T1;
    }
    I.lw(T2, hdr, 8);
    I.set(T0, I.r(T0) - I.r(T2), PSX_RM(T0) | PSX_RM(T2));
    I.lw(T3, SP, arg_shift(L));
    I.set(T0, psx_srl(I.r(T0), I.r(T3)), PSX_RM(T0) | PSX_RM(T3));
    I.set(T0, I.r(T0) << 2, PSX_RM(T0));
    I.lw(T4, hdr, 4);
    I.set(T0, I.r(T0) + I.r(T4), PSX_RM(T0) | PSX_RM(T4));
    I.sw(T0, L.r_rec, kRecEntry);
}
// The command byte: primitive +3 (bit 0 cleared where the loop asks) OR
// the translucency word << 1, low 8 bits into record +0x13.
inline void sub_code(Ins& I, const Sub& L) {
    I.lbu(T5, L.r_prim, pf(L, 3));
    if (L.clear_raw) I.set(T5, I.r(T5) & 0xFEu, PSX_RM(T5));
    I.set(AT, hi_of(kTranslucency));
    I.lw(T6, AT, kTranslucency & 0xFFFFu);
    I.set(T6, I.r(T6) << 1, PSX_RM(T6));
    I.set(T5, I.r(T5) | I.r(T6), PSX_RM(T5) | PSX_RM(T6));
    I.sb(T5, L.r_rec, kRecCode);
}
// A word copied from the primitive into the record.
inline void copy_word(Ins& I, const Sub& L, u32 from, u32 base, u32 to) {
    I.lw(T7, L.r_prim, pf(L, from));
    I.sw(T7, base, to);
}
// The textured fields: CLUT, texture page, the texture words (3 or 4).
inline void sub_tpage(Ins& I, const Sub& L) {
    I.lhu(T7, L.r_prim, pf(L, 6));
    I.sh(T7, L.r_rec, kRecClut);
    I.lhu(T7, L.r_prim, pf(L, 10));
    I.sh(T7, L.r_rec, kRecTpage);
}
inline void sub_texwords(Ins& I, const Sub& L) {
    const u32 nslots = L.quad ? 4u : 3u;
    for (u32 k = 0; k < nslots; ++k) copy_word(I, L, 4u + 4u * k, L.r_slot[k], kSlotTex);
}
// The chain call's arguments and jal (an idle delay slot).
inline void sub_chain(Ins& I, const Sub& L) {
    move(I, A0, L.r_pkt);
    move(I, A1, L.r_rec);
    I.set(A2, 0);
    I.lw(A3, SP, L.w_chain);
    jal(I);
    I.op(0);
}

// The body after the depths (and the lighting call): the record's fields
// in the family's order, then the chain call.
inline void sub_body(Ins& I, const Sub& L) {
    const bool neutral_word = L.fam == kFamTex && L.var == kVarNeutral;
    if (neutral_word) {
        I.lw(T7, SP, L.w_tmpl);
        I.sw(T7, L.r_rec, kRecColour);
    }
    if (L.quad && L.fam == kFamFlat && L.var >= kVarNeutral) copy_word(I, L, 4, L.r_rec, kRecColour);
    sub_entry_addr(I, L);
    if (!L.quad && L.fam == kFamFlat) copy_word(I, L, 4, L.r_rec, kRecColour);
    if (L.fam == kFamTex && L.var == kVarOwn) copy_word(I, L, L.quad ? 0x14u : 0x10u, L.r_rec, kRecColour);
    sub_code(I, L);
    if (L.fam == kFamTex || L.fam == kFamGTex) sub_tpage(I, L);
    if (L.fam == kFamGour && L.var == kVarNeutral) {
        I.lw(T7, L.r_prim, pf(L, 4));
        for (u32 k = 0; k < 3; ++k) I.sw(T7, L.r_slot[k], kSlotRgb);
    }
    if (L.fam == kFamGour && L.var == kVarOwn)
        for (u32 k = 0; k < 3; ++k) copy_word(I, L, 4u + 4u * k, L.r_slot[k], kSlotRgb);
    if (L.fam == kFamGTex && L.var == kVarNeutral)
        for (u32 k = 0; k < 3; ++k) I.sw(L.r_tmpl, L.r_slot[k], kSlotRgb);
    if (L.fam == kFamGTex && L.var == kVarOwn)
        for (u32 k = 0; k < 3; ++k) copy_word(I, L, 0x10u + 4u * k, L.r_slot[k], kSlotRgb);
    if (L.fam == kFamTex || L.fam == kFamGTex) sub_texwords(I, L);
    sub_chain(I, L);
}

// The chain's packet pointer.
inline void sub_take(Ins& I, const Sub& L) { move(I, L.r_pkt, V0); }

// The next polygon: the counter against the count (register, frame word or
// argument word, unsigned); the primitive advanced in the delay slot. True
// while polygons remain.
inline bool sub_next(Ins& I, const Sub& L) {
    addiu(I, L.r_idx, L.r_idx, 1);
    u32 c = L.r_cnt;
    if (!c) {
        I.lw(T1, SP, L.w_cnt ? L.w_cnt : arg_cnt(L));
        c = T1;
    }
    I.set(T2, psx_sltu(I.r(L.r_idx), I.r(c)), PSX_RM(L.r_idx) | PSX_RM(c));
    if (L.r_raw) addiu(I, L.r_raw, L.r_raw, L.stride);
    I.pad(2);
    I.op(PSX_RM(T2));  // bnez
    const bool more = I.r(T2) != 0;
    addiu(I, L.r_prim, L.r_prim, L.stride);
    return more;
}

// v0 = the packet pointer, the saved registers back, up to the return (the
// frame is released in its delay slot).
inline void sub_exit(Ins& I, const Sub& L) {
    move(I, V0, L.r_pkt);
    I.lw(RA, SP, L.saves + 36u);
    const u32 saved[9] = {S0, S1, S2, S3, S4, S5, S6, S7, FP};
    for (u32 k = 0; k < 9; ++k) I.lw(saved[k], SP, L.saves + 4u * k);
    I.pad(2);
    I.op(PSX_RM(RA));
}
inline void sub_exit_delay(CPUState* cpu, const Sub& L) {
    psx_cyc_step(cpu, PSX_RM(SP));
    psx_cu_set(cpu, SP, cpu->gpr[SP] + L.frame);
}

// The facing result of the transform helper, up to the branch; the delay
// slot forms the first depth address. True when MAC0 > 0.
inline bool sub_facing(Ins& I, const Sub& L) {
    I.pad(2);
    I.op(PSX_RM(V0));  // blez
    const bool front = static_cast<i32>(I.r(V0)) > 0;
    addiu(I, A0, L.r_slot[0], kSlotZ);
    return front;
}

// ---------------------------------------------------------------------------
// Triangle loops
// ---------------------------------------------------------------------------

// The fifteen-argument helper's stack words (sp+16 .. sp+56) and a3, up to
// its jal. The flat textured family passes its one normal three times and
// its colour word out at record +0x10; the gouraud families their three
// normals and three slot colours.
inline void tri_args15(Ins& I, const Sub& L) {
    if (L.fam == kFamTex) {
        normal_addr(I, L, A3, L.n[0]);
        I.sw(A3, SP, 16);
        I.sw(A3, SP, 20);
    } else {
        const u32 base = normal_base(I, L);
        normal_at(I, L, A3, base, L.n[0]);
        normal_at(I, L, T2, base, L.n[1]);
        I.sw(T2, SP, 16);
        normal_at(I, L, T2, base, L.n[2]);
        I.sw(T2, SP, 20);
    }
    if (L.fam == kFamGour)
        arg_word(I, 24, L.r_prim, pf(L, 4));
    else
        arg_word(I, 24, SP, L.w_tmpl);
    for (u32 k = 0; k < 3; ++k) arg_word(I, 28 + 4 * k, L.r_slot[k], kSlotXy);
    if (L.fam == kFamTex)
        arg_word(I, 40, L.r_rec, kRecColour);
    else
        arg_word(I, 40, L.r_slot[0], kSlotRgb);
    arg_word(I, 44, L.r_slot[1], kSlotRgb);
    arg_word(I, 48, L.r_slot[2], kSlotRgb);
    arg_word(I, 52, SP, L.w_otz);
    jal_last_word(I, 56, SP, L.w_flag);
}
// The nine-argument helper's a3 and stack words, up to its jal.
inline void tri_args9(Ins& I, const Sub& L) {
    addiu(I, A3, L.r_slot[0], kSlotXy);
    arg_word(I, 16, L.r_slot[1], kSlotXy);
    arg_word(I, 20, L.r_slot[2], kSlotXy);
    arg_word(I, 24, SP, L.w_ir0);
    arg_word(I, 28, SP, L.w_otz);
    jal_last_word(I, 32, SP, L.w_flag);
}
inline void tri_helper_args(Ins& I, const Sub& L) {
    if (L.var == kVarLit || L.var == kVarCue)
        tri_args15(I, L);
    else
        tri_args9(I, L);
}

// Loop head of the gouraud, gouraud textured and flat loops: the copies,
// then the helper's arguments up to its jal.
inline void tri_head(Ins& I, const Sub& L) {
    sub_copies(I, L);
    tri_helper_args(I, L);
}
// Loop head of the flat textured loops: the copies, then the double-sided
// test on bit 1 of the flag byte. True for the double-sided road.
inline bool tex_head(Ins& I, const Sub& L) {
    sub_copies(I, L);
    I.lbu(T0, L.r_prim, pf(L, 2));
    I.set(T0, I.r(T0) & 2u, PSX_RM(T0));
    I.pad(2);
    I.op(PSX_RM(T0));  // bnez
    const bool ds = I.r(T0) != 0;
    I.op(0);
    return ds;
}
// The double-sided road: the projection without a facing test.
inline void tex_double(Ins& I, const Sub& L) {
    addiu(I, A3, L.r_slot[0], kSlotXy);
    arg_word(I, 16, L.r_slot[1], kSlotXy);
    arg_word(I, 20, L.r_slot[2], kSlotXy);
    arg_word(I, 24, SP, L.w_ir0);
    jal_last_word(I, 28, SP, L.w_flag);
}
// After the double-sided projection: OTZ's low half into the depth word,
// then the lighting call's arguments (lit loops) or the depth call's first
// arguments (unlit loops).
inline void tex_after_double(Ins& I, const Sub& L) {
    I.sh(V0, SP, L.w_otz);
    if (L.var == kVarLit || L.var == kVarCue) {
        normal_addr(I, L, A0, L.n[0]);
        move(I, A1, A0);
        move(I, A2, A0);
        addiu(I, A3, SP, L.w_tmpl);
        u32 off = 16;
        if (L.var == kVarCue) {
            I.lw(T0, SP, L.w_ir0);
            I.sw(T0, SP, off);
            off += 4;
        }
        arg_word(I, off, L.r_rec, kRecColour);
        arg_word(I, off + 4, L.r_slot[1], kSlotRgb);
        jal_last_word(I, off + 8, L.r_slot[2], kSlotRgb);
    } else {
        addiu(I, A0, L.r_slot[0], kSlotZ);
        addiu(I, A1, L.r_slot[1], kSlotZ);
        addiu(I, A2, L.r_slot[2], kSlotZ);
    }
}

// ---------------------------------------------------------------------------
// Quadrilateral loops
// ---------------------------------------------------------------------------

// Loop head: the copies, then the four-vertex transform's arguments.
inline void quad_head(Ins& I, const Sub& L) {
    sub_copies(I, L);
    for (u32 k = 0; k < 4; ++k) arg_word(I, 16 + 4 * k, L.r_slot[k], kSlotXy);
    arg_word(I, 32, SP, L.w_ir0);
    arg_word(I, 36, SP, L.w_otz);
    jal_last_word(I, 40, SP, L.w_flag);
}
// The four depths' call: a1, a2, the jal, a3 in its delay slot.
inline void quad_depths(Ins& I, const Sub& L) {
    addiu(I, A1, L.r_slot[1], kSlotZ);
    addiu(I, A2, L.r_slot[2], kSlotZ);
    jal(I);
    addiu(I, A3, L.r_slot[3], kSlotZ);
}
// The lighting call: the normal, the colour word's address (the
// primitive's, or the template word), the depth-cue value (NCDS), the
// record's colour word.
inline void quad_light(Ins& I, const Sub& L) {
    normal_addr(I, L, A0, L.n[0]);
    if (L.fam == kFamFlat)
        addiu(I, A1, L.r_prim, pf(L, 4));
    else
        addiu(I, A1, SP, L.w_tmpl);
    const u32 out = L.var == kVarCue ? A3 : A2;
    if (L.var == kVarCue) I.lw(A2, SP, L.w_ir0);
    jal(I);
    addiu(I, out, L.r_rec, kRecColour);
}

}  // namespace
}  // namespace mdl
