// The quadrilateral subdivision drivers: for each record of a run they copy
// the four model vertices into the work area, transform and face-test them
// (func_8007319C; the depth-cued drivers func_800720C4 and func_8006D054),
// store the depths (func_8007317C), light the corners where the driver
// does, fill the ordering-table entry, command code, colours and texture
// fields and hand the quadrilateral to the third or fourth 4-vertex clip
// chain, carrying its packet pointer on. The ordering-table
// index is not bounded and the FLAG word is never looked at.
#include "runtime/core/compiled_unit.h"
#include "mdl_clip_rows.h"
#include "mdl_clip_common.h"

using namespace clip;

namespace {

constexpr u32 kTransformQuad = 0x8007319Cu, kStoreDepths = 0x8007317Cu;
constexpr u32 kChain3 = 0x80077268u, kChain4 = 0x800777B8u;
constexpr u32 kSemiTransWord = 0x800BAAB0u;
constexpr u32 kLightTriple = 0x80071370u, kLightOne = 0x80071350u, kLightOneCued = 0x800712E4u;
constexpr u32 kTransformCuedTri = 0x800720C4u, kTransformOne = 0x8006D054u;
constexpr u32 kNeutralColour = 0x3C808080u;
constexpr u32 kFirstFrame = 120, kFramePtrs = 240;

enum Lighting : u8 { kNoLight, kLight, kDepthCued };
enum Colours : u8 { kRecordColour, kVertexColours, kNeutral, kLitColours };

struct Driver {
    u32 rec;           // record size
    u32 frame;         // stack frame size
    u32 saves;         // where s0..s7, fp, ra are saved
    u32 vidx;          // record offset of vertex index 0 (u16 each, every vstep bytes)
    u32 vstep;
    Colours colours;
    u32 col0;          // kVertexColours: record offset of vertex 0's colour word
    bool tex;          // texture words at +4..+16, CLUT +6, page +10
    bool clear_bit0;   // command code AND 0xFE
    Lighting light;
    u32 nidx;          // lit: record offset of normal index 0 (every vstep bytes)
    u32 chain;
    // Arguments: packet pointer register, record count in a3 (else in the
    // caller's sp+16), the caller's slots of the shift, header and W.
    u32 pkt_reg;
    bool count_in_a3;
    u32 shift_arg, header_arg, work_arg;
    // Frame slots: W+120; the packet pointer (pkt_in_frame, else s2); the
    // transform's IR0, depth and FLAG outputs; the lit drivers' base colour.
    u32 first_slot;
    bool pkt_in_frame;
    u32 pkt_slot, ir0_slot, depth_slot, flag_slot, colour_slot;
};

// Registers: s0 the record, s1 the vertex array, s2 the packet pointer (the
// lit drivers: the normal array, the packet pointer in the frame), s3 W,
// s4..s7 the vertex records V0..V3, fp the record counter.
constexpr u32 kCountSlot = 64;
constexpr Driver kUnlit = {24, 120, 80, 10, 4, kRecordColour, 0, false, false, kNoLight, 0, kChain3, A3, false,
                           20, 24, 28, 64, false, 0, 48, 52, 56, 0};
constexpr Driver kUnlitTex = {36, 128, 88, 22, 4, kNeutral, 0, true, false, kNoLight, 0, kChain4, A3, false,
                              20, 24, 28, 72, true, 64, 48, 52, 56, 0};
constexpr Driver kColoured = {28, 128, 88, 20, 2, kVertexColours, 4, false, false, kNoLight, 0, kChain3, A2, true,
                              16, 20, 24, 72, false, 0, 48, 52, 56, 0};
constexpr Driver kColouredTex = {44, 128, 88, 36, 2, kVertexColours, 20, true, true, kNoLight, 0, kChain4, A2,
                                 true, 16, 20, 24, 72, false, 0, 48, 52, 56, 0};
// The lit drivers' frame: arguments at sp+16..56, base colour +60, IR0 +64,
// depth +68, FLAG +72, packet pointer +76, W+120 +80, saves from +88.
constexpr Driver kLit = {24, 128, 88, 10, 4, kLitColours, 0, false, false, kLight, 8, kChain3, A3, false,
                         20, 24, 28, 80, true, 76, 64, 68, 72, 60};
constexpr Driver kLitTex = {36, 128, 88, 22, 4, kLitColours, 0, true, true, kLight, 20, kChain4, A3, false,
                            20, 24, 28, 80, true, 76, 64, 68, 72, 60};
constexpr Driver kFog = {24, 128, 88, 10, 4, kLitColours, 0, false, false, kDepthCued, 8, kChain3, A3, false,
                         20, 24, 28, 80, true, 76, 64, 68, 72, 60};
constexpr Driver kFogTex = {36, 128, 88, 22, 4, kLitColours, 0, true, false, kDepthCued, 20, kChain4, A3, false,
                            20, 24, 28, 80, true, 76, 64, 68, 72, 60};
// The textured lit drivers light with this base colour, kept in their frame.
constexpr bool const_colour(const Driver& D) { return D.light != kNoLight && D.tex; }

inline void swlr(Ins& I, u32 op, u32 rt, u32 base, u32 off) {
    psx_cu_store(I.cpu, I.pc, Ins::mem_word(op, rt, base, off));
    I.pc += 4u;
}

// Frame, saves, the vertex records and frame 0's pointers; the count test.
// True when the count is 0.
bool drv_entry(CPUState* cpu, u32 pc, u32 n, const Driver& D) {
    Ins I(cpu, pc, n);
    addiu(I, SP, SP, 0u - D.frame);
    const u32 saved[10] = {S0, S1, S2, S3, S4, S5, S6, S7, FP, RA};
    for (u32 k = 0; k < 10; ++k) I.sw(saved[k], SP, D.saves + 4 * k);
    I.lw(S3, SP, D.frame + D.work_arg);
    addu(I, S0, A0, ZR);
    addu(I, S1, A1, ZR);
    addu(I, S2, D.light != kNoLight ? A2 : D.pkt_reg, ZR);
    if (D.count_in_a3) I.sw(A3, SP, kCountSlot);
    if (D.pkt_in_frame) I.sw(D.pkt_reg, SP, D.pkt_slot);
    for (u32 k = 0; k < 4; ++k) {
        addiu(I, S4 + k, S3, kWaVerts + kVertex * k);
        I.sw(S4 + k, S3, kFramePtrs + 4 * k);
    }
    addiu(I, T0, S3, kFirstFrame);
    I.sw(T0, SP, D.first_slot);
    const u32 count = D.count_in_a3 ? I.r(A3) : I.lw(T1, SP, D.frame + 16);
    branch(I, D.count_in_a3 ? PSX_RM(A3) : PSX_RM(T1));
    if (const_colour(D))
        addu(I, FP, ZR, ZR);
    else
        nop(I);
    done(I);
    return count == 0;
}

// Loop entry: the record counter, or the textured lit drivers' base colour.
void drv_loop_entry(CPUState* cpu, u32 pc, u32 n, const Driver& D) {
    Ins I(cpu, pc, n);
    if (const_colour(D)) {
        lui(I, T0, kNeutralColour >> 16);
        ori(I, T0, T0, kNeutralColour & 0xFFFFu);
        I.sw(T0, SP, D.colour_slot);
    } else {
        addu(I, FP, ZR, ZR);
    }
    done(I);
}

// rd := normal array + 8 x the normal index of corner k.
void normal_of(Ins& I, u32 rd, const Driver& D, u32 k) {
    I.lhu(T0, S0, D.nidx + D.vstep * k);
    sll(I, T0, T0, 3);
    addu(I, rd, T0, S2);
}
// rd := the base colour's address: record +4, or the frame's constant.
void base_colour(Ins& I, u32 rd, const Driver& D) {
    if (const_colour(D))
        addiu(I, rd, SP, D.colour_slot);
    else
        addiu(I, rd, S0, 4);
}

// Loop head: the four vertex copies (unaligned words), the transform's
// arguments, the call (a3 in its delay slot).
void copy_vertices(Ins& I, const Driver& D) {
    for (u32 k = 0; k < 4; ++k) {
        I.lhu(T0, S0, D.vidx + D.vstep * k);
        sll(I, T0, T0, 3);
        addu(I, T0, T0, S1);
        I.load(PSX_OP_LWL, T1, T0, 3);
        I.load(PSX_OP_LWR, T1, T0, 0);
        I.load(PSX_OP_LWL, T2, T0, 7);
        I.load(PSX_OP_LWR, T2, T0, 4);
        swlr(I, PSX_OP_SWL, T1, S4 + k, 3);
        swlr(I, PSX_OP_SWR, T1, S4 + k, 0);
        swlr(I, PSX_OP_SWL, T2, S4 + k, 7);
        swlr(I, PSX_OP_SWR, T2, S4 + k, 4);
    }
}

void drv_head(CPUState* cpu, u32 pc, u32 n, const Driver& D) {
    Ins I(cpu, pc, n);
    copy_vertices(I, D);
    for (u32 k = 0; k < 4; ++k) {
        addiu(I, T0, S4 + k, kVxXy);
        I.sw(T0, SP, 16 + 4 * k);
    }
    const u32 outs[3] = {D.ir0_slot, D.depth_slot, D.flag_slot};
    for (u32 k = 0; k < 3; ++k) {
        addiu(I, T0, SP, outs[k]);
        I.sw(T0, SP, 32 + 4 * k);
    }
    addu(I, A0, S4, ZR);
    addu(I, A1, S5, ZR);
    addu(I, A2, S6, ZR);
    branch(I, 0);  // jal
    addu(I, A3, S7, ZR);
    done(I);
}

// Return of the transform: blez v0 to the loop tail, a0 of the depth
// store in the delay slot. True when the quadrilateral faces away.
bool drv_facing(CPUState* cpu, u32 pc) {
    Ins I(cpu, pc, 2);
    const bool away = static_cast<i32>(I.r(V0)) <= 0;
    branch(I, PSX_RM(V0));
    addiu(I, A0, S4, kVxDepth);
    done(I);
    return away;
}

// Kept: the depth store's other arguments and the call.
void drv_depths(CPUState* cpu, u32 pc) {
    Ins I(cpu, pc, 4);
    addiu(I, A1, S5, kVxDepth);
    addiu(I, A2, S6, kVxDepth);
    branch(I, 0);
    addiu(I, A3, S7, kVxDepth);
    done(I);
}

// The ordering-table entry, the command code, the colours and texture
// fields, and the call of the chain's near test with the entry's registers.
void drv_fill(CPUState* cpu, u32 pc, u32 n, const Driver& D) {
    Ins I(cpu, pc, n);
    // Entry = header[+4] + 4 x ((depth - header[+8]) >> shift), unbounded.
    I.lhu(T0, SP, D.depth_slot);
    I.lw(T1, SP, D.frame + D.header_arg);
    I.lw(T2, SP, D.frame + D.shift_arg);
    I.lw(T3, T1, 8);
    subu(I, T0, T0, T3);
    {
        const u32 a = I.r(T0), sa = I.r(T2) & 31u;
        I.alu(rtype(T2, T0, T0, 0, 0x06), T0, a >> sa, a, I.r(T2), PSX_RM(T0) | PSX_RM(T2));  // srlv
    }
    I.lw(T3, T1, 4);
    sll(I, T0, T0, 2);
    addu(I, T0, T0, T3);
    I.sw(T0, S3, kWaEntry);
    // Command code: record +3 (bit 0 cleared where the driver does so) | switch << 1.
    lui(I, T1, hi_of(kSemiTransWord) >> 16);
    I.lw(T1, T1, kSemiTransWord - hi_of(kSemiTransWord));
    I.lbu(T0, S0, 3);
    sll(I, T1, T1, 1);
    if (D.clear_bit0) {
        const u32 a = I.r(T0);
        I.alu(itype(0x0C, T0, T0, 0xFE), T0, a & 0xFEu, a, 0xFEu, PSX_RM(T0));  // andi
    }
    or_(I, T0, T0, T1);
    I.sb(T0, S3, kWaCode);
    // Colours.
    if (D.colours == kRecordColour) {
        I.lw(T0, S0, 4);
    } else if (D.colours == kNeutral) {
        lui(I, T0, kNeutralColour >> 16);
        ori(I, T0, T0, kNeutralColour & 0xFFFFu);
    }
    if (D.colours != kLitColours) {
        for (u32 k = 0; k < 4; ++k) {
            if (D.colours == kVertexColours) I.lw(T0, S0, D.col0 + 4 * k);
            I.sw(T0, S4 + k, kVxRed);
        }
    }
    if (D.tex) {
        I.lhu(T1, S0, 6);
        I.sh(T1, S3, kWaClut);
        I.lhu(T1, S0, 10);
        I.sh(T1, S3, kWaPage);
        for (u32 k = 0; k < 4; ++k) {
            I.lw(T1, S0, 4 + 4 * k);
            I.sw(T1, S4 + k, kVxU);
        }
    }
    // The chain: a0 = packet pointer, a1 = W, a2 = 0, a3 = W+120.
    if (D.pkt_in_frame)
        I.lw(A0, SP, D.pkt_slot);
    else
        addu(I, A0, S2, ZR);
    addu(I, A1, S3, ZR);
    I.lw(A3, SP, D.first_slot);
    branch(I, 0);
    addu(I, A2, ZR, ZR);
    done(I);
}

// Return of the chain: its v0 is the packet pointer (runs on into the tail).
void drv_take(CPUState* cpu, u32 pc, const Driver& D) {
    Ins I(cpu, pc, 1);
    if (D.pkt_in_frame)
        I.sw(V0, SP, D.pkt_slot);
    else
        addu(I, S2, V0, ZR);
    done(I);
}

// Loop tail: next record while the counter is below the count.
bool drv_next(CPUState* cpu, u32 pc, u32 n, const Driver& D) {
    Ins I(cpu, pc, n);
    if (D.count_in_a3)
        I.lw(T0, SP, kCountSlot);
    else
        I.lw(T0, SP, D.frame + 16);
    addiu(I, FP, FP, 1);
    sltu(I, AT, FP, T0);
    const bool more = I.r(AT) != 0;
    branch(I, PSX_RM(AT));
    addiu(I, S0, S0, D.rec);
    done(I);
    return more;
}

// Exit: v0 = the packet pointer, the saved registers back, the frame released.
void drv_exit(CPUState* cpu, u32 pc, const Driver& D) {
    Ins I(cpu, pc, 14);
    if (D.pkt_in_frame)
        I.lw(V0, SP, D.pkt_slot);
    else
        addu(I, V0, S2, ZR);
    const u32 saved[10] = {S0, S1, S2, S3, S4, S5, S6, S7, FP, RA};
    for (u32 k = 0; k < 10; ++k) I.lw(saved[k], SP, D.saves + 4 * k);
    branch(I, PSX_RM(RA));
    addiu(I, SP, SP, D.frame);
    done(I);
}


// Return of the transform of the lit drivers: blez v0 to the next record;
// the delay slot starts the next call's arguments (kept: a0 of the depth
// store, or the fourth corner for the depth-cued drivers).
bool lit_facing(CPUState* cpu, u32 pc, const Driver& D) {
    Ins I(cpu, pc, 2);
    const bool away = static_cast<i32>(I.r(V0)) <= 0;
    branch(I, PSX_RM(V0));
    if (D.light == kDepthCued)
        addu(I, A0, S7, ZR);
    else
        addiu(I, A0, S4, kVxDepth);
    done(I);
    return away;
}

// 25.201 after the depth store: three corners lit at once (NCCT) from their
// normals and the base colour into their +12.
void lit_triple(CPUState* cpu, u32 pc, u32 n, const Driver& D) {
    Ins I(cpu, pc, n);
    for (u32 k = 0; k < 3; ++k) normal_of(I, A0 + k, D, k);
    for (u32 k = 0; k < 3; ++k) {
        addiu(I, T1, S4 + k, kVxRed);
        I.sw(T1, SP, 16 + 4 * k);
    }
    branch(I, 0);
    base_colour(I, A3, D);
    done(I);
}

// The fourth corner lit alone: NCCS (a2 its +12), or NCDS with the IR0 the
// fourth corner's transform left in the frame (a2) and its +12 in a3.
void lit_fourth(CPUState* cpu, u32 pc, u32 n, const Driver& D) {
    Ins I(cpu, pc, n);
    normal_of(I, A0, D, 3);
    base_colour(I, A1, D);
    if (D.light == kDepthCued) {
        I.lw(A2, SP, D.ir0_slot);
        branch(I, 0);
        addiu(I, A3, S7, kVxRed);
    } else {
        branch(I, 0);
        addiu(I, A2, S7, kVxRed);
    }
    done(I);
}

// 25.202 loop head: the vertex copies and the depth-cued triangle
// routine's fifteen arguments.
void cued_head(CPUState* cpu, u32 pc, u32 n, const Driver& D) {
    Ins I(cpu, pc, n);
    copy_vertices(I, D);
    normal_of(I, A3, D, 0);
    for (u32 k = 1; k < 3; ++k) {
        normal_of(I, T1, D, k);
        I.sw(T1, SP, 12 + 4 * k);
    }
    base_colour(I, T1, D);
    I.sw(T1, SP, 24);
    for (u32 k = 0; k < 3; ++k) {
        addiu(I, T1, S4 + k, kVxXy);
        I.sw(T1, SP, 28 + 4 * k);
    }
    for (u32 k = 0; k < 3; ++k) {
        addiu(I, T1, S4 + k, kVxRed);
        I.sw(T1, SP, 40 + 4 * k);
    }
    addiu(I, T1, SP, D.depth_slot);
    I.sw(T1, SP, 52);
    addiu(I, T1, SP, D.flag_slot);
    I.sw(T1, SP, 56);
    addu(I, A0, S4, ZR);
    addu(I, A1, S5, ZR);
    branch(I, 0);
    addu(I, A2, S6, ZR);
    done(I);
}

// 25.202 kept: the fourth corner's transform (a0 set in the delay slot before).
void cued_fourth(CPUState* cpu, u32 pc, const Driver& D) {
    Ins I(cpu, pc, 4);
    addiu(I, A1, S7, kVxXy);
    addiu(I, A2, SP, D.ir0_slot);
    branch(I, 0);
    addiu(I, A3, SP, D.flag_slot);
    done(I);
}

// The depth store's four arguments and the call (25.202: all four here).
void cued_depths(CPUState* cpu, u32 pc) {
    Ins I(cpu, pc, 5);
    for (u32 k = 0; k < 3; ++k) addiu(I, A0 + k, S4 + k, kVxDepth);
    branch(I, 0);
    addiu(I, A3, S7, kVxDepth);
    done(I);
}

}  // namespace

