// The back halves of the four quadrilateral clip chains: each a recursion
// body that cuts its quadrilateral into quarters at its four edge
// midpoints and its centre (the flat chain forms the centre from the
// rounded midpoints M01 and M23, the others from the four corners), with
// two RTPTs per level, and either writes the quarters at the depth limit
// or hands each to the near test one frame deeper; and the packet writers
// of the first three chains (the fourth chain's writer opens the next
// unit).
#include "runtime/core/compiled_unit.h"
#include "mdl_clip_rows.h"
#include "mdl_clip_common.h"

using namespace clip;

// Chain 4v-1, recursion body: new vertices, the transforms and the depth
// test; the leaf path writes the four pieces, the split path hands them
// to the near test one frame deeper.
void func_80076A30(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80076A30);
    PSX_BH_BLOCK(cpu, 0x80076A30, 88);
    if (quad_head(cpu, 0x80076A30u, 88, kFlat4)) PSX_GOTO(cpu, 0x80076C10);
    PSX_GOTO(cpu, 0x80076B90);

    PSX_BH_BLOCK(cpu, 0x80076B90, 10);  // leaf
    leaf_first(cpu, 0x80076B90u, 10, kFlat4);
    PSX_CALL(cpu, 0x80076CE8u, 0x80076BB8);
    PSX_BH_BLOCK(cpu, 0x80076BB8, 6);
    leaf_next(cpu, 0x80076BB8u, 6, kFlat4, 0);
    PSX_CALL(cpu, 0x80076CE8u, 0x80076BD0);
    PSX_BH_BLOCK(cpu, 0x80076BD0, 6);
    leaf_next(cpu, 0x80076BD0u, 6, kFlat4, 1);
    PSX_CALL(cpu, 0x80076CE8u, 0x80076BE8);
    PSX_BH_BLOCK(cpu, 0x80076BE8, 6);
    leaf_next(cpu, 0x80076BE8u, 6, kFlat4, 2);
    PSX_CALL(cpu, 0x80076CE8u, 0x80076C00);
    PSX_BH_BLOCK(cpu, 0x80076C00, 4);
    leaf_last(cpu, 0x80076C00u, 4);
    PSX_GOTO(cpu, 0x80076CDC);

    PSX_BH_BLOCK(cpu, 0x80076C10, 18);  // split
    split_first(cpu, 0x80076C10u, 18, kFlat4, false);
    PSX_CALL(cpu, 0x800768C8u, 0x80076C58);
    PSX_BH_BLOCK(cpu, 0x80076C58, 10);
    split_next(cpu, 0x80076C58u, 10, kFlat4, 0);
    PSX_CALL(cpu, 0x800768C8u, 0x80076C80);
    PSX_BH_BLOCK(cpu, 0x80076C80, 10);
    split_next(cpu, 0x80076C80u, 10, kFlat4, 1);
    PSX_CALL(cpu, 0x800768C8u, 0x80076CA8);
    PSX_BH_BLOCK(cpu, 0x80076CA8, 10);
    split_next(cpu, 0x80076CA8u, 10, kFlat4, 2);
    PSX_CALL(cpu, 0x800768C8u, 0x80076CD0);
    PSX_BH_BLOCK(cpu, 0x80076CD0, 3);
    split_last(cpu, 0x80076CD0u, 3, kQuad);
    PSX_RUN_ON(cpu, 0x80076CDC);

    PSX_BH_BLOCK(cpu, 0x80076CDC, 3);  // shared return
    body_return(cpu, 0x80076CDCu);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 4v-1, packet writer: one packet for the vertices at t0.., linked
// at the head of the primitive's ordering-table entry.
void func_80076CE8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80076CE8);
    PSX_BH_BLOCK(cpu, 0x80076CE8, 21);
    writer(cpu, 0x80076CE8u, 21, kFlat4);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 4v-2, recursion body: new vertices, the transforms and the depth
