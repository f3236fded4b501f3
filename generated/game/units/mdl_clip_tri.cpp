// The back halves of the four triangle clip chains: each a recursion body
// that cuts its triangle into four at the model-space midpoints of its
// edges (with the chain's texture coordinates and colours averaged),
// projects the midpoints with one RTPT and either writes the four pieces
// (at the depth limit, untested) or hands each piece to the near test one
// frame deeper; and a packet writer per chain. The recursion uses the work
// area's frames as its stack, a2 as the depth and v1 for ra at the last
// level.
#include "runtime/core/compiled_unit.h"
#include "mdl_clip_rows.h"
#include "mdl_clip_common.h"

using namespace clip;

// Chain 3v-1, recursion body: new vertices, the transforms and the depth
// test; the leaf path writes the four pieces, the split path hands them
// to the near test one frame deeper.
void func_800759D8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800759D8);
    PSX_BH_BLOCK(cpu, 0x800759D8, 48);
    if (tri_head(cpu, 0x800759D8u, 48, kFlat3)) PSX_GOTO(cpu, 0x80075B08);
    PSX_GOTO(cpu, 0x80075A98);

    PSX_BH_BLOCK(cpu, 0x80075A98, 9);  // leaf
    leaf_first(cpu, 0x80075A98u, 9, kFlat3);
    PSX_CALL(cpu, 0x80075BC0u, 0x80075ABC);
    PSX_BH_BLOCK(cpu, 0x80075ABC, 5);
    leaf_next(cpu, 0x80075ABCu, 5, kFlat3, 0);
    PSX_CALL(cpu, 0x80075BC0u, 0x80075AD0);
    PSX_BH_BLOCK(cpu, 0x80075AD0, 5);
    leaf_next(cpu, 0x80075AD0u, 5, kFlat3, 1);
    PSX_CALL(cpu, 0x80075BC0u, 0x80075AE4);
    PSX_BH_BLOCK(cpu, 0x80075AE4, 5);
    leaf_next(cpu, 0x80075AE4u, 5, kFlat3, 2);
    PSX_CALL(cpu, 0x80075BC0u, 0x80075AF8);
    PSX_BH_BLOCK(cpu, 0x80075AF8, 4);
    leaf_last(cpu, 0x80075AF8u, 4);
    PSX_GOTO(cpu, 0x80075BB4);

    PSX_BH_BLOCK(cpu, 0x80075B08, 16);  // split
    split_first(cpu, 0x80075B08u, 16, kFlat3, true);
    PSX_CALL(cpu, 0x800758A8u, 0x80075B48);
    PSX_BH_BLOCK(cpu, 0x80075B48, 8);
    split_next(cpu, 0x80075B48u, 8, kFlat3, 0);
    PSX_CALL(cpu, 0x800758A8u, 0x80075B68);
    PSX_BH_BLOCK(cpu, 0x80075B68, 8);
    split_next(cpu, 0x80075B68u, 8, kFlat3, 1);
    PSX_CALL(cpu, 0x800758A8u, 0x80075B88);
    PSX_BH_BLOCK(cpu, 0x80075B88, 8);
    split_next(cpu, 0x80075B88u, 8, kFlat3, 2);
    PSX_CALL(cpu, 0x800758A8u, 0x80075BA8);
    PSX_BH_BLOCK(cpu, 0x80075BA8, 3);
    split_last(cpu, 0x80075BA8u, 3, kTri);
    PSX_RUN_ON(cpu, 0x80075BB4);

    PSX_BH_BLOCK(cpu, 0x80075BB4, 3);  // shared return
    body_return(cpu, 0x80075BB4u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 3v-1, packet writer: one packet for the vertices at t0.., linked
// at the head of the primitive's ordering-table entry.
void func_80075BC0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80075BC0);
    PSX_BH_BLOCK(cpu, 0x80075BC0, 20);
    writer(cpu, 0x80075BC0u, 20, kFlat3);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 3v-2, recursion body: new vertices, the transforms and the depth
