// The game's model drawing unit, fragment "tex": the drawing loops of flat
// textured triangles and quadrilaterals (plain, unlit, lit and fog). Each
// takes a run of primitive records, transforms them on the GTE, culls them,
// sorts them by depth and links their packets into an ordering table. The
// block work is mdl_common.h's; each loop's descriptor gives its shape's
// layout.
#include "runtime/core/compiled_unit.h"
#include "mdl_draw_rows.h"
#include "mdl_common.h"

using namespace mdl;

namespace {
constexpr Loop k8006EE84 = {
    .shape = kTexTri, .var = kPlain, .rec = 28, .stride = 0x40, .tag = 0x07000000u,
    .form = kWordHalf, .o0 = 0x14, .o1 = 0x18, .xy = {8, 16, 24}
};
constexpr Loop k8006EFA4 = {
    .shape = kTexTri, .var = kUnlit, .rec = 24, .stride = 0x40, .tag = 0x07000000u,
    .form = kHalfWord, .o0 = 0x12, .o1 = 0x14, .xy = {8, 16, 24}
};
constexpr Loop k8006F0C8 = {
    .shape = kTexTri, .var = kLit, .rec = 24, .stride = 0x40, .tag = 0x07000000u,
    .xy = {8, 16, 24}, .w = {0x10, 0x14}, .single = kNccs
};
constexpr Loop k8006F210 = {
    .shape = kTexTri, .var = kFog, .rec = 24, .stride = 0x40, .tag = 0x07000000u,
    .xy = {8, 16, 24}, .w = {0x10, 0x14}, .single = kNcds
};
constexpr Loop k8006F364 = {
    .shape = kTexQuad, .var = kPlain, .rec = 32, .stride = 0x50, .tag = 0x09000000u,
    .form = kWordHalf, .o0 = 0x18, .o1 = 0x1C, .v3 = 0x1E, .xy = {8, 16, 24, 32},
    .xy3_first = true
};
constexpr Loop k8006F4B0 = {
    .shape = kTexQuad, .var = kUnlit, .rec = 32, .stride = 0x50, .tag = 0x09000000u,
    .form = kHalfWord, .o0 = 0x16, .o1 = 0x18, .v3 = 0x1C, .xy = {8, 16, 24, 32},
    .xy3_first = true
};
constexpr Loop k8006F600 = {
    .shape = kTexQuad, .var = kLit, .rec = 32, .stride = 0x50, .tag = 0x09000000u, .v3 = 0x1C,
    .xy = {8, 16, 24, 32}, .w = {0x14, 0x18}, .single = kNccs
};
constexpr Loop k8006F778 = {
    .shape = kTexQuad, .var = kFog, .rec = 32, .stride = 0x50, .tag = 0x09000000u, .v3 = 0x1C,
    .xy = {8, 16, 24, 32}, .w = {0x14, 0x18}, .single = kNcds
};
}  // namespace

