// The game's subdivision unit (from 0x800700FC), fragment "tri3": the lit and
// fog gouraud textured quadrilateral loops, the three 3-vertex subdivision
// drivers, their triangle transform and lighting routines and the depth store.
// A driver copies each flat triangle of its run into the caller's work record,
// lets its triangle routine transform, face-test and light it, stores its
// depths and hands the record to the clip chain (0x800758A8), whose packet
// pointer it carries on. The drivers do not look at the GTE FLAG and do not
// bound the ordering-table entry.
#include "runtime/core/compiled_unit.h"
#include "mdl_subdiv_rows.h"
#include "mdl_common.h"

using namespace mdl;

namespace {
constexpr Loop k800700FC = {
    .shape = kGTexQuad, .var = kLit, .rec = 36, .stride = 0x68, .tag = 0x0C000000u,
    .xy = {8, 20, 32, 44}, .w = {0x14, 0x18, 0x1C, 0x20}, .rgb = {0x4, 0x10, 0x1C, 0x28},
    .single = kNccs, .triple = kNcct
};
constexpr Loop k800702DC = {
    .shape = kGTexQuad, .var = kFog, .rec = 36, .stride = 0x68, .tag = 0x0C000000u,
    .xy = {8, 20, 32, 44}, .w = {0x14, 0x18, 0x1C, 0x20}, .rgb = {0x4, 0x10, 0x1C, 0x28},
    .single = kNcds, .triple = kNcdt
};

// The subdivision drivers' frames: size, where s0-s7, fp and ra are saved
// (in that order, a word each), and the locals.
struct Driver {
    u32 frame;
    u32 saves;
    u32 otz, flag, ir0, normals, chain;
    bool lit;
};
constexpr Driver kLitDriver = {0x88, 0x60, 0x40, 0x44, 0, 0x48, 0x50, true};
constexpr Driver kFlatDriver = {0x70, 0x48, 0x2C, 0x30, 0x28, 0, 0x38, false};

// Work record offsets.
constexpr u32 kWorkColour = 0x10, kWorkCode = 0x13, kWorkEntry = 0x14, kWorkSlots = 0x18, kSlotSize = 0x18;
constexpr u32 kWorkChain = 0x60, kWorkSlotPtrs = 0xA8;
constexpr u32 kSlotColour = 12, kSlotXy = 16, kSlotDepth = 20;
constexpr u32 kRecordSize = 16;
// The object sorter's semi-transparency word.
constexpr u32 kSemiTransWord = 0x800BAAB0u;

constexpr u32 slot(u32 k) { return kWorkSlots + kSlotSize * k; }

// SWL and SWR through the store path (the old word read through the accessor).
inline void store(Ins& I, u32 op, u32 rt, u32 base, u32 off) {
    psx_cu_store(I.cpu, I.pc, Ins::mem_word(op, rt, base, off));
    I.pc += 4u;
}
inline void addiu(Ins& I, u32 rt, u32 rs, u32 imm) { I.set(rt, I.r(rs) + imm, PSX_RM(rs)); }

// Frame, saves, the work record's slot pointers and chain area; s2 = the
// packet pointer, s3 = the work record, s1 = the vertex array, s4 = 0 (in
// the delay slot). True when the count is 0.
inline bool drv_entry(Ins& I, const Driver& D) {
    I.set(SP, I.r(SP) - D.frame, PSX_RM(SP));
    const u32 saved[10] = {S0, S1, S2, S3, S4, S5, S6, S7, FP, RA};
    for (u32 k = 0; k < 10; ++k) I.sw(saved[k], SP, D.saves + 4u * k);
    I.lw(S3, SP, D.frame + 28u);
    if (D.lit) {
        I.set(S0, I.r(A0), PSX_RM(A0));
    } else {
        I.lw(FP, SP, D.frame + 24u);
    }
    I.set(S1, I.r(A1), PSX_RM(A1));
    I.set(S2, I.r(A3), PSX_RM(A3));
    if (D.lit) I.sw(A2, SP, D.normals);
    addiu(I, T0, S3, slot(0));
    addiu(I, T1, S3, slot(1));
    addiu(I, T2, S3, slot(2));
    I.sw(T0, S3, kWorkSlotPtrs);
    I.sw(T1, S3, kWorkSlotPtrs + 4u);
    I.sw(T2, S3, kWorkSlotPtrs + 8u);
    addiu(I, T3, S3, kWorkChain);
    I.sw(T3, SP, D.chain);
    I.lw(T4, SP, D.frame + 16u);
    I.pad(2);
    I.op(PSX_RM(T4));
    const bool zero = I.r(T4) == 0;
    I.set(S4, 0);  // delay slot: the loop counter
    return zero;
}

// s5 = record + 3: the record's fields +3, +4, +8, +10, +12, +14 at
// s5 + 0, 1, 5, 7, 9, 11.
inline void drv_bytes(Ins& I) { addiu(I, S5, A0, 3); }

// The three vertex copies into the slots and the triangle routine's
// arguments, up to the call (its delay slot holds the last argument store).
inline void drv_head(Ins& I, const Driver& D) {
    for (u32 k = 0; k < 3; ++k) {
        I.lhu(T0, S5, 7u + 2u * k);
        I.set(T0, I.r(T0) << kElemShift, PSX_RM(T0));
        I.set(T0, I.r(T0) + I.r(S1), PSX_RM(T0) | PSX_RM(S1));
        I.load(PSX_OP_LWL, T1, T0, 3);
        I.load(PSX_OP_LWR, T1, T0, 0);
        I.load(PSX_OP_LWL, T2, T0, 7);
        I.load(PSX_OP_LWR, T2, T0, 4);
        store(I, PSX_OP_SWL, T1, S3, slot(k) + 3u);
        store(I, PSX_OP_SWR, T1, S3, slot(k));
        store(I, PSX_OP_SWL, T2, S3, slot(k) + 7u);
        store(I, PSX_OP_SWR, T2, S3, slot(k) + 4u);
    }
    addiu(I, A0, S3, slot(0));
    addiu(I, A1, S3, slot(1));
    addiu(I, A2, S3, slot(2));
    if (D.lit) {
        I.lhu(T0, S5, 5);  // the normal index
        I.lw(T1, SP, D.normals);
        I.set(T0, I.r(T0) << kElemShift, PSX_RM(T0));
        I.set(A3, I.r(T0) + I.r(T1), PSX_RM(A3) | PSX_RM(T0) | PSX_RM(T1));
        I.sw(A3, SP, 16);
        I.sw(A3, SP, 20);
        addiu(I, T0, S5, 1);  // the colour word
        I.sw(T0, SP, 24);
        const u32 outs[7] = {slot(0) + kSlotXy, slot(1) + kSlotXy, slot(2) + kSlotXy, kWorkColour,
                             slot(1) + kSlotColour, slot(2) + kSlotColour, 0};
        for (u32 k = 0; k < 6; ++k) {
            addiu(I, T0, S3, outs[k]);
            I.sw(T0, SP, 28u + 4u * k);
        }
        addiu(I, T0, SP, D.otz);
        I.sw(T0, SP, 52);
        addiu(I, T0, SP, D.flag);
        I.pad(2);
        I.op(PSX_RM(RA));  // jal
        I.sw(T0, SP, 56);
    } else {
        addiu(I, A3, S3, slot(0) + kSlotXy);
        addiu(I, T0, S3, slot(1) + kSlotXy);
        I.sw(T0, SP, 16);
        addiu(I, T0, S3, slot(2) + kSlotXy);
        I.sw(T0, SP, 20);
        addiu(I, T0, SP, D.ir0);
        I.sw(T0, SP, 24);
        addiu(I, T0, SP, D.otz);
        I.sw(T0, SP, 28);
        addiu(I, T0, SP, D.flag);
        I.pad(2);
        I.op(PSX_RM(RA));  // jal
        I.sw(T0, SP, 32);
    }
}

// The facing result; the delay slot forms the first depth field's address.
// True when the triangle faces the viewer.
inline bool drv_test(Ins& I) {
    I.pad(2);
    I.op(PSX_RM(V0));
    const bool front = static_cast<i32>(I.r(V0)) > 0;
    addiu(I, A0, S3, slot(0) + kSlotDepth);
    return front;
}
// The depth store's call: a1, the call, a2 in its delay slot.
inline void drv_depth(Ins& I) {
    addiu(I, A1, S3, slot(1) + kSlotDepth);
    I.pad(2);
    I.op(PSX_RM(RA));
    addiu(I, A2, S3, slot(2) + kSlotDepth);
}
// The ordering-table entry (neither masked nor bounded), the flat driver's
// colour word, the command code, the chain call's arguments; the code
// byte is stored in the call's delay slot.
inline void drv_link(Ins& I, const Driver& D) {
    I.lhu(T0, SP, D.otz);
    u32 hdr = FP;
    if (D.lit) {
        I.lw(T1, SP, D.frame + 24u);
        hdr = T1;
    }
    I.lw(T2, hdr, 8);
    I.set(T0, I.r(T0) - I.r(T2), PSX_RM(T0) | PSX_RM(T2));
    I.lw(T3, SP, D.frame + 20u);
    I.set(T0, psx_srl(I.r(T0), I.r(T3)), PSX_RM(T0) | PSX_RM(T3));
    I.set(T0, I.r(T0) << 2, PSX_RM(T0));
    I.lw(T4, hdr, 4);
    I.set(T0, I.r(T0) + I.r(T4), PSX_RM(T0) | PSX_RM(T4));
    I.sw(T0, S3, kWorkEntry);
    if (!D.lit) {
        I.lw(T5, S5, 1);
        I.sw(T5, S3, kWorkColour);
    }
    I.lbu(T5, S5, 0);
    I.set(AT, hi_of(kSemiTransWord));
    I.lw(T6, AT, kSemiTransWord & 0xFFFFu);
    I.set(T6, I.r(T6) << 1, PSX_RM(T6));
    I.set(T5, I.r(T5) | I.r(T6), PSX_RM(T5) | PSX_RM(T6));
    I.set(A0, I.r(S2), PSX_RM(S2));
    I.set(A1, I.r(S3), PSX_RM(S3));
    I.set(A2, 0);
    I.lw(A3, SP, D.chain);
    I.pad(2);
    I.op(PSX_RM(RA));
    I.sb(T5, S3, kWorkCode);
}
// The chain's packet pointer.
inline void drv_take(Ins& I) { I.set(S2, I.r(V0), PSX_RM(V0)); }
// The next record; true while i < count (the count read again).
inline bool drv_next(Ins& I, const Driver& D) {
    addiu(I, S4, S4, 1);
    I.lw(T0, SP, D.frame + 16u);
    I.set(T1, psx_sltu(I.r(S4), I.r(T0)), PSX_RM(S4) | PSX_RM(T0));
    I.pad(2);
    I.op(PSX_RM(T1));
    const bool more = I.r(T1) != 0;
    addiu(I, S5, S5, kRecordSize);  // delay slot
    return more;
}
// v0 = the packet pointer, the saved registers back, up to the return.
inline void drv_exit(Ins& I, const Driver& D) {
    I.set(V0, I.r(S2), PSX_RM(S2));
    I.lw(RA, SP, D.saves + 36u);
    const u32 saved[9] = {S0, S1, S2, S3, S4, S5, S6, S7, FP};
    for (u32 k = 0; k < 9; ++k) I.lw(saved[k], SP, D.saves + 4u * k);
    I.pad(2);
    I.op(PSX_RM(RA));
}

// ---------------------------------------------------------------------------
// The triangle routines
// ---------------------------------------------------------------------------

// Transform, FLAG through its pointer, NCLIP with the three pointers at
// sp+16..24 loaded behind it, MAC0 into v0; up to the branch and its idle
// delay slot. True when MAC0 > 0.
inline bool tri_first(Ins& I, u32 flag_arg) {
    load_vec(I, 0, A0);
    load_vec(I, 1, A1);
    load_vec(I, 2, A2);
    I.op(0);
    I.cop2(kRtpt);
    I.lw(T0, SP, flag_arg);
    I.cfc2(T1, C_FLAG);
    I.op(0);
    I.sw(T1, T0, 0);
    I.cop2(kNclip);
    I.lw(T0, SP, 16);
    I.lw(T1, SP, 20);
    I.lw(T2, SP, 24);
    I.mfc2(V0, G_MAC0);
    I.op(0);
    I.pad(2);
    I.op(PSX_RM(V0));
    const bool front = static_cast<i32>(I.r(V0)) > 0;
    I.op(0);
    return front;
}
// OTZ through the pointer at sp+off: AVSZ3 after an idle instruction.
inline void tri_otz(Ins& I, u32 otz_arg) {
    I.op(0);
    I.cop2(kAvsz3);
    I.lw(T0, SP, otz_arg);
    I.mfc2(T1, G_OTZ);
    I.op(0);
    I.sw(T1, T0, 0);
}
// The lighting path of the lit routines after VXY0 of normal 0.
inline void tri_light(Ins& I, u32 command) {
    I.lwc2(G_VZ0, A3, 4);
    load_vec(I, 1, T0);
    load_vec(I, 2, T1);
    I.lwc2(G_RGBC, T2, 0);
    I.op(0);
    I.cop2(command);
    const u32 regs[6] = {T0, T1, T2, T3, T4, T5};
    for (u32 k = 0; k < 6; ++k) I.lw(regs[k], SP, 28u + 4u * k);
    const u32 outs[6] = {G_SXY0, G_SXY1, G_SXY2, G_RGB0, G_RGB1, G_RGB2};
    for (u32 k = 0; k < 6; ++k) I.swc2(outs[k], regs[k], 0);
    tri_otz(I, 52);
}
// The stores of the unlit routine: SXY0 through a3, SXY1, SXY2, IR0
// through the pointers loaded in the first block, then OTZ.
inline void tri_flat_store(Ins& I) {
    I.swc2(G_SXY0, A3, 0);
    I.swc2(G_SXY1, T0, 0);
    I.swc2(G_SXY2, T1, 0);
    I.swc2(G_IR0, T2, 0);
    tri_otz(I, 28);
}
// The return: jr ra and its idle delay slot.
inline void ret(Ins& I) {
    I.pad(2);
    I.op(PSX_RM(RA));
}

}  // namespace