// test; the leaf path writes the four pieces, the split path hands them
// to the near test one frame deeper.
void func_80075D48(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80075D48);
    PSX_BH_BLOCK(cpu, 0x80075D48, 71);
    if (tri_head(cpu, 0x80075D48u, 71, kTex3)) PSX_GOTO(cpu, 0x80075ED4);
    PSX_GOTO(cpu, 0x80075E64);

    PSX_BH_BLOCK(cpu, 0x80075E64, 9);  // leaf
    leaf_first(cpu, 0x80075E64u, 9, kTex3);
    PSX_CALL(cpu, 0x80075F8Cu, 0x80075E88);
    PSX_BH_BLOCK(cpu, 0x80075E88, 5);
    leaf_next(cpu, 0x80075E88u, 5, kTex3, 0);
    PSX_CALL(cpu, 0x80075F8Cu, 0x80075E9C);
    PSX_BH_BLOCK(cpu, 0x80075E9C, 5);
    leaf_next(cpu, 0x80075E9Cu, 5, kTex3, 1);
    PSX_CALL(cpu, 0x80075F8Cu, 0x80075EB0);
    PSX_BH_BLOCK(cpu, 0x80075EB0, 5);
    leaf_next(cpu, 0x80075EB0u, 5, kTex3, 2);
    PSX_CALL(cpu, 0x80075F8Cu, 0x80075EC4);
    PSX_BH_BLOCK(cpu, 0x80075EC4, 4);
    leaf_last(cpu, 0x80075EC4u, 4);
    PSX_GOTO(cpu, 0x80075F80);

    PSX_BH_BLOCK(cpu, 0x80075ED4, 16);  // split
    split_first(cpu, 0x80075ED4u, 16, kTex3, false);
    PSX_CALL(cpu, 0x80075C18u, 0x80075F14);
    PSX_BH_BLOCK(cpu, 0x80075F14, 8);
    split_next(cpu, 0x80075F14u, 8, kTex3, 0);
    PSX_CALL(cpu, 0x80075C18u, 0x80075F34);
    PSX_BH_BLOCK(cpu, 0x80075F34, 8);
    split_next(cpu, 0x80075F34u, 8, kTex3, 1);
    PSX_CALL(cpu, 0x80075C18u, 0x80075F54);
    PSX_BH_BLOCK(cpu, 0x80075F54, 8);
    split_next(cpu, 0x80075F54u, 8, kTex3, 2);
    PSX_CALL(cpu, 0x80075C18u, 0x80075F74);
    PSX_BH_BLOCK(cpu, 0x80075F74, 3);
    split_last(cpu, 0x80075F74u, 3, kTri);
    PSX_RUN_ON(cpu, 0x80075F80);

    PSX_BH_BLOCK(cpu, 0x80075F80, 3);  // shared return
    body_return(cpu, 0x80075F80u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 3v-2, packet writer: one packet for the vertices at t0.., linked
// at the head of the primitive's ordering-table entry.
void func_80075F8C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80075F8C);
    PSX_BH_BLOCK(cpu, 0x80075F8C, 33);
    writer(cpu, 0x80075F8Cu, 33, kTex3);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 3v-3, recursion body: new vertices, the transforms and the depth
// test; the leaf path writes the four pieces, the split path hands them
// to the near test one frame deeper.
void func_80076148(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80076148);
    PSX_BH_BLOCK(cpu, 0x80076148, 83);
    if (tri_head(cpu, 0x80076148u, 83, kGouraud3)) PSX_GOTO(cpu, 0x80076304);
    PSX_GOTO(cpu, 0x80076294);

    PSX_BH_BLOCK(cpu, 0x80076294, 9);  // leaf
    leaf_first(cpu, 0x80076294u, 9, kGouraud3);
    PSX_CALL(cpu, 0x800763BCu, 0x800762B8);
    PSX_BH_BLOCK(cpu, 0x800762B8, 5);
    leaf_next(cpu, 0x800762B8u, 5, kGouraud3, 0);
    PSX_CALL(cpu, 0x800763BCu, 0x800762CC);
    PSX_BH_BLOCK(cpu, 0x800762CC, 5);
    leaf_next(cpu, 0x800762CCu, 5, kGouraud3, 1);
    PSX_CALL(cpu, 0x800763BCu, 0x800762E0);
    PSX_BH_BLOCK(cpu, 0x800762E0, 5);
    leaf_next(cpu, 0x800762E0u, 5, kGouraud3, 2);
    PSX_CALL(cpu, 0x800763BCu, 0x800762F4);
    PSX_BH_BLOCK(cpu, 0x800762F4, 4);
    leaf_last(cpu, 0x800762F4u, 4);
    PSX_GOTO(cpu, 0x800763B0);

    PSX_BH_BLOCK(cpu, 0x80076304, 16);  // split
    split_first(cpu, 0x80076304u, 16, kGouraud3, false);
    PSX_CALL(cpu, 0x80076018u, 0x80076344);
    PSX_BH_BLOCK(cpu, 0x80076344, 8);
    split_next(cpu, 0x80076344u, 8, kGouraud3, 0);
    PSX_CALL(cpu, 0x80076018u, 0x80076364);
    PSX_BH_BLOCK(cpu, 0x80076364, 8);
    split_next(cpu, 0x80076364u, 8, kGouraud3, 1);
    PSX_CALL(cpu, 0x80076018u, 0x80076384);
    PSX_BH_BLOCK(cpu, 0x80076384, 8);
    split_next(cpu, 0x80076384u, 8, kGouraud3, 2);
    PSX_CALL(cpu, 0x80076018u, 0x800763A4);
    PSX_BH_BLOCK(cpu, 0x800763A4, 3);
    split_last(cpu, 0x800763A4u, 3, kTri);
    PSX_RUN_ON(cpu, 0x800763B0);

    PSX_BH_BLOCK(cpu, 0x800763B0, 3);  // shared return
    body_return(cpu, 0x800763B0u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 3v-3, packet writer: one packet for the vertices at t0.., linked
// at the head of the primitive's ordering-table entry.
void func_800763BC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800763BC);
    PSX_BH_BLOCK(cpu, 0x800763BC, 25);
    writer(cpu, 0x800763BCu, 25, kGouraud3);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 3v-4, recursion body: new vertices, the transforms and the depth