// Unlit quadrilaterals: NormalQuadRecord, the record's one colour word for
// every vertex, the third chain.
void func_800748D4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800748D4);
    PSX_BH_BLOCK(cpu, 0x800748D4, 28);
    if (drv_entry(cpu, 0x800748D4u, 28, kUnlit)) PSX_GOTO(cpu, 0x80074AF4);
    PSX_GOTO(cpu, 0x80074944);
    PSX_BH_BLOCK(cpu, 0x80074944, 1);
    drv_loop_entry(cpu, 0x80074944u, 1, kUnlit);
    PSX_RUN_ON(cpu, 0x80074948);
    PSX_BH_BLOCK(cpu, 0x80074948, 63);
    drv_head(cpu, 0x80074948u, 63, kUnlit);
    PSX_CALL(cpu, kTransformQuad, 0x80074A44);
    PSX_BH_BLOCK(cpu, 0x80074A44, 2);
    if (drv_facing(cpu, 0x80074A44u)) PSX_GOTO(cpu, 0x80074AE0);
    PSX_GOTO(cpu, 0x80074A4C);
    PSX_BH_BLOCK(cpu, 0x80074A4C, 4);
    drv_depths(cpu, 0x80074A4Cu);
    PSX_CALL(cpu, kStoreDepths, 0x80074A5C);
    PSX_BH_BLOCK(cpu, 0x80074A5C, 32);
    drv_fill(cpu, 0x80074A5Cu, 32, kUnlit);
    PSX_CALL(cpu, kChain3, 0x80074ADC);
    PSX_BH_BLOCK(cpu, 0x80074ADC, 1);
    drv_take(cpu, 0x80074ADCu, kUnlit);
    PSX_RUN_ON(cpu, 0x80074AE0);
    PSX_BH_BLOCK(cpu, 0x80074AE0, 5);
    if (drv_next(cpu, 0x80074AE0u, 5, kUnlit)) PSX_GOTO(cpu, 0x80074948);
    PSX_GOTO(cpu, 0x80074AF4);
    PSX_BH_BLOCK(cpu, 0x80074AF4, 14);
    drv_exit(cpu, 0x80074AF4u, kUnlit);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Vertex-coloured quadrilaterals: ColourQuadRecord, a colour word per
