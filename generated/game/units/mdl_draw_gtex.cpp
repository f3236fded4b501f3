// The game's model drawing unit, fragment "gtex": the drawing loops of gouraud
// textured triangles and the plain and unlit gouraud textured quadrilaterals
// (plain, unlit, lit and fog). Each takes a run of primitive records,
// transforms them on the GTE, culls them, sorts them by depth and links their
// packets into an ordering table. The block work is mdl_common.h's; each
// loop's descriptor gives its shape's layout.
#include "runtime/core/compiled_unit.h"
#include "mdl_draw_rows.h"
#include "mdl_common.h"

using namespace mdl;

namespace {
constexpr Loop k8006F8F4 = {
    .shape = kGTexTri, .var = kPlain, .rec = 36, .stride = 0x50, .tag = 0x09000000u,
    .form = kWordHalf, .o0 = 0x1C, .o1 = 0x20, .xy = {8, 20, 32}
};
constexpr Loop k8006FA14 = {
    .shape = kGTexTri, .var = kUnlit, .rec = 28, .stride = 0x50, .tag = 0x09000000u,
    .form = kHalves, .o0 = 0x12, .o1 = 0x16, .o2 = 0x1A, .xy = {8, 20, 32}
};
constexpr Loop k8006FB30 = {
    .shape = kGTexTri, .var = kLit, .rec = 28, .stride = 0x50, .tag = 0x09000000u,
    .xy = {8, 20, 32}, .w = {0x10, 0x14, 0x18}, .rgb = {0x4, 0x10, 0x1C}, .triple = kNcct
};
constexpr Loop k8006FCC4 = {
    .shape = kGTexTri, .var = kFog, .rec = 28, .stride = 0x50, .tag = 0x09000000u,
    .xy = {8, 20, 32}, .w = {0x10, 0x14, 0x18}, .rgb = {0x4, 0x10, 0x1C}, .triple = kNcdt
};
constexpr Loop k8006FE64 = {
    .shape = kGTexQuad, .var = kPlain, .rec = 44, .stride = 0x68, .tag = 0x0C000000u,
    .form = kWordHalf, .o0 = 0x24, .o1 = 0x28, .v3 = 0x2A, .xy = {8, 20, 32, 44},
    .xy3_first = true, .shift_first = true
};
constexpr Loop k8006FFB0 = {
    .shape = kGTexQuad, .var = kUnlit, .rec = 36, .stride = 0x68, .tag = 0x0C000000u,
    .form = kHalves, .o0 = 0x16, .o1 = 0x1A, .o2 = 0x1E, .v3 = 0x22, .xy = {8, 20, 32, 44},
    .shift_first = true
};
}  // namespace