// test; the leaf path writes the four pieces, the split path hands them
// to the near test one frame deeper.
void func_80076558(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80076558);
    PSX_BH_BLOCK(cpu, 0x80076558, 107);
    if (tri_head(cpu, 0x80076558u, 107, kGTex3)) PSX_GOTO(cpu, 0x80076774);
    PSX_GOTO(cpu, 0x80076704);

    PSX_BH_BLOCK(cpu, 0x80076704, 9);  // leaf
    leaf_first(cpu, 0x80076704u, 9, kGTex3);
    PSX_CALL(cpu, 0x8007682Cu, 0x80076728);
    PSX_BH_BLOCK(cpu, 0x80076728, 5);
    leaf_next(cpu, 0x80076728u, 5, kGTex3, 0);
    PSX_CALL(cpu, 0x8007682Cu, 0x8007673C);
    PSX_BH_BLOCK(cpu, 0x8007673C, 5);
    leaf_next(cpu, 0x8007673Cu, 5, kGTex3, 1);
    PSX_CALL(cpu, 0x8007682Cu, 0x80076750);
    PSX_BH_BLOCK(cpu, 0x80076750, 5);
    leaf_next(cpu, 0x80076750u, 5, kGTex3, 2);
    PSX_CALL(cpu, 0x8007682Cu, 0x80076764);
    PSX_BH_BLOCK(cpu, 0x80076764, 4);
    leaf_last(cpu, 0x80076764u, 4);
    PSX_GOTO(cpu, 0x80076820);

    PSX_BH_BLOCK(cpu, 0x80076774, 16);  // split
    split_first(cpu, 0x80076774u, 16, kGTex3, false);
    PSX_CALL(cpu, 0x80076428u, 0x800767B4);
    PSX_BH_BLOCK(cpu, 0x800767B4, 8);
    split_next(cpu, 0x800767B4u, 8, kGTex3, 0);
    PSX_CALL(cpu, 0x80076428u, 0x800767D4);
    PSX_BH_BLOCK(cpu, 0x800767D4, 8);
    split_next(cpu, 0x800767D4u, 8, kGTex3, 1);
    PSX_CALL(cpu, 0x80076428u, 0x800767F4);
    PSX_BH_BLOCK(cpu, 0x800767F4, 8);
    split_next(cpu, 0x800767F4u, 8, kGTex3, 2);
    PSX_CALL(cpu, 0x80076428u, 0x80076814);
    PSX_BH_BLOCK(cpu, 0x80076814, 3);
    split_last(cpu, 0x80076814u, 3, kTri);
    PSX_RUN_ON(cpu, 0x80076820);

    PSX_BH_BLOCK(cpu, 0x80076820, 3);  // shared return
    body_return(cpu, 0x80076820u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 3v-4, packet writer: one packet for the vertices at t0.., linked
// at the head of the primitive's ordering-table entry.
void func_8007682C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007682C);
    PSX_BH_BLOCK(cpu, 0x8007682C, 37);
    writer(cpu, 0x8007682Cu, 37, kGTex3);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}