// vertex, the third chain.
void func_80074B2C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80074B2C);
    PSX_BH_BLOCK(cpu, 0x80074B2C, 29);
    if (drv_entry(cpu, 0x80074B2Cu, 29, kColoured)) PSX_GOTO(cpu, 0x80074D50);
    PSX_GOTO(cpu, 0x80074BA0);
    PSX_BH_BLOCK(cpu, 0x80074BA0, 1);
    drv_loop_entry(cpu, 0x80074BA0u, 1, kColoured);
    PSX_RUN_ON(cpu, 0x80074BA4);
    PSX_BH_BLOCK(cpu, 0x80074BA4, 63);
    drv_head(cpu, 0x80074BA4u, 63, kColoured);
    PSX_CALL(cpu, kTransformQuad, 0x80074CA0);
    PSX_BH_BLOCK(cpu, 0x80074CA0, 2);
    if (drv_facing(cpu, 0x80074CA0u)) PSX_GOTO(cpu, 0x80074D3C);
    PSX_GOTO(cpu, 0x80074CA8);
    PSX_BH_BLOCK(cpu, 0x80074CA8, 4);
    drv_depths(cpu, 0x80074CA8u);
    PSX_CALL(cpu, kStoreDepths, 0x80074CB8);
    PSX_BH_BLOCK(cpu, 0x80074CB8, 32);
    drv_fill(cpu, 0x80074CB8u, 32, kColoured);
    PSX_CALL(cpu, kChain3, 0x80074D38);
    PSX_BH_BLOCK(cpu, 0x80074D38, 1);
    drv_take(cpu, 0x80074D38u, kColoured);
    PSX_RUN_ON(cpu, 0x80074D3C);
    PSX_BH_BLOCK(cpu, 0x80074D3C, 5);
    if (drv_next(cpu, 0x80074D3Cu, 5, kColoured)) PSX_GOTO(cpu, 0x80074BA4);
    PSX_GOTO(cpu, 0x80074D50);
    PSX_BH_BLOCK(cpu, 0x80074D50, 14);
    drv_exit(cpu, 0x80074D50u, kColoured);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Unlit textured quadrilaterals: NormalTexQuadRecord, the neutral colour
