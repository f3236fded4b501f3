// The fronts of the four quadrilateral clip chains: the triangle fronts'
// tests over four corners (pointers in t0-t3 for the body).
#include "runtime/core/compiled_unit.h"
#include "mdl_clip_rows.h"
#include "mdl_clip_common.h"

using namespace clip;

// Chain 4v-1, entry: frame 0 and depth 0, then the near test.
void func_800768C0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800768C0);
    PSX_BH_BLOCK(cpu, 0x800768C0, 2);
    chain_entry(cpu, 0x800768C0u, kQuad);
    PSX_FALL_THROUGH(cpu, func_800768C8);
    PSX_FN_END();
}

// Chain 4v-1, near test: every depth below H >> 1 drops.
void func_800768C8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800768C8);
    PSX_BH_BLOCK(cpu, 0x800768C8, 13);
    if (front_head(cpu, 0x800768C8u, 13, kNear, kQuad)) PSX_LEAVE(cpu, 0x80076920u);
    PSX_GOTO(cpu, 0x800768FC);
    PSX_BH_BLOCK(cpu, 0x800768FC, 2);
    if (front_next(cpu, 0x800768FCu, kNear, kQuad, 1)) PSX_LEAVE(cpu, 0x80076920u);
    PSX_GOTO(cpu, 0x80076904);
    PSX_BH_BLOCK(cpu, 0x80076904, 2);
    if (front_next(cpu, 0x80076904u, kNear, kQuad, 2)) PSX_LEAVE(cpu, 0x80076920u);
    PSX_GOTO(cpu, 0x8007690C);
    PSX_BH_BLOCK(cpu, 0x8007690C, 2);
    if (front_next(cpu, 0x8007690Cu, kNear, kQuad, 3)) PSX_LEAVE(cpu, 0x80076920u);
    PSX_GOTO(cpu, 0x80076914);
    PSX_BH_BLOCK(cpu, 0x80076914, 3);
    front_drop(cpu, 0x80076914u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 4v-1, right-edge test: every x beyond cx + half width drops.
void func_80076920(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80076920);
    PSX_BH_BLOCK(cpu, 0x80076920, 14);
    if (front_head(cpu, 0x80076920u, 14, kRight, kQuad)) PSX_LEAVE(cpu, 0x8007697Cu);
    PSX_GOTO(cpu, 0x80076958);
    PSX_BH_BLOCK(cpu, 0x80076958, 2);
    if (front_next(cpu, 0x80076958u, kRight, kQuad, 1)) PSX_LEAVE(cpu, 0x8007697Cu);
    PSX_GOTO(cpu, 0x80076960);
    PSX_BH_BLOCK(cpu, 0x80076960, 2);
    if (front_next(cpu, 0x80076960u, kRight, kQuad, 2)) PSX_LEAVE(cpu, 0x8007697Cu);
    PSX_GOTO(cpu, 0x80076968);
    PSX_BH_BLOCK(cpu, 0x80076968, 2);
    if (front_next(cpu, 0x80076968u, kRight, kQuad, 3)) PSX_LEAVE(cpu, 0x8007697Cu);
    PSX_GOTO(cpu, 0x80076970);
    PSX_BH_BLOCK(cpu, 0x80076970, 3);
    front_drop(cpu, 0x80076970u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 4v-1, left-edge test: every x before cx - half width drops.
void func_8007697C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007697C);
    PSX_BH_BLOCK(cpu, 0x8007697C, 4);
    if (front_head(cpu, 0x8007697Cu, 4, kLeft, kQuad)) PSX_LEAVE(cpu, 0x800769B0u);
    PSX_GOTO(cpu, 0x8007698C);
    PSX_BH_BLOCK(cpu, 0x8007698C, 2);
    if (front_next(cpu, 0x8007698Cu, kLeft, kQuad, 1)) PSX_LEAVE(cpu, 0x800769B0u);
    PSX_GOTO(cpu, 0x80076994);
    PSX_BH_BLOCK(cpu, 0x80076994, 2);
    if (front_next(cpu, 0x80076994u, kLeft, kQuad, 2)) PSX_LEAVE(cpu, 0x800769B0u);
    PSX_GOTO(cpu, 0x8007699C);
    PSX_BH_BLOCK(cpu, 0x8007699C, 2);
    if (front_next(cpu, 0x8007699Cu, kLeft, kQuad, 3)) PSX_LEAVE(cpu, 0x800769B0u);
    PSX_GOTO(cpu, 0x800769A4);
    PSX_BH_BLOCK(cpu, 0x800769A4, 3);
    front_drop(cpu, 0x800769A4u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 4v-1, bottom-edge test: every y beyond cy + half height drops.
void func_800769B0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800769B0);
    PSX_BH_BLOCK(cpu, 0x800769B0, 10);
    if (front_head(cpu, 0x800769B0u, 10, kBottom, kQuad)) PSX_LEAVE(cpu, 0x800769FCu);
    PSX_GOTO(cpu, 0x800769D8);
    PSX_BH_BLOCK(cpu, 0x800769D8, 2);
    if (front_next(cpu, 0x800769D8u, kBottom, kQuad, 1)) PSX_LEAVE(cpu, 0x800769FCu);
    PSX_GOTO(cpu, 0x800769E0);
    PSX_BH_BLOCK(cpu, 0x800769E0, 2);
    if (front_next(cpu, 0x800769E0u, kBottom, kQuad, 2)) PSX_LEAVE(cpu, 0x800769FCu);
    PSX_GOTO(cpu, 0x800769E8);
    PSX_BH_BLOCK(cpu, 0x800769E8, 2);
    if (front_next(cpu, 0x800769E8u, kBottom, kQuad, 3)) PSX_LEAVE(cpu, 0x800769FCu);
    PSX_GOTO(cpu, 0x800769F0);
    PSX_BH_BLOCK(cpu, 0x800769F0, 3);
    front_drop(cpu, 0x800769F0u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 4v-1, top-edge test: every y above cy - half height drops.
void func_800769FC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800769FC);
    PSX_BH_BLOCK(cpu, 0x800769FC, 4);
    if (front_head(cpu, 0x800769FCu, 4, kTop, kQuad)) PSX_LEAVE(cpu, 0x80076A30u);
    PSX_GOTO(cpu, 0x80076A0C);
    PSX_BH_BLOCK(cpu, 0x80076A0C, 2);
    if (front_next(cpu, 0x80076A0Cu, kTop, kQuad, 1)) PSX_LEAVE(cpu, 0x80076A30u);
    PSX_GOTO(cpu, 0x80076A14);
    PSX_BH_BLOCK(cpu, 0x80076A14, 2);
    if (front_next(cpu, 0x80076A14u, kTop, kQuad, 2)) PSX_LEAVE(cpu, 0x80076A30u);
    PSX_GOTO(cpu, 0x80076A1C);
    PSX_BH_BLOCK(cpu, 0x80076A1C, 2);
    if (front_next(cpu, 0x80076A1Cu, kTop, kQuad, 3)) PSX_LEAVE(cpu, 0x80076A30u);
    PSX_GOTO(cpu, 0x80076A24);
    PSX_BH_BLOCK(cpu, 0x80076A24, 3);
    front_drop(cpu, 0x80076A24u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 4v-2, entry: frame 0 and depth 0, then the near test.
void func_80076D40(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80076D40);
    PSX_BH_BLOCK(cpu, 0x80076D40, 2);
    chain_entry(cpu, 0x80076D40u, kQuad);
    PSX_FALL_THROUGH(cpu, func_80076D48);
    PSX_FN_END();
}

// Chain 4v-2, near test: every depth below H >> 1 drops.
void func_80076D48(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80076D48);
    PSX_BH_BLOCK(cpu, 0x80076D48, 13);
    if (front_head(cpu, 0x80076D48u, 13, kNear, kQuad)) PSX_LEAVE(cpu, 0x80076DA0u);
    PSX_GOTO(cpu, 0x80076D7C);
    PSX_BH_BLOCK(cpu, 0x80076D7C, 2);
    if (front_next(cpu, 0x80076D7Cu, kNear, kQuad, 1)) PSX_LEAVE(cpu, 0x80076DA0u);
    PSX_GOTO(cpu, 0x80076D84);
    PSX_BH_BLOCK(cpu, 0x80076D84, 2);
    if (front_next(cpu, 0x80076D84u, kNear, kQuad, 2)) PSX_LEAVE(cpu, 0x80076DA0u);
    PSX_GOTO(cpu, 0x80076D8C);
    PSX_BH_BLOCK(cpu, 0x80076D8C, 2);
    if (front_next(cpu, 0x80076D8Cu, kNear, kQuad, 3)) PSX_LEAVE(cpu, 0x80076DA0u);
    PSX_GOTO(cpu, 0x80076D94);
    PSX_BH_BLOCK(cpu, 0x80076D94, 3);
    front_drop(cpu, 0x80076D94u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 4v-2, right-edge test: every x beyond cx + half width drops.
void func_80076DA0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80076DA0);
    PSX_BH_BLOCK(cpu, 0x80076DA0, 14);
    if (front_head(cpu, 0x80076DA0u, 14, kRight, kQuad)) PSX_LEAVE(cpu, 0x80076DFCu);
    PSX_GOTO(cpu, 0x80076DD8);
    PSX_BH_BLOCK(cpu, 0x80076DD8, 2);
    if (front_next(cpu, 0x80076DD8u, kRight, kQuad, 1)) PSX_LEAVE(cpu, 0x80076DFCu);
    PSX_GOTO(cpu, 0x80076DE0);
    PSX_BH_BLOCK(cpu, 0x80076DE0, 2);
    if (front_next(cpu, 0x80076DE0u, kRight, kQuad, 2)) PSX_LEAVE(cpu, 0x80076DFCu);
    PSX_GOTO(cpu, 0x80076DE8);
    PSX_BH_BLOCK(cpu, 0x80076DE8, 2);
    if (front_next(cpu, 0x80076DE8u, kRight, kQuad, 3)) PSX_LEAVE(cpu, 0x80076DFCu);
    PSX_GOTO(cpu, 0x80076DF0);
    PSX_BH_BLOCK(cpu, 0x80076DF0, 3);
    front_drop(cpu, 0x80076DF0u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 4v-2, left-edge test: every x before cx - half width drops.
void func_80076DFC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80076DFC);
    PSX_BH_BLOCK(cpu, 0x80076DFC, 4);
    if (front_head(cpu, 0x80076DFCu, 4, kLeft, kQuad)) PSX_LEAVE(cpu, 0x80076E30u);
    PSX_GOTO(cpu, 0x80076E0C);
    PSX_BH_BLOCK(cpu, 0x80076E0C, 2);
    if (front_next(cpu, 0x80076E0Cu, kLeft, kQuad, 1)) PSX_LEAVE(cpu, 0x80076E30u);
    PSX_GOTO(cpu, 0x80076E14);
    PSX_BH_BLOCK(cpu, 0x80076E14, 2);
    if (front_next(cpu, 0x80076E14u, kLeft, kQuad, 2)) PSX_LEAVE(cpu, 0x80076E30u);
    PSX_GOTO(cpu, 0x80076E1C);
    PSX_BH_BLOCK(cpu, 0x80076E1C, 2);
    if (front_next(cpu, 0x80076E1Cu, kLeft, kQuad, 3)) PSX_LEAVE(cpu, 0x80076E30u);
    PSX_GOTO(cpu, 0x80076E24);
    PSX_BH_BLOCK(cpu, 0x80076E24, 3);
    front_drop(cpu, 0x80076E24u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 4v-2, bottom-edge test: every y beyond cy + half height drops.
void func_80076E30(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80076E30);
    PSX_BH_BLOCK(cpu, 0x80076E30, 10);
    if (front_head(cpu, 0x80076E30u, 10, kBottom, kQuad)) PSX_LEAVE(cpu, 0x80076E7Cu);
    PSX_GOTO(cpu, 0x80076E58);
    PSX_BH_BLOCK(cpu, 0x80076E58, 2);
    if (front_next(cpu, 0x80076E58u, kBottom, kQuad, 1)) PSX_LEAVE(cpu, 0x80076E7Cu);
    PSX_GOTO(cpu, 0x80076E60);
    PSX_BH_BLOCK(cpu, 0x80076E60, 2);
    if (front_next(cpu, 0x80076E60u, kBottom, kQuad, 2)) PSX_LEAVE(cpu, 0x80076E7Cu);
    PSX_GOTO(cpu, 0x80076E68);
    PSX_BH_BLOCK(cpu, 0x80076E68, 2);
    if (front_next(cpu, 0x80076E68u, kBottom, kQuad, 3)) PSX_LEAVE(cpu, 0x80076E7Cu);
    PSX_GOTO(cpu, 0x80076E70);
    PSX_BH_BLOCK(cpu, 0x80076E70, 3);
    front_drop(cpu, 0x80076E70u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 4v-2, top-edge test: every y above cy - half height drops.
void func_80076E7C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80076E7C);
    PSX_BH_BLOCK(cpu, 0x80076E7C, 4);
    if (front_head(cpu, 0x80076E7Cu, 4, kTop, kQuad)) PSX_LEAVE(cpu, 0x80076EB0u);
    PSX_GOTO(cpu, 0x80076E8C);
    PSX_BH_BLOCK(cpu, 0x80076E8C, 2);
    if (front_next(cpu, 0x80076E8Cu, kTop, kQuad, 1)) PSX_LEAVE(cpu, 0x80076EB0u);
    PSX_GOTO(cpu, 0x80076E94);
    PSX_BH_BLOCK(cpu, 0x80076E94, 2);
    if (front_next(cpu, 0x80076E94u, kTop, kQuad, 2)) PSX_LEAVE(cpu, 0x80076EB0u);
    PSX_GOTO(cpu, 0x80076E9C);
    PSX_BH_BLOCK(cpu, 0x80076E9C, 2);
    if (front_next(cpu, 0x80076E9Cu, kTop, kQuad, 3)) PSX_LEAVE(cpu, 0x80076EB0u);
    PSX_GOTO(cpu, 0x80076EA4);
    PSX_BH_BLOCK(cpu, 0x80076EA4, 3);
    front_drop(cpu, 0x80076EA4u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 4v-3, entry: frame 0 and depth 0, then the near test.
void func_80077260(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80077260);
    PSX_BH_BLOCK(cpu, 0x80077260, 2);
    chain_entry(cpu, 0x80077260u, kQuad);
    PSX_FALL_THROUGH(cpu, func_80077268);
    PSX_FN_END();
}

// Chain 4v-3, near test: every depth below H >> 1 drops.
void func_80077268(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80077268);
    PSX_BH_BLOCK(cpu, 0x80077268, 13);
    if (front_head(cpu, 0x80077268u, 13, kNear, kQuad)) PSX_LEAVE(cpu, 0x800772C0u);
    PSX_GOTO(cpu, 0x8007729C);
    PSX_BH_BLOCK(cpu, 0x8007729C, 2);
    if (front_next(cpu, 0x8007729Cu, kNear, kQuad, 1)) PSX_LEAVE(cpu, 0x800772C0u);
    PSX_GOTO(cpu, 0x800772A4);
    PSX_BH_BLOCK(cpu, 0x800772A4, 2);
    if (front_next(cpu, 0x800772A4u, kNear, kQuad, 2)) PSX_LEAVE(cpu, 0x800772C0u);
    PSX_GOTO(cpu, 0x800772AC);
    PSX_BH_BLOCK(cpu, 0x800772AC, 2);
    if (front_next(cpu, 0x800772ACu, kNear, kQuad, 3)) PSX_LEAVE(cpu, 0x800772C0u);
    PSX_GOTO(cpu, 0x800772B4);
    PSX_BH_BLOCK(cpu, 0x800772B4, 3);
    front_drop(cpu, 0x800772B4u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 4v-3, right-edge test: every x beyond cx + half width drops.
void func_800772C0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800772C0);
    PSX_BH_BLOCK(cpu, 0x800772C0, 14);
    if (front_head(cpu, 0x800772C0u, 14, kRight, kQuad)) PSX_LEAVE(cpu, 0x8007731Cu);
    PSX_GOTO(cpu, 0x800772F8);
    PSX_BH_BLOCK(cpu, 0x800772F8, 2);
    if (front_next(cpu, 0x800772F8u, kRight, kQuad, 1)) PSX_LEAVE(cpu, 0x8007731Cu);
    PSX_GOTO(cpu, 0x80077300);
    PSX_BH_BLOCK(cpu, 0x80077300, 2);
    if (front_next(cpu, 0x80077300u, kRight, kQuad, 2)) PSX_LEAVE(cpu, 0x8007731Cu);
    PSX_GOTO(cpu, 0x80077308);
    PSX_BH_BLOCK(cpu, 0x80077308, 2);
    if (front_next(cpu, 0x80077308u, kRight, kQuad, 3)) PSX_LEAVE(cpu, 0x8007731Cu);
    PSX_GOTO(cpu, 0x80077310);
    PSX_BH_BLOCK(cpu, 0x80077310, 3);
    front_drop(cpu, 0x80077310u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 4v-3, left-edge test: every x before cx - half width drops.
void func_8007731C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007731C);
    PSX_BH_BLOCK(cpu, 0x8007731C, 4);
    if (front_head(cpu, 0x8007731Cu, 4, kLeft, kQuad)) PSX_LEAVE(cpu, 0x80077350u);
    PSX_GOTO(cpu, 0x8007732C);
    PSX_BH_BLOCK(cpu, 0x8007732C, 2);
    if (front_next(cpu, 0x8007732Cu, kLeft, kQuad, 1)) PSX_LEAVE(cpu, 0x80077350u);
    PSX_GOTO(cpu, 0x80077334);
    PSX_BH_BLOCK(cpu, 0x80077334, 2);
    if (front_next(cpu, 0x80077334u, kLeft, kQuad, 2)) PSX_LEAVE(cpu, 0x80077350u);
    PSX_GOTO(cpu, 0x8007733C);
    PSX_BH_BLOCK(cpu, 0x8007733C, 2);
    if (front_next(cpu, 0x8007733Cu, kLeft, kQuad, 3)) PSX_LEAVE(cpu, 0x80077350u);
    PSX_GOTO(cpu, 0x80077344);
    PSX_BH_BLOCK(cpu, 0x80077344, 3);
    front_drop(cpu, 0x80077344u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 4v-3, bottom-edge test: every y beyond cy + half height drops.
void func_80077350(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80077350);
    PSX_BH_BLOCK(cpu, 0x80077350, 10);
    if (front_head(cpu, 0x80077350u, 10, kBottom, kQuad)) PSX_LEAVE(cpu, 0x8007739Cu);
    PSX_GOTO(cpu, 0x80077378);
    PSX_BH_BLOCK(cpu, 0x80077378, 2);
    if (front_next(cpu, 0x80077378u, kBottom, kQuad, 1)) PSX_LEAVE(cpu, 0x8007739Cu);
    PSX_GOTO(cpu, 0x80077380);
    PSX_BH_BLOCK(cpu, 0x80077380, 2);
    if (front_next(cpu, 0x80077380u, kBottom, kQuad, 2)) PSX_LEAVE(cpu, 0x8007739Cu);
    PSX_GOTO(cpu, 0x80077388);
    PSX_BH_BLOCK(cpu, 0x80077388, 2);
    if (front_next(cpu, 0x80077388u, kBottom, kQuad, 3)) PSX_LEAVE(cpu, 0x8007739Cu);
    PSX_GOTO(cpu, 0x80077390);
    PSX_BH_BLOCK(cpu, 0x80077390, 3);
    front_drop(cpu, 0x80077390u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 4v-3, top-edge test: every y above cy - half height drops.
void func_8007739C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007739C);
    PSX_BH_BLOCK(cpu, 0x8007739C, 4);
    if (front_head(cpu, 0x8007739Cu, 4, kTop, kQuad)) PSX_LEAVE(cpu, 0x800773D0u);
    PSX_GOTO(cpu, 0x800773AC);
    PSX_BH_BLOCK(cpu, 0x800773AC, 2);
    if (front_next(cpu, 0x800773ACu, kTop, kQuad, 1)) PSX_LEAVE(cpu, 0x800773D0u);
    PSX_GOTO(cpu, 0x800773B4);
    PSX_BH_BLOCK(cpu, 0x800773B4, 2);
    if (front_next(cpu, 0x800773B4u, kTop, kQuad, 2)) PSX_LEAVE(cpu, 0x800773D0u);
    PSX_GOTO(cpu, 0x800773BC);
    PSX_BH_BLOCK(cpu, 0x800773BC, 2);
    if (front_next(cpu, 0x800773BCu, kTop, kQuad, 3)) PSX_LEAVE(cpu, 0x800773D0u);
    PSX_GOTO(cpu, 0x800773C4);
    PSX_BH_BLOCK(cpu, 0x800773C4, 3);
    front_drop(cpu, 0x800773C4u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 4v-4, entry: frame 0 and depth 0, then the near test.
void func_800777B0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800777B0);
    PSX_BH_BLOCK(cpu, 0x800777B0, 2);
    chain_entry(cpu, 0x800777B0u, kQuad);
    PSX_FALL_THROUGH(cpu, func_800777B8);
    PSX_FN_END();
}

// Chain 4v-4, near test: every depth below H >> 1 drops.
void func_800777B8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800777B8);
    PSX_BH_BLOCK(cpu, 0x800777B8, 13);
    if (front_head(cpu, 0x800777B8u, 13, kNear, kQuad)) PSX_LEAVE(cpu, 0x80077810u);
    PSX_GOTO(cpu, 0x800777EC);
    PSX_BH_BLOCK(cpu, 0x800777EC, 2);
    if (front_next(cpu, 0x800777ECu, kNear, kQuad, 1)) PSX_LEAVE(cpu, 0x80077810u);
    PSX_GOTO(cpu, 0x800777F4);
    PSX_BH_BLOCK(cpu, 0x800777F4, 2);
    if (front_next(cpu, 0x800777F4u, kNear, kQuad, 2)) PSX_LEAVE(cpu, 0x80077810u);
    PSX_GOTO(cpu, 0x800777FC);
    PSX_BH_BLOCK(cpu, 0x800777FC, 2);
    if (front_next(cpu, 0x800777FCu, kNear, kQuad, 3)) PSX_LEAVE(cpu, 0x80077810u);
    PSX_GOTO(cpu, 0x80077804);
    PSX_BH_BLOCK(cpu, 0x80077804, 3);
    front_drop(cpu, 0x80077804u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 4v-4, right-edge test: every x beyond cx + half width drops.
void func_80077810(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80077810);
    PSX_BH_BLOCK(cpu, 0x80077810, 14);
    if (front_head(cpu, 0x80077810u, 14, kRight, kQuad)) PSX_LEAVE(cpu, 0x8007786Cu);
    PSX_GOTO(cpu, 0x80077848);
    PSX_BH_BLOCK(cpu, 0x80077848, 2);
    if (front_next(cpu, 0x80077848u, kRight, kQuad, 1)) PSX_LEAVE(cpu, 0x8007786Cu);
    PSX_GOTO(cpu, 0x80077850);
    PSX_BH_BLOCK(cpu, 0x80077850, 2);
    if (front_next(cpu, 0x80077850u, kRight, kQuad, 2)) PSX_LEAVE(cpu, 0x8007786Cu);
    PSX_GOTO(cpu, 0x80077858);
    PSX_BH_BLOCK(cpu, 0x80077858, 2);
    if (front_next(cpu, 0x80077858u, kRight, kQuad, 3)) PSX_LEAVE(cpu, 0x8007786Cu);
    PSX_GOTO(cpu, 0x80077860);
    PSX_BH_BLOCK(cpu, 0x80077860, 3);
    front_drop(cpu, 0x80077860u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 4v-4, left-edge test: every x before cx - half width drops.
void func_8007786C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007786C);
    PSX_BH_BLOCK(cpu, 0x8007786C, 4);
    if (front_head(cpu, 0x8007786Cu, 4, kLeft, kQuad)) PSX_LEAVE(cpu, 0x800778A0u);
    PSX_GOTO(cpu, 0x8007787C);
    PSX_BH_BLOCK(cpu, 0x8007787C, 2);
    if (front_next(cpu, 0x8007787Cu, kLeft, kQuad, 1)) PSX_LEAVE(cpu, 0x800778A0u);
    PSX_GOTO(cpu, 0x80077884);
    PSX_BH_BLOCK(cpu, 0x80077884, 2);
    if (front_next(cpu, 0x80077884u, kLeft, kQuad, 2)) PSX_LEAVE(cpu, 0x800778A0u);
    PSX_GOTO(cpu, 0x8007788C);
    PSX_BH_BLOCK(cpu, 0x8007788C, 2);
    if (front_next(cpu, 0x8007788Cu, kLeft, kQuad, 3)) PSX_LEAVE(cpu, 0x800778A0u);
    PSX_GOTO(cpu, 0x80077894);
    PSX_BH_BLOCK(cpu, 0x80077894, 3);
    front_drop(cpu, 0x80077894u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 4v-4, bottom-edge test: every y beyond cy + half height drops.
void func_800778A0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800778A0);
    PSX_BH_BLOCK(cpu, 0x800778A0, 10);
    if (front_head(cpu, 0x800778A0u, 10, kBottom, kQuad)) PSX_LEAVE(cpu, 0x800778ECu);
    PSX_GOTO(cpu, 0x800778C8);
    PSX_BH_BLOCK(cpu, 0x800778C8, 2);
    if (front_next(cpu, 0x800778C8u, kBottom, kQuad, 1)) PSX_LEAVE(cpu, 0x800778ECu);
    PSX_GOTO(cpu, 0x800778D0);
    PSX_BH_BLOCK(cpu, 0x800778D0, 2);
    if (front_next(cpu, 0x800778D0u, kBottom, kQuad, 2)) PSX_LEAVE(cpu, 0x800778ECu);
    PSX_GOTO(cpu, 0x800778D8);
    PSX_BH_BLOCK(cpu, 0x800778D8, 2);
    if (front_next(cpu, 0x800778D8u, kBottom, kQuad, 3)) PSX_LEAVE(cpu, 0x800778ECu);
    PSX_GOTO(cpu, 0x800778E0);
    PSX_BH_BLOCK(cpu, 0x800778E0, 3);
    front_drop(cpu, 0x800778E0u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 4v-4, top-edge test: every y above cy - half height drops.
void func_800778EC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800778EC);
    PSX_BH_BLOCK(cpu, 0x800778EC, 4);
    if (front_head(cpu, 0x800778ECu, 4, kTop, kQuad)) PSX_LEAVE(cpu, 0x80077920u);
    PSX_GOTO(cpu, 0x800778FC);
    PSX_BH_BLOCK(cpu, 0x800778FC, 2);
    if (front_next(cpu, 0x800778FCu, kTop, kQuad, 1)) PSX_LEAVE(cpu, 0x80077920u);
    PSX_GOTO(cpu, 0x80077904);
    PSX_BH_BLOCK(cpu, 0x80077904, 2);
    if (front_next(cpu, 0x80077904u, kTop, kQuad, 2)) PSX_LEAVE(cpu, 0x80077920u);
    PSX_GOTO(cpu, 0x8007790C);
    PSX_BH_BLOCK(cpu, 0x8007790C, 2);
    if (front_next(cpu, 0x8007790Cu, kTop, kQuad, 3)) PSX_LEAVE(cpu, 0x80077920u);
    PSX_GOTO(cpu, 0x80077914);
    PSX_BH_BLOCK(cpu, 0x80077914, 3);
    front_drop(cpu, 0x80077914u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}
