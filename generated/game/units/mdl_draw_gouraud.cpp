// The game's model drawing unit, fragment "gouraud": the drawing loops of
// gouraud triangles and quadrilaterals (plain, unlit, lit and fog). Each takes
// a run of primitive records, transforms them on the GTE, culls them, sorts
// them by depth and links their packets into an ordering table. The block work
// is mdl_common.h's; each loop's descriptor gives its shape's layout.
#include "runtime/core/compiled_unit.h"
#include "mdl_draw_rows.h"
#include "mdl_common.h"

using namespace mdl;

namespace {
constexpr Loop k8006E314 = {
    .shape = kGouraudTri, .var = kPlain, .rec = 24, .stride = 0x38, .tag = 0x06000000u,
    .form = kWordHalf, .o0 = 0x10, .o1 = 0x14, .xy = {8, 16, 24}
};
constexpr Loop k8006E434 = {
    .shape = kGouraudTri, .var = kUnlit, .rec = 20, .stride = 0x38, .tag = 0x06000000u,
    .form = kHalves, .o0 = 0xA, .o1 = 0xE, .o2 = 0x12, .xy = {8, 16, 24}
};
constexpr Loop k8006E550 = {
    .shape = kGouraudTri, .var = kLit, .rec = 20, .stride = 0x38, .tag = 0x06000000u,
    .xy = {8, 16, 24}, .w = {0x8, 0xC, 0x10}, .rgb = {0x4, 0xC, 0x14}, .triple = kNcct
};
constexpr Loop k8006E6D0 = {
    .shape = kGouraudTri, .var = kFog, .rec = 20, .stride = 0x38, .tag = 0x06000000u,
    .xy = {8, 16, 24}, .w = {0x8, 0xC, 0x10}, .rgb = {0x4, 0xC, 0x14}, .triple = kNcdt
};
constexpr Loop k8006E854 = {
    .shape = kGouraudQuad, .var = kPlain, .rec = 28, .stride = 0x48, .tag = 0x08000000u,
    .form = kWordHalf, .o0 = 0x14, .o1 = 0x18, .v3 = 0x1A, .xy = {8, 16, 24, 32},
    .xy3_first = true
};
constexpr Loop k8006E9A0 = {
    .shape = kGouraudQuad, .var = kUnlit, .rec = 24, .stride = 0x48, .tag = 0x08000000u,
    .form = kHalves, .o0 = 0xA, .o1 = 0xE, .o2 = 0x12, .v3 = 0x16, .xy = {8, 16, 24, 32}
};
constexpr Loop k8006EAEC = {
    .shape = kGouraudQuad, .var = kLit, .rec = 24, .stride = 0x48, .tag = 0x08000000u,
    .xy = {8, 16, 24, 32}, .w = {0x8, 0xC, 0x10, 0x14}, .rgb = {0x4, 0xC, 0x14, 0x1C},
    .single = kNccs, .triple = kNcct
};
constexpr Loop k8006ECB8 = {
    .shape = kGouraudQuad, .var = kFog, .rec = 24, .stride = 0x48, .tag = 0x08000000u,
    .xy = {8, 16, 24, 32}, .w = {0x8, 0xC, 0x10, 0x14}, .rgb = {0x4, 0xC, 0x14, 0x1C},
    .single = kNcds, .triple = kNcdt
};
}  // namespace