// 0x3C808080 for every vertex, the texture words, CLUT and page, the fourth
// chain.
void func_80075370(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80075370);
    PSX_BH_BLOCK(cpu, 0x80075370, 30);
    if (drv_entry(cpu, 0x80075370u, 30, kUnlitTex)) PSX_GOTO(cpu, 0x800755C0);
    PSX_GOTO(cpu, 0x800753E8);
    PSX_BH_BLOCK(cpu, 0x800753E8, 1);
    drv_loop_entry(cpu, 0x800753E8u, 1, kUnlitTex);
    PSX_RUN_ON(cpu, 0x800753EC);
    PSX_BH_BLOCK(cpu, 0x800753EC, 63);
    drv_head(cpu, 0x800753ECu, 63, kUnlitTex);
    PSX_CALL(cpu, kTransformQuad, 0x800754E8);
    PSX_BH_BLOCK(cpu, 0x800754E8, 2);
    if (drv_facing(cpu, 0x800754E8u)) PSX_GOTO(cpu, 0x800755AC);
    PSX_GOTO(cpu, 0x800754F0);
    PSX_BH_BLOCK(cpu, 0x800754F0, 4);
    drv_depths(cpu, 0x800754F0u);
    PSX_CALL(cpu, kStoreDepths, 0x80075500);
    PSX_BH_BLOCK(cpu, 0x80075500, 42);
    drv_fill(cpu, 0x80075500u, 42, kUnlitTex);
    PSX_CALL(cpu, kChain4, 0x800755A8);
    PSX_BH_BLOCK(cpu, 0x800755A8, 1);
    drv_take(cpu, 0x800755A8u, kUnlitTex);
    PSX_RUN_ON(cpu, 0x800755AC);
    PSX_BH_BLOCK(cpu, 0x800755AC, 5);
    if (drv_next(cpu, 0x800755ACu, 5, kUnlitTex)) PSX_GOTO(cpu, 0x800753EC);
    PSX_GOTO(cpu, 0x800755C0);
    PSX_BH_BLOCK(cpu, 0x800755C0, 14);
    drv_exit(cpu, 0x800755C0u, kUnlitTex);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Vertex-coloured textured quadrilaterals: ColourTexQuadRecord, command
