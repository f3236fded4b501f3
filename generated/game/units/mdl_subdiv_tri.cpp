// The game's subdivision unit, fragment "tri": the 3-vertex subdivision
// drawing loops other than the three flat ones of fragment "tri3": the
// flat triangle loop for primitives without normals, and the flat
// textured, gouraud and gouraud textured families in their four variants
// (lit, lit with depth cueing, unlit in one colour, unlit in the
// primitive's colours). The flat textured loops also draw double-sided
// primitives (bit 1 of the flag byte), projected without a facing test and
// lit by separate calls. Each loop keeps its run in callee-saved registers
// and frame words across its guest calls (the clip chains, the transform
// helpers, the depth store).
#include "runtime/core/compiled_unit.h"
#include "mdl_subdiv_rows.h"
#include "mdl_common.h"
#include "mdl_subdiv_loops.h"

using namespace mdl;

namespace {
constexpr u32 kTexTemplate = 0x24808080u, kGTexTemplate = 0x34808080u;

constexpr Sub k80070D6C = {
    .fam = kFamFlat, .var = kVarOwn, .quad = false, .seven = true, .frame = 0x70, .saves = 0x48, .stride = 0x10,
    .bias = 0, .v = {0x08, 0x0A, 0x0C}, .n = {}, .tmpl = 0,
    .w_otz = 0x2C, .w_flag = 0x30, .w_ir0 = 0x28, .w_tmpl = 0, .w_chain = 0x38, .w_norm = 0, .w_cnt = 0,
    .r_prim = S0, .r_raw = 0, .r_vert = S7, .r_norm = 0, .r_pkt = S6, .r_rec = S5, .r_slot = {S3, S2, S1},
    .r_idx = S4, .r_hdr = 0, .r_cnt = FP, .r_tmpl = 0, .clear_raw = false};

// Flat textured triangles.
constexpr Sub k80070F54 = {
    .fam = kFamTex, .var = kVarLit, .quad = false, .seven = false, .frame = 0x88, .saves = 0x60, .stride = 0x18,
    .bias = 0x0C, .v = {0x12, 0x14, 0x16}, .n = {0x10}, .tmpl = kTexTemplate,
    .w_otz = 0x44, .w_flag = 0x48, .w_ir0 = 0x4C, .w_tmpl = 0x40, .w_chain = 0x50, .w_norm = 0, .w_cnt = 0,
    .r_prim = S0, .r_raw = 0, .r_vert = S7, .r_norm = FP, .r_pkt = S5, .r_rec = S4, .r_slot = {S3, S2, S1},
    .r_idx = S6, .r_hdr = 0, .r_cnt = 0, .r_tmpl = 0, .clear_raw = false};
constexpr Sub k8007142C = [] {
    Sub s = k80070F54;
    s.var = kVarCue;
    return s;
}();
constexpr Sub k8007172C = {
    .fam = kFamTex, .var = kVarNeutral, .quad = false, .seven = false, .frame = 0x78, .saves = 0x50, .stride = 0x18,
    .bias = 0x0C, .v = {0x12, 0x14, 0x16}, .n = {}, .tmpl = kTexTemplate,
    .w_otz = 0x2C, .w_flag = 0x30, .w_ir0 = 0x28, .w_tmpl = 0x38, .w_chain = 0x40, .w_norm = 0, .w_cnt = 0,
    .r_prim = S0, .r_raw = 0, .r_vert = FP, .r_norm = 0, .r_pkt = S5, .r_rec = S4, .r_slot = {S3, S2, S1},
    .r_idx = S6, .r_hdr = S7, .r_cnt = 0, .r_tmpl = 0, .clear_raw = false};
constexpr Sub k800719B4 = {
    .fam = kFamTex, .var = kVarOwn, .quad = false, .seven = true, .frame = 0x78, .saves = 0x50, .stride = 0x1C,
    .bias = 0x0C, .v = {0x14, 0x16, 0x18}, .n = {}, .tmpl = 0,
    .w_otz = 0x2C, .w_flag = 0x30, .w_ir0 = 0x28, .w_tmpl = 0, .w_chain = 0x40, .w_norm = 0, .w_cnt = 0x38,
    .r_prim = S0, .r_raw = 0, .r_vert = FP, .r_norm = 0, .r_pkt = S5, .r_rec = S4, .r_slot = {S3, S2, S1},
    .r_idx = S6, .r_hdr = S7, .r_cnt = 0, .r_tmpl = 0, .clear_raw = true};

// Gouraud triangles.
constexpr Sub k80071C3C = {
    .fam = kFamGour, .var = kVarLit, .quad = false, .seven = false, .frame = 0x88, .saves = 0x60, .stride = 0x14,
    .bias = 3, .v = {0x0A, 0x0E, 0x12}, .n = {0x08, 0x0C, 0x10}, .tmpl = 0,
    .w_otz = 0x40, .w_flag = 0x44, .w_ir0 = 0, .w_tmpl = 0, .w_chain = 0x50, .w_norm = 0x48, .w_cnt = 0,
    .r_prim = S0, .r_raw = S7, .r_vert = FP, .r_norm = 0, .r_pkt = S6, .r_rec = S5, .r_slot = {S3, S2, S1},
    .r_idx = S4, .r_hdr = 0, .r_cnt = 0, .r_tmpl = 0, .clear_raw = false};
constexpr Sub k80071E80 = [] {
    Sub s = k80071C3C;
    s.var = kVarCue;
    return s;
}();
constexpr Sub k800721C4 = {
    .fam = kFamGour, .var = kVarNeutral, .quad = false, .seven = false, .frame = 0x70, .saves = 0x48, .stride = 0x14,
    .bias = 4, .v = {0x0A, 0x0E, 0x12}, .n = {}, .tmpl = 0,
    .w_otz = 0x2C, .w_flag = 0x30, .w_ir0 = 0x28, .w_tmpl = 0, .w_chain = 0x38, .w_norm = 0, .w_cnt = 0,
    .r_prim = S0, .r_raw = 0, .r_vert = S7, .r_norm = 0, .r_pkt = S6, .r_rec = S5, .r_slot = {S3, S2, S1},
    .r_idx = S4, .r_hdr = FP, .r_cnt = 0, .r_tmpl = 0, .clear_raw = false};
constexpr Sub k800723BC = {
    .fam = kFamGour, .var = kVarOwn, .quad = false, .seven = true, .frame = 0x70, .saves = 0x48, .stride = 0x18,
    .bias = 0x0C, .v = {0x10, 0x12, 0x14}, .n = {}, .tmpl = 0,
    .w_otz = 0x2C, .w_flag = 0x30, .w_ir0 = 0x28, .w_tmpl = 0, .w_chain = 0x38, .w_norm = 0, .w_cnt = 0,
    .r_prim = S0, .r_raw = 0, .r_vert = S7, .r_norm = 0, .r_pkt = S6, .r_rec = S5, .r_slot = {S3, S2, S1},
    .r_idx = S4, .r_hdr = 0, .r_cnt = FP, .r_tmpl = 0, .clear_raw = false};

// Gouraud textured triangles.
constexpr Sub k800725B8 = {
    .fam = kFamGTex, .var = kVarLit, .quad = false, .seven = false, .frame = 0x88, .saves = 0x60, .stride = 0x1C,
    .bias = 0x0C, .v = {0x12, 0x16, 0x1A}, .n = {0x10, 0x14, 0x18}, .tmpl = kGTexTemplate,
    .w_otz = 0x44, .w_flag = 0x48, .w_ir0 = 0, .w_tmpl = 0x40, .w_chain = 0x50, .w_norm = 0, .w_cnt = 0,
    .r_prim = S0, .r_raw = 0, .r_vert = S6, .r_norm = S7, .r_pkt = FP, .r_rec = S4, .r_slot = {S3, S2, S1},
    .r_idx = S5, .r_hdr = 0, .r_cnt = 0, .r_tmpl = 0, .clear_raw = false};
constexpr Sub k80072830 = [] {
    Sub s = k800725B8;
    s.var = kVarCue;
    return s;
}();
constexpr Sub k80072AA8 = {
    .fam = kFamGTex, .var = kVarNeutral, .quad = false, .seven = false, .frame = 0x70, .saves = 0x48, .stride = 0x1C,
    .bias = 0x0C, .v = {0x12, 0x16, 0x1A}, .n = {}, .tmpl = kGTexTemplate,
    .w_otz = 0x2C, .w_flag = 0x30, .w_ir0 = 0x28, .w_tmpl = 0, .w_chain = 0x38, .w_norm = 0, .w_cnt = 0,
    .r_prim = S0, .r_raw = 0, .r_vert = S7, .r_norm = 0, .r_pkt = S6, .r_rec = S4, .r_slot = {S3, S2, S1},
    .r_idx = S5, .r_hdr = 0, .r_cnt = 0, .r_tmpl = FP, .clear_raw = false};
constexpr Sub k80072CD8 = {
    .fam = kFamGTex, .var = kVarOwn, .quad = false, .seven = true, .frame = 0x70, .saves = 0x48, .stride = 0x24,
    .bias = 0x0C, .v = {0x1C, 0x1E, 0x20}, .n = {}, .tmpl = 0,
    .w_otz = 0x2C, .w_flag = 0x30, .w_ir0 = 0x28, .w_tmpl = 0, .w_chain = 0x38, .w_norm = 0, .w_cnt = 0,
    .r_prim = S0, .r_raw = 0, .r_vert = S6, .r_norm = 0, .r_pkt = S7, .r_rec = S4, .r_slot = {S3, S2, S1},
    .r_idx = S5, .r_hdr = 0, .r_cnt = FP, .r_tmpl = 0, .clear_raw = true};
}  // namespace