// Gouraud triangles, plain: a0 records, a1 vertices, a2 packets, a3 count; shift and header
// at sp+16, sp+20.
void func_8006E314(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006E314);

    PSX_BH_BLOCK(cpu, 0x8006E314, 4);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x8006E314u, 4);
            zero = entry(I, k8006E314);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x8006E428);
    }
    PSX_GOTO(cpu, 0x8006E324);

    PSX_BH_BLOCK(cpu, 0x8006E324, 11);  // setup
    {
        Ins I(cpu, 0x8006E324u, 11);
        setup_simple(I, k8006E314);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006E350);

    PSX_BH_BLOCK(cpu, 0x8006E350, 23);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006E350u, 23);
            ok = head_simple(I, k8006E314);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006E418);
    }
    PSX_GOTO(cpu, 0x8006E3AC);

    PSX_BH_BLOCK(cpu, 0x8006E3AC, 5);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x8006E3ACu, 5);
            front = cull(I, k8006E314, V0);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x8006E418);
    }
    PSX_GOTO(cpu, 0x8006E3C0);

    PSX_BH_BLOCK(cpu, 0x8006E3C0, 22);  // link
    {
        Ins I(cpu, 0x8006E3C0u, 22);
        link_simple(I, k8006E314);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006E418);

    PSX_BH_BLOCK(cpu, 0x8006E418, 4);  // tail
    {
        bool more;
        {
            Ins I(cpu, 0x8006E418u, 4);
            more = tail(I, k8006E314);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006E350);
    }
    PSX_GOTO(cpu, 0x8006E428);

    PSX_BH_BLOCK(cpu, 0x8006E428, 3);  // exit
    {
        Ins I(cpu, 0x8006E428u, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud triangles, unlit: a0 records, a1 vertices, a2 normals (not read), a3 packets;
// count, shift and header at sp+16, sp+20, sp+24.
void func_8006E434(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006E434);

    PSX_BH_BLOCK(cpu, 0x8006E434, 5);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x8006E434u, 5);
            zero = entry(I, k8006E434);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x8006E544);
    }
    PSX_GOTO(cpu, 0x8006E448);

    PSX_BH_BLOCK(cpu, 0x8006E448, 10);  // setup
    {
        Ins I(cpu, 0x8006E448u, 10);
        setup_simple(I, k8006E434);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006E470);

    PSX_BH_BLOCK(cpu, 0x8006E470, 22);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006E470u, 22);
            ok = head_simple(I, k8006E434);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006E534);
    }
    PSX_GOTO(cpu, 0x8006E4C8);

    PSX_BH_BLOCK(cpu, 0x8006E4C8, 5);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x8006E4C8u, 5);
            front = cull(I, k8006E434, V0);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x8006E534);
    }
    PSX_GOTO(cpu, 0x8006E4DC);

    PSX_BH_BLOCK(cpu, 0x8006E4DC, 22);  // link
    {
        Ins I(cpu, 0x8006E4DCu, 22);
        link_simple(I, k8006E434);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006E534);

    PSX_BH_BLOCK(cpu, 0x8006E534, 4);  // tail
    {
        bool more;
        {
            Ins I(cpu, 0x8006E534u, 4);
            more = tail(I, k8006E434);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006E470);
    }
    PSX_GOTO(cpu, 0x8006E544);

    PSX_BH_BLOCK(cpu, 0x8006E544, 3);  // exit
    {
        Ins I(cpu, 0x8006E544u, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud triangles, lit: a0 records, a1 vertices, a2 normals, a3 packets; count, shift and
// header at sp+16, sp+20, sp+24.
void func_8006E550(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006E550);

    PSX_BH_BLOCK(cpu, 0x8006E550, 5);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x8006E550u, 5);
            zero = entry(I, k8006E550);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x8006E6C4);
    }
    PSX_GOTO(cpu, 0x8006E564);

    PSX_BH_BLOCK(cpu, 0x8006E564, 1);  // setup
    {
        Ins I(cpu, 0x8006E564u, 1);
        setup_depth(I);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006E568);

    PSX_BH_BLOCK(cpu, 0x8006E568, 3);  // index
    {
        Ins I(cpu, 0x8006E568u, 3);
        words_gouraud(I, k8006E550);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006E574);

    PSX_BH_BLOCK(cpu, 0x8006E574, 30);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006E574u, 30);
            ok = head_gouraud_lit(I, k8006E550);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006E6B0);
    }
    PSX_GOTO(cpu, 0x8006E5EC);

    PSX_BH_BLOCK(cpu, 0x8006E5EC, 6);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x8006E5ECu, 6);
            front = cull_gouraud_lit(I, k8006E550);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x8006E6B0);
    }
    PSX_GOTO(cpu, 0x8006E604);

    PSX_BH_BLOCK(cpu, 0x8006E604, 41);  // link
    {
        bool more;
        {
            Ins I(cpu, 0x8006E604u, 41);
            more = link_gouraud_lit(I, k8006E550);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006E574);
    }
    PSX_GOTO(cpu, 0x8006E6A8);

    PSX_BH_BLOCK(cpu, 0x8006E6A8, 2);  // end
    {
        Ins I(cpu, 0x8006E6A8u, 2);
        jump(I);
        done(I);
    }
    PSX_GOTO(cpu, 0x8006E6C4);

    PSX_BH_BLOCK(cpu, 0x8006E6B0, 5);  // skip
    {
        bool more;
        {
            Ins I(cpu, 0x8006E6B0u, 5);
            more = skip_gouraud_lit(I, k8006E550);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006E568);
    }
    PSX_GOTO(cpu, 0x8006E6C4);

    PSX_BH_BLOCK(cpu, 0x8006E6C4, 3);  // exit
    {
        Ins I(cpu, 0x8006E6C4u, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud triangles, fog: a0 records, a1 vertices, a2 normals, a3 packets; count, shift and
// header at sp+16, sp+20, sp+24.
void func_8006E6D0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006E6D0);

    PSX_BH_BLOCK(cpu, 0x8006E6D0, 5);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x8006E6D0u, 5);
            zero = entry(I, k8006E6D0);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x8006E844);
    }
    PSX_GOTO(cpu, 0x8006E6E4);

    PSX_BH_BLOCK(cpu, 0x8006E6E4, 1);  // setup
    {
        Ins I(cpu, 0x8006E6E4u, 1);
        setup_depth(I);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006E6E8);

    PSX_BH_BLOCK(cpu, 0x8006E6E8, 3);  // index
    {
        Ins I(cpu, 0x8006E6E8u, 3);
        words_gouraud(I, k8006E6D0);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006E6F4);

    PSX_BH_BLOCK(cpu, 0x8006E6F4, 30);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006E6F4u, 30);
            ok = head_gouraud_lit(I, k8006E6D0);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006E830);
    }
    PSX_GOTO(cpu, 0x8006E76C);

    PSX_BH_BLOCK(cpu, 0x8006E76C, 6);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x8006E76Cu, 6);
            front = cull_gouraud_lit(I, k8006E6D0);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x8006E830);
    }
    PSX_GOTO(cpu, 0x8006E784);

    PSX_BH_BLOCK(cpu, 0x8006E784, 41);  // link
    {
        bool more;
        {
            Ins I(cpu, 0x8006E784u, 41);
            more = link_gouraud_lit(I, k8006E6D0);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006E6F4);
    }
    PSX_GOTO(cpu, 0x8006E828);

    PSX_BH_BLOCK(cpu, 0x8006E828, 2);  // end
    {
        Ins I(cpu, 0x8006E828u, 2);
        jump(I);
        done(I);
    }
    PSX_GOTO(cpu, 0x8006E844);

    PSX_BH_BLOCK(cpu, 0x8006E830, 5);  // skip
    {
        bool more;
        {
            Ins I(cpu, 0x8006E830u, 5);
            more = skip_gouraud_lit(I, k8006E6D0);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006E6E8);
    }
    PSX_GOTO(cpu, 0x8006E844);

    PSX_BH_BLOCK(cpu, 0x8006E844, 3);  // exit
    {
        Ins I(cpu, 0x8006E844u, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud quadrilaterals, plain: a0 records, a1 vertices, a2 packets, a3 count; shift and
// header at sp+16, sp+20.
void func_8006E854(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006E854);

    PSX_BH_BLOCK(cpu, 0x8006E854, 4);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x8006E854u, 4);
            zero = entry(I, k8006E854);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x8006E994);
    }
    PSX_GOTO(cpu, 0x8006E864);

    PSX_BH_BLOCK(cpu, 0x8006E864, 11);  // setup
    {
        Ins I(cpu, 0x8006E864u, 11);
        setup_simple(I, k8006E854);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006E890);

    PSX_BH_BLOCK(cpu, 0x8006E890, 26);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006E890u, 26);
            ok = head_simple(I, k8006E854);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006E984);
    }
    PSX_GOTO(cpu, 0x8006E8F8);

    PSX_BH_BLOCK(cpu, 0x8006E8F8, 7);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x8006E8F8u, 7);
            front = cull(I, k8006E854, V0);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x8006E984);
    }
    PSX_GOTO(cpu, 0x8006E914);

    PSX_BH_BLOCK(cpu, 0x8006E914, 9);  // fourth
    {
        bool ok;
        {
            Ins I(cpu, 0x8006E914u, 9);
            ok = fourth(I, k8006E854);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006E984);
    }
    PSX_GOTO(cpu, 0x8006E938);

    PSX_BH_BLOCK(cpu, 0x8006E938, 19);  // link
    {
        Ins I(cpu, 0x8006E938u, 19);
        link_simple(I, k8006E854);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006E984);

    PSX_BH_BLOCK(cpu, 0x8006E984, 4);  // tail
    {
        bool more;
        {
            Ins I(cpu, 0x8006E984u, 4);
            more = tail(I, k8006E854);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006E890);
    }
    PSX_GOTO(cpu, 0x8006E994);

    PSX_BH_BLOCK(cpu, 0x8006E994, 3);  // exit
    {
        Ins I(cpu, 0x8006E994u, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud quadrilaterals, unlit: a0 records, a1 vertices, a2 normals (not read), a3 packets;
// count, shift and header at sp+16, sp+20, sp+24.
void func_8006E9A0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006E9A0);

    PSX_BH_BLOCK(cpu, 0x8006E9A0, 5);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x8006E9A0u, 5);
            zero = entry(I, k8006E9A0);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x8006EAE0);
    }
    PSX_GOTO(cpu, 0x8006E9B4);

    PSX_BH_BLOCK(cpu, 0x8006E9B4, 10);  // setup
    {
        Ins I(cpu, 0x8006E9B4u, 10);
        setup_simple(I, k8006E9A0);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006E9DC);

    PSX_BH_BLOCK(cpu, 0x8006E9DC, 25);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006E9DCu, 25);
            ok = head_simple(I, k8006E9A0);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006EAD0);
    }
    PSX_GOTO(cpu, 0x8006EA40);

    PSX_BH_BLOCK(cpu, 0x8006EA40, 7);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x8006EA40u, 7);
            front = cull(I, k8006E9A0, V0);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x8006EAD0);
    }
    PSX_GOTO(cpu, 0x8006EA5C);

    PSX_BH_BLOCK(cpu, 0x8006EA5C, 9);  // fourth
    {
        bool ok;
        {
            Ins I(cpu, 0x8006EA5Cu, 9);
            ok = fourth(I, k8006E9A0);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006EAD0);
    }
    PSX_GOTO(cpu, 0x8006EA80);

    PSX_BH_BLOCK(cpu, 0x8006EA80, 20);  // link
    {
        Ins I(cpu, 0x8006EA80u, 20);
        link_simple(I, k8006E9A0);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006EAD0);

    PSX_BH_BLOCK(cpu, 0x8006EAD0, 4);  // tail
    {
        bool more;
        {
            Ins I(cpu, 0x8006EAD0u, 4);
            more = tail(I, k8006E9A0);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006E9DC);
    }
    PSX_GOTO(cpu, 0x8006EAE0);

    PSX_BH_BLOCK(cpu, 0x8006EAE0, 3);  // exit
    {
        Ins I(cpu, 0x8006EAE0u, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud quadrilaterals, lit: a0 records, a1 vertices, a2 normals, a3 packets; count, shift
// and header at sp+16, sp+20, sp+24.
void func_8006EAEC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006EAEC);

    PSX_BH_BLOCK(cpu, 0x8006EAEC, 5);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x8006EAECu, 5);
            zero = entry(I, k8006EAEC);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x8006ECAC);
    }
    PSX_GOTO(cpu, 0x8006EB00);

    PSX_BH_BLOCK(cpu, 0x8006EB00, 1);  // setup
    {
        Ins I(cpu, 0x8006EB00u, 1);
        setup_depth(I);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006EB04);

    PSX_BH_BLOCK(cpu, 0x8006EB04, 3);  // index
    {
        Ins I(cpu, 0x8006EB04u, 3);
        words_gouraud(I, k8006EAEC);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006EB10);

    PSX_BH_BLOCK(cpu, 0x8006EB10, 37);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006EB10u, 37);
            ok = head_gouraud_lit(I, k8006EAEC);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006EC98);
    }
    PSX_GOTO(cpu, 0x8006EBA4);

    PSX_BH_BLOCK(cpu, 0x8006EBA4, 7);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x8006EBA4u, 7);
            front = cull_gouraud_lit(I, k8006EAEC);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x8006EC98);
    }
    PSX_GOTO(cpu, 0x8006EBC0);

    PSX_BH_BLOCK(cpu, 0x8006EBC0, 12);  // fourth
    {
        bool ok;
        {
            Ins I(cpu, 0x8006EBC0u, 12);
            ok = fourth(I, k8006EAEC);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006EC98);
    }
    PSX_GOTO(cpu, 0x8006EBF0);

    PSX_BH_BLOCK(cpu, 0x8006EBF0, 40);  // link
    {
        bool more;
        {
            Ins I(cpu, 0x8006EBF0u, 40);
            more = link_gouraud_lit(I, k8006EAEC);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006EB10);
    }
    PSX_GOTO(cpu, 0x8006EC90);

    PSX_BH_BLOCK(cpu, 0x8006EC90, 2);  // end
    {
        Ins I(cpu, 0x8006EC90u, 2);
        jump(I);
        done(I);
    }
    PSX_GOTO(cpu, 0x8006ECAC);

    PSX_BH_BLOCK(cpu, 0x8006EC98, 5);  // skip
    {
        bool more;
        {
            Ins I(cpu, 0x8006EC98u, 5);
            more = skip_gouraud_lit(I, k8006EAEC);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006EB04);
    }
    PSX_GOTO(cpu, 0x8006ECAC);

    PSX_BH_BLOCK(cpu, 0x8006ECAC, 3);  // exit
    {
        Ins I(cpu, 0x8006ECACu, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud quadrilaterals, fog: a0 records, a1 vertices, a2 normals, a3 packets; count, shift
// and header at sp+16, sp+20, sp+24.
void func_8006ECB8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006ECB8);

    PSX_BH_BLOCK(cpu, 0x8006ECB8, 5);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x8006ECB8u, 5);
            zero = entry(I, k8006ECB8);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x8006EE78);
    }
    PSX_GOTO(cpu, 0x8006ECCC);

    PSX_BH_BLOCK(cpu, 0x8006ECCC, 1);  // setup
    {
        Ins I(cpu, 0x8006ECCCu, 1);
        setup_depth(I);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006ECD0);

    PSX_BH_BLOCK(cpu, 0x8006ECD0, 3);  // index
    {
        Ins I(cpu, 0x8006ECD0u, 3);
        words_gouraud(I, k8006ECB8);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006ECDC);

    PSX_BH_BLOCK(cpu, 0x8006ECDC, 37);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006ECDCu, 37);
            ok = head_gouraud_lit(I, k8006ECB8);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006EE64);
    }
    PSX_GOTO(cpu, 0x8006ED70);

    PSX_BH_BLOCK(cpu, 0x8006ED70, 7);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x8006ED70u, 7);
            front = cull_gouraud_lit(I, k8006ECB8);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x8006EE64);
    }
    PSX_GOTO(cpu, 0x8006ED8C);

    PSX_BH_BLOCK(cpu, 0x8006ED8C, 12);  // fourth
    {
        bool ok;
        {
            Ins I(cpu, 0x8006ED8Cu, 12);
            ok = fourth(I, k8006ECB8);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006EE64);
    }
    PSX_GOTO(cpu, 0x8006EDBC);

    PSX_BH_BLOCK(cpu, 0x8006EDBC, 40);  // link
    {
        bool more;
        {
            Ins I(cpu, 0x8006EDBCu, 40);
            more = link_gouraud_lit(I, k8006ECB8);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006ECDC);
    }
    PSX_GOTO(cpu, 0x8006EE5C);

    PSX_BH_BLOCK(cpu, 0x8006EE5C, 2);  // end
    {
        Ins I(cpu, 0x8006EE5Cu, 2);
        jump(I);
        done(I);
    }
    PSX_GOTO(cpu, 0x8006EE78);

    PSX_BH_BLOCK(cpu, 0x8006EE64, 5);  // skip
    {
        bool more;
        {
            Ins I(cpu, 0x8006EE64u, 5);
            more = skip_gouraud_lit(I, k8006ECB8);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006ECD0);
    }
    PSX_GOTO(cpu, 0x8006EE78);

    PSX_BH_BLOCK(cpu, 0x8006EE78, 3);  // exit
    {
        Ins I(cpu, 0x8006EE78u, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

