// The game's clip unit (from 0x800740E8), fragment "quadtex": the last
// flat textured quadrilateral loop, in the primitive's own colour, which
// opens this unit; it runs the quadrilateral frame on this unit's own
// cycle helpers.
#include "runtime/core/compiled_unit.h"
#include "mdl_clip_rows.h"
#include "mdl_common.h"
#include "mdl_subdiv_loops.h"

using namespace mdl;

namespace {
// s0 primitive, s1 vertices, s2 work record, s3-s6 slots 0-3, s7 counter,
// fp packet pointer; the count at sp+0x40.
constexpr Sub k800740E8 = {
    .fam = kFamTex, .var = kVarOwn, .quad = true, .seven = true, .frame = 0x80, .saves = 0x58, .stride = 32,
    .bias = 0, .v = {0x18, 0x1A, 0x1C, 0x1E}, .n = {}, .tmpl = 0,
    .w_otz = 0x34, .w_flag = 0x38, .w_ir0 = 0x30, .w_tmpl = 0, .w_chain = 0x48, .w_norm = 0, .w_cnt = 0x40,
    .r_prim = S0, .r_raw = 0, .r_vert = S1, .r_norm = 0, .r_pkt = FP, .r_rec = S2, .r_slot = {S3, S4, S5, S6},
    .r_idx = S7, .r_hdr = 0, .r_cnt = 0, .r_tmpl = 0, .clear_raw = true};
}  // namespace

// Flat textured quadrilaterals in their own colour (7 arguments; bit 0 of the
// command byte cleared, so the colour always modulates the texture).
void func_800740E8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800740E8);

    PSX_BH_BLOCK(cpu, 0x800740E8, 29);  // frame, slot pointers, count test
    {
        bool c;
        {
            Ins I(cpu, 0x800740E8u, 29);
            c = sub_entry(I, k800740E8);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80074334);
    }
    PSX_GOTO(cpu, 0x8007415C);

    PSX_BH_BLOCK(cpu, 0x8007415C, 1);  // the primitive pointer
    {
        Ins I(cpu, 0x8007415Cu, 1);
        sub_setup(I, k800740E8);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80074160);

    PSX_BH_BLOCK(cpu, 0x80074160, 63);  // loop head: vertex copies, the four-vertex transform
    {
        Ins I(cpu, 0x80074160u, 63);
        quad_head(I, k800740E8);
        done(I);
    }
    PSX_CALL(cpu, 0x8007319C, 0x8007425C);

    PSX_BH_BLOCK(cpu, 0x8007425C, 2);  // facing test
    {
        bool c;
        {
            Ins I(cpu, 0x8007425Cu, 2);
            c = !sub_facing(I, k800740E8);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80074320);
    }
    PSX_GOTO(cpu, 0x80074264);

    PSX_BH_BLOCK(cpu, 0x80074264, 4);  // the four depths
    {
        Ins I(cpu, 0x80074264u, 4);
        quad_depths(I, k800740E8);
        done(I);
    }
    PSX_CALL(cpu, 0x8007317C, 0x80074274);

    PSX_BH_BLOCK(cpu, 0x80074274, 42);  // colour, ordering-table entry, command byte, record fields, the clip chain
    {
        Ins I(cpu, 0x80074274u, 42);
        sub_body(I, k800740E8);
        done(I);
    }
    PSX_CALL(cpu, 0x80076D48, 0x8007431C);

    PSX_BH_BLOCK(cpu, 0x8007431C, 1);  // packet pointer from the chain
    {
        Ins I(cpu, 0x8007431Cu, 1);
        sub_take(I, k800740E8);
        I.pad();
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80074320);

    PSX_BH_BLOCK(cpu, 0x80074320, 5);  // next primitive
    {
        bool c;
        {
            Ins I(cpu, 0x80074320u, 5);
            c = sub_next(I, k800740E8);
            done(I);
        }
        if (c) PSX_GOTO(cpu, 0x80074160);
    }
    PSX_GOTO(cpu, 0x80074334);

    PSX_BH_BLOCK(cpu, 0x80074334, 14);  // return
    {
        Ins I(cpu, 0x80074334u, 14);
        sub_exit(I, k800740E8);
        done(I);
    }
    PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
        sub_exit_delay(cpu, k800740E8);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
