// The game's subdivision unit, fragment "quad": the quadrilateral
// subdivision drawing loops of the flat family (lit, lit with depth cueing,
// unlit in the primitive's colour on two layouts) and the first three of
// the flat textured family (lit, lit with depth cueing, unlit in the
// neutral colour); the fourth opens the next unit (mdl_clip). Each loop
// copies a quadrilateral's four vertices into the work record, lets the
// four-vertex transform project and face-test it (vertex 3 takes no part in
// the test), stores the four depths, lights it where its variant asks and
// hands the record to its family's clip chain.
#include "runtime/core/compiled_unit.h"
#include "mdl_subdiv_rows.h"
#include "mdl_common.h"
#include "mdl_subdiv_loops.h"

using namespace mdl;

namespace {
constexpr u32 kTexQuadTemplate = 0x2C808080u;

// Flat quadrilaterals: s0 primitive + 3, s1 vertices, s2 work record,
// s3-s6 slots 0-3, s7 counter, fp packet pointer; the first primitive's
// address also kept at sp+0x40 (the 7-argument loop: its count there, the
// address at sp+0x44).
constexpr Sub k80072F14 = {
    .fam = kFamFlat, .var = kVarLit, .quad = true, .seven = false, .frame = 0x88, .saves = 0x60, .stride = 20,
    .bias = 3, .v = {0x0A, 0x0C, 0x0E, 0x10}, .n = {0x08}, .tmpl = 0,
    .w_otz = 0x34, .w_flag = 0x38, .w_ir0 = 0x30, .w_tmpl = 0, .w_chain = 0x48, .w_norm = 0x44, .w_cnt = 0,
    .r_prim = S0, .r_raw = 0, .r_vert = S1, .r_norm = 0, .r_pkt = FP, .r_rec = S2, .r_slot = {S3, S4, S5, S6},
    .r_idx = S7, .r_hdr = 0, .r_cnt = 0, .r_tmpl = 0, .clear_raw = false, .w_prim = 0x40};
constexpr Sub k8007324C = [] {
    Sub s = k80072F14;
    s.var = kVarCue;
    return s;
}();
constexpr Sub k800734B8 = [] {
    Sub s = k80072F14;
    s.var = kVarNeutral;
    s.frame = 0x78;
    s.saves = 0x50;
    s.w_norm = 0;
    return s;
}();
constexpr Sub k800736F0 = [] {
    Sub s = k80072F14;
    s.var = kVarOwn;
    s.seven = true;
    s.frame = 0x80;
    s.saves = 0x58;
    s.stride = 16;
    s.v[0] = 0x08, s.v[1] = 0x0A, s.v[2] = 0x0C, s.v[3] = 0x0E;
    s.n[0] = 0;
    s.w_norm = 0;
    s.w_cnt = 0x40;
    s.w_prim = 0x44;
    return s;
}();

// Flat textured quadrilaterals: s0 primitive, otherwise as above; the
// template word at sp+0x3C and the normal array at sp+0x40 (lit), the
// template at sp+0x40 (unlit).
constexpr Sub k8007392C = {
    .fam = kFamTex, .var = kVarLit, .quad = true, .seven = false, .frame = 0x80, .saves = 0x58, .stride = 32,
    .bias = 0, .v = {0x16, 0x18, 0x1A, 0x1C}, .n = {0x14}, .tmpl = kTexQuadTemplate,
    .w_otz = 0x34, .w_flag = 0x38, .w_ir0 = 0x30, .w_tmpl = 0x3C, .w_chain = 0x48, .w_norm = 0x40, .w_cnt = 0,
    .r_prim = S0, .r_raw = 0, .r_vert = S1, .r_norm = 0, .r_pkt = FP, .r_rec = S2, .r_slot = {S3, S4, S5, S6},
    .r_idx = S7, .r_hdr = 0, .r_cnt = 0, .r_tmpl = 0, .clear_raw = false};
constexpr Sub k80073BC8 = [] {
    Sub s = k8007392C;
    s.var = kVarCue;
    return s;
}();
constexpr Sub k80073E68 = [] {
    Sub s = k8007392C;
    s.var = kVarNeutral;
    s.n[0] = 0;
    s.w_tmpl = 0x40;
    s.w_norm = 0;
    return s;
}();
}  // namespace