// code bit 0 cleared, the fourth chain.
void func_800755F8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800755F8);
    PSX_BH_BLOCK(cpu, 0x800755F8, 29);
    if (drv_entry(cpu, 0x800755F8u, 29, kColouredTex)) PSX_GOTO(cpu, 0x80075868);
    PSX_GOTO(cpu, 0x8007566C);
    PSX_BH_BLOCK(cpu, 0x8007566C, 1);
    drv_loop_entry(cpu, 0x8007566Cu, 1, kColouredTex);
    PSX_RUN_ON(cpu, 0x80075670);
    PSX_BH_BLOCK(cpu, 0x80075670, 63);
    drv_head(cpu, 0x80075670u, 63, kColouredTex);
    PSX_CALL(cpu, kTransformQuad, 0x8007576C);
    PSX_BH_BLOCK(cpu, 0x8007576C, 2);
    if (drv_facing(cpu, 0x8007576Cu)) PSX_GOTO(cpu, 0x80075854);
    PSX_GOTO(cpu, 0x80075774);
    PSX_BH_BLOCK(cpu, 0x80075774, 4);
    drv_depths(cpu, 0x80075774u);
    PSX_CALL(cpu, kStoreDepths, 0x80075784);
    PSX_BH_BLOCK(cpu, 0x80075784, 51);
    drv_fill(cpu, 0x80075784u, 51, kColouredTex);
    PSX_CALL(cpu, kChain4, 0x80075850);
    PSX_BH_BLOCK(cpu, 0x80075850, 1);
    drv_take(cpu, 0x80075850u, kColouredTex);
    PSX_RUN_ON(cpu, 0x80075854);
    PSX_BH_BLOCK(cpu, 0x80075854, 5);
    if (drv_next(cpu, 0x80075854u, 5, kColouredTex)) PSX_GOTO(cpu, 0x80075670);
    PSX_GOTO(cpu, 0x80075868);
    PSX_BH_BLOCK(cpu, 0x80075868, 14);
    drv_exit(cpu, 0x80075868u, kColouredTex);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Lit quadrilaterals: NormalQuadRecord, each corner lit (NCCT, NCCS) from its