// Flat textured triangles, plain: a0 records, a1 vertices, a2 packets, a3 count; shift and
// header at sp+16, sp+20.
void func_8006EE84(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006EE84);

    PSX_BH_BLOCK(cpu, 0x8006EE84, 4);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x8006EE84u, 4);
            zero = entry(I, k8006EE84);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x8006EF98);
    }
    PSX_GOTO(cpu, 0x8006EE94);

    PSX_BH_BLOCK(cpu, 0x8006EE94, 11);  // setup
    {
        Ins I(cpu, 0x8006EE94u, 11);
        setup_simple(I, k8006EE84);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006EEC0);

    PSX_BH_BLOCK(cpu, 0x8006EEC0, 23);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006EEC0u, 23);
            ok = head_simple(I, k8006EE84);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006EF88);
    }
    PSX_GOTO(cpu, 0x8006EF1C);

    PSX_BH_BLOCK(cpu, 0x8006EF1C, 5);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x8006EF1Cu, 5);
            front = cull(I, k8006EE84, V0);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x8006EF88);
    }
    PSX_GOTO(cpu, 0x8006EF30);

    PSX_BH_BLOCK(cpu, 0x8006EF30, 22);  // link
    {
        Ins I(cpu, 0x8006EF30u, 22);
        link_simple(I, k8006EE84);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006EF88);

    PSX_BH_BLOCK(cpu, 0x8006EF88, 4);  // tail
    {
        bool more;
        {
            Ins I(cpu, 0x8006EF88u, 4);
            more = tail(I, k8006EE84);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006EEC0);
    }
    PSX_GOTO(cpu, 0x8006EF98);

    PSX_BH_BLOCK(cpu, 0x8006EF98, 3);  // exit
    {
        Ins I(cpu, 0x8006EF98u, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flat textured triangles, unlit: a0 records, a1 vertices, a2 normals (not read), a3
// packets; count, shift and header at sp+16, sp+20, sp+24.
void func_8006EFA4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006EFA4);

    PSX_BH_BLOCK(cpu, 0x8006EFA4, 5);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x8006EFA4u, 5);
            zero = entry(I, k8006EFA4);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x8006F0BC);
    }
    PSX_GOTO(cpu, 0x8006EFB8);

    PSX_BH_BLOCK(cpu, 0x8006EFB8, 11);  // setup
    {
        Ins I(cpu, 0x8006EFB8u, 11);
        setup_simple(I, k8006EFA4);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006EFE4);

    PSX_BH_BLOCK(cpu, 0x8006EFE4, 23);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006EFE4u, 23);
            ok = head_simple(I, k8006EFA4);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006F0AC);
    }
    PSX_GOTO(cpu, 0x8006F040);

    PSX_BH_BLOCK(cpu, 0x8006F040, 5);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x8006F040u, 5);
            front = cull(I, k8006EFA4, V0);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x8006F0AC);
    }
    PSX_GOTO(cpu, 0x8006F054);

    PSX_BH_BLOCK(cpu, 0x8006F054, 22);  // link
    {
        Ins I(cpu, 0x8006F054u, 22);
        link_simple(I, k8006EFA4);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006F0AC);

    PSX_BH_BLOCK(cpu, 0x8006F0AC, 4);  // tail
    {
        bool more;
        {
            Ins I(cpu, 0x8006F0ACu, 4);
            more = tail(I, k8006EFA4);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006EFE4);
    }
    PSX_GOTO(cpu, 0x8006F0BC);

    PSX_BH_BLOCK(cpu, 0x8006F0BC, 3);  // exit
    {
        Ins I(cpu, 0x8006F0BCu, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flat textured triangles, lit: a0 records, a1 vertices, a2 normals, a3 packets; count,
// shift and header at sp+16, sp+20, sp+24.
void func_8006F0C8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006F0C8);

    PSX_BH_BLOCK(cpu, 0x8006F0C8, 5);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x8006F0C8u, 5);
            zero = entry(I, k8006F0C8);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x8006F204);
    }
    PSX_GOTO(cpu, 0x8006F0DC);

    PSX_BH_BLOCK(cpu, 0x8006F0DC, 6);  // setup
    {
        Ins I(cpu, 0x8006F0DCu, 6);
        setup_flat_lit(I, k8006F0C8);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006F0F4);

    PSX_BH_BLOCK(cpu, 0x8006F0F4, 33);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006F0F4u, 33);
            ok = head_flat_lit(I, k8006F0C8);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006F1F4);
    }
    PSX_GOTO(cpu, 0x8006F178);

    PSX_BH_BLOCK(cpu, 0x8006F178, 5);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x8006F178u, 5);
            front = cull(I, k8006F0C8, V0);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x8006F1F4);
    }
    PSX_GOTO(cpu, 0x8006F18C);

    PSX_BH_BLOCK(cpu, 0x8006F18C, 26);  // link
    {
        Ins I(cpu, 0x8006F18Cu, 26);
        link_flat_lit(I, k8006F0C8);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006F1F4);

    PSX_BH_BLOCK(cpu, 0x8006F1F4, 4);  // tail
    {
        bool more;
        {
            Ins I(cpu, 0x8006F1F4u, 4);
            more = tail(I, k8006F0C8);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006F0F4);
    }
    PSX_GOTO(cpu, 0x8006F204);

    PSX_BH_BLOCK(cpu, 0x8006F204, 3);  // exit
    {
        Ins I(cpu, 0x8006F204u, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flat textured triangles, fog: a0 records, a1 vertices, a2 normals, a3 packets; count,
// shift and header at sp+16, sp+20, sp+24.
void func_8006F210(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006F210);

    PSX_BH_BLOCK(cpu, 0x8006F210, 5);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x8006F210u, 5);
            zero = entry(I, k8006F210);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x8006F34C);
    }
    PSX_GOTO(cpu, 0x8006F224);

    PSX_BH_BLOCK(cpu, 0x8006F224, 6);  // setup
    {
        Ins I(cpu, 0x8006F224u, 6);
        setup_flat_lit(I, k8006F210);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006F23C);

    PSX_BH_BLOCK(cpu, 0x8006F23C, 33);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006F23Cu, 33);
            ok = head_flat_lit(I, k8006F210);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006F33C);
    }
    PSX_GOTO(cpu, 0x8006F2C0);

    PSX_BH_BLOCK(cpu, 0x8006F2C0, 5);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x8006F2C0u, 5);
            front = cull(I, k8006F210, V0);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x8006F33C);
    }
    PSX_GOTO(cpu, 0x8006F2D4);

    PSX_BH_BLOCK(cpu, 0x8006F2D4, 26);  // link
    {
        Ins I(cpu, 0x8006F2D4u, 26);
        link_flat_lit(I, k8006F210);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006F33C);

    PSX_BH_BLOCK(cpu, 0x8006F33C, 4);  // tail
    {
        bool more;
        {
            Ins I(cpu, 0x8006F33Cu, 4);
            more = tail(I, k8006F210);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006F23C);
    }
    PSX_GOTO(cpu, 0x8006F34C);

    PSX_BH_BLOCK(cpu, 0x8006F34C, 3);  // exit
    {
        Ins I(cpu, 0x8006F34Cu, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flat textured quadrilaterals, plain: a0 records, a1 vertices, a2 packets, a3 count; shift
// and header at sp+16, sp+20.
void func_8006F364(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006F364);

    PSX_BH_BLOCK(cpu, 0x8006F364, 4);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x8006F364u, 4);
            zero = entry(I, k8006F364);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x8006F4A4);
    }
    PSX_GOTO(cpu, 0x8006F374);

    PSX_BH_BLOCK(cpu, 0x8006F374, 11);  // setup
    {
        Ins I(cpu, 0x8006F374u, 11);
        setup_simple(I, k8006F364);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006F3A0);

    PSX_BH_BLOCK(cpu, 0x8006F3A0, 26);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006F3A0u, 26);
            ok = head_simple(I, k8006F364);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006F494);
    }
    PSX_GOTO(cpu, 0x8006F408);

    PSX_BH_BLOCK(cpu, 0x8006F408, 7);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x8006F408u, 7);
            front = cull(I, k8006F364, V0);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x8006F494);
    }
    PSX_GOTO(cpu, 0x8006F424);

    PSX_BH_BLOCK(cpu, 0x8006F424, 9);  // fourth
    {
        bool ok;
        {
            Ins I(cpu, 0x8006F424u, 9);
            ok = fourth(I, k8006F364);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006F494);
    }
    PSX_GOTO(cpu, 0x8006F448);

    PSX_BH_BLOCK(cpu, 0x8006F448, 19);  // link
    {
        Ins I(cpu, 0x8006F448u, 19);
        link_simple(I, k8006F364);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006F494);

    PSX_BH_BLOCK(cpu, 0x8006F494, 4);  // tail
    {
        bool more;
        {
            Ins I(cpu, 0x8006F494u, 4);
            more = tail(I, k8006F364);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006F3A0);
    }
    PSX_GOTO(cpu, 0x8006F4A4);

    PSX_BH_BLOCK(cpu, 0x8006F4A4, 3);  // exit
    {
        Ins I(cpu, 0x8006F4A4u, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flat textured quadrilaterals, unlit: a0 records, a1 vertices, a2 normals (not read), a3
// packets; count, shift and header at sp+16, sp+20, sp+24.
void func_8006F4B0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006F4B0);

    PSX_BH_BLOCK(cpu, 0x8006F4B0, 5);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x8006F4B0u, 5);
            zero = entry(I, k8006F4B0);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x8006F5F4);
    }
    PSX_GOTO(cpu, 0x8006F4C4);

    PSX_BH_BLOCK(cpu, 0x8006F4C4, 11);  // setup
    {
        Ins I(cpu, 0x8006F4C4u, 11);
        setup_simple(I, k8006F4B0);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006F4F0);

    PSX_BH_BLOCK(cpu, 0x8006F4F0, 26);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006F4F0u, 26);
            ok = head_simple(I, k8006F4B0);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006F5E4);
    }
    PSX_GOTO(cpu, 0x8006F558);

    PSX_BH_BLOCK(cpu, 0x8006F558, 7);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x8006F558u, 7);
            front = cull(I, k8006F4B0, V0);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x8006F5E4);
    }
    PSX_GOTO(cpu, 0x8006F574);

    PSX_BH_BLOCK(cpu, 0x8006F574, 9);  // fourth
    {
        bool ok;
        {
            Ins I(cpu, 0x8006F574u, 9);
            ok = fourth(I, k8006F4B0);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006F5E4);
    }
    PSX_GOTO(cpu, 0x8006F598);

    PSX_BH_BLOCK(cpu, 0x8006F598, 19);  // link
    {
        Ins I(cpu, 0x8006F598u, 19);
        link_simple(I, k8006F4B0);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006F5E4);

    PSX_BH_BLOCK(cpu, 0x8006F5E4, 4);  // tail
    {
        bool more;
        {
            Ins I(cpu, 0x8006F5E4u, 4);
            more = tail(I, k8006F4B0);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006F4F0);
    }
    PSX_GOTO(cpu, 0x8006F5F4);

    PSX_BH_BLOCK(cpu, 0x8006F5F4, 3);  // exit
    {
        Ins I(cpu, 0x8006F5F4u, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flat textured quadrilaterals, lit: a0 records, a1 vertices, a2 normals, a3 packets; count,
// shift and header at sp+16, sp+20, sp+24.
void func_8006F600(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006F600);

    PSX_BH_BLOCK(cpu, 0x8006F600, 5);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x8006F600u, 5);
            zero = entry(I, k8006F600);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x8006F76C);
    }
    PSX_GOTO(cpu, 0x8006F614);

    PSX_BH_BLOCK(cpu, 0x8006F614, 6);  // setup
    {
        Ins I(cpu, 0x8006F614u, 6);
        setup_flat_lit(I, k8006F600);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006F62C);

    PSX_BH_BLOCK(cpu, 0x8006F62C, 30);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006F62Cu, 30);
            ok = head_flat_lit(I, k8006F600);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006F75C);
    }
    PSX_GOTO(cpu, 0x8006F6A4);

    PSX_BH_BLOCK(cpu, 0x8006F6A4, 7);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x8006F6A4u, 7);
            front = cull(I, k8006F600, V0);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x8006F75C);
    }
    PSX_GOTO(cpu, 0x8006F6C0);

    PSX_BH_BLOCK(cpu, 0x8006F6C0, 15);  // fourth
    {
        bool ok;
        {
            Ins I(cpu, 0x8006F6C0u, 15);
            ok = fourth(I, k8006F600);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006F75C);
    }
    PSX_GOTO(cpu, 0x8006F6FC);

    PSX_BH_BLOCK(cpu, 0x8006F6FC, 24);  // link
    {
        Ins I(cpu, 0x8006F6FCu, 24);
        link_flat_lit(I, k8006F600);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006F75C);

    PSX_BH_BLOCK(cpu, 0x8006F75C, 4);  // tail
    {
        bool more;
        {
            Ins I(cpu, 0x8006F75Cu, 4);
            more = tail(I, k8006F600);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006F62C);
    }
    PSX_GOTO(cpu, 0x8006F76C);

    PSX_BH_BLOCK(cpu, 0x8006F76C, 3);  // exit
    {
        Ins I(cpu, 0x8006F76Cu, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flat textured quadrilaterals, fog: a0 records, a1 vertices, a2 normals, a3 packets; count,
// shift and header at sp+16, sp+20, sp+24.
void func_8006F778(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006F778);

    PSX_BH_BLOCK(cpu, 0x8006F778, 5);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x8006F778u, 5);
            zero = entry(I, k8006F778);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x8006F8E4);
    }
    PSX_GOTO(cpu, 0x8006F78C);

    PSX_BH_BLOCK(cpu, 0x8006F78C, 6);  // setup
    {
        Ins I(cpu, 0x8006F78Cu, 6);
        setup_flat_lit(I, k8006F778);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006F7A4);

    PSX_BH_BLOCK(cpu, 0x8006F7A4, 30);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006F7A4u, 30);
            ok = head_flat_lit(I, k8006F778);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006F8D4);
    }
    PSX_GOTO(cpu, 0x8006F81C);

    PSX_BH_BLOCK(cpu, 0x8006F81C, 7);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x8006F81Cu, 7);
            front = cull(I, k8006F778, V0);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x8006F8D4);
    }
    PSX_GOTO(cpu, 0x8006F838);

    PSX_BH_BLOCK(cpu, 0x8006F838, 15);  // fourth
    {
        bool ok;
        {
            Ins I(cpu, 0x8006F838u, 15);
            ok = fourth(I, k8006F778);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006F8D4);
    }
    PSX_GOTO(cpu, 0x8006F874);

    PSX_BH_BLOCK(cpu, 0x8006F874, 24);  // link
    {
        Ins I(cpu, 0x8006F874u, 24);
        link_flat_lit(I, k8006F778);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006F8D4);

    PSX_BH_BLOCK(cpu, 0x8006F8D4, 4);  // tail
    {
        bool more;
        {
            Ins I(cpu, 0x8006F8D4u, 4);
            more = tail(I, k8006F778);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006F7A4);
    }
    PSX_GOTO(cpu, 0x8006F8E4);

    PSX_BH_BLOCK(cpu, 0x8006F8E4, 3);  // exit
    {
        Ins I(cpu, 0x8006F8E4u, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