// Gouraud textured triangles, plain: a0 records, a1 vertices, a2 packets, a3 count; shift
// and header at sp+16, sp+20.
void func_8006F8F4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006F8F4);

    PSX_BH_BLOCK(cpu, 0x8006F8F4, 4);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x8006F8F4u, 4);
            zero = entry(I, k8006F8F4);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x8006FA08);
    }
    PSX_GOTO(cpu, 0x8006F904);

    PSX_BH_BLOCK(cpu, 0x8006F904, 11);  // setup
    {
        Ins I(cpu, 0x8006F904u, 11);
        setup_simple(I, k8006F8F4);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006F930);

    PSX_BH_BLOCK(cpu, 0x8006F930, 23);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006F930u, 23);
            ok = head_simple(I, k8006F8F4);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006F9F8);
    }
    PSX_GOTO(cpu, 0x8006F98C);

    PSX_BH_BLOCK(cpu, 0x8006F98C, 5);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x8006F98Cu, 5);
            front = cull(I, k8006F8F4, V0);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x8006F9F8);
    }
    PSX_GOTO(cpu, 0x8006F9A0);

    PSX_BH_BLOCK(cpu, 0x8006F9A0, 22);  // link
    {
        Ins I(cpu, 0x8006F9A0u, 22);
        link_simple(I, k8006F8F4);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006F9F8);

    PSX_BH_BLOCK(cpu, 0x8006F9F8, 4);  // tail
    {
        bool more;
        {
            Ins I(cpu, 0x8006F9F8u, 4);
            more = tail(I, k8006F8F4);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006F930);
    }
    PSX_GOTO(cpu, 0x8006FA08);

    PSX_BH_BLOCK(cpu, 0x8006FA08, 3);  // exit
    {
        Ins I(cpu, 0x8006FA08u, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud textured triangles, unlit: a0 records, a1 vertices, a2 normals (not read), a3
// packets; count, shift and header at sp+16, sp+20, sp+24.
void func_8006FA14(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006FA14);

    PSX_BH_BLOCK(cpu, 0x8006FA14, 5);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x8006FA14u, 5);
            zero = entry(I, k8006FA14);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x8006FB24);
    }
    PSX_GOTO(cpu, 0x8006FA28);

    PSX_BH_BLOCK(cpu, 0x8006FA28, 10);  // setup
    {
        Ins I(cpu, 0x8006FA28u, 10);
        setup_simple(I, k8006FA14);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006FA50);

    PSX_BH_BLOCK(cpu, 0x8006FA50, 22);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006FA50u, 22);
            ok = head_simple(I, k8006FA14);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006FB14);
    }
    PSX_GOTO(cpu, 0x8006FAA8);

    PSX_BH_BLOCK(cpu, 0x8006FAA8, 5);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x8006FAA8u, 5);
            front = cull(I, k8006FA14, V0);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x8006FB14);
    }
    PSX_GOTO(cpu, 0x8006FABC);

    PSX_BH_BLOCK(cpu, 0x8006FABC, 22);  // link
    {
        Ins I(cpu, 0x8006FABCu, 22);
        link_simple(I, k8006FA14);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006FB14);

    PSX_BH_BLOCK(cpu, 0x8006FB14, 4);  // tail
    {
        bool more;
        {
            Ins I(cpu, 0x8006FB14u, 4);
            more = tail(I, k8006FA14);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006FA50);
    }
    PSX_GOTO(cpu, 0x8006FB24);

    PSX_BH_BLOCK(cpu, 0x8006FB24, 3);  // exit
    {
        Ins I(cpu, 0x8006FB24u, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud textured triangles, lit: a0 records, a1 vertices, a2 normals, a3 packets; count,
// shift and header at sp+16, sp+20, sp+24.
void func_8006FB30(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006FB30);

    PSX_BH_BLOCK(cpu, 0x8006FB30, 5);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x8006FB30u, 5);
            zero = entry(I, k8006FB30);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x8006FCB8);
    }
    PSX_GOTO(cpu, 0x8006FB44);

    PSX_BH_BLOCK(cpu, 0x8006FB44, 1);  // setup
    {
        Ins I(cpu, 0x8006FB44u, 1);
        setup_depth(I);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006FB48);

    PSX_BH_BLOCK(cpu, 0x8006FB48, 3);  // index
    {
        Ins I(cpu, 0x8006FB48u, 3);
        words_gouraud(I, k8006FB30);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006FB54);

    PSX_BH_BLOCK(cpu, 0x8006FB54, 36);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006FB54u, 36);
            ok = head_gouraud_lit(I, k8006FB30);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006FCA4);
    }
    PSX_GOTO(cpu, 0x8006FBE4);

    PSX_BH_BLOCK(cpu, 0x8006FBE4, 5);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x8006FBE4u, 5);
            front = cull_gouraud_lit(I, k8006FB30);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x8006FCA4);
    }
    PSX_GOTO(cpu, 0x8006FBF8);

    PSX_BH_BLOCK(cpu, 0x8006FBF8, 41);  // link
    {
        bool more;
        {
            Ins I(cpu, 0x8006FBF8u, 41);
            more = link_gouraud_lit(I, k8006FB30);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006FB54);
    }
    PSX_GOTO(cpu, 0x8006FC9C);

    PSX_BH_BLOCK(cpu, 0x8006FC9C, 2);  // end
    {
        Ins I(cpu, 0x8006FC9Cu, 2);
        jump(I);
        done(I);
    }
    PSX_GOTO(cpu, 0x8006FCB8);

    PSX_BH_BLOCK(cpu, 0x8006FCA4, 5);  // skip
    {
        bool more;
        {
            Ins I(cpu, 0x8006FCA4u, 5);
            more = skip_gouraud_lit(I, k8006FB30);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006FB48);
    }
    PSX_GOTO(cpu, 0x8006FCB8);

    PSX_BH_BLOCK(cpu, 0x8006FCB8, 3);  // exit
    {
        Ins I(cpu, 0x8006FCB8u, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud textured triangles, fog: a0 records, a1 vertices, a2 normals, a3 packets; count,
// shift and header at sp+16, sp+20, sp+24.
void func_8006FCC4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006FCC4);

    PSX_BH_BLOCK(cpu, 0x8006FCC4, 5);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x8006FCC4u, 5);
            zero = entry(I, k8006FCC4);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x8006FE4C);
    }
    PSX_GOTO(cpu, 0x8006FCD8);

    PSX_BH_BLOCK(cpu, 0x8006FCD8, 1);  // setup
    {
        Ins I(cpu, 0x8006FCD8u, 1);
        setup_depth(I);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006FCDC);

    PSX_BH_BLOCK(cpu, 0x8006FCDC, 3);  // index
    {
        Ins I(cpu, 0x8006FCDCu, 3);
        words_gouraud(I, k8006FCC4);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006FCE8);

    PSX_BH_BLOCK(cpu, 0x8006FCE8, 36);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006FCE8u, 36);
            ok = head_gouraud_lit(I, k8006FCC4);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006FE38);
    }
    PSX_GOTO(cpu, 0x8006FD78);

    PSX_BH_BLOCK(cpu, 0x8006FD78, 5);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x8006FD78u, 5);
            front = cull_gouraud_lit(I, k8006FCC4);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x8006FE38);
    }
    PSX_GOTO(cpu, 0x8006FD8C);

    PSX_BH_BLOCK(cpu, 0x8006FD8C, 41);  // link
    {
        bool more;
        {
            Ins I(cpu, 0x8006FD8Cu, 41);
            more = link_gouraud_lit(I, k8006FCC4);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006FCE8);
    }
    PSX_GOTO(cpu, 0x8006FE30);

    PSX_BH_BLOCK(cpu, 0x8006FE30, 2);  // end
    {
        Ins I(cpu, 0x8006FE30u, 2);
        jump(I);
        done(I);
    }
    PSX_GOTO(cpu, 0x8006FE4C);

    PSX_BH_BLOCK(cpu, 0x8006FE38, 5);  // skip
    {
        bool more;
        {
            Ins I(cpu, 0x8006FE38u, 5);
            more = skip_gouraud_lit(I, k8006FCC4);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006FCDC);
    }
    PSX_GOTO(cpu, 0x8006FE4C);

    PSX_BH_BLOCK(cpu, 0x8006FE4C, 3);  // exit
    {
        Ins I(cpu, 0x8006FE4Cu, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud textured quadrilaterals, plain: a0 records, a1 vertices, a2 packets, a3 count;
// shift and header at sp+16, sp+20.
void func_8006FE64(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006FE64);

    PSX_BH_BLOCK(cpu, 0x8006FE64, 4);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x8006FE64u, 4);
            zero = entry(I, k8006FE64);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x8006FFA4);
    }
    PSX_GOTO(cpu, 0x8006FE74);

    PSX_BH_BLOCK(cpu, 0x8006FE74, 11);  // setup
    {
        Ins I(cpu, 0x8006FE74u, 11);
        setup_simple(I, k8006FE64);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006FEA0);

    PSX_BH_BLOCK(cpu, 0x8006FEA0, 26);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006FEA0u, 26);
            ok = head_simple(I, k8006FE64);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006FF94);
    }
    PSX_GOTO(cpu, 0x8006FF08);

    PSX_BH_BLOCK(cpu, 0x8006FF08, 7);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x8006FF08u, 7);
            front = cull(I, k8006FE64, V0);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x8006FF94);
    }
    PSX_GOTO(cpu, 0x8006FF24);

    PSX_BH_BLOCK(cpu, 0x8006FF24, 9);  // fourth
    {
        bool ok;
        {
            Ins I(cpu, 0x8006FF24u, 9);
            ok = fourth(I, k8006FE64);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x8006FF94);
    }
    PSX_GOTO(cpu, 0x8006FF48);

    PSX_BH_BLOCK(cpu, 0x8006FF48, 19);  // link
    {
        Ins I(cpu, 0x8006FF48u, 19);
        link_simple(I, k8006FE64);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006FF94);

    PSX_BH_BLOCK(cpu, 0x8006FF94, 4);  // tail
    {
        bool more;
        {
            Ins I(cpu, 0x8006FF94u, 4);
            more = tail(I, k8006FE64);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006FEA0);
    }
    PSX_GOTO(cpu, 0x8006FFA4);

    PSX_BH_BLOCK(cpu, 0x8006FFA4, 3);  // exit
    {
        Ins I(cpu, 0x8006FFA4u, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud textured quadrilaterals, unlit: a0 records, a1 vertices, a2 normals (not read), a3
// packets; count, shift and header at sp+16, sp+20, sp+24.
void func_8006FFB0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006FFB0);

    PSX_BH_BLOCK(cpu, 0x8006FFB0, 5);  // entry
    {
        bool zero;
        {
            Ins I(cpu, 0x8006FFB0u, 5);
            zero = entry(I, k8006FFB0);
            done(I);
        }
        if (zero) PSX_GOTO(cpu, 0x800700F0);
    }
    PSX_GOTO(cpu, 0x8006FFC4);

    PSX_BH_BLOCK(cpu, 0x8006FFC4, 10);  // setup
    {
        Ins I(cpu, 0x8006FFC4u, 10);
        setup_simple(I, k8006FFB0);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8006FFEC);

    PSX_BH_BLOCK(cpu, 0x8006FFEC, 25);  // head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006FFECu, 25);
            ok = head_simple(I, k8006FFB0);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x800700E0);
    }
    PSX_GOTO(cpu, 0x80070050);

    PSX_BH_BLOCK(cpu, 0x80070050, 7);  // cull
    {
        bool front;
        {
            Ins I(cpu, 0x80070050u, 7);
            front = cull(I, k8006FFB0, V0);
            done(I);
        }
        if (!front) PSX_GOTO(cpu, 0x800700E0);
    }
    PSX_GOTO(cpu, 0x8007006C);

    PSX_BH_BLOCK(cpu, 0x8007006C, 9);  // fourth
    {
        bool ok;
        {
            Ins I(cpu, 0x8007006Cu, 9);
            ok = fourth(I, k8006FFB0);
            done(I);
        }
        if (!ok) PSX_GOTO(cpu, 0x800700E0);
    }
    PSX_GOTO(cpu, 0x80070090);

    PSX_BH_BLOCK(cpu, 0x80070090, 20);  // link
    {
        Ins I(cpu, 0x80070090u, 20);
        link_simple(I, k8006FFB0);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x800700E0);

    PSX_BH_BLOCK(cpu, 0x800700E0, 4);  // tail
    {
        bool more;
        {
            Ins I(cpu, 0x800700E0u, 4);
            more = tail(I, k8006FFB0);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x8006FFEC);
    }
    PSX_GOTO(cpu, 0x800700F0);

    PSX_BH_BLOCK(cpu, 0x800700F0, 3);  // exit
    {
        Ins I(cpu, 0x800700F0u, 3);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));  // delay slot: v0 = a0
        cpu->gpr[V0] = cpu->gpr[A0];
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