// test; the leaf path writes the four pieces, the split path hands them
// to the near test one frame deeper.
void func_80076EB0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80076EB0);
    PSX_BH_BLOCK(cpu, 0x80076EB0, 117);
    if (quad_head(cpu, 0x80076EB0u, 117, kTex4)) PSX_GOTO(cpu, 0x80077100);
    PSX_GOTO(cpu, 0x80077084);

    PSX_BH_BLOCK(cpu, 0x80077084, 9);  // leaf
    leaf_first(cpu, 0x80077084u, 9, kTex4);
    PSX_CALL(cpu, 0x800771D0u, 0x800770A8);
    PSX_BH_BLOCK(cpu, 0x800770A8, 6);
    leaf_next(cpu, 0x800770A8u, 6, kTex4, 0);
    PSX_CALL(cpu, 0x800771D0u, 0x800770C0);
    PSX_BH_BLOCK(cpu, 0x800770C0, 6);
    leaf_next(cpu, 0x800770C0u, 6, kTex4, 1);
    PSX_CALL(cpu, 0x800771D0u, 0x800770D8);
    PSX_BH_BLOCK(cpu, 0x800770D8, 6);
    leaf_next(cpu, 0x800770D8u, 6, kTex4, 2);
    PSX_CALL(cpu, 0x800771D0u, 0x800770F0);
    PSX_BH_BLOCK(cpu, 0x800770F0, 4);
    leaf_last(cpu, 0x800770F0u, 4);
    PSX_GOTO(cpu, 0x800771C4);

    PSX_BH_BLOCK(cpu, 0x80077100, 16);  // split
    split_first(cpu, 0x80077100u, 16, kTex4, false);
    PSX_CALL(cpu, 0x80076D48u, 0x80077140);
    PSX_BH_BLOCK(cpu, 0x80077140, 10);
    split_next(cpu, 0x80077140u, 10, kTex4, 0);
    PSX_CALL(cpu, 0x80076D48u, 0x80077168);
    PSX_BH_BLOCK(cpu, 0x80077168, 10);
    split_next(cpu, 0x80077168u, 10, kTex4, 1);
    PSX_CALL(cpu, 0x80076D48u, 0x80077190);
    PSX_BH_BLOCK(cpu, 0x80077190, 10);
    split_next(cpu, 0x80077190u, 10, kTex4, 2);
    PSX_CALL(cpu, 0x80076D48u, 0x800771B8);
    PSX_BH_BLOCK(cpu, 0x800771B8, 3);
    split_last(cpu, 0x800771B8u, 3, kQuad);
    PSX_RUN_ON(cpu, 0x800771C4);

    PSX_BH_BLOCK(cpu, 0x800771C4, 3);  // shared return
    body_return(cpu, 0x800771C4u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 4v-2, packet writer: one packet for the vertices at t0.., linked
// at the head of the primitive's ordering-table entry.
void func_800771D0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800771D0);
    PSX_BH_BLOCK(cpu, 0x800771D0, 35);
    writer(cpu, 0x800771D0u, 35, kTex4);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 4v-3, recursion body: new vertices, the transforms and the depth
// test; the leaf path writes the four pieces, the split path hands them
// to the near test one frame deeper.
void func_800773D0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800773D0);
    PSX_BH_BLOCK(cpu, 0x800773D0, 136);
    if (quad_head(cpu, 0x800773D0u, 136, kGouraud4)) PSX_GOTO(cpu, 0x8007766C);
    PSX_GOTO(cpu, 0x800775F0);

    PSX_BH_BLOCK(cpu, 0x800775F0, 9);  // leaf
    leaf_first(cpu, 0x800775F0u, 9, kGouraud4);
    PSX_CALL(cpu, 0x8007773Cu, 0x80077614);
    PSX_BH_BLOCK(cpu, 0x80077614, 6);
    leaf_next(cpu, 0x80077614u, 6, kGouraud4, 0);
    PSX_CALL(cpu, 0x8007773Cu, 0x8007762C);
    PSX_BH_BLOCK(cpu, 0x8007762C, 6);
    leaf_next(cpu, 0x8007762Cu, 6, kGouraud4, 1);
    PSX_CALL(cpu, 0x8007773Cu, 0x80077644);
    PSX_BH_BLOCK(cpu, 0x80077644, 6);
    leaf_next(cpu, 0x80077644u, 6, kGouraud4, 2);
    PSX_CALL(cpu, 0x8007773Cu, 0x8007765C);
    PSX_BH_BLOCK(cpu, 0x8007765C, 4);
    leaf_last(cpu, 0x8007765Cu, 4);
    PSX_GOTO(cpu, 0x80077730);

    PSX_BH_BLOCK(cpu, 0x8007766C, 16);  // split
    split_first(cpu, 0x8007766Cu, 16, kGouraud4, false);
    PSX_CALL(cpu, 0x80077268u, 0x800776AC);
    PSX_BH_BLOCK(cpu, 0x800776AC, 10);
    split_next(cpu, 0x800776ACu, 10, kGouraud4, 0);
    PSX_CALL(cpu, 0x80077268u, 0x800776D4);
    PSX_BH_BLOCK(cpu, 0x800776D4, 10);
    split_next(cpu, 0x800776D4u, 10, kGouraud4, 1);
    PSX_CALL(cpu, 0x80077268u, 0x800776FC);
    PSX_BH_BLOCK(cpu, 0x800776FC, 10);
    split_next(cpu, 0x800776FCu, 10, kGouraud4, 2);
    PSX_CALL(cpu, 0x80077268u, 0x80077724);
    PSX_BH_BLOCK(cpu, 0x80077724, 3);
    split_last(cpu, 0x80077724u, 3, kQuad);
    PSX_RUN_ON(cpu, 0x80077730);

    PSX_BH_BLOCK(cpu, 0x80077730, 3);  // shared return
    body_return(cpu, 0x80077730u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 4v-3, packet writer: one packet for the vertices at t0.., linked
// at the head of the primitive's ordering-table entry.
void func_8007773C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007773C);
    PSX_BH_BLOCK(cpu, 0x8007773C, 29);
    writer(cpu, 0x8007773Cu, 29, kGouraud4);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 4v-4, recursion body: new vertices, the transforms and the depth