// Flat triangles in their own colours (7 arguments): a0 primitives, a1 vertices,
// a2 packet pointer, a3 count; shift, header and work record at sp+16..24.
void func_80070D6C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80070D6C);

    PSX_BH_BLOCK(cpu, 0x80070D6C, 25);  // frame, slot pointers, count test
    {
        bool c;
        {
            Ins I(cpu, 0x80070D6Cu, 25);
            c = sub_entry(I, k80070D6C);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80070F1C);
    }
    PSX_GOTO(cpu, 0x80070DD0);

    PSX_BH_BLOCK(cpu, 0x80070DD0, 1);  // the primitive pointer
    {
        Ins I(cpu, 0x80070DD0u, 1);
        sub_setup(I, k80070D6C);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80070DD4);

    PSX_BH_BLOCK(cpu, 0x80070DD4, 48);  // loop head: vertex copies, the transform helper
    {
        Ins I(cpu, 0x80070DD4u, 48);
        tri_head(I, k80070D6C);
        done(I);
    }
    PSX_CALL(cpu, 0x80070CDC, 0x80070E94);

    PSX_BH_BLOCK(cpu, 0x80070E94, 2);  // facing test
    {
        bool c;
        {
            Ins I(cpu, 0x80070E94u, 2);
            c = !sub_facing(I, k80070D6C);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80070F0C);
    }
    PSX_GOTO(cpu, 0x80070E9C);

    PSX_BH_BLOCK(cpu, 0x80070E9C, 3);  // the depth store
    {
        Ins I(cpu, 0x80070E9Cu, 3);
        addiu(I, A1, k80070D6C.r_slot[1], kSlotZ);
        jal(I);
        addiu(I, A2, k80070D6C.r_slot[2], kSlotZ);
        done(I);
    }
    PSX_CALL(cpu, 0x800706FC, 0x80070EA8);

    PSX_BH_BLOCK(cpu, 0x80070EA8, 24);  // ordering-table entry, record fields, command byte, the clip chain
    {
        Ins I(cpu, 0x80070EA8u, 24);
        sub_body(I, k80070D6C);
        done(I);
    }
    PSX_CALL(cpu, 0x800758A8, 0x80070F08);

    PSX_BH_BLOCK(cpu, 0x80070F08, 1);  // packet pointer from the chain
    {
        Ins I(cpu, 0x80070F08u, 1);
        sub_take(I, k80070D6C);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80070F0C);

    PSX_BH_BLOCK(cpu, 0x80070F0C, 4);  // next primitive
    {
        bool c;
        {
            Ins I(cpu, 0x80070F0Cu, 4);
            c = sub_next(I, k80070D6C);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80070DD4);
    }
    PSX_GOTO(cpu, 0x80070F1C);

    PSX_BH_BLOCK(cpu, 0x80070F1C, 14);  // return
    {
        Ins I(cpu, 0x80070F1Cu, 14);
        sub_exit(I, k80070D6C);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        sub_exit_delay(cpu, k80070D6C);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flat textured triangles, lit (NCCT): a0 primitives, a1 vertices, a2 normals,
// a3 packet pointer; count, shift, header and work record at sp+16..28.
void func_80070F54(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80070F54);

    PSX_BH_BLOCK(cpu, 0x80070F54, 30);  // frame, template word, slot pointers, count test
    {
        bool c;
        {
            Ins I(cpu, 0x80070F54u, 30);
            c = sub_entry(I, k80070F54);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80071214);
    }
    PSX_GOTO(cpu, 0x80070FCC);

    PSX_BH_BLOCK(cpu, 0x80070FCC, 1);  // the primitive pointer
    {
        Ins I(cpu, 0x80070FCCu, 1);
        sub_setup(I, k80070F54);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80070FD0);

    PSX_BH_BLOCK(cpu, 0x80070FD0, 41);  // loop head: vertex copies, the double-sided test
    {
        bool c;
        {
            Ins I(cpu, 0x80070FD0u, 41);
            c = tex_head(I, k80070F54);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x800710F8);
    }
    PSX_GOTO(cpu, 0x80071074);

    PSX_BH_BLOCK(cpu, 0x80071074, 29);  // single-sided road: the transform helper
    {
        Ins I(cpu, 0x80071074u, 29);
        tri_helper_args(I, k80070F54);
        done(I);
    }
    PSX_CALL(cpu, 0x8007071C, 0x800710E8);

    PSX_BH_BLOCK(cpu, 0x800710E8, 2);  // facing test
    {
        bool c;
        {
            Ins I(cpu, 0x800710E8u, 2);
            c = !sub_facing(I, k80070F54);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80071200);
    }
    PSX_GOTO(cpu, 0x800710F0);

    PSX_BH_BLOCK(cpu, 0x800710F0, 2);  // facing: to the depth store
    {
        Ins I(cpu, 0x800710F0u, 2);
        I.op(0);
        addiu(I, A0, k80070F54.r_slot[0], kSlotZ);
        done(I);
    }
    PSX_GOTO(cpu, 0x80071164);

    PSX_BH_BLOCK(cpu, 0x800710F8, 12);  // double-sided road: projection without a facing test
    {
        Ins I(cpu, 0x800710F8u, 12);
        tex_double(I, k80070F54);
        done(I);
    }
    PSX_CALL(cpu, 0x8006D104, 0x80071128);

    PSX_BH_BLOCK(cpu, 0x80071128, 14);  // the depth word, the lighting helper
    {
        Ins I(cpu, 0x80071128u, 14);
        tex_after_double(I, k80070F54);
        done(I);
    }
    PSX_CALL(cpu, 0x80071370, 0x80071160);

    PSX_BH_BLOCK(cpu, 0x80071160, 1);  // first depth address
    {
        Ins I(cpu, 0x80071160u, 1);
        addiu(I, A0, k80070F54.r_slot[0], kSlotZ);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80071164);

    PSX_BH_BLOCK(cpu, 0x80071164, 3);  // the depth store
    {
        Ins I(cpu, 0x80071164u, 3);
        addiu(I, A1, k80070F54.r_slot[1], kSlotZ);
        jal(I);
        addiu(I, A2, k80070F54.r_slot[2], kSlotZ);
        done(I);
    }
    PSX_CALL(cpu, 0x800706FC, 0x80071170);

    PSX_BH_BLOCK(cpu, 0x80071170, 35);  // ordering-table entry, record fields, command byte, the clip chain
    {
        Ins I(cpu, 0x80071170u, 35);
        sub_body(I, k80070F54);
        done(I);
    }
    PSX_CALL(cpu, 0x80075C18, 0x800711FC);

    PSX_BH_BLOCK(cpu, 0x800711FC, 1);  // packet pointer from the chain
    {
        Ins I(cpu, 0x800711FCu, 1);
        sub_take(I, k80070F54);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80071200);

    PSX_BH_BLOCK(cpu, 0x80071200, 5);  // next primitive
    {
        bool c;
        {
            Ins I(cpu, 0x80071200u, 5);
            c = sub_next(I, k80070F54);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80070FD0);
    }
    PSX_GOTO(cpu, 0x80071214);

    PSX_BH_BLOCK(cpu, 0x80071214, 14);  // return
    {
        Ins I(cpu, 0x80071214u, 14);
        sub_exit(I, k80070F54);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        sub_exit_delay(cpu, k80070F54);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flat textured triangles, lit with depth cueing (NCDT): as func_80070F54.
void func_8007142C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007142C);

    PSX_BH_BLOCK(cpu, 0x8007142C, 30);  // frame, template word, slot pointers, count test
    {
        bool c;
        {
            Ins I(cpu, 0x8007142Cu, 30);
            c = sub_entry(I, k8007142C);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x800716F4);
    }
    PSX_GOTO(cpu, 0x800714A4);

    PSX_BH_BLOCK(cpu, 0x800714A4, 1);  // the primitive pointer
    {
        Ins I(cpu, 0x800714A4u, 1);
        sub_setup(I, k8007142C);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x800714A8);

    PSX_BH_BLOCK(cpu, 0x800714A8, 41);  // loop head: vertex copies, the double-sided test
    {
        bool c;
        {
            Ins I(cpu, 0x800714A8u, 41);
            c = tex_head(I, k8007142C);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x800715D0);
    }
    PSX_GOTO(cpu, 0x8007154C);

    PSX_BH_BLOCK(cpu, 0x8007154C, 29);  // single-sided road: the transform helper
    {
        Ins I(cpu, 0x8007154Cu, 29);
        tri_helper_args(I, k8007142C);
        done(I);
    }
    PSX_CALL(cpu, 0x80070A24, 0x800715C0);

    PSX_BH_BLOCK(cpu, 0x800715C0, 2);  // facing test
    {
        bool c;
        {
            Ins I(cpu, 0x800715C0u, 2);
            c = !sub_facing(I, k8007142C);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x800716E0);
    }
    PSX_GOTO(cpu, 0x800715C8);

    PSX_BH_BLOCK(cpu, 0x800715C8, 2);  // facing: to the depth store
    {
        Ins I(cpu, 0x800715C8u, 2);
        I.op(0);
        addiu(I, A0, k8007142C.r_slot[0], kSlotZ);
        done(I);
    }
    PSX_GOTO(cpu, 0x80071644);

    PSX_BH_BLOCK(cpu, 0x800715D0, 12);  // double-sided road: projection without a facing test
    {
        Ins I(cpu, 0x800715D0u, 12);
        tex_double(I, k8007142C);
        done(I);
    }
    PSX_CALL(cpu, 0x8006D104, 0x80071600);

    PSX_BH_BLOCK(cpu, 0x80071600, 16);  // the depth word, the lighting helper
    {
        Ins I(cpu, 0x80071600u, 16);
        tex_after_double(I, k8007142C);
        done(I);
    }
    PSX_CALL(cpu, 0x80071308, 0x80071640);

    PSX_BH_BLOCK(cpu, 0x80071640, 1);  // first depth address
    {
        Ins I(cpu, 0x80071640u, 1);
        addiu(I, A0, k8007142C.r_slot[0], kSlotZ);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80071644);

    PSX_BH_BLOCK(cpu, 0x80071644, 3);  // the depth store
    {
        Ins I(cpu, 0x80071644u, 3);
        addiu(I, A1, k8007142C.r_slot[1], kSlotZ);
        jal(I);
        addiu(I, A2, k8007142C.r_slot[2], kSlotZ);
        done(I);
    }
    PSX_CALL(cpu, 0x800706FC, 0x80071650);

    PSX_BH_BLOCK(cpu, 0x80071650, 35);  // ordering-table entry, record fields, command byte, the clip chain
    {
        Ins I(cpu, 0x80071650u, 35);
        sub_body(I, k8007142C);
        done(I);
    }
    PSX_CALL(cpu, 0x80075C18, 0x800716DC);

    PSX_BH_BLOCK(cpu, 0x800716DC, 1);  // packet pointer from the chain
    {
        Ins I(cpu, 0x800716DCu, 1);
        sub_take(I, k8007142C);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x800716E0);

    PSX_BH_BLOCK(cpu, 0x800716E0, 5);  // next primitive
    {
        bool c;
        {
            Ins I(cpu, 0x800716E0u, 5);
            c = sub_next(I, k8007142C);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x800714A8);
    }
    PSX_GOTO(cpu, 0x800716F4);

    PSX_BH_BLOCK(cpu, 0x800716F4, 14);  // return
    {
        Ins I(cpu, 0x800716F4u, 14);
        sub_exit(I, k8007142C);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        sub_exit_delay(cpu, k8007142C);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flat textured triangles, unlit in the neutral colour: as func_80070F54, the
// normal array not read.
void func_8007172C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007172C);

    PSX_BH_BLOCK(cpu, 0x8007172C, 29);  // frame, template word, slot pointers, count test
    {
        bool c;
        {
            Ins I(cpu, 0x8007172Cu, 29);
            c = sub_entry(I, k8007172C);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x8007197C);
    }
    PSX_GOTO(cpu, 0x800717A0);

    PSX_BH_BLOCK(cpu, 0x800717A0, 1);  // the primitive pointer
    {
        Ins I(cpu, 0x800717A0u, 1);
        sub_setup(I, k8007172C);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x800717A4);

    PSX_BH_BLOCK(cpu, 0x800717A4, 41);  // loop head: vertex copies, the double-sided test
    {
        bool c;
        {
            Ins I(cpu, 0x800717A4u, 41);
            c = tex_head(I, k8007172C);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80071894);
    }
    PSX_GOTO(cpu, 0x80071848);

    PSX_BH_BLOCK(cpu, 0x80071848, 14);  // single-sided road: the transform helper
    {
        Ins I(cpu, 0x80071848u, 14);
        tri_helper_args(I, k8007172C);
        done(I);
    }
    PSX_CALL(cpu, 0x80070CDC, 0x80071880);

    PSX_BH_BLOCK(cpu, 0x80071880, 2);  // facing test
    {
        bool c;
        {
            Ins I(cpu, 0x80071880u, 2);
            c = !sub_facing(I, k8007172C);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80071968);
    }
    PSX_GOTO(cpu, 0x80071888);

    PSX_BH_BLOCK(cpu, 0x80071888, 3);  // facing: to the depth store
    {
        Ins I(cpu, 0x80071888u, 3);
        addiu(I, A1, k8007172C.r_slot[1], kSlotZ);
        I.op(0);
        addiu(I, A2, k8007172C.r_slot[2], kSlotZ);
        done(I);
    }
    PSX_GOTO(cpu, 0x800718D4);

    PSX_BH_BLOCK(cpu, 0x80071894, 12);  // double-sided road: projection without a facing test
    {
        Ins I(cpu, 0x80071894u, 12);
        tex_double(I, k8007172C);
        done(I);
    }
    PSX_CALL(cpu, 0x8006D104, 0x800718C4);

    PSX_BH_BLOCK(cpu, 0x800718C4, 4);  // the depth word, the depth addresses
    {
        Ins I(cpu, 0x800718C4u, 4);
        tex_after_double(I, k8007172C);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x800718D4);

    PSX_BH_BLOCK(cpu, 0x800718D4, 2);  // the depth store
    {
        Ins I(cpu, 0x800718D4u, 2);
        jal(I);
        I.op(0);
        done(I);
    }
    PSX_CALL(cpu, 0x800706FC, 0x800718DC);

    PSX_BH_BLOCK(cpu, 0x800718DC, 34);  // ordering-table entry, record fields, command byte, the clip chain
    {
        Ins I(cpu, 0x800718DCu, 34);
        sub_body(I, k8007172C);
        done(I);
    }
    PSX_CALL(cpu, 0x80075C18, 0x80071964);

    PSX_BH_BLOCK(cpu, 0x80071964, 1);  // packet pointer from the chain
    {
        Ins I(cpu, 0x80071964u, 1);
        sub_take(I, k8007172C);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80071968);

    PSX_BH_BLOCK(cpu, 0x80071968, 5);  // next primitive
    {
        bool c;
        {
            Ins I(cpu, 0x80071968u, 5);
            c = sub_next(I, k8007172C);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x800717A4);
    }
    PSX_GOTO(cpu, 0x8007197C);

    PSX_BH_BLOCK(cpu, 0x8007197C, 14);  // return
    {
        Ins I(cpu, 0x8007197Cu, 14);
        sub_exit(I, k8007172C);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        sub_exit_delay(cpu, k8007172C);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flat textured triangles in their own colour (7 arguments): a0 primitives,
// a1 vertices, a2 packet pointer, a3 count; shift, header, work record at sp+16..24.
void func_800719B4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800719B4);

    PSX_BH_BLOCK(cpu, 0x800719B4, 27);  // frame, template word, slot pointers, count test
    {
        bool c;
        {
            Ins I(cpu, 0x800719B4u, 27);
            c = sub_entry(I, k800719B4);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80071C04);
    }
    PSX_GOTO(cpu, 0x80071A20);

    PSX_BH_BLOCK(cpu, 0x80071A20, 1);  // the primitive pointer
    {
        Ins I(cpu, 0x80071A20u, 1);
        sub_setup(I, k800719B4);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80071A24);

    PSX_BH_BLOCK(cpu, 0x80071A24, 41);  // loop head: vertex copies, the double-sided test
    {
        bool c;
        {
            Ins I(cpu, 0x80071A24u, 41);
            c = tex_head(I, k800719B4);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80071B14);
    }
    PSX_GOTO(cpu, 0x80071AC8);

    PSX_BH_BLOCK(cpu, 0x80071AC8, 14);  // single-sided road: the transform helper
    {
        Ins I(cpu, 0x80071AC8u, 14);
        tri_helper_args(I, k800719B4);
        done(I);
    }
    PSX_CALL(cpu, 0x80070CDC, 0x80071B00);

    PSX_BH_BLOCK(cpu, 0x80071B00, 2);  // facing test
    {
        bool c;
        {
            Ins I(cpu, 0x80071B00u, 2);
            c = !sub_facing(I, k800719B4);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80071BF0);
    }
    PSX_GOTO(cpu, 0x80071B08);

    PSX_BH_BLOCK(cpu, 0x80071B08, 3);  // facing: to the depth store
    {
        Ins I(cpu, 0x80071B08u, 3);
        addiu(I, A1, k800719B4.r_slot[1], kSlotZ);
        I.op(0);
        addiu(I, A2, k800719B4.r_slot[2], kSlotZ);
        done(I);
    }
    PSX_GOTO(cpu, 0x80071B54);

    PSX_BH_BLOCK(cpu, 0x80071B14, 12);  // double-sided road: projection without a facing test
    {
        Ins I(cpu, 0x80071B14u, 12);
        tex_double(I, k800719B4);
        done(I);
    }
    PSX_CALL(cpu, 0x8006D104, 0x80071B44);

    PSX_BH_BLOCK(cpu, 0x80071B44, 4);  // the depth word, the depth addresses
    {
        Ins I(cpu, 0x80071B44u, 4);
        tex_after_double(I, k800719B4);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80071B54);

    PSX_BH_BLOCK(cpu, 0x80071B54, 2);  // the depth store
    {
        Ins I(cpu, 0x80071B54u, 2);
        jal(I);
        I.op(0);
        done(I);
    }
    PSX_CALL(cpu, 0x800706FC, 0x80071B5C);

    PSX_BH_BLOCK(cpu, 0x80071B5C, 36);  // ordering-table entry, record fields, command byte, the clip chain
    {
        Ins I(cpu, 0x80071B5Cu, 36);
        sub_body(I, k800719B4);
        done(I);
    }
    PSX_CALL(cpu, 0x80075C18, 0x80071BEC);

    PSX_BH_BLOCK(cpu, 0x80071BEC, 1);  // packet pointer from the chain
    {
        Ins I(cpu, 0x80071BECu, 1);
        sub_take(I, k800719B4);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80071BF0);

    PSX_BH_BLOCK(cpu, 0x80071BF0, 5);  // next primitive
    {
        bool c;
        {
            Ins I(cpu, 0x80071BF0u, 5);
            c = sub_next(I, k800719B4);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80071A24);
    }
    PSX_GOTO(cpu, 0x80071C04);

    PSX_BH_BLOCK(cpu, 0x80071C04, 14);  // return
    {
        Ins I(cpu, 0x80071C04u, 14);
        sub_exit(I, k800719B4);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        sub_exit_delay(cpu, k800719B4);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud triangles, lit (NCCT): a0 primitives, a1 vertices, a2 normals, a3 packet
// pointer; count, shift, header and work record at sp+16..28.
void func_80071C3C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80071C3C);

    PSX_BH_BLOCK(cpu, 0x80071C3C, 28);  // frame, slot pointers, count test
    {
        bool c;
        {
            Ins I(cpu, 0x80071C3Cu, 28);
            c = sub_entry(I, k80071C3C);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80071E48);
    }
    PSX_GOTO(cpu, 0x80071CAC);

    PSX_BH_BLOCK(cpu, 0x80071CAC, 1);  // the primitive pointer
    {
        Ins I(cpu, 0x80071CACu, 1);
        sub_setup(I, k80071C3C);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80071CB0);

    PSX_BH_BLOCK(cpu, 0x80071CB0, 68);  // loop head: vertex copies, the transform helper
    {
        Ins I(cpu, 0x80071CB0u, 68);
        tri_head(I, k80071C3C);
        done(I);
    }
    PSX_CALL(cpu, 0x8007071C, 0x80071DC0);

    PSX_BH_BLOCK(cpu, 0x80071DC0, 2);  // facing test
    {
        bool c;
        {
            Ins I(cpu, 0x80071DC0u, 2);
            c = !sub_facing(I, k80071C3C);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80071E30);
    }
    PSX_GOTO(cpu, 0x80071DC8);

    PSX_BH_BLOCK(cpu, 0x80071DC8, 3);  // the depth store
    {
        Ins I(cpu, 0x80071DC8u, 3);
        addiu(I, A1, k80071C3C.r_slot[1], kSlotZ);
        jal(I);
        addiu(I, A2, k80071C3C.r_slot[2], kSlotZ);
        done(I);
    }
    PSX_CALL(cpu, 0x800706FC, 0x80071DD4);

    PSX_BH_BLOCK(cpu, 0x80071DD4, 22);  // ordering-table entry, record fields, command byte, the clip chain
    {
        Ins I(cpu, 0x80071DD4u, 22);
        sub_body(I, k80071C3C);
        done(I);
    }
    PSX_CALL(cpu, 0x80076018, 0x80071E2C);

    PSX_BH_BLOCK(cpu, 0x80071E2C, 1);  // packet pointer from the chain
    {
        Ins I(cpu, 0x80071E2Cu, 1);
        sub_take(I, k80071C3C);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80071E30);

    PSX_BH_BLOCK(cpu, 0x80071E30, 6);  // next primitive
    {
        bool c;
        {
            Ins I(cpu, 0x80071E30u, 6);
            c = sub_next(I, k80071C3C);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80071CB0);
    }
    PSX_GOTO(cpu, 0x80071E48);

    PSX_BH_BLOCK(cpu, 0x80071E48, 14);  // return
    {
        Ins I(cpu, 0x80071E48u, 14);
        sub_exit(I, k80071C3C);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        sub_exit_delay(cpu, k80071C3C);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud triangles, lit one vertex at a time with depth cueing: as func_80071C3C.
void func_80071E80(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80071E80);

    PSX_BH_BLOCK(cpu, 0x80071E80, 28);  // frame, slot pointers, count test
    {
        bool c;
        {
            Ins I(cpu, 0x80071E80u, 28);
            c = sub_entry(I, k80071E80);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x8007208C);
    }
    PSX_GOTO(cpu, 0x80071EF0);

    PSX_BH_BLOCK(cpu, 0x80071EF0, 1);  // the primitive pointer
    {
        Ins I(cpu, 0x80071EF0u, 1);
        sub_setup(I, k80071E80);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80071EF4);

    PSX_BH_BLOCK(cpu, 0x80071EF4, 68);  // loop head: vertex copies, the transform helper
    {
        Ins I(cpu, 0x80071EF4u, 68);
        tri_head(I, k80071E80);
        done(I);
    }
    PSX_CALL(cpu, 0x800720C4, 0x80072004);

    PSX_BH_BLOCK(cpu, 0x80072004, 2);  // facing test
    {
        bool c;
        {
            Ins I(cpu, 0x80072004u, 2);
            c = !sub_facing(I, k80071E80);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80072074);
    }
    PSX_GOTO(cpu, 0x8007200C);

    PSX_BH_BLOCK(cpu, 0x8007200C, 3);  // the depth store
    {
        Ins I(cpu, 0x8007200Cu, 3);
        addiu(I, A1, k80071E80.r_slot[1], kSlotZ);
        jal(I);
        addiu(I, A2, k80071E80.r_slot[2], kSlotZ);
        done(I);
    }
    PSX_CALL(cpu, 0x800706FC, 0x80072018);

    PSX_BH_BLOCK(cpu, 0x80072018, 22);  // ordering-table entry, record fields, command byte, the clip chain
    {
        Ins I(cpu, 0x80072018u, 22);
        sub_body(I, k80071E80);
        done(I);
    }
    PSX_CALL(cpu, 0x80076018, 0x80072070);

    PSX_BH_BLOCK(cpu, 0x80072070, 1);  // packet pointer from the chain
    {
        Ins I(cpu, 0x80072070u, 1);
        sub_take(I, k80071E80);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80072074);

    PSX_BH_BLOCK(cpu, 0x80072074, 6);  // next primitive
    {
        bool c;
        {
            Ins I(cpu, 0x80072074u, 6);
            c = sub_next(I, k80071E80);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80071EF4);
    }
    PSX_GOTO(cpu, 0x8007208C);

    PSX_BH_BLOCK(cpu, 0x8007208C, 14);  // return
    {
        Ins I(cpu, 0x8007208Cu, 14);
        sub_exit(I, k80071E80);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        sub_exit_delay(cpu, k80071E80);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud triangles, unlit, the primitive's one colour at every vertex: as
// func_80071C3C, the normal array not read.
void func_800721C4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800721C4);

    PSX_BH_BLOCK(cpu, 0x800721C4, 26);  // frame, slot pointers, count test
    {
        bool c;
        {
            Ins I(cpu, 0x800721C4u, 26);
            c = sub_entry(I, k800721C4);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80072384);
    }
    PSX_GOTO(cpu, 0x8007222C);

    PSX_BH_BLOCK(cpu, 0x8007222C, 1);  // the primitive pointer
    {
        Ins I(cpu, 0x8007222Cu, 1);
        sub_setup(I, k800721C4);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80072230);

    PSX_BH_BLOCK(cpu, 0x80072230, 48);  // loop head: vertex copies, the transform helper
    {
        Ins I(cpu, 0x80072230u, 48);
        tri_head(I, k800721C4);
        done(I);
    }
    PSX_CALL(cpu, 0x80070CDC, 0x800722F0);

    PSX_BH_BLOCK(cpu, 0x800722F0, 2);  // facing test
    {
        bool c;
        {
            Ins I(cpu, 0x800722F0u, 2);
            c = !sub_facing(I, k800721C4);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80072370);
    }
    PSX_GOTO(cpu, 0x800722F8);

    PSX_BH_BLOCK(cpu, 0x800722F8, 3);  // the depth store
    {
        Ins I(cpu, 0x800722F8u, 3);
        addiu(I, A1, k800721C4.r_slot[1], kSlotZ);
        jal(I);
        addiu(I, A2, k800721C4.r_slot[2], kSlotZ);
        done(I);
    }
    PSX_CALL(cpu, 0x800706FC, 0x80072304);

    PSX_BH_BLOCK(cpu, 0x80072304, 26);  // ordering-table entry, record fields, command byte, the clip chain
    {
        Ins I(cpu, 0x80072304u, 26);
        sub_body(I, k800721C4);
        done(I);
    }
    PSX_CALL(cpu, 0x80076018, 0x8007236C);

    PSX_BH_BLOCK(cpu, 0x8007236C, 1);  // packet pointer from the chain
    {
        Ins I(cpu, 0x8007236Cu, 1);
        sub_take(I, k800721C4);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80072370);

    PSX_BH_BLOCK(cpu, 0x80072370, 5);  // next primitive
    {
        bool c;
        {
            Ins I(cpu, 0x80072370u, 5);
            c = sub_next(I, k800721C4);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80072230);
    }
    PSX_GOTO(cpu, 0x80072384);

    PSX_BH_BLOCK(cpu, 0x80072384, 14);  // return
    {
        Ins I(cpu, 0x80072384u, 14);
        sub_exit(I, k800721C4);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        sub_exit_delay(cpu, k800721C4);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud triangles in their own vertex colours (7 arguments).
void func_800723BC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800723BC);

    PSX_BH_BLOCK(cpu, 0x800723BC, 25);  // frame, slot pointers, count test
    {
        bool c;
        {
            Ins I(cpu, 0x800723BCu, 25);
            c = sub_entry(I, k800723BC);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80072580);
    }
    PSX_GOTO(cpu, 0x80072420);

    PSX_BH_BLOCK(cpu, 0x80072420, 1);  // the primitive pointer
    {
        Ins I(cpu, 0x80072420u, 1);
        sub_setup(I, k800723BC);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80072424);

    PSX_BH_BLOCK(cpu, 0x80072424, 48);  // loop head: vertex copies, the transform helper
    {
        Ins I(cpu, 0x80072424u, 48);
        tri_head(I, k800723BC);
        done(I);
    }
    PSX_CALL(cpu, 0x80070CDC, 0x800724E4);

    PSX_BH_BLOCK(cpu, 0x800724E4, 2);  // facing test
    {
        bool c;
        {
            Ins I(cpu, 0x800724E4u, 2);
            c = !sub_facing(I, k800723BC);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80072570);
    }
    PSX_GOTO(cpu, 0x800724EC);

    PSX_BH_BLOCK(cpu, 0x800724EC, 3);  // the depth store
    {
        Ins I(cpu, 0x800724ECu, 3);
        addiu(I, A1, k800723BC.r_slot[1], kSlotZ);
        jal(I);
        addiu(I, A2, k800723BC.r_slot[2], kSlotZ);
        done(I);
    }
    PSX_CALL(cpu, 0x800706FC, 0x800724F8);

    PSX_BH_BLOCK(cpu, 0x800724F8, 29);  // ordering-table entry, record fields, command byte, the clip chain
    {
        Ins I(cpu, 0x800724F8u, 29);
        sub_body(I, k800723BC);
        done(I);
    }
    PSX_CALL(cpu, 0x80076018, 0x8007256C);

    PSX_BH_BLOCK(cpu, 0x8007256C, 1);  // packet pointer from the chain
    {
        Ins I(cpu, 0x8007256Cu, 1);
        sub_take(I, k800723BC);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80072570);

    PSX_BH_BLOCK(cpu, 0x80072570, 4);  // next primitive
    {
        bool c;
        {
            Ins I(cpu, 0x80072570u, 4);
            c = sub_next(I, k800723BC);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80072424);
    }
    PSX_GOTO(cpu, 0x80072580);

    PSX_BH_BLOCK(cpu, 0x80072580, 14);  // return
    {
        Ins I(cpu, 0x80072580u, 14);
        sub_exit(I, k800723BC);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        sub_exit_delay(cpu, k800723BC);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud textured triangles, lit (NCCT) with the neutral colour: 8 arguments.
void func_800725B8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800725B8);

    PSX_BH_BLOCK(cpu, 0x800725B8, 30);  // frame, slot pointers, count test
    {
        bool c;
        {
            Ins I(cpu, 0x800725B8u, 30);
            c = sub_entry(I, k800725B8);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x800727F8);
    }
    PSX_GOTO(cpu, 0x80072630);

    PSX_BH_BLOCK(cpu, 0x80072630, 1);  // the primitive pointer
    {
        Ins I(cpu, 0x80072630u, 1);
        sub_setup(I, k800725B8);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80072634);

    PSX_BH_BLOCK(cpu, 0x80072634, 67);  // loop head: vertex copies, the transform helper
    {
        Ins I(cpu, 0x80072634u, 67);
        tri_head(I, k800725B8);
        done(I);
    }
    PSX_CALL(cpu, 0x8007071C, 0x80072740);

    PSX_BH_BLOCK(cpu, 0x80072740, 2);  // facing test
    {
        bool c;
        {
            Ins I(cpu, 0x80072740u, 2);
            c = !sub_facing(I, k800725B8);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x800727E4);
    }
    PSX_GOTO(cpu, 0x80072748);

    PSX_BH_BLOCK(cpu, 0x80072748, 3);  // the depth store
    {
        Ins I(cpu, 0x80072748u, 3);
        addiu(I, A1, k800725B8.r_slot[1], kSlotZ);
        jal(I);
        addiu(I, A2, k800725B8.r_slot[2], kSlotZ);
        done(I);
    }
    PSX_CALL(cpu, 0x800706FC, 0x80072754);

    PSX_BH_BLOCK(cpu, 0x80072754, 35);  // ordering-table entry, record fields, command byte, the clip chain
    {
        Ins I(cpu, 0x80072754u, 35);
        sub_body(I, k800725B8);
        done(I);
    }
    PSX_CALL(cpu, 0x80076428, 0x800727E0);

    PSX_BH_BLOCK(cpu, 0x800727E0, 1);  // packet pointer from the chain
    {
        Ins I(cpu, 0x800727E0u, 1);
        sub_take(I, k800725B8);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x800727E4);

    PSX_BH_BLOCK(cpu, 0x800727E4, 5);  // next primitive
    {
        bool c;
        {
            Ins I(cpu, 0x800727E4u, 5);
            c = sub_next(I, k800725B8);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80072634);
    }
    PSX_GOTO(cpu, 0x800727F8);

    PSX_BH_BLOCK(cpu, 0x800727F8, 14);  // return
    {
        Ins I(cpu, 0x800727F8u, 14);
        sub_exit(I, k800725B8);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        sub_exit_delay(cpu, k800725B8);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud textured triangles, lit one vertex at a time with depth cueing.
void func_80072830(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80072830);

    PSX_BH_BLOCK(cpu, 0x80072830, 30);  // frame, slot pointers, count test
    {
        bool c;
        {
            Ins I(cpu, 0x80072830u, 30);
            c = sub_entry(I, k80072830);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80072A70);
    }
    PSX_GOTO(cpu, 0x800728A8);

    PSX_BH_BLOCK(cpu, 0x800728A8, 1);  // the primitive pointer
    {
        Ins I(cpu, 0x800728A8u, 1);
        sub_setup(I, k80072830);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x800728AC);

    PSX_BH_BLOCK(cpu, 0x800728AC, 67);  // loop head: vertex copies, the transform helper
    {
        Ins I(cpu, 0x800728ACu, 67);
        tri_head(I, k80072830);
        done(I);
    }
    PSX_CALL(cpu, 0x800720C4, 0x800729B8);

    PSX_BH_BLOCK(cpu, 0x800729B8, 2);  // facing test
    {
        bool c;
        {
            Ins I(cpu, 0x800729B8u, 2);
            c = !sub_facing(I, k80072830);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80072A5C);
    }
    PSX_GOTO(cpu, 0x800729C0);

    PSX_BH_BLOCK(cpu, 0x800729C0, 3);  // the depth store
    {
        Ins I(cpu, 0x800729C0u, 3);
        addiu(I, A1, k80072830.r_slot[1], kSlotZ);
        jal(I);
        addiu(I, A2, k80072830.r_slot[2], kSlotZ);
        done(I);
    }
    PSX_CALL(cpu, 0x800706FC, 0x800729CC);

    PSX_BH_BLOCK(cpu, 0x800729CC, 35);  // ordering-table entry, record fields, command byte, the clip chain
    {
        Ins I(cpu, 0x800729CCu, 35);
        sub_body(I, k80072830);
        done(I);
    }
    PSX_CALL(cpu, 0x80076428, 0x80072A58);

    PSX_BH_BLOCK(cpu, 0x80072A58, 1);  // packet pointer from the chain
    {
        Ins I(cpu, 0x80072A58u, 1);
        sub_take(I, k80072830);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80072A5C);

    PSX_BH_BLOCK(cpu, 0x80072A5C, 5);  // next primitive
    {
        bool c;
        {
            Ins I(cpu, 0x80072A5Cu, 5);
            c = sub_next(I, k80072830);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x800728AC);
    }
    PSX_GOTO(cpu, 0x80072A70);

    PSX_BH_BLOCK(cpu, 0x80072A70, 14);  // return
    {
        Ins I(cpu, 0x80072A70u, 14);
        sub_exit(I, k80072830);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        sub_exit_delay(cpu, k80072830);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud textured triangles, unlit in the neutral colour (template kept in fp).
void func_80072AA8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80072AA8);

    PSX_BH_BLOCK(cpu, 0x80072AA8, 28);  // frame, slot pointers, count test
    {
        bool c;
        {
            Ins I(cpu, 0x80072AA8u, 28);
            c = sub_entry(I, k80072AA8);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80072CA0);
    }
    PSX_GOTO(cpu, 0x80072B18);

    PSX_BH_BLOCK(cpu, 0x80072B18, 1);  // the primitive pointer
    {
        Ins I(cpu, 0x80072B18u, 1);
        sub_setup(I, k80072AA8);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80072B1C);

    PSX_BH_BLOCK(cpu, 0x80072B1C, 48);  // loop head: vertex copies, the transform helper
    {
        Ins I(cpu, 0x80072B1Cu, 48);
        tri_head(I, k80072AA8);
        done(I);
    }
    PSX_CALL(cpu, 0x80070CDC, 0x80072BDC);

    PSX_BH_BLOCK(cpu, 0x80072BDC, 2);  // facing test
    {
        bool c;
        {
            Ins I(cpu, 0x80072BDCu, 2);
            c = !sub_facing(I, k80072AA8);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80072C8C);
    }
    PSX_GOTO(cpu, 0x80072BE4);

    PSX_BH_BLOCK(cpu, 0x80072BE4, 3);  // the depth store
    {
        Ins I(cpu, 0x80072BE4u, 3);
        addiu(I, A1, k80072AA8.r_slot[1], kSlotZ);
        jal(I);
        addiu(I, A2, k80072AA8.r_slot[2], kSlotZ);
        done(I);
    }
    PSX_CALL(cpu, 0x800706FC, 0x80072BF0);

    PSX_BH_BLOCK(cpu, 0x80072BF0, 38);  // ordering-table entry, record fields, command byte, the clip chain
    {
        Ins I(cpu, 0x80072BF0u, 38);
        sub_body(I, k80072AA8);
        done(I);
    }
    PSX_CALL(cpu, 0x80076428, 0x80072C88);

    PSX_BH_BLOCK(cpu, 0x80072C88, 1);  // packet pointer from the chain
    {
        Ins I(cpu, 0x80072C88u, 1);
        sub_take(I, k80072AA8);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80072C8C);

    PSX_BH_BLOCK(cpu, 0x80072C8C, 5);  // next primitive
    {
        bool c;
        {
            Ins I(cpu, 0x80072C8Cu, 5);
            c = sub_next(I, k80072AA8);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80072B1C);
    }
    PSX_GOTO(cpu, 0x80072CA0);

    PSX_BH_BLOCK(cpu, 0x80072CA0, 14);  // return
    {
        Ins I(cpu, 0x80072CA0u, 14);
        sub_exit(I, k80072AA8);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        sub_exit_delay(cpu, k80072AA8);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud textured triangles in their own vertex colours (7 arguments; bit 0 of
// the command byte cleared, so the colours always modulate the texture).
void func_80072CD8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80072CD8);

    PSX_BH_BLOCK(cpu, 0x80072CD8, 25);  // frame, slot pointers, count test
    {
        bool c;
        {
            Ins I(cpu, 0x80072CD8u, 25);
            c = sub_entry(I, k80072CD8);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80072EDC);
    }
    PSX_GOTO(cpu, 0x80072D3C);

    PSX_BH_BLOCK(cpu, 0x80072D3C, 1);  // the primitive pointer
    {
        Ins I(cpu, 0x80072D3Cu, 1);
        sub_setup(I, k80072CD8);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80072D40);

    PSX_BH_BLOCK(cpu, 0x80072D40, 48);  // loop head: vertex copies, the transform helper
    {
        Ins I(cpu, 0x80072D40u, 48);
        tri_head(I, k80072CD8);
        done(I);
    }
    PSX_CALL(cpu, 0x80070CDC, 0x80072E00);

    PSX_BH_BLOCK(cpu, 0x80072E00, 2);  // facing test
    {
        bool c;
        {
            Ins I(cpu, 0x80072E00u, 2);
            c = !sub_facing(I, k80072CD8);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80072ECC);
    }
    PSX_GOTO(cpu, 0x80072E08);

    PSX_BH_BLOCK(cpu, 0x80072E08, 3);  // the depth store
    {
        Ins I(cpu, 0x80072E08u, 3);
        addiu(I, A1, k80072CD8.r_slot[1], kSlotZ);
        jal(I);
        addiu(I, A2, k80072CD8.r_slot[2], kSlotZ);
        done(I);
    }
    PSX_CALL(cpu, 0x800706FC, 0x80072E14);

    PSX_BH_BLOCK(cpu, 0x80072E14, 45);  // ordering-table entry, record fields, command byte, the clip chain
    {
        Ins I(cpu, 0x80072E14u, 45);
        sub_body(I, k80072CD8);
        done(I);
    }
    PSX_CALL(cpu, 0x80076428, 0x80072EC8);

    PSX_BH_BLOCK(cpu, 0x80072EC8, 1);  // packet pointer from the chain
    {
        Ins I(cpu, 0x80072EC8u, 1);
        sub_take(I, k80072CD8);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80072ECC);

    PSX_BH_BLOCK(cpu, 0x80072ECC, 4);  // next primitive
    {
        bool c;
        {
            Ins I(cpu, 0x80072ECCu, 4);
            c = sub_next(I, k80072CD8);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80072D40);
    }
    PSX_GOTO(cpu, 0x80072EDC);

    PSX_BH_BLOCK(cpu, 0x80072EDC, 14);  // return
    {
        Ins I(cpu, 0x80072EDCu, 14);
        sub_exit(I, k80072CD8);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        sub_exit_delay(cpu, k80072CD8);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
