// The game's model drawing unit, fragment "flat": the drawing loops of flat
// triangles and quadrilaterals (plain, unlit, lit and fog). Each takes a run
// of primitive records, transforms them on the GTE, culls them, sorts them by
// depth and links their packets into an ordering table. The block work is
// mdl_common.h's; each loop's descriptor gives its shape's layout.
#include "runtime/core/compiled_unit.h"
#include "mdl_draw_rows.h"
#include "mdl_common.h"

using namespace mdl;

u32 mdl::g_mdl_block_overruns = 0;

namespace {
constexpr Loop k8006D8F4 = {
    .shape = kFlatTri, .var = kPlain, .rec = 16, .stride = 0x28, .tag = 0x04000000u,
    .form = kWordHalf, .o0 = 0x8, .o1 = 0xC, .xy = {8, 12, 16}
};
constexpr Loop k8006DA14 = {
    .shape = kFlatTri, .var = kUnlit, .rec = 16, .stride = 0x28, .tag = 0x04000000u,
    .form = kHalfWord, .o0 = 0xA, .o1 = 0xC, .xy = {8, 12, 16}
};
constexpr Loop k8006DB38 = {
    .shape = kFlatTri, .var = kLit, .rec = 16, .stride = 0x28, .tag = 0x04000000u,
    .xy = {8, 12, 16}, .w = {0x8, 0xC}, .single = kNccs
};
constexpr Loop k8006DC6C = {
    .shape = kFlatTri, .var = kFog, .rec = 16, .stride = 0x28, .tag = 0x04000000u,
    .xy = {8, 12, 16}, .w = {0x8, 0xC}, .single = kNcds
};
constexpr Loop k8006DDA4 = {
    .shape = kFlatQuad, .var = kPlain, .rec = 16, .stride = 0x30, .tag = 0x05000000u,
    .form = kWordHalf, .o0 = 0x8, .o1 = 0xC, .v3 = 0xE, .xy = {8, 12, 16, 20}, .xy3_first = true
};
constexpr Loop k8006DEF0 = {
    .shape = kFlatQuad, .var = kUnlit, .rec = 20, .stride = 0x30, .tag = 0x05000000u,
    .form = kHalfWord, .o0 = 0xA, .o1 = 0xC, .v3 = 0x10, .xy = {8, 12, 16, 20}, .xy3_first = true
};
constexpr Loop k8006E040 = {
    .shape = kFlatQuad, .var = kLit, .rec = 20, .stride = 0x30, .tag = 0x05000000u, .v3 = 0x10,
    .xy = {8, 12, 16, 20}, .w = {0x8, 0xC}, .single = kNccs
};
constexpr Loop k8006E1A4 = {
    .shape = kFlatQuad, .var = kFog, .rec = 20, .stride = 0x30, .tag = 0x05000000u, .v3 = 0x10,
    .xy = {8, 12, 16, 20}, .w = {0x8, 0xC}, .single = kNcds
};
}  // namespace