// test; the leaf path writes the four pieces, the split path hands them
// to the near test one frame deeper.
void func_80077920(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80077920);
    PSX_BH_BLOCK(cpu, 0x80077920, 178);
    if (quad_head(cpu, 0x80077920u, 178, kGTex4)) PSX_GOTO(cpu, 0x80077C5C);
    PSX_GOTO(cpu, 0x80077BE8);

    PSX_BH_BLOCK(cpu, 0x80077BE8, 7);  // leaf
    leaf_first(cpu, 0x80077BE8u, 7, kGTex4);
    PSX_CALL(cpu, 0x80077D1Cu, 0x80077C04);
    PSX_BH_BLOCK(cpu, 0x80077C04, 6);
    leaf_next(cpu, 0x80077C04u, 6, kGTex4, 0);
    PSX_CALL(cpu, 0x80077D1Cu, 0x80077C1C);
    PSX_BH_BLOCK(cpu, 0x80077C1C, 6);
    leaf_next(cpu, 0x80077C1Cu, 6, kGTex4, 1);
    PSX_CALL(cpu, 0x80077D1Cu, 0x80077C34);
    PSX_BH_BLOCK(cpu, 0x80077C34, 6);
    leaf_next(cpu, 0x80077C34u, 6, kGTex4, 2);
    PSX_CALL(cpu, 0x80077D1Cu, 0x80077C4C);
    PSX_BH_BLOCK(cpu, 0x80077C4C, 4);
    leaf_last(cpu, 0x80077C4Cu, 4);
    PSX_GOTO(cpu, 0x80077D10);

    PSX_BH_BLOCK(cpu, 0x80077C5C, 12);  // split
    split_first(cpu, 0x80077C5Cu, 12, kGTex4, false);
    PSX_CALL(cpu, 0x800777B8u, 0x80077C8C);
    PSX_BH_BLOCK(cpu, 0x80077C8C, 10);
    split_next(cpu, 0x80077C8Cu, 10, kGTex4, 0);
    PSX_CALL(cpu, 0x800777B8u, 0x80077CB4);
    PSX_BH_BLOCK(cpu, 0x80077CB4, 10);
    split_next(cpu, 0x80077CB4u, 10, kGTex4, 1);
    PSX_CALL(cpu, 0x800777B8u, 0x80077CDC);
    PSX_BH_BLOCK(cpu, 0x80077CDC, 10);
    split_next(cpu, 0x80077CDCu, 10, kGTex4, 2);
    PSX_CALL(cpu, 0x800777B8u, 0x80077D04);
    PSX_BH_BLOCK(cpu, 0x80077D04, 3);
    split_last(cpu, 0x80077D04u, 3, kQuad);
    PSX_RUN_ON(cpu, 0x80077D10);

    PSX_BH_BLOCK(cpu, 0x80077D10, 3);  // shared return
    body_return(cpu, 0x80077D10u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}