// normal and the record's colour word, the third chain.
void func_8007436C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007436C);
    PSX_BH_BLOCK(cpu, 0x8007436C, 29);
    if (drv_entry(cpu, 0x8007436Cu, 29, kLit)) PSX_GOTO(cpu, 0x800745DC);
    PSX_GOTO(cpu, 0x800743E0);
    PSX_BH_BLOCK(cpu, 0x800743E0, 1);
    drv_loop_entry(cpu, 0x800743E0u, 1, kLit);
    PSX_RUN_ON(cpu, 0x800743E4);
    PSX_BH_BLOCK(cpu, 0x800743E4, 63);
    drv_head(cpu, 0x800743E4u, 63, kLit);
    PSX_CALL(cpu, kTransformQuad, 0x800744E0);
    PSX_BH_BLOCK(cpu, 0x800744E0, 2);
    if (lit_facing(cpu, 0x800744E0u, kLit)) PSX_GOTO(cpu, 0x800745B4);
    PSX_GOTO(cpu, 0x800744E8);
    PSX_BH_BLOCK(cpu, 0x800744E8, 4);
    drv_depths(cpu, 0x800744E8u);
    PSX_CALL(cpu, kStoreDepths, 0x800744F8);
    PSX_BH_BLOCK(cpu, 0x800744F8, 19);
    lit_triple(cpu, 0x800744F8u, 19, kLit);
    PSX_CALL(cpu, kLightTriple, 0x80074544);
    PSX_BH_BLOCK(cpu, 0x80074544, 6);
    lit_fourth(cpu, 0x80074544u, 6, kLit);
    PSX_CALL(cpu, kLightOne, 0x8007455C);
    PSX_BH_BLOCK(cpu, 0x8007455C, 21);
    drv_fill(cpu, 0x8007455Cu, 21, kLit);
    PSX_CALL(cpu, kChain3, 0x800745B0);
    PSX_BH_BLOCK(cpu, 0x800745B0, 1);
    drv_take(cpu, 0x800745B0u, kLit);
    PSX_RUN_ON(cpu, 0x800745B4);
    PSX_BH_BLOCK(cpu, 0x800745B4, 10);
    if (drv_next(cpu, 0x800745B4u, 10, kLit)) PSX_GOTO(cpu, 0x800743E4);
    PSX_GOTO(cpu, 0x800745DC);
    PSX_BH_BLOCK(cpu, 0x800745DC, 14);
    drv_exit(cpu, 0x800745DCu, kLit);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Depth-cued lit quadrilaterals: NormalQuadRecord, each corner transformed