// Flat triangles, plain: a0 records, a1 vertices, a2 packets, a3 count; shift and header at
// sp+16, sp+20.
void func_8006D8F4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006D8F4);

    PSX_BH_BLOCK(cpu, 0x8006D8F4, 4);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x8006D8F4u, 4);
            zero = entry(I, k8006D8F4);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x8006DA08);
    }
    PSX_GOTO(cpu, 0x8006D904);

    PSX_BH_BLOCK(cpu, 0x8006D904, 11);  // setup
    {
        Ins I(cpu, 0x8006D904u, 11);
        setup_simple(I, k8006D8F4);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006D930);

    PSX_BH_BLOCK(cpu, 0x8006D930, 23);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006D930u, 23);
            ok = head_simple(I, k8006D8F4);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006D9F8);
    }
    PSX_GOTO(cpu, 0x8006D98C);

    PSX_BH_BLOCK(cpu, 0x8006D98C, 5);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x8006D98Cu, 5);
            front = cull(I, k8006D8F4, V0);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x8006D9F8);
    }
    PSX_GOTO(cpu, 0x8006D9A0);

    PSX_BH_BLOCK(cpu, 0x8006D9A0, 22);  // link
    {
        Ins I(cpu, 0x8006D9A0u, 22);
        link_simple(I, k8006D8F4);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006D9F8);

    PSX_BH_BLOCK(cpu, 0x8006D9F8, 4);  // tail
    {
        bool more;
        {
            Ins I(cpu, 0x8006D9F8u, 4);
            more = tail(I, k8006D8F4);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006D930);
    }
    PSX_GOTO(cpu, 0x8006DA08);

    PSX_BH_BLOCK(cpu, 0x8006DA08, 3);  // exit
    {
        Ins I(cpu, 0x8006DA08u, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flat triangles, unlit: a0 records, a1 vertices, a2 normals (not read), a3 packets; count,
// shift and header at sp+16, sp+20, sp+24.
void func_8006DA14(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006DA14);

    PSX_BH_BLOCK(cpu, 0x8006DA14, 5);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x8006DA14u, 5);
            zero = entry(I, k8006DA14);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x8006DB2C);
    }
    PSX_GOTO(cpu, 0x8006DA28);

    PSX_BH_BLOCK(cpu, 0x8006DA28, 11);  // setup
    {
        Ins I(cpu, 0x8006DA28u, 11);
        setup_simple(I, k8006DA14);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006DA54);

    PSX_BH_BLOCK(cpu, 0x8006DA54, 23);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006DA54u, 23);
            ok = head_simple(I, k8006DA14);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006DB1C);
    }
    PSX_GOTO(cpu, 0x8006DAB0);

    PSX_BH_BLOCK(cpu, 0x8006DAB0, 5);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x8006DAB0u, 5);
            front = cull(I, k8006DA14, V0);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x8006DB1C);
    }
    PSX_GOTO(cpu, 0x8006DAC4);

    PSX_BH_BLOCK(cpu, 0x8006DAC4, 22);  // link
    {
        Ins I(cpu, 0x8006DAC4u, 22);
        link_simple(I, k8006DA14);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006DB1C);

    PSX_BH_BLOCK(cpu, 0x8006DB1C, 4);  // tail
    {
        bool more;
        {
            Ins I(cpu, 0x8006DB1Cu, 4);
            more = tail(I, k8006DA14);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006DA54);
    }
    PSX_GOTO(cpu, 0x8006DB2C);

    PSX_BH_BLOCK(cpu, 0x8006DB2C, 3);  // exit
    {
        Ins I(cpu, 0x8006DB2Cu, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flat triangles, lit: a0 records, a1 vertices, a2 normals, a3 packets; count, shift and
// header at sp+16, sp+20, sp+24.
void func_8006DB38(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006DB38);

    PSX_BH_BLOCK(cpu, 0x8006DB38, 5);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x8006DB38u, 5);
            zero = entry(I, k8006DB38);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x8006DC60);
    }
    PSX_GOTO(cpu, 0x8006DB4C);

    PSX_BH_BLOCK(cpu, 0x8006DB4C, 6);  // setup
    {
        Ins I(cpu, 0x8006DB4Cu, 6);
        setup_flat_lit(I, k8006DB38);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006DB64);

    PSX_BH_BLOCK(cpu, 0x8006DB64, 28);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006DB64u, 28);
            ok = head_flat_lit(I, k8006DB38);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006DC50);
    }
    PSX_GOTO(cpu, 0x8006DBD4);

    PSX_BH_BLOCK(cpu, 0x8006DBD4, 5);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x8006DBD4u, 5);
            front = cull(I, k8006DB38, V0);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x8006DC50);
    }
    PSX_GOTO(cpu, 0x8006DBE8);

    PSX_BH_BLOCK(cpu, 0x8006DBE8, 26);  // link
    {
        Ins I(cpu, 0x8006DBE8u, 26);
        link_flat_lit(I, k8006DB38);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006DC50);

    PSX_BH_BLOCK(cpu, 0x8006DC50, 4);  // tail
    {
        bool more;
        {
            Ins I(cpu, 0x8006DC50u, 4);
            more = tail(I, k8006DB38);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006DB64);
    }
    PSX_GOTO(cpu, 0x8006DC60);

    PSX_BH_BLOCK(cpu, 0x8006DC60, 3);  // exit
    {
        Ins I(cpu, 0x8006DC60u, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flat triangles, fog: a0 records, a1 vertices, a2 normals, a3 packets; count, shift and
// header at sp+16, sp+20, sp+24.
void func_8006DC6C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006DC6C);

    PSX_BH_BLOCK(cpu, 0x8006DC6C, 5);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x8006DC6Cu, 5);
            zero = entry(I, k8006DC6C);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x8006DD94);
    }
    PSX_GOTO(cpu, 0x8006DC80);

    PSX_BH_BLOCK(cpu, 0x8006DC80, 6);  // setup
    {
        Ins I(cpu, 0x8006DC80u, 6);
        setup_flat_lit(I, k8006DC6C);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006DC98);

    PSX_BH_BLOCK(cpu, 0x8006DC98, 28);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006DC98u, 28);
            ok = head_flat_lit(I, k8006DC6C);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006DD84);
    }
    PSX_GOTO(cpu, 0x8006DD08);

    PSX_BH_BLOCK(cpu, 0x8006DD08, 5);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x8006DD08u, 5);
            front = cull(I, k8006DC6C, V0);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x8006DD84);
    }
    PSX_GOTO(cpu, 0x8006DD1C);

    PSX_BH_BLOCK(cpu, 0x8006DD1C, 26);  // link
    {
        Ins I(cpu, 0x8006DD1Cu, 26);
        link_flat_lit(I, k8006DC6C);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006DD84);

    PSX_BH_BLOCK(cpu, 0x8006DD84, 4);  // tail
    {
        bool more;
        {
            Ins I(cpu, 0x8006DD84u, 4);
            more = tail(I, k8006DC6C);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006DC98);
    }
    PSX_GOTO(cpu, 0x8006DD94);

    PSX_BH_BLOCK(cpu, 0x8006DD94, 3);  // exit
    {
        Ins I(cpu, 0x8006DD94u, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flat quadrilaterals, plain: a0 records, a1 vertices, a2 packets, a3 count; shift and
// header at sp+16, sp+20.
void func_8006DDA4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006DDA4);

    PSX_BH_BLOCK(cpu, 0x8006DDA4, 4);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x8006DDA4u, 4);
            zero = entry(I, k8006DDA4);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x8006DEE4);
    }
    PSX_GOTO(cpu, 0x8006DDB4);

    PSX_BH_BLOCK(cpu, 0x8006DDB4, 11);  // setup
    {
        Ins I(cpu, 0x8006DDB4u, 11);
        setup_simple(I, k8006DDA4);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006DDE0);

    PSX_BH_BLOCK(cpu, 0x8006DDE0, 26);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006DDE0u, 26);
            ok = head_simple(I, k8006DDA4);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006DED4);
    }
    PSX_GOTO(cpu, 0x8006DE48);

    PSX_BH_BLOCK(cpu, 0x8006DE48, 7);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x8006DE48u, 7);
            front = cull(I, k8006DDA4, V0);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x8006DED4);
    }
    PSX_GOTO(cpu, 0x8006DE64);

    PSX_BH_BLOCK(cpu, 0x8006DE64, 9);  // fourth
    {
        bool ok;
        {
            Ins I(cpu, 0x8006DE64u, 9);
            ok = fourth(I, k8006DDA4);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006DED4);
    }
    PSX_GOTO(cpu, 0x8006DE88);

    PSX_BH_BLOCK(cpu, 0x8006DE88, 19);  // link
    {
        Ins I(cpu, 0x8006DE88u, 19);
        link_simple(I, k8006DDA4);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006DED4);

    PSX_BH_BLOCK(cpu, 0x8006DED4, 4);  // tail
    {
        bool more;
        {
            Ins I(cpu, 0x8006DED4u, 4);
            more = tail(I, k8006DDA4);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006DDE0);
    }
    PSX_GOTO(cpu, 0x8006DEE4);

    PSX_BH_BLOCK(cpu, 0x8006DEE4, 3);  // exit
    {
        Ins I(cpu, 0x8006DEE4u, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flat quadrilaterals, unlit: a0 records, a1 vertices, a2 normals (not read), a3 packets;
// count, shift and header at sp+16, sp+20, sp+24.
void func_8006DEF0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006DEF0);

    PSX_BH_BLOCK(cpu, 0x8006DEF0, 5);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x8006DEF0u, 5);
            zero = entry(I, k8006DEF0);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x8006E034);
    }
    PSX_GOTO(cpu, 0x8006DF04);

    PSX_BH_BLOCK(cpu, 0x8006DF04, 11);  // setup
    {
        Ins I(cpu, 0x8006DF04u, 11);
        setup_simple(I, k8006DEF0);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006DF30);

    PSX_BH_BLOCK(cpu, 0x8006DF30, 26);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006DF30u, 26);
            ok = head_simple(I, k8006DEF0);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006E024);
    }
    PSX_GOTO(cpu, 0x8006DF98);

    PSX_BH_BLOCK(cpu, 0x8006DF98, 7);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x8006DF98u, 7);
            front = cull(I, k8006DEF0, V0);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x8006E024);
    }
    PSX_GOTO(cpu, 0x8006DFB4);

    PSX_BH_BLOCK(cpu, 0x8006DFB4, 9);  // fourth
    {
        bool ok;
        {
            Ins I(cpu, 0x8006DFB4u, 9);
            ok = fourth(I, k8006DEF0);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006E024);
    }
    PSX_GOTO(cpu, 0x8006DFD8);

    PSX_BH_BLOCK(cpu, 0x8006DFD8, 19);  // link
    {
        Ins I(cpu, 0x8006DFD8u, 19);
        link_simple(I, k8006DEF0);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006E024);

    PSX_BH_BLOCK(cpu, 0x8006E024, 4);  // tail
    {
        bool more;
        {
            Ins I(cpu, 0x8006E024u, 4);
            more = tail(I, k8006DEF0);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006DF30);
    }
    PSX_GOTO(cpu, 0x8006E034);

    PSX_BH_BLOCK(cpu, 0x8006E034, 3);  // exit
    {
        Ins I(cpu, 0x8006E034u, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flat quadrilaterals, lit: a0 records, a1 vertices, a2 normals, a3 packets; count, shift
// and header at sp+16, sp+20, sp+24.
void func_8006E040(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006E040);

    PSX_BH_BLOCK(cpu, 0x8006E040, 5);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x8006E040u, 5);
            zero = entry(I, k8006E040);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x8006E198);
    }
    PSX_GOTO(cpu, 0x8006E054);

    PSX_BH_BLOCK(cpu, 0x8006E054, 6);  // setup
    {
        Ins I(cpu, 0x8006E054u, 6);
        setup_flat_lit(I, k8006E040);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006E06C);

    PSX_BH_BLOCK(cpu, 0x8006E06C, 31);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006E06Cu, 31);
            ok = head_flat_lit(I, k8006E040);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006E188);
    }
    PSX_GOTO(cpu, 0x8006E0E8);

    PSX_BH_BLOCK(cpu, 0x8006E0E8, 7);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x8006E0E8u, 7);
            front = cull(I, k8006E040, V0);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x8006E188);
    }
    PSX_GOTO(cpu, 0x8006E104);

    PSX_BH_BLOCK(cpu, 0x8006E104, 9);  // fourth
    {
        bool ok;
        {
            Ins I(cpu, 0x8006E104u, 9);
            ok = fourth(I, k8006E040);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006E188);
    }
    PSX_GOTO(cpu, 0x8006E128);

    PSX_BH_BLOCK(cpu, 0x8006E128, 24);  // link
    {
        Ins I(cpu, 0x8006E128u, 24);
        link_flat_lit(I, k8006E040);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006E188);

    PSX_BH_BLOCK(cpu, 0x8006E188, 4);  // tail
    {
        bool more;
        {
            Ins I(cpu, 0x8006E188u, 4);
            more = tail(I, k8006E040);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006E06C);
    }
    PSX_GOTO(cpu, 0x8006E198);

    PSX_BH_BLOCK(cpu, 0x8006E198, 3);  // exit
    {
        Ins I(cpu, 0x8006E198u, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flat quadrilaterals, fog: a0 records, a1 vertices, a2 normals, a3 packets; count, shift
// and header at sp+16, sp+20, sp+24.
void func_8006E1A4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006E1A4);

    PSX_BH_BLOCK(cpu, 0x8006E1A4, 5);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x8006E1A4u, 5);
            zero = entry(I, k8006E1A4);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x8006E2FC);
    }
    PSX_GOTO(cpu, 0x8006E1B8);

    PSX_BH_BLOCK(cpu, 0x8006E1B8, 6);  // setup
    {
        Ins I(cpu, 0x8006E1B8u, 6);
        setup_flat_lit(I, k8006E1A4);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006E1D0);

    PSX_BH_BLOCK(cpu, 0x8006E1D0, 31);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006E1D0u, 31);
            ok = head_flat_lit(I, k8006E1A4);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006E2EC);
    }
    PSX_GOTO(cpu, 0x8006E24C);

    PSX_BH_BLOCK(cpu, 0x8006E24C, 7);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x8006E24Cu, 7);
            front = cull(I, k8006E1A4, V0);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x8006E2EC);
    }
    PSX_GOTO(cpu, 0x8006E268);

    PSX_BH_BLOCK(cpu, 0x8006E268, 9);  // fourth
    {
        bool ok;
        {
            Ins I(cpu, 0x8006E268u, 9);
            ok = fourth(I, k8006E1A4);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006E2EC);
    }
    PSX_GOTO(cpu, 0x8006E28C);

    PSX_BH_BLOCK(cpu, 0x8006E28C, 24);  // link
    {
        Ins I(cpu, 0x8006E28Cu, 24);
        link_flat_lit(I, k8006E1A4);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006E2EC);

    PSX_BH_BLOCK(cpu, 0x8006E2EC, 4);  // tail
    {
        bool more;
        {
            Ins I(cpu, 0x8006E2ECu, 4);
            more = tail(I, k8006E1A4);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006E1D0);
    }
    PSX_GOTO(cpu, 0x8006E2FC);

    PSX_BH_BLOCK(cpu, 0x8006E2FC, 3);  // exit
    {
        Ins I(cpu, 0x8006E2FCu, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