// Gouraud textured quadrilaterals, lit: a0 records, a1 vertices, a2 normals, a3 packets;
// count, shift and header at sp+16, sp+20, sp+24.
void func_800700FC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800700FC);

    PSX_BH_BLOCK(cpu, 0x800700FC, 5);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x800700FCu, 5);
            zero = entry(I, k800700FC);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x800702D0);
    }
    PSX_GOTO(cpu, 0x80070110);

    PSX_BH_BLOCK(cpu, 0x80070110, 1);  // setup
    {
        Ins I(cpu, 0x80070110u, 1);
        setup_depth(I);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80070114);

    PSX_BH_BLOCK(cpu, 0x80070114, 3);  // index
    {
        Ins I(cpu, 0x80070114u, 3);
        words_gouraud(I, k800700FC);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80070120);

    PSX_BH_BLOCK(cpu, 0x80070120, 43);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x80070120u, 43);
            ok = head_gouraud_lit(I, k800700FC);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x800702BC);
    }
    PSX_GOTO(cpu, 0x800701CC);

    PSX_BH_BLOCK(cpu, 0x800701CC, 7);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x800701CCu, 7);
            front = cull_gouraud_lit(I, k800700FC);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x800702BC);
    }
    PSX_GOTO(cpu, 0x800701E8);

    PSX_BH_BLOCK(cpu, 0x800701E8, 12);  // fourth
    {
        bool ok;
        {
            Ins I(cpu, 0x800701E8u, 12);
            ok = fourth(I, k800700FC);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x800702BC);
    }
    PSX_GOTO(cpu, 0x80070218);

    PSX_BH_BLOCK(cpu, 0x80070218, 39);  // link
    {
        bool more;
        {
            Ins I(cpu, 0x80070218u, 39);
            more = link_gouraud_lit(I, k800700FC);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x80070120);
    }
    PSX_GOTO(cpu, 0x800702B4);

    PSX_BH_BLOCK(cpu, 0x800702B4, 2);  // end
    {
        Ins I(cpu, 0x800702B4u, 2);
        jump(I);
        done(I);
    }
    PSX_GOTO(cpu, 0x800702D0);

    PSX_BH_BLOCK(cpu, 0x800702BC, 5);  // skip
    {
        bool more;
        {
            Ins I(cpu, 0x800702BCu, 5);
            more = skip_gouraud_lit(I, k800700FC);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x80070114);
    }
    PSX_GOTO(cpu, 0x800702D0);

    PSX_BH_BLOCK(cpu, 0x800702D0, 3);  // exit
    {
        Ins I(cpu, 0x800702D0u, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud textured quadrilaterals, fog: a0 records, a1 vertices, a2 normals, a3 packets;
// count, shift and header at sp+16, sp+20, sp+24.
void func_800702DC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800702DC);

    PSX_BH_BLOCK(cpu, 0x800702DC, 5);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x800702DCu, 5);
            zero = entry(I, k800702DC);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x800704B0);
    }
    PSX_GOTO(cpu, 0x800702F0);

    PSX_BH_BLOCK(cpu, 0x800702F0, 1);  // setup
    {
        Ins I(cpu, 0x800702F0u, 1);
        setup_depth(I);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x800702F4);

    PSX_BH_BLOCK(cpu, 0x800702F4, 3);  // index
    {
        Ins I(cpu, 0x800702F4u, 3);
        words_gouraud(I, k800702DC);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80070300);

    PSX_BH_BLOCK(cpu, 0x80070300, 43);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x80070300u, 43);
            ok = head_gouraud_lit(I, k800702DC);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8007049C);
    }
    PSX_GOTO(cpu, 0x800703AC);

    PSX_BH_BLOCK(cpu, 0x800703AC, 7);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x800703ACu, 7);
            front = cull_gouraud_lit(I, k800702DC);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x8007049C);
    }
    PSX_GOTO(cpu, 0x800703C8);

    PSX_BH_BLOCK(cpu, 0x800703C8, 12);  // fourth
    {
        bool ok;
        {
            Ins I(cpu, 0x800703C8u, 12);
            ok = fourth(I, k800702DC);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8007049C);
    }
    PSX_GOTO(cpu, 0x800703F8);

    PSX_BH_BLOCK(cpu, 0x800703F8, 39);  // link
    {
        bool more;
        {
            Ins I(cpu, 0x800703F8u, 39);
            more = link_gouraud_lit(I, k800702DC);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x80070300);
    }
    PSX_GOTO(cpu, 0x80070494);

    PSX_BH_BLOCK(cpu, 0x80070494, 2);  // end
    {
        Ins I(cpu, 0x80070494u, 2);
        jump(I);
        done(I);
    }
    PSX_GOTO(cpu, 0x800704B0);

    PSX_BH_BLOCK(cpu, 0x8007049C, 5);  // skip
    {
        bool more;
        {
            Ins I(cpu, 0x8007049Cu, 5);
            more = skip_gouraud_lit(I, k800702DC);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x800702F4);
    }
    PSX_GOTO(cpu, 0x800704B0);

    PSX_BH_BLOCK(cpu, 0x800704B0, 3);  // exit
    {
        Ins I(cpu, 0x800704B0u, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Subdivision driver, NCCT lighting: a0 flat triangle records with normals,
// a1 vertices, a2 normals, a3 packet pointer; count, shift, ordering-table header and work
// record at sp+16..28. v0 = the packet pointer the clip chain left.
void func_800704C4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800704C4);

    PSX_BH_BLOCK(cpu, 0x800704C4, 28);  // frame, slot pointers, count test
    {
        bool zero;
        {
            Ins I(cpu, 0x800704C4u, 28);
            zero = drv_entry(I, kLitDriver);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x800706C4);
    }
    PSX_GOTO(cpu, 0x80070534);

    PSX_BH_BLOCK(cpu, 0x80070534, 1);  // record byte pointer
    {
        Ins I(cpu, 0x80070534u, 1);
        drv_bytes(I);
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80070538);

    PSX_BH_BLOCK(cpu, 0x80070538, 65);  // loop head: vertex copies, the triangle routine
    {
        Ins I(cpu, 0x80070538u, 65);
        drv_head(I, kLitDriver);
        done(I);
    }
    PSX_CALL(cpu, 0x8007071C, 0x8007063C);

    PSX_BH_BLOCK(cpu, 0x8007063C, 2);  // facing test
    {
        bool front;
        {
            Ins I(cpu, 0x8007063Cu, 2);
            front = drv_test(I);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x800706AC);
    }
    PSX_GOTO(cpu, 0x80070644);

    PSX_BH_BLOCK(cpu, 0x80070644, 3);  // depth store
    {
        Ins I(cpu, 0x80070644u, 3);
        drv_depth(I);
        done(I);
    }
    PSX_CALL(cpu, 0x800706FC, 0x80070650);

    PSX_BH_BLOCK(cpu, 0x80070650, 22);  // ordering-table entry, command code, the clip chain
    {
        Ins I(cpu, 0x80070650u, 22);
        drv_link(I, kLitDriver);
        done(I);
    }
    PSX_CALL(cpu, 0x800758A8, 0x800706A8);

    PSX_BH_BLOCK(cpu, 0x800706A8, 1);  // packet pointer from the chain
    {
        Ins I(cpu, 0x800706A8u, 1);
        drv_take(I);
        done(I);
    }
    PSX_RUN_ON(cpu, 0x800706AC);

    PSX_BH_BLOCK(cpu, 0x800706AC, 6);  // next record
    {
        bool more;
        {
            Ins I(cpu, 0x800706ACu, 6);
            more = drv_next(I, kLitDriver);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x80070538);
    }
    PSX_GOTO(cpu, 0x800706C4);

    PSX_BH_BLOCK(cpu, 0x800706C4, 14);  // return
    {
        Ins I(cpu, 0x800706C4u, 14);
        drv_exit(I, kLitDriver);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(SP));  // delay slot: the frame released
        cpu->gpr[SP] += kLitDriver.frame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Depth store: SZ1, SZ2, SZ3 through a0, a1, a2.
void func_800706FC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800706FC);

    PSX_BH_BLOCK(cpu, 0x800706FC, 5);
    {
        Ins I(cpu, 0x800706FCu, 5);
        I.swc2(G_SZ1, A0, 0);
        I.swc2(G_SZ2, A1, 0);
        I.swc2(G_SZ3, A2, 0);
        ret(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Triangle routine, NCCT: a0-a2 vertices, a3 and sp+16, sp+20 normals, sp+24
// the colour word; SXY, RGB, OTZ and FLAG through the pointers at sp+28..56.
// v0 = MAC0 of NCLIP.
void func_8007071C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007071C);

    PSX_BH_BLOCK(cpu, 0x8007071C, 20);  // transform, FLAG, facing test
    {
        bool front;
        {
            Ins I(cpu, 0x8007071Cu, 20);
            front = tri_first(I, 56);
            done(I);
        }
        if (front) PSX_GOTO(cpu, 0x80070770);
    }
    PSX_GOTO(cpu, 0x8007076C);

    PSX_BH_BLOCK(cpu, 0x8007076C, 2);  // facing away: the jump, normal 0's first word in its delay slot
    {
        Ins I(cpu, 0x8007076Cu, 2);
        I.op(0);
        I.lwc2(G_VXY0, A3, 0);
        done(I);
    }
    PSX_GOTO(cpu, 0x800707DC);

    PSX_BH_BLOCK(cpu, 0x80070770, 1);  // normal 0's first word
    {
        Ins I(cpu, 0x80070770u, 1);
        I.lwc2(G_VXY0, A3, 0);
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80070774);

    PSX_BH_BLOCK(cpu, 0x80070774, 26);  // lighting, outputs, depth
    {
        Ins I(cpu, 0x80070774u, 26);
        tri_light(I, kNcct);
        done(I);
    }
    PSX_RUN_ON(cpu, 0x800707DC);

    PSX_BH_BLOCK(cpu, 0x800707DC, 2);  // return
    {
        Ins I(cpu, 0x800707DCu, 2);
        ret(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Subdivision driver, NCDT lighting: the NCCT driver with the depth-cued
// triangle routine.
void func_800707EC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800707EC);

    PSX_BH_BLOCK(cpu, 0x800707EC, 28);  // frame, slot pointers, count test
    {
        bool zero;
        {
            Ins I(cpu, 0x800707ECu, 28);
            zero = drv_entry(I, kLitDriver);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x800709EC);
    }
    PSX_GOTO(cpu, 0x8007085C);

    PSX_BH_BLOCK(cpu, 0x8007085C, 1);  // record byte pointer
    {
        Ins I(cpu, 0x8007085Cu, 1);
        drv_bytes(I);
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80070860);

    PSX_BH_BLOCK(cpu, 0x80070860, 65);  // loop head: vertex copies, the triangle routine
    {
        Ins I(cpu, 0x80070860u, 65);
        drv_head(I, kLitDriver);
        done(I);
    }
    PSX_CALL(cpu, 0x80070A24, 0x80070964);

    PSX_BH_BLOCK(cpu, 0x80070964, 2);  // facing test
    {
        bool front;
        {
            Ins I(cpu, 0x80070964u, 2);
            front = drv_test(I);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x800709D4);
    }
    PSX_GOTO(cpu, 0x8007096C);

    PSX_BH_BLOCK(cpu, 0x8007096C, 3);  // depth store
    {
        Ins I(cpu, 0x8007096Cu, 3);
        drv_depth(I);
        done(I);
    }
    PSX_CALL(cpu, 0x800706FC, 0x80070978);

    PSX_BH_BLOCK(cpu, 0x80070978, 22);  // ordering-table entry, command code, the clip chain
    {
        Ins I(cpu, 0x80070978u, 22);
        drv_link(I, kLitDriver);
        done(I);
    }
    PSX_CALL(cpu, 0x800758A8, 0x800709D0);

    PSX_BH_BLOCK(cpu, 0x800709D0, 1);  // packet pointer from the chain
    {
        Ins I(cpu, 0x800709D0u, 1);
        drv_take(I);
        done(I);
    }
    PSX_RUN_ON(cpu, 0x800709D4);

    PSX_BH_BLOCK(cpu, 0x800709D4, 6);  // next record
    {
        bool more;
        {
            Ins I(cpu, 0x800709D4u, 6);
            more = drv_next(I, kLitDriver);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x80070860);
    }
    PSX_GOTO(cpu, 0x800709EC);

    PSX_BH_BLOCK(cpu, 0x800709EC, 14);  // return
    {
        Ins I(cpu, 0x800709ECu, 14);
        drv_exit(I, kLitDriver);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(SP));  // delay slot: the frame released
        cpu->gpr[SP] += kLitDriver.frame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Triangle routine, NCDT: the NCCT routine with the depth-cued lighting.
void func_80070A24(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80070A24);

    PSX_BH_BLOCK(cpu, 0x80070A24, 20);  // transform, FLAG, facing test
    {
        bool front;
        {
            Ins I(cpu, 0x80070A24u, 20);
            front = tri_first(I, 56);
            done(I);
        }
        if (front) PSX_GOTO(cpu, 0x80070A78);
    }
    PSX_GOTO(cpu, 0x80070A74);

    PSX_BH_BLOCK(cpu, 0x80070A74, 2);  // facing away: the jump, normal 0's first word in its delay slot
    {
        Ins I(cpu, 0x80070A74u, 2);
        I.op(0);
        I.lwc2(G_VXY0, A3, 0);
        done(I);
    }
    PSX_GOTO(cpu, 0x80070AE4);

    PSX_BH_BLOCK(cpu, 0x80070A78, 1);  // normal 0's first word
    {
        Ins I(cpu, 0x80070A78u, 1);
        I.lwc2(G_VXY0, A3, 0);
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80070A7C);

    PSX_BH_BLOCK(cpu, 0x80070A7C, 26);  // lighting, outputs, depth
    {
        Ins I(cpu, 0x80070A7Cu, 26);
        tri_light(I, kNcdt);
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80070AE4);

    PSX_BH_BLOCK(cpu, 0x80070AE4, 2);  // return
    {
        Ins I(cpu, 0x80070AE4u, 2);
        ret(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Subdivision driver, no lighting: as the lit drivers, the record's colour word
// copied into the work record; the header pointer kept in fp.
void func_80070AF4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80070AF4);

    PSX_BH_BLOCK(cpu, 0x80070AF4, 26);  // frame, slot pointers, count test
    {
        bool zero;
        {
            Ins I(cpu, 0x80070AF4u, 26);
            zero = drv_entry(I, kFlatDriver);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x80070CA4);
    }
    PSX_GOTO(cpu, 0x80070B5C);

    PSX_BH_BLOCK(cpu, 0x80070B5C, 1);  // record byte pointer
    {
        Ins I(cpu, 0x80070B5Cu, 1);
        drv_bytes(I);
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80070B60);

    PSX_BH_BLOCK(cpu, 0x80070B60, 48);  // loop head: vertex copies, the triangle routine
    {
        Ins I(cpu, 0x80070B60u, 48);
        drv_head(I, kFlatDriver);
        done(I);
    }
    PSX_CALL(cpu, 0x80070CDC, 0x80070C20);

    PSX_BH_BLOCK(cpu, 0x80070C20, 2);  // facing test
    {
        bool front;
        {
            Ins I(cpu, 0x80070C20u, 2);
            front = drv_test(I);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x80070C90);
    }
    PSX_GOTO(cpu, 0x80070C28);

    PSX_BH_BLOCK(cpu, 0x80070C28, 3);  // depth store
    {
        Ins I(cpu, 0x80070C28u, 3);
        drv_depth(I);
        done(I);
    }
    PSX_CALL(cpu, 0x800706FC, 0x80070C34);

    PSX_BH_BLOCK(cpu, 0x80070C34, 22);  // ordering-table entry, command code, the clip chain
    {
        Ins I(cpu, 0x80070C34u, 22);
        drv_link(I, kFlatDriver);
        done(I);
    }
    PSX_CALL(cpu, 0x800758A8, 0x80070C8C);

    PSX_BH_BLOCK(cpu, 0x80070C8C, 1);  // packet pointer from the chain
    {
        Ins I(cpu, 0x80070C8Cu, 1);
        drv_take(I);
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80070C90);

    PSX_BH_BLOCK(cpu, 0x80070C90, 5);  // next record
    {
        bool more;
        {
            Ins I(cpu, 0x80070C90u, 5);
            more = drv_next(I, kFlatDriver);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x80070B60);
    }
    PSX_GOTO(cpu, 0x80070CA4);

    PSX_BH_BLOCK(cpu, 0x80070CA4, 14);  // return
    {
        Ins I(cpu, 0x80070CA4u, 14);
        drv_exit(I, kFlatDriver);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(SP));  // delay slot: the frame released
        cpu->gpr[SP] += kFlatDriver.frame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Triangle routine, no lighting: a0-a2 vertices; SXY through a3, sp+16, sp+20,
// IR0, OTZ and FLAG through the pointers at sp+24..32. v0 = MAC0 of NCLIP.
void func_80070CDC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80070CDC);

    PSX_BH_BLOCK(cpu, 0x80070CDC, 20);  // transform, FLAG, facing test
    {
        bool front;
        {
            Ins I(cpu, 0x80070CDCu, 20);
            front = tri_first(I, 32);
            done(I);
        }
        if (front) PSX_GOTO(cpu, 0x80070D34);
    }
    PSX_GOTO(cpu, 0x80070D2C);

    PSX_BH_BLOCK(cpu, 0x80070D2C, 2);  // facing away
    {
        Ins I(cpu, 0x80070D2Cu, 2);
        jump(I);
        done(I);
    }
    PSX_GOTO(cpu, 0x80070D5C);

    PSX_BH_BLOCK(cpu, 0x80070D34, 10);  // outputs, depth
    {
        Ins I(cpu, 0x80070D34u, 10);
        tri_flat_store(I);
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80070D5C);

    PSX_BH_BLOCK(cpu, 0x80070D5C, 2);  // return
    {
        Ins I(cpu, 0x80070D5Cu, 2);
        ret(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