// alone and lit with its own depth-cue factor (NCDS); the depth of the
// first three corners picks the entry; the third chain.
void func_80074614(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80074614);
    PSX_BH_BLOCK(cpu, 0x80074614, 29);
    if (drv_entry(cpu, 0x80074614u, 29, kFog)) PSX_GOTO(cpu, 0x8007489C);
    PSX_GOTO(cpu, 0x80074688);
    PSX_BH_BLOCK(cpu, 0x80074688, 3);
    drv_loop_entry(cpu, 0x80074688u, 3, kFog);
    PSX_RUN_ON(cpu, 0x80074694);
    PSX_BH_BLOCK(cpu, 0x80074694, 80);
    cued_head(cpu, 0x80074694u, 80, kFog);
    PSX_CALL(cpu, kTransformCuedTri, 0x800747D4);
    PSX_BH_BLOCK(cpu, 0x800747D4, 2);
    if (lit_facing(cpu, 0x800747D4u, kFog)) PSX_GOTO(cpu, 0x80074874);
    PSX_GOTO(cpu, 0x800747DC);
    PSX_BH_BLOCK(cpu, 0x800747DC, 4);
    cued_fourth(cpu, 0x800747DCu, kFog);
    PSX_CALL(cpu, kTransformOne, 0x800747EC);
    PSX_BH_BLOCK(cpu, 0x800747EC, 5);
    cued_depths(cpu, 0x800747ECu);
    PSX_CALL(cpu, kStoreDepths, 0x80074800);
    PSX_BH_BLOCK(cpu, 0x80074800, 7);
    lit_fourth(cpu, 0x80074800u, 7, kFog);
    PSX_CALL(cpu, kLightOneCued, 0x8007481C);
    PSX_BH_BLOCK(cpu, 0x8007481C, 21);
    drv_fill(cpu, 0x8007481Cu, 21, kFog);
    PSX_CALL(cpu, kChain3, 0x80074870);
    PSX_BH_BLOCK(cpu, 0x80074870, 1);
    drv_take(cpu, 0x80074870u, kFog);
    PSX_RUN_ON(cpu, 0x80074874);
    PSX_BH_BLOCK(cpu, 0x80074874, 10);
    if (drv_next(cpu, 0x80074874u, 10, kFog)) PSX_GOTO(cpu, 0x80074694);
    PSX_GOTO(cpu, 0x8007489C);
    PSX_BH_BLOCK(cpu, 0x8007489C, 14);
    drv_exit(cpu, 0x8007489Cu, kFog);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Lit textured quadrilaterals: NormalTexQuadRecord lit from the constant