// Flat quadrilaterals, lit (NCCS of the face normal with the primitive's colour).
void func_80072F14(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80072F14);

    PSX_BH_BLOCK(cpu, 0x80072F14, 30);  // frame, slot pointers, count test
    {
        bool c;
        {
            Ins I(cpu, 0x80072F14u, 30);
            c = sub_entry(I, k80072F14);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80073144);
    }
    PSX_GOTO(cpu, 0x80072F8C);

    PSX_BH_BLOCK(cpu, 0x80072F8C, 1);  // the primitive pointer
    {
        Ins I(cpu, 0x80072F8Cu, 1);
        sub_setup(I, k80072F14);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80072F90);

    PSX_BH_BLOCK(cpu, 0x80072F90, 63);  // loop head: vertex copies, the four-vertex transform
    {
        Ins I(cpu, 0x80072F90u, 63);
        quad_head(I, k80072F14);
        done(I);
    }
    PSX_CALL(cpu, 0x8007319C, 0x8007308C);

    PSX_BH_BLOCK(cpu, 0x8007308C, 2);  // facing test
    {
        bool c;
        {
            Ins I(cpu, 0x8007308Cu, 2);
            c = !sub_facing(I, k80072F14);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80073120);
    }
    PSX_GOTO(cpu, 0x80073094);

    PSX_BH_BLOCK(cpu, 0x80073094, 4);  // the four depths
    {
        Ins I(cpu, 0x80073094u, 4);
        quad_depths(I, k80072F14);
        done(I);
    }
    PSX_CALL(cpu, 0x8007317C, 0x800730A4);

    PSX_BH_BLOCK(cpu, 0x800730A4, 8);  // the lighting helper
    {
        Ins I(cpu, 0x800730A4u, 8);
        quad_light(I, k80072F14);
        done(I);
    }
    PSX_CALL(cpu, 0x80071350, 0x800730C4);

    PSX_BH_BLOCK(cpu, 0x800730C4, 22);  // ordering-table entry, command byte, record fields, the clip chain
    {
        Ins I(cpu, 0x800730C4u, 22);
        sub_body(I, k80072F14);
        done(I);
    }
    PSX_CALL(cpu, 0x800768C8, 0x8007311C);

    PSX_BH_BLOCK(cpu, 0x8007311C, 1);  // packet pointer from the chain
    {
        Ins I(cpu, 0x8007311Cu, 1);
        sub_take(I, k80072F14);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80073120);

    PSX_BH_BLOCK(cpu, 0x80073120, 9);  // next primitive
    {
        bool c;
        {
            Ins I(cpu, 0x80073120u, 9);
            c = sub_next(I, k80072F14);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80072F90);
    }
    PSX_GOTO(cpu, 0x80073144);

    PSX_BH_BLOCK(cpu, 0x80073144, 14);  // return
    {
        Ins I(cpu, 0x80073144u, 14);
        sub_exit(I, k80072F14);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        sub_exit_delay(cpu, k80072F14);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flat quadrilaterals, lit with depth cueing by vertex 3's IR0 (NCDS).
void func_8007324C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007324C);

    PSX_BH_BLOCK(cpu, 0x8007324C, 30);  // frame, slot pointers, count test
    {
        bool c;
        {
            Ins I(cpu, 0x8007324Cu, 30);
            c = sub_entry(I, k8007324C);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80073480);
    }
    PSX_GOTO(cpu, 0x800732C4);

    PSX_BH_BLOCK(cpu, 0x800732C4, 1);  // the primitive pointer
    {
        Ins I(cpu, 0x800732C4u, 1);
        sub_setup(I, k8007324C);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x800732C8);

    PSX_BH_BLOCK(cpu, 0x800732C8, 63);  // loop head: vertex copies, the four-vertex transform
    {
        Ins I(cpu, 0x800732C8u, 63);
        quad_head(I, k8007324C);
        done(I);
    }
    PSX_CALL(cpu, 0x8007319C, 0x800733C4);

    PSX_BH_BLOCK(cpu, 0x800733C4, 2);  // facing test
    {
        bool c;
        {
            Ins I(cpu, 0x800733C4u, 2);
            c = !sub_facing(I, k8007324C);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x8007345C);
    }
    PSX_GOTO(cpu, 0x800733CC);

    PSX_BH_BLOCK(cpu, 0x800733CC, 4);  // the four depths
    {
        Ins I(cpu, 0x800733CCu, 4);
        quad_depths(I, k8007324C);
        done(I);
    }
    PSX_CALL(cpu, 0x8007317C, 0x800733DC);

    PSX_BH_BLOCK(cpu, 0x800733DC, 9);  // the lighting helper
    {
        Ins I(cpu, 0x800733DCu, 9);
        quad_light(I, k8007324C);
        done(I);
    }
    PSX_CALL(cpu, 0x800712E4, 0x80073400);

    PSX_BH_BLOCK(cpu, 0x80073400, 22);  // ordering-table entry, command byte, record fields, the clip chain
    {
        Ins I(cpu, 0x80073400u, 22);
        sub_body(I, k8007324C);
        done(I);
    }
    PSX_CALL(cpu, 0x800768C8, 0x80073458);

    PSX_BH_BLOCK(cpu, 0x80073458, 1);  // packet pointer from the chain
    {
        Ins I(cpu, 0x80073458u, 1);
        sub_take(I, k8007324C);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8007345C);

    PSX_BH_BLOCK(cpu, 0x8007345C, 9);  // next primitive
    {
        bool c;
        {
            Ins I(cpu, 0x8007345Cu, 9);
            c = sub_next(I, k8007324C);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x800732C8);
    }
    PSX_GOTO(cpu, 0x80073480);

    PSX_BH_BLOCK(cpu, 0x80073480, 14);  // return
    {
        Ins I(cpu, 0x80073480u, 14);
        sub_exit(I, k8007324C);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        sub_exit_delay(cpu, k8007324C);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flat quadrilaterals, unlit in the primitive's colour (normal array ignored).
void func_800734B8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800734B8);

    PSX_BH_BLOCK(cpu, 0x800734B8, 28);  // frame, slot pointers, count test
    {
        bool c;
        {
            Ins I(cpu, 0x800734B8u, 28);
            c = sub_entry(I, k800734B8);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x800736B8);
    }
    PSX_GOTO(cpu, 0x80073528);

    PSX_BH_BLOCK(cpu, 0x80073528, 1);  // the primitive pointer
    {
        Ins I(cpu, 0x80073528u, 1);
        sub_setup(I, k800734B8);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8007352C);

    PSX_BH_BLOCK(cpu, 0x8007352C, 63);  // loop head: vertex copies, the four-vertex transform
    {
        Ins I(cpu, 0x8007352Cu, 63);
        quad_head(I, k800734B8);
        done(I);
    }
    PSX_CALL(cpu, 0x8007319C, 0x80073628);

    PSX_BH_BLOCK(cpu, 0x80073628, 2);  // facing test
    {
        bool c;
        {
            Ins I(cpu, 0x80073628u, 2);
            c = !sub_facing(I, k800734B8);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x800736A4);
    }
    PSX_GOTO(cpu, 0x80073630);

    PSX_BH_BLOCK(cpu, 0x80073630, 4);  // the four depths
    {
        Ins I(cpu, 0x80073630u, 4);
        quad_depths(I, k800734B8);
        done(I);
    }
    PSX_CALL(cpu, 0x8007317C, 0x80073640);

    PSX_BH_BLOCK(cpu, 0x80073640, 24);  // colour, ordering-table entry, command byte, record fields, the clip chain
    {
        Ins I(cpu, 0x80073640u, 24);
        sub_body(I, k800734B8);
        done(I);
    }
    PSX_CALL(cpu, 0x800768C8, 0x800736A0);

    PSX_BH_BLOCK(cpu, 0x800736A0, 1);  // packet pointer from the chain
    {
        Ins I(cpu, 0x800736A0u, 1);
        sub_take(I, k800734B8);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x800736A4);

    PSX_BH_BLOCK(cpu, 0x800736A4, 5);  // next primitive
    {
        bool c;
        {
            Ins I(cpu, 0x800736A4u, 5);
            c = sub_next(I, k800734B8);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x8007352C);
    }
    PSX_GOTO(cpu, 0x800736B8);

    PSX_BH_BLOCK(cpu, 0x800736B8, 14);  // return
    {
        Ins I(cpu, 0x800736B8u, 14);
        sub_exit(I, k800734B8);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        sub_exit_delay(cpu, k800734B8);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flat quadrilaterals in their own colour (7 arguments, 16-byte primitives).
void func_800736F0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800736F0);

    PSX_BH_BLOCK(cpu, 0x800736F0, 29);  // frame, slot pointers, count test
    {
        bool c;
        {
            Ins I(cpu, 0x800736F0u, 29);
            c = sub_entry(I, k800736F0);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x800738F4);
    }
    PSX_GOTO(cpu, 0x80073764);

    PSX_BH_BLOCK(cpu, 0x80073764, 1);  // the primitive pointer
    {
        Ins I(cpu, 0x80073764u, 1);
        sub_setup(I, k800736F0);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80073768);

    PSX_BH_BLOCK(cpu, 0x80073768, 63);  // loop head: vertex copies, the four-vertex transform
    {
        Ins I(cpu, 0x80073768u, 63);
        quad_head(I, k800736F0);
        done(I);
    }
    PSX_CALL(cpu, 0x8007319C, 0x80073864);

    PSX_BH_BLOCK(cpu, 0x80073864, 2);  // facing test
    {
        bool c;
        {
            Ins I(cpu, 0x80073864u, 2);
            c = !sub_facing(I, k800736F0);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x800738E0);
    }
    PSX_GOTO(cpu, 0x8007386C);

    PSX_BH_BLOCK(cpu, 0x8007386C, 4);  // the four depths
    {
        Ins I(cpu, 0x8007386Cu, 4);
        quad_depths(I, k800736F0);
        done(I);
    }
    PSX_CALL(cpu, 0x8007317C, 0x8007387C);

    PSX_BH_BLOCK(cpu, 0x8007387C, 24);  // colour, ordering-table entry, command byte, record fields, the clip chain
    {
        Ins I(cpu, 0x8007387Cu, 24);
        sub_body(I, k800736F0);
        done(I);
    }
    PSX_CALL(cpu, 0x800768C8, 0x800738DC);

    PSX_BH_BLOCK(cpu, 0x800738DC, 1);  // packet pointer from the chain
    {
        Ins I(cpu, 0x800738DCu, 1);
        sub_take(I, k800736F0);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x800738E0);

    PSX_BH_BLOCK(cpu, 0x800738E0, 5);  // next primitive
    {
        bool c;
        {
            Ins I(cpu, 0x800738E0u, 5);
            c = sub_next(I, k800736F0);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80073768);
    }
    PSX_GOTO(cpu, 0x800738F4);

    PSX_BH_BLOCK(cpu, 0x800738F4, 14);  // return
    {
        Ins I(cpu, 0x800738F4u, 14);
        sub_exit(I, k800736F0);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        sub_exit_delay(cpu, k800736F0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flat textured quadrilaterals, lit (NCCS) with the neutral colour.
void func_8007392C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007392C);

    PSX_BH_BLOCK(cpu, 0x8007392C, 32);  // frame, slot pointers, count test
    {
        bool c;
        {
            Ins I(cpu, 0x8007392Cu, 32);
            c = sub_entry(I, k8007392C);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80073B90);
    }
    PSX_GOTO(cpu, 0x800739AC);

    PSX_BH_BLOCK(cpu, 0x800739AC, 1);  // the primitive pointer
    {
        Ins I(cpu, 0x800739ACu, 1);
        sub_setup(I, k8007392C);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x800739B0);

    PSX_BH_BLOCK(cpu, 0x800739B0, 63);  // loop head: vertex copies, the four-vertex transform
    {
        Ins I(cpu, 0x800739B0u, 63);
        quad_head(I, k8007392C);
        done(I);
    }
    PSX_CALL(cpu, 0x8007319C, 0x80073AAC);

    PSX_BH_BLOCK(cpu, 0x80073AAC, 2);  // facing test
    {
        bool c;
        {
            Ins I(cpu, 0x80073AACu, 2);
            c = !sub_facing(I, k8007392C);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80073B7C);
    }
    PSX_GOTO(cpu, 0x80073AB4);

    PSX_BH_BLOCK(cpu, 0x80073AB4, 4);  // the four depths
    {
        Ins I(cpu, 0x80073AB4u, 4);
        quad_depths(I, k8007392C);
        done(I);
    }
    PSX_CALL(cpu, 0x8007317C, 0x80073AC4);

    PSX_BH_BLOCK(cpu, 0x80073AC4, 7);  // the lighting helper
    {
        Ins I(cpu, 0x80073AC4u, 7);
        quad_light(I, k8007392C);
        done(I);
    }
    PSX_CALL(cpu, 0x80071350, 0x80073AE0);

    PSX_BH_BLOCK(cpu, 0x80073AE0, 38);  // ordering-table entry, command byte, record fields, the clip chain
    {
        Ins I(cpu, 0x80073AE0u, 38);
        sub_body(I, k8007392C);
        done(I);
    }
    PSX_CALL(cpu, 0x80076D48, 0x80073B78);

    PSX_BH_BLOCK(cpu, 0x80073B78, 1);  // packet pointer from the chain
    {
        Ins I(cpu, 0x80073B78u, 1);
        sub_take(I, k8007392C);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80073B7C);

    PSX_BH_BLOCK(cpu, 0x80073B7C, 5);  // next primitive
    {
        bool c;
        {
            Ins I(cpu, 0x80073B7Cu, 5);
            c = sub_next(I, k8007392C);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x800739B0);
    }
    PSX_GOTO(cpu, 0x80073B90);

    PSX_BH_BLOCK(cpu, 0x80073B90, 14);  // return
    {
        Ins I(cpu, 0x80073B90u, 14);
        sub_exit(I, k8007392C);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        sub_exit_delay(cpu, k8007392C);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flat textured quadrilaterals, lit with depth cueing by vertex 3's IR0 (NCDS).
void func_80073BC8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80073BC8);

    PSX_BH_BLOCK(cpu, 0x80073BC8, 32);  // frame, slot pointers, count test
    {
        bool c;
        {
            Ins I(cpu, 0x80073BC8u, 32);
            c = sub_entry(I, k80073BC8);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80073E30);
    }
    PSX_GOTO(cpu, 0x80073C48);

    PSX_BH_BLOCK(cpu, 0x80073C48, 1);  // the primitive pointer
    {
        Ins I(cpu, 0x80073C48u, 1);
        sub_setup(I, k80073BC8);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80073C4C);

    PSX_BH_BLOCK(cpu, 0x80073C4C, 63);  // loop head: vertex copies, the four-vertex transform
    {
        Ins I(cpu, 0x80073C4Cu, 63);
        quad_head(I, k80073BC8);
        done(I);
    }
    PSX_CALL(cpu, 0x8007319C, 0x80073D48);

    PSX_BH_BLOCK(cpu, 0x80073D48, 2);  // facing test
    {
        bool c;
        {
            Ins I(cpu, 0x80073D48u, 2);
            c = !sub_facing(I, k80073BC8);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80073E1C);
    }
    PSX_GOTO(cpu, 0x80073D50);

    PSX_BH_BLOCK(cpu, 0x80073D50, 4);  // the four depths
    {
        Ins I(cpu, 0x80073D50u, 4);
        quad_depths(I, k80073BC8);
        done(I);
    }
    PSX_CALL(cpu, 0x8007317C, 0x80073D60);

    PSX_BH_BLOCK(cpu, 0x80073D60, 8);  // the lighting helper
    {
        Ins I(cpu, 0x80073D60u, 8);
        quad_light(I, k80073BC8);
        done(I);
    }
    PSX_CALL(cpu, 0x800712E4, 0x80073D80);

    PSX_BH_BLOCK(cpu, 0x80073D80, 38);  // ordering-table entry, command byte, record fields, the clip chain
    {
        Ins I(cpu, 0x80073D80u, 38);
        sub_body(I, k80073BC8);
        done(I);
    }
    PSX_CALL(cpu, 0x80076D48, 0x80073E18);

    PSX_BH_BLOCK(cpu, 0x80073E18, 1);  // packet pointer from the chain
    {
        Ins I(cpu, 0x80073E18u, 1);
        sub_take(I, k80073BC8);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80073E1C);

    PSX_BH_BLOCK(cpu, 0x80073E1C, 5);  // next primitive
    {
        bool c;
        {
            Ins I(cpu, 0x80073E1Cu, 5);
            c = sub_next(I, k80073BC8);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80073C4C);
    }
    PSX_GOTO(cpu, 0x80073E30);

    PSX_BH_BLOCK(cpu, 0x80073E30, 14);  // return
    {
        Ins I(cpu, 0x80073E30u, 14);
        sub_exit(I, k80073BC8);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        sub_exit_delay(cpu, k80073BC8);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flat textured quadrilaterals, unlit in the neutral colour (normal array ignored).
void func_80073E68(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80073E68);

    PSX_BH_BLOCK(cpu, 0x80073E68, 31);  // frame, slot pointers, count test
    {
        bool c;
        {
            Ins I(cpu, 0x80073E68u, 31);
            c = sub_entry(I, k80073E68);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x800740B0);
    }
    PSX_GOTO(cpu, 0x80073EE4);

    PSX_BH_BLOCK(cpu, 0x80073EE4, 1);  // the primitive pointer
    {
        Ins I(cpu, 0x80073EE4u, 1);
        sub_setup(I, k80073E68);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80073EE8);

    PSX_BH_BLOCK(cpu, 0x80073EE8, 63);  // loop head: vertex copies, the four-vertex transform
    {
        Ins I(cpu, 0x80073EE8u, 63);
        quad_head(I, k80073E68);
        done(I);
    }
    PSX_CALL(cpu, 0x8007319C, 0x80073FE4);

    PSX_BH_BLOCK(cpu, 0x80073FE4, 2);  // facing test
    {
        bool c;
        {
            Ins I(cpu, 0x80073FE4u, 2);
            c = !sub_facing(I, k80073E68);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x8007409C);
    }
    PSX_GOTO(cpu, 0x80073FEC);

    PSX_BH_BLOCK(cpu, 0x80073FEC, 4);  // the four depths
    {
        Ins I(cpu, 0x80073FECu, 4);
        quad_depths(I, k80073E68);
        done(I);
    }
    PSX_CALL(cpu, 0x8007317C, 0x80073FFC);

    PSX_BH_BLOCK(cpu, 0x80073FFC, 39);  // colour, ordering-table entry, command byte, record fields, the clip chain
    {
        Ins I(cpu, 0x80073FFCu, 39);
        sub_body(I, k80073E68);
        done(I);
    }
    PSX_CALL(cpu, 0x80076D48, 0x80074098);

    PSX_BH_BLOCK(cpu, 0x80074098, 1);  // packet pointer from the chain
    {
        Ins I(cpu, 0x80074098u, 1);
        sub_take(I, k80073E68);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x8007409C);

    PSX_BH_BLOCK(cpu, 0x8007409C, 5);  // next primitive
    {
        bool c;
        {
            Ins I(cpu, 0x8007409Cu, 5);
            c = sub_next(I, k80073E68);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80073EE8);
    }
    PSX_GOTO(cpu, 0x800740B0);

    PSX_BH_BLOCK(cpu, 0x800740B0, 14);  // return
    {
        Ins I(cpu, 0x800740B0u, 14);
        sub_exit(I, k80073E68);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        sub_exit_delay(cpu, k80073E68);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
