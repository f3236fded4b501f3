// The game's subdivision unit, fragment "gte": the one-command GTE wrappers
// the drawing loops share (and eight with no static caller, reached through
// the dispatcher), the one-vertex-at-a-time transform, face test and
// depth-cued lighting of a triangle, and the four-vertex transform with its
// depth store. None has a frame or makes a call; each returns through ra.
#include "runtime/core/compiled_unit.h"
#include "mdl_subdiv_rows.h"
#include "mdl_common.h"

using namespace mdl;

namespace {
constexpr u32 kMvmvaLight = 0x004A6412u, kDpcs = 0x00780010u, kNcs = 0x00C8041Eu, kNct = 0x00D80420u;
constexpr u32 kCdp = 0x01280414u, kCc = 0x0138041Cu;
constexpr u32 G_OTZ_REG = G_OTZ;

// The return: jr ra, its delay slot outside the cursor.
inline void ret(Ins& I) {
    I.pad(2);
    I.op(PSX_RM(RA));
}
}  // namespace

// Light matrix times a vector (MVMVA): a0 vector; IR1-IR3 through a1 +0, +4, +8.
void func_8007124C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007124C);

    PSX_BH_BLOCK(cpu, 0x8007124C, 9);
    {
        Ins I(cpu, 0x8007124Cu, 9);
        I.lwc2(G_VXY0, A0, 0);
        I.lwc2(G_VZ0, A0, 4);
        I.op(0);
        I.cop2(kMvmvaLight);
        I.swc2(G_IR1, A1, 0);
        I.swc2(G_IR2, A1, 4);
        I.swc2(G_IR3, A1, 8);
        ret(I);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Depth cueing of a colour (DPCS): a0 colour, a1 depth-cue factor; RGB2 through a2.
void func_80071270(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80071270);

    PSX_BH_BLOCK(cpu, 0x80071270, 7);
    {
        Ins I(cpu, 0x80071270u, 7);
        I.lwc2(G_RGBC, A0, 0);
        I.mtc2(A1, G_IR0);
        I.op(0);
        I.cop2(kDpcs);
        I.swc2(G_RGB2, A2, 0);
        ret(I);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Normal colour (NCS): a0 normal; RGB2 through a1 (RGBC as the last user left it).
void func_8007128C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007128C);

    PSX_BH_BLOCK(cpu, 0x8007128C, 7);
    {
        Ins I(cpu, 0x8007128Cu, 7);
        I.lwc2(G_VXY0, A0, 0);
        I.lwc2(G_VZ0, A0, 4);
        I.op(0);
        I.cop2(kNcs);
        I.swc2(G_RGB2, A1, 0);
        ret(I);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Normal colour of three normals (NCT): a0-a2 normals; RGB0-RGB2 through a3, sp+16, sp+20.
void func_800712A8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800712A8);

    PSX_BH_BLOCK(cpu, 0x800712A8, 15);
    {
        Ins I(cpu, 0x800712A8u, 15);
        load_vec(I, 0, A0);
        load_vec(I, 1, A1);
        load_vec(I, 2, A2);
        I.op(0);
        I.cop2(kNct);
        I.lw(T0, SP, 16);
        I.lw(T1, SP, 20);
        I.swc2(G_RGB0, A3, 0);
        I.swc2(G_RGB1, T0, 0);
        I.swc2(G_RGB2, T1, 0);
        ret(I);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Normal colour depth-cued (NCDS): a0 normal, a1 colour, a2 depth-cue factor; RGB2 through a3.
void func_800712E4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800712E4);

    PSX_BH_BLOCK(cpu, 0x800712E4, 9);
    {
        Ins I(cpu, 0x800712E4u, 9);
        load_vec(I, 0, A0);
        I.lwc2(G_RGBC, A1, 0);
        I.mtc2(A2, G_IR0);
        I.op(0);
        I.cop2(kNcds);
        I.swc2(G_RGB2, A3, 0);
        ret(I);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Three normals depth-cued (NCDT): a0-a2 normals, a3 colour, sp+16 the depth-cue factor;
// RGB0-RGB2 through sp+20, sp+24, sp+28. The factor's load stands where the
// others have their idle instruction.
void func_80071308(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80071308);

    PSX_BH_BLOCK(cpu, 0x80071308, 18);
    {
        Ins I(cpu, 0x80071308u, 18);
        load_vec(I, 0, A0);
        load_vec(I, 1, A1);
        load_vec(I, 2, A2);
        I.lwc2(G_RGBC, A3, 0);
        I.lw(T0, SP, 16);
        I.mtc2(T0, G_IR0);
        I.cop2(kNcdt);
        I.lw(T0, SP, 20);
        I.lw(T1, SP, 24);
        I.lw(T2, SP, 28);
        I.swc2(G_RGB0, T0, 0);
        I.swc2(G_RGB1, T1, 0);
        I.swc2(G_RGB2, T2, 0);
        ret(I);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Normal colour colour (NCCS): a0 normal, a1 colour; RGB2 through a2.
void func_80071350(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80071350);

    PSX_BH_BLOCK(cpu, 0x80071350, 8);
    {
        Ins I(cpu, 0x80071350u, 8);
        load_vec(I, 0, A0);
        I.lwc2(G_RGBC, A1, 0);
        I.op(0);
        I.cop2(kNccs);
        I.swc2(G_RGB2, A2, 0);
        ret(I);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Three normals, colour colour (NCCT): a0-a2 normals, a3 colour; RGB0-RGB2 through
// sp+16, sp+20, sp+24.
void func_80071370(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80071370);

    PSX_BH_BLOCK(cpu, 0x80071370, 17);
    {
        Ins I(cpu, 0x80071370u, 17);
        load_vec(I, 0, A0);
        load_vec(I, 1, A1);
        load_vec(I, 2, A2);
        I.lwc2(G_RGBC, A3, 0);
        I.op(0);
        I.cop2(kNcct);
        I.lw(T0, SP, 16);
        I.lw(T1, SP, 20);
        I.lw(T2, SP, 24);
        I.swc2(G_RGB0, T0, 0);
        I.swc2(G_RGB1, T1, 0);
        I.swc2(G_RGB2, T2, 0);
        ret(I);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Colour depth-cued (CDP): a0 three words into IR1-IR3, a1 colour, a2 depth-cue factor;
// RGB2 through a3.
void func_800713B4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800713B4);

    PSX_BH_BLOCK(cpu, 0x800713B4, 10);
    {
        Ins I(cpu, 0x800713B4u, 10);
        I.lwc2(G_IR1, A0, 0);
        I.lwc2(G_IR2, A0, 4);
        I.lwc2(G_IR3, A0, 8);
        I.lwc2(G_RGBC, A1, 0);
        I.mtc2(A2, G_IR0);
        I.op(0);
        I.cop2(kCdp);
        I.swc2(G_RGB2, A3, 0);
        ret(I);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Colour colour (CC): a0 three words into IR1-IR3, a1 colour; RGB2 through a2.
void func_800713DC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800713DC);

    PSX_BH_BLOCK(cpu, 0x800713DC, 9);
    {
        Ins I(cpu, 0x800713DCu, 9);
        I.lwc2(G_IR1, A0, 0);
        I.lwc2(G_IR2, A0, 4);
        I.lwc2(G_IR3, A0, 8);
        I.lwc2(G_RGBC, A1, 0);
        I.op(0);
        I.cop2(kCc);
        I.swc2(G_RGB2, A2, 0);
        ret(I);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Average of SZ1-SZ3 (AVSZ3) as the projections left them: v0 = OTZ.
void func_80071400(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80071400);

    PSX_BH_BLOCK(cpu, 0x80071400, 4);
    {
        Ins I(cpu, 0x80071400u, 4);
        I.cop2(kAvsz3);
        I.mfc2(V0, G_OTZ);
        ret(I);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Average of SZ0-SZ3 (AVSZ4): v0 = OTZ.
void func_80071410(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80071410);

    PSX_BH_BLOCK(cpu, 0x80071410, 4);
    {
        Ins I(cpu, 0x80071410u, 4);
        I.cop2(kAvsz4);
        I.mfc2(V0, G_OTZ);
        ret(I);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Triangle one vertex at a time: a0-a2 vertices projected by RTPS each,
// keeping each vertex's IR0; FLAG of the third projection through sp+56;
// NCLIP into v0. When MAC0 > 0: RGBC from sp+24, then per vertex its normal
// (a3, sp+16, sp+20) lit by NCDS under its own IR0, SXYk through
// sp+28+4k and RGB2 through sp+40+4k; OTZ of AVSZ3 through sp+52.
void func_800720C4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800720C4);

    PSX_BH_BLOCK(cpu, 0x800720C4, 27);  // three projections, FLAG, facing test
    {
        bool front;
        {
            Ins I(cpu, 0x800720C4u, 27);
            const u32 ir0[3] = {T5, T6, T7};
            for (u32 k = 0; k < 3; ++k) {
                load_vec(I, 0, A0 + k);
                I.op(0);
                I.cop2(kRtps);
                I.mfc2(ir0[k], G_IR0);
            }
            I.lw(T3, SP, 56);
            I.cfc2(T4, C_FLAG);
            I.op(0);
            I.sw(T4, T3, 0);
            I.cop2(kNclip);
            I.mfc2(V0, G_MAC0);
            I.pad(2);
            I.op(PSX_RM(V0));  // bgtz
            front = static_cast<i32>(I.r(V0)) > 0;
            I.op(0);
            done(I);
        }
        if (front) PSX_GOTO(cpu, 0x80072138);
    }
    PSX_GOTO(cpu, 0x80072130);

    PSX_BH_BLOCK(cpu, 0x80072130, 2);  // facing away: to the return
    {
        Ins I(cpu, 0x80072130u, 2);
        jump(I);
        done(I);
    }
    PSX_GOTO(cpu, 0x800721BC);

    PSX_BH_BLOCK(cpu, 0x80072138, 33);  // lighting, outputs, depth
    {
        Ins I(cpu, 0x80072138u, 33);
        I.lw(T0, SP, 24);
        I.lwc2(G_RGBC, T0, 0);
        const u32 ir0[3] = {T5, T6, T7};
        for (u32 k = 0; k < 3; ++k) {
            u32 n = A3;
            if (k) {
                I.lw(T0, SP, 12 + 4 * k);
                n = T0;
            }
            load_vec(I, 0, n);
            I.mtc2(ir0[k], G_IR0);
            I.cop2(kNcds);
            I.lw(T1, SP, 28 + 4 * k);
            I.swc2(G_SXY0 + k, T1, 0);
            I.lw(T1, SP, 40 + 4 * k);
            I.swc2(G_RGB2, T1, 0);
        }
        I.cop2(kAvsz3);
        I.lw(T1, SP, 52);
        I.mfc2(T2, G_OTZ_REG);
        I.sw(T2, T1, 0);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x800721BC);

    PSX_BH_BLOCK(cpu, 0x800721BC, 2);  // return
    {
        Ins I(cpu, 0x800721BCu, 2);
        ret(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Four depths: SZ0-SZ3 through a0-a3.
void func_8007317C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007317C);

    PSX_BH_BLOCK(cpu, 0x8007317C, 6);
    {
        Ins I(cpu, 0x8007317Cu, 6);
        I.swc2(G_SZ0, A0, 0);
        I.swc2(G_SZ1, A1, 0);
        I.swc2(G_SZ2, A2, 0);
        I.swc2(G_SZ3, A3, 0);
        ret(I);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Quadrilateral transform: a0-a2 by RTPT, FLAG through sp+40, NCLIP into
// v0; when MAC0 > 0, SXY0-SXY2 through sp+16..24, a3 by RTPS, its SXY
// through sp+28, its IR0 through sp+32, the two FLAGs ORed through sp+40
// and the OTZ of AVSZ4 through sp+36. Vertex 3 takes no part in the test.
void func_8007319C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007319C);

    PSX_BH_BLOCK(cpu, 0x8007319C, 20);  // three vertices, FLAG, facing test
    {
        bool front;
        {
            Ins I(cpu, 0x8007319Cu, 20);
            load_vec(I, 0, A0);
            load_vec(I, 1, A1);
            load_vec(I, 2, A2);
            I.op(0);
            I.cop2(kRtpt);
            I.lw(T0, SP, 40);
            I.cfc2(T1, C_FLAG);
            I.op(0);
            I.sw(T1, T0, 0);
            I.cop2(kNclip);
            I.mfc2(V0, G_MAC0);
            I.pad(2);
            I.op(PSX_RM(V0));  // bgtz
            front = static_cast<i32>(I.r(V0)) > 0;
            I.op(0);
            done(I);
        }
        if (front) PSX_GOTO(cpu, 0x800731F4);
    }
    PSX_GOTO(cpu, 0x800731EC);

    PSX_BH_BLOCK(cpu, 0x800731EC, 2);  // facing away: return
    {
        Ins I(cpu, 0x800731ECu, 2);
        ret(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x800731F4, 20);  // positions, the fourth vertex, flags, depth
    {
        Ins I(cpu, 0x800731F4u, 20);
        for (u32 k = 0; k < 3; ++k) {
            I.lw(T0, SP, 16 + 4 * k);
            I.swc2(G_SXY0 + k, T0, 0);
        }
        load_vec(I, 0, A3);
        I.cop2(kRtps);
        I.lw(T0, SP, 28);
        I.swc2(G_SXY2, T0, 0);
        I.cfc2(T2, C_FLAG);
        I.lw(T0, SP, 32);
        I.swc2(G_IR0, T0, 0);
        I.set(T2, I.r(T2) | I.r(T1), PSX_RM(T2) | PSX_RM(T1));
        I.lw(T0, SP, 40);
        I.sw(T2, T0, 0);
        I.cop2(kAvsz4);
        I.lw(T0, SP, 36);
        I.swc2(G_OTZ_REG, T0, 0);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80073244);

    PSX_BH_BLOCK(cpu, 0x80073244, 2);  // return
    {
        Ins I(cpu, 0x80073244u, 2);
        ret(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