// base colour 0x3C808080, command code bit 0 cleared, the fourth chain.
void func_80074D88(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80074D88);
    PSX_BH_BLOCK(cpu, 0x80074D88, 32);
    if (drv_entry(cpu, 0x80074D88u, 32, kLitTex)) PSX_GOTO(cpu, 0x80075038);
    PSX_GOTO(cpu, 0x80074E08);
    PSX_BH_BLOCK(cpu, 0x80074E08, 3);
    drv_loop_entry(cpu, 0x80074E08u, 3, kLitTex);
    PSX_RUN_ON(cpu, 0x80074E14);
    PSX_BH_BLOCK(cpu, 0x80074E14, 63);
    drv_head(cpu, 0x80074E14u, 63, kLitTex);
    PSX_CALL(cpu, kTransformQuad, 0x80074F10);
    PSX_BH_BLOCK(cpu, 0x80074F10, 2);
    if (lit_facing(cpu, 0x80074F10u, kLitTex)) PSX_GOTO(cpu, 0x80075024);
    PSX_GOTO(cpu, 0x80074F18);
    PSX_BH_BLOCK(cpu, 0x80074F18, 4);
    drv_depths(cpu, 0x80074F18u);
    PSX_CALL(cpu, kStoreDepths, 0x80074F28);
    PSX_BH_BLOCK(cpu, 0x80074F28, 17);
    lit_triple(cpu, 0x80074F28u, 17, kLitTex);
    PSX_CALL(cpu, kLightTriple, 0x80074F6C);
    PSX_BH_BLOCK(cpu, 0x80074F6C, 6);
    lit_fourth(cpu, 0x80074F6Cu, 6, kLitTex);
    PSX_CALL(cpu, kLightOne, 0x80074F84);
    PSX_BH_BLOCK(cpu, 0x80074F84, 39);
    drv_fill(cpu, 0x80074F84u, 39, kLitTex);
    PSX_CALL(cpu, kChain4, 0x80075020);
    PSX_BH_BLOCK(cpu, 0x80075020, 1);
    drv_take(cpu, 0x80075020u, kLitTex);
    PSX_RUN_ON(cpu, 0x80075024);
    PSX_BH_BLOCK(cpu, 0x80075024, 5);
    if (drv_next(cpu, 0x80075024u, 5, kLitTex)) PSX_GOTO(cpu, 0x80074E14);
    PSX_GOTO(cpu, 0x80075038);
    PSX_BH_BLOCK(cpu, 0x80075038, 14);
    drv_exit(cpu, 0x80075038u, kLitTex);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Depth-cued lit textured quadrilaterals: NormalTexQuadRecord, the
// constant base colour, command code bit 0 kept, the fourth chain.
void func_80075070(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80075070);
    PSX_BH_BLOCK(cpu, 0x80075070, 32);
    if (drv_entry(cpu, 0x80075070u, 32, kFogTex)) PSX_GOTO(cpu, 0x80075338);
    PSX_GOTO(cpu, 0x800750F0);
    PSX_BH_BLOCK(cpu, 0x800750F0, 5);
    drv_loop_entry(cpu, 0x800750F0u, 5, kFogTex);
    PSX_RUN_ON(cpu, 0x80075104);
    PSX_BH_BLOCK(cpu, 0x80075104, 79);
    cued_head(cpu, 0x80075104u, 79, kFogTex);
    PSX_CALL(cpu, kTransformCuedTri, 0x80075240);
    PSX_BH_BLOCK(cpu, 0x80075240, 2);
    if (lit_facing(cpu, 0x80075240u, kFogTex)) PSX_GOTO(cpu, 0x80075324);
    PSX_GOTO(cpu, 0x80075248);
    PSX_BH_BLOCK(cpu, 0x80075248, 4);
    cued_fourth(cpu, 0x80075248u, kFogTex);
    PSX_CALL(cpu, kTransformOne, 0x80075258);
    PSX_BH_BLOCK(cpu, 0x80075258, 5);
    cued_depths(cpu, 0x80075258u);
    PSX_CALL(cpu, kStoreDepths, 0x8007526C);
    PSX_BH_BLOCK(cpu, 0x8007526C, 7);
    lit_fourth(cpu, 0x8007526Cu, 7, kFogTex);
    PSX_CALL(cpu, kLightOneCued, 0x80075288);
    PSX_BH_BLOCK(cpu, 0x80075288, 38);
    drv_fill(cpu, 0x80075288u, 38, kFogTex);
    PSX_CALL(cpu, kChain4, 0x80075320);
    PSX_BH_BLOCK(cpu, 0x80075320, 1);
    drv_take(cpu, 0x80075320u, kFogTex);
    PSX_RUN_ON(cpu, 0x80075324);
    PSX_BH_BLOCK(cpu, 0x80075324, 5);
    if (drv_next(cpu, 0x80075324u, 5, kFogTex)) PSX_GOTO(cpu, 0x80075104);
    PSX_GOTO(cpu, 0x80075338);
    PSX_BH_BLOCK(cpu, 0x80075338, 14);
    drv_exit(cpu, 0x80075338u, kFogTex);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}
