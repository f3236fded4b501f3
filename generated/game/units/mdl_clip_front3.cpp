// The fronts of the four triangle clip chains: each an 8-byte entry that
// sets up frame 0, a near test and the right, left, bottom and top edge
// tests. A triangle wholly nearer than half the projection distance or
// wholly beyond one edge of the clip rectangle returns at once with v0 = a0;
// one that passes goes on to its chain's recursion body with its vertex
// pointers in t0-t2.
#include "runtime/core/compiled_unit.h"
#include "mdl_clip_rows.h"
#include "mdl_clip_common.h"

using namespace clip;

u32 clip::g_clip_block_overruns = 0;

// Chain 3v-1, entry: frame 0 and depth 0, then the near test.
void func_800758A0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800758A0);
    PSX_BH_BLOCK(cpu, 0x800758A0, 2);
    chain_entry(cpu, 0x800758A0u, kTri);
    PSX_FALL_THROUGH(cpu, func_800758A8);
    PSX_FN_END();
}

// Chain 3v-1, near test: every depth below H >> 1 drops.
void func_800758A8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800758A8);
    PSX_BH_BLOCK(cpu, 0x800758A8, 11);
    if (front_head(cpu, 0x800758A8u, 11, kNear, kTri)) PSX_LEAVE(cpu, 0x800758F0u);
    PSX_GOTO(cpu, 0x800758D4);
    PSX_BH_BLOCK(cpu, 0x800758D4, 2);
    if (front_next(cpu, 0x800758D4u, kNear, kTri, 1)) PSX_LEAVE(cpu, 0x800758F0u);
    PSX_GOTO(cpu, 0x800758DC);
    PSX_BH_BLOCK(cpu, 0x800758DC, 2);
    if (front_next(cpu, 0x800758DCu, kNear, kTri, 2)) PSX_LEAVE(cpu, 0x800758F0u);
    PSX_GOTO(cpu, 0x800758E4);
    PSX_BH_BLOCK(cpu, 0x800758E4, 3);
    front_drop(cpu, 0x800758E4u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 3v-1, right-edge test: every x beyond cx + half width drops.
void func_800758F0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800758F0);
    PSX_BH_BLOCK(cpu, 0x800758F0, 13);
    if (front_head(cpu, 0x800758F0u, 13, kRight, kTri)) PSX_LEAVE(cpu, 0x80075940u);
    PSX_GOTO(cpu, 0x80075924);
    PSX_BH_BLOCK(cpu, 0x80075924, 2);
    if (front_next(cpu, 0x80075924u, kRight, kTri, 1)) PSX_LEAVE(cpu, 0x80075940u);
    PSX_GOTO(cpu, 0x8007592C);
    PSX_BH_BLOCK(cpu, 0x8007592C, 2);
    if (front_next(cpu, 0x8007592Cu, kRight, kTri, 2)) PSX_LEAVE(cpu, 0x80075940u);
    PSX_GOTO(cpu, 0x80075934);
    PSX_BH_BLOCK(cpu, 0x80075934, 3);
    front_drop(cpu, 0x80075934u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 3v-1, left-edge test: every x before cx - half width drops.
void func_80075940(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80075940);
    PSX_BH_BLOCK(cpu, 0x80075940, 4);
    if (front_head(cpu, 0x80075940u, 4, kLeft, kTri)) PSX_LEAVE(cpu, 0x8007596Cu);
    PSX_GOTO(cpu, 0x80075950);
    PSX_BH_BLOCK(cpu, 0x80075950, 2);
    if (front_next(cpu, 0x80075950u, kLeft, kTri, 1)) PSX_LEAVE(cpu, 0x8007596Cu);
    PSX_GOTO(cpu, 0x80075958);
    PSX_BH_BLOCK(cpu, 0x80075958, 2);
    if (front_next(cpu, 0x80075958u, kLeft, kTri, 2)) PSX_LEAVE(cpu, 0x8007596Cu);
    PSX_GOTO(cpu, 0x80075960);
    PSX_BH_BLOCK(cpu, 0x80075960, 3);
    front_drop(cpu, 0x80075960u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 3v-1, bottom-edge test: every y beyond cy + half height drops.
void func_8007596C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007596C);
    PSX_BH_BLOCK(cpu, 0x8007596C, 9);
    if (front_head(cpu, 0x8007596Cu, 9, kBottom, kTri)) PSX_LEAVE(cpu, 0x800759ACu);
    PSX_GOTO(cpu, 0x80075990);
    PSX_BH_BLOCK(cpu, 0x80075990, 2);
    if (front_next(cpu, 0x80075990u, kBottom, kTri, 1)) PSX_LEAVE(cpu, 0x800759ACu);
    PSX_GOTO(cpu, 0x80075998);
    PSX_BH_BLOCK(cpu, 0x80075998, 2);
    if (front_next(cpu, 0x80075998u, kBottom, kTri, 2)) PSX_LEAVE(cpu, 0x800759ACu);
    PSX_GOTO(cpu, 0x800759A0);
    PSX_BH_BLOCK(cpu, 0x800759A0, 3);
    front_drop(cpu, 0x800759A0u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 3v-1, top-edge test: every y above cy - half height drops.
void func_800759AC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800759AC);
    PSX_BH_BLOCK(cpu, 0x800759AC, 4);
    if (front_head(cpu, 0x800759ACu, 4, kTop, kTri)) PSX_LEAVE(cpu, 0x800759D8u);
    PSX_GOTO(cpu, 0x800759BC);
    PSX_BH_BLOCK(cpu, 0x800759BC, 2);
    if (front_next(cpu, 0x800759BCu, kTop, kTri, 1)) PSX_LEAVE(cpu, 0x800759D8u);
    PSX_GOTO(cpu, 0x800759C4);
    PSX_BH_BLOCK(cpu, 0x800759C4, 2);
    if (front_next(cpu, 0x800759C4u, kTop, kTri, 2)) PSX_LEAVE(cpu, 0x800759D8u);
    PSX_GOTO(cpu, 0x800759CC);
    PSX_BH_BLOCK(cpu, 0x800759CC, 3);
    front_drop(cpu, 0x800759CCu);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 3v-2, entry: frame 0 and depth 0, then the near test.
void func_80075C10(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80075C10);
    PSX_BH_BLOCK(cpu, 0x80075C10, 2);
    chain_entry(cpu, 0x80075C10u, kTri);
    PSX_FALL_THROUGH(cpu, func_80075C18);
    PSX_FN_END();
}

// Chain 3v-2, near test: every depth below H >> 1 drops.
void func_80075C18(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80075C18);
    PSX_BH_BLOCK(cpu, 0x80075C18, 11);
    if (front_head(cpu, 0x80075C18u, 11, kNear, kTri)) PSX_LEAVE(cpu, 0x80075C60u);
    PSX_GOTO(cpu, 0x80075C44);
    PSX_BH_BLOCK(cpu, 0x80075C44, 2);
    if (front_next(cpu, 0x80075C44u, kNear, kTri, 1)) PSX_LEAVE(cpu, 0x80075C60u);
    PSX_GOTO(cpu, 0x80075C4C);
    PSX_BH_BLOCK(cpu, 0x80075C4C, 2);
    if (front_next(cpu, 0x80075C4Cu, kNear, kTri, 2)) PSX_LEAVE(cpu, 0x80075C60u);
    PSX_GOTO(cpu, 0x80075C54);
    PSX_BH_BLOCK(cpu, 0x80075C54, 3);
    front_drop(cpu, 0x80075C54u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 3v-2, right-edge test: every x beyond cx + half width drops.
void func_80075C60(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80075C60);
    PSX_BH_BLOCK(cpu, 0x80075C60, 13);
    if (front_head(cpu, 0x80075C60u, 13, kRight, kTri)) PSX_LEAVE(cpu, 0x80075CB0u);
    PSX_GOTO(cpu, 0x80075C94);
    PSX_BH_BLOCK(cpu, 0x80075C94, 2);
    if (front_next(cpu, 0x80075C94u, kRight, kTri, 1)) PSX_LEAVE(cpu, 0x80075CB0u);
    PSX_GOTO(cpu, 0x80075C9C);
    PSX_BH_BLOCK(cpu, 0x80075C9C, 2);
    if (front_next(cpu, 0x80075C9Cu, kRight, kTri, 2)) PSX_LEAVE(cpu, 0x80075CB0u);
    PSX_GOTO(cpu, 0x80075CA4);
    PSX_BH_BLOCK(cpu, 0x80075CA4, 3);
    front_drop(cpu, 0x80075CA4u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 3v-2, left-edge test: every x before cx - half width drops.
void func_80075CB0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80075CB0);
    PSX_BH_BLOCK(cpu, 0x80075CB0, 4);
    if (front_head(cpu, 0x80075CB0u, 4, kLeft, kTri)) PSX_LEAVE(cpu, 0x80075CDCu);
    PSX_GOTO(cpu, 0x80075CC0);
    PSX_BH_BLOCK(cpu, 0x80075CC0, 2);
    if (front_next(cpu, 0x80075CC0u, kLeft, kTri, 1)) PSX_LEAVE(cpu, 0x80075CDCu);
    PSX_GOTO(cpu, 0x80075CC8);
    PSX_BH_BLOCK(cpu, 0x80075CC8, 2);
    if (front_next(cpu, 0x80075CC8u, kLeft, kTri, 2)) PSX_LEAVE(cpu, 0x80075CDCu);
    PSX_GOTO(cpu, 0x80075CD0);
    PSX_BH_BLOCK(cpu, 0x80075CD0, 3);
    front_drop(cpu, 0x80075CD0u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 3v-2, bottom-edge test: every y beyond cy + half height drops.
void func_80075CDC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80075CDC);
    PSX_BH_BLOCK(cpu, 0x80075CDC, 9);
    if (front_head(cpu, 0x80075CDCu, 9, kBottom, kTri)) PSX_LEAVE(cpu, 0x80075D1Cu);
    PSX_GOTO(cpu, 0x80075D00);
    PSX_BH_BLOCK(cpu, 0x80075D00, 2);
    if (front_next(cpu, 0x80075D00u, kBottom, kTri, 1)) PSX_LEAVE(cpu, 0x80075D1Cu);
    PSX_GOTO(cpu, 0x80075D08);
    PSX_BH_BLOCK(cpu, 0x80075D08, 2);
    if (front_next(cpu, 0x80075D08u, kBottom, kTri, 2)) PSX_LEAVE(cpu, 0x80075D1Cu);
    PSX_GOTO(cpu, 0x80075D10);
    PSX_BH_BLOCK(cpu, 0x80075D10, 3);
    front_drop(cpu, 0x80075D10u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 3v-2, top-edge test: every y above cy - half height drops.
void func_80075D1C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80075D1C);
    PSX_BH_BLOCK(cpu, 0x80075D1C, 4);
    if (front_head(cpu, 0x80075D1Cu, 4, kTop, kTri)) PSX_LEAVE(cpu, 0x80075D48u);
    PSX_GOTO(cpu, 0x80075D2C);
    PSX_BH_BLOCK(cpu, 0x80075D2C, 2);
    if (front_next(cpu, 0x80075D2Cu, kTop, kTri, 1)) PSX_LEAVE(cpu, 0x80075D48u);
    PSX_GOTO(cpu, 0x80075D34);
    PSX_BH_BLOCK(cpu, 0x80075D34, 2);
    if (front_next(cpu, 0x80075D34u, kTop, kTri, 2)) PSX_LEAVE(cpu, 0x80075D48u);
    PSX_GOTO(cpu, 0x80075D3C);
    PSX_BH_BLOCK(cpu, 0x80075D3C, 3);
    front_drop(cpu, 0x80075D3Cu);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 3v-3, entry: frame 0 and depth 0, then the near test.
void func_80076010(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80076010);
    PSX_BH_BLOCK(cpu, 0x80076010, 2);
    chain_entry(cpu, 0x80076010u, kTri);
    PSX_FALL_THROUGH(cpu, func_80076018);
    PSX_FN_END();
}

// Chain 3v-3, near test: every depth below H >> 1 drops.
void func_80076018(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80076018);
    PSX_BH_BLOCK(cpu, 0x80076018, 11);
    if (front_head(cpu, 0x80076018u, 11, kNear, kTri)) PSX_LEAVE(cpu, 0x80076060u);
    PSX_GOTO(cpu, 0x80076044);
    PSX_BH_BLOCK(cpu, 0x80076044, 2);
    if (front_next(cpu, 0x80076044u, kNear, kTri, 1)) PSX_LEAVE(cpu, 0x80076060u);
    PSX_GOTO(cpu, 0x8007604C);
    PSX_BH_BLOCK(cpu, 0x8007604C, 2);
    if (front_next(cpu, 0x8007604Cu, kNear, kTri, 2)) PSX_LEAVE(cpu, 0x80076060u);
    PSX_GOTO(cpu, 0x80076054);
    PSX_BH_BLOCK(cpu, 0x80076054, 3);
    front_drop(cpu, 0x80076054u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 3v-3, right-edge test: every x beyond cx + half width drops.
void func_80076060(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80076060);
    PSX_BH_BLOCK(cpu, 0x80076060, 13);
    if (front_head(cpu, 0x80076060u, 13, kRight, kTri)) PSX_LEAVE(cpu, 0x800760B0u);
    PSX_GOTO(cpu, 0x80076094);
    PSX_BH_BLOCK(cpu, 0x80076094, 2);
    if (front_next(cpu, 0x80076094u, kRight, kTri, 1)) PSX_LEAVE(cpu, 0x800760B0u);
    PSX_GOTO(cpu, 0x8007609C);
    PSX_BH_BLOCK(cpu, 0x8007609C, 2);
    if (front_next(cpu, 0x8007609Cu, kRight, kTri, 2)) PSX_LEAVE(cpu, 0x800760B0u);
    PSX_GOTO(cpu, 0x800760A4);
    PSX_BH_BLOCK(cpu, 0x800760A4, 3);
    front_drop(cpu, 0x800760A4u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 3v-3, left-edge test: every x before cx - half width drops.
void func_800760B0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800760B0);
    PSX_BH_BLOCK(cpu, 0x800760B0, 4);
    if (front_head(cpu, 0x800760B0u, 4, kLeft, kTri)) PSX_LEAVE(cpu, 0x800760DCu);
    PSX_GOTO(cpu, 0x800760C0);
    PSX_BH_BLOCK(cpu, 0x800760C0, 2);
    if (front_next(cpu, 0x800760C0u, kLeft, kTri, 1)) PSX_LEAVE(cpu, 0x800760DCu);
    PSX_GOTO(cpu, 0x800760C8);
    PSX_BH_BLOCK(cpu, 0x800760C8, 2);
    if (front_next(cpu, 0x800760C8u, kLeft, kTri, 2)) PSX_LEAVE(cpu, 0x800760DCu);
    PSX_GOTO(cpu, 0x800760D0);
    PSX_BH_BLOCK(cpu, 0x800760D0, 3);
    front_drop(cpu, 0x800760D0u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 3v-3, bottom-edge test: every y beyond cy + half height drops.
void func_800760DC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800760DC);
    PSX_BH_BLOCK(cpu, 0x800760DC, 9);
    if (front_head(cpu, 0x800760DCu, 9, kBottom, kTri)) PSX_LEAVE(cpu, 0x8007611Cu);
    PSX_GOTO(cpu, 0x80076100);
    PSX_BH_BLOCK(cpu, 0x80076100, 2);
    if (front_next(cpu, 0x80076100u, kBottom, kTri, 1)) PSX_LEAVE(cpu, 0x8007611Cu);
    PSX_GOTO(cpu, 0x80076108);
    PSX_BH_BLOCK(cpu, 0x80076108, 2);
    if (front_next(cpu, 0x80076108u, kBottom, kTri, 2)) PSX_LEAVE(cpu, 0x8007611Cu);
    PSX_GOTO(cpu, 0x80076110);
    PSX_BH_BLOCK(cpu, 0x80076110, 3);
    front_drop(cpu, 0x80076110u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 3v-3, top-edge test: every y above cy - half height drops.
void func_8007611C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007611C);
    PSX_BH_BLOCK(cpu, 0x8007611C, 4);
    if (front_head(cpu, 0x8007611Cu, 4, kTop, kTri)) PSX_LEAVE(cpu, 0x80076148u);
    PSX_GOTO(cpu, 0x8007612C);
    PSX_BH_BLOCK(cpu, 0x8007612C, 2);
    if (front_next(cpu, 0x8007612Cu, kTop, kTri, 1)) PSX_LEAVE(cpu, 0x80076148u);
    PSX_GOTO(cpu, 0x80076134);
    PSX_BH_BLOCK(cpu, 0x80076134, 2);
    if (front_next(cpu, 0x80076134u, kTop, kTri, 2)) PSX_LEAVE(cpu, 0x80076148u);
    PSX_GOTO(cpu, 0x8007613C);
    PSX_BH_BLOCK(cpu, 0x8007613C, 3);
    front_drop(cpu, 0x8007613Cu);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 3v-4, entry: frame 0 and depth 0, then the near test.
void func_80076420(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80076420);
    PSX_BH_BLOCK(cpu, 0x80076420, 2);
    chain_entry(cpu, 0x80076420u, kTri);
    PSX_FALL_THROUGH(cpu, func_80076428);
    PSX_FN_END();
}

// Chain 3v-4, near test: every depth below H >> 1 drops.
void func_80076428(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80076428);
    PSX_BH_BLOCK(cpu, 0x80076428, 11);
    if (front_head(cpu, 0x80076428u, 11, kNear, kTri)) PSX_LEAVE(cpu, 0x80076470u);
    PSX_GOTO(cpu, 0x80076454);
    PSX_BH_BLOCK(cpu, 0x80076454, 2);
    if (front_next(cpu, 0x80076454u, kNear, kTri, 1)) PSX_LEAVE(cpu, 0x80076470u);
    PSX_GOTO(cpu, 0x8007645C);
    PSX_BH_BLOCK(cpu, 0x8007645C, 2);
    if (front_next(cpu, 0x8007645Cu, kNear, kTri, 2)) PSX_LEAVE(cpu, 0x80076470u);
    PSX_GOTO(cpu, 0x80076464);
    PSX_BH_BLOCK(cpu, 0x80076464, 3);
    front_drop(cpu, 0x80076464u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 3v-4, right-edge test: every x beyond cx + half width drops.
void func_80076470(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80076470);
    PSX_BH_BLOCK(cpu, 0x80076470, 13);
    if (front_head(cpu, 0x80076470u, 13, kRight, kTri)) PSX_LEAVE(cpu, 0x800764C0u);
    PSX_GOTO(cpu, 0x800764A4);
    PSX_BH_BLOCK(cpu, 0x800764A4, 2);
    if (front_next(cpu, 0x800764A4u, kRight, kTri, 1)) PSX_LEAVE(cpu, 0x800764C0u);
    PSX_GOTO(cpu, 0x800764AC);
    PSX_BH_BLOCK(cpu, 0x800764AC, 2);
    if (front_next(cpu, 0x800764ACu, kRight, kTri, 2)) PSX_LEAVE(cpu, 0x800764C0u);
    PSX_GOTO(cpu, 0x800764B4);
    PSX_BH_BLOCK(cpu, 0x800764B4, 3);
    front_drop(cpu, 0x800764B4u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 3v-4, left-edge test: every x before cx - half width drops.
void func_800764C0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800764C0);
    PSX_BH_BLOCK(cpu, 0x800764C0, 4);
    if (front_head(cpu, 0x800764C0u, 4, kLeft, kTri)) PSX_LEAVE(cpu, 0x800764ECu);
    PSX_GOTO(cpu, 0x800764D0);
    PSX_BH_BLOCK(cpu, 0x800764D0, 2);
    if (front_next(cpu, 0x800764D0u, kLeft, kTri, 1)) PSX_LEAVE(cpu, 0x800764ECu);
    PSX_GOTO(cpu, 0x800764D8);
    PSX_BH_BLOCK(cpu, 0x800764D8, 2);
    if (front_next(cpu, 0x800764D8u, kLeft, kTri, 2)) PSX_LEAVE(cpu, 0x800764ECu);
    PSX_GOTO(cpu, 0x800764E0);
    PSX_BH_BLOCK(cpu, 0x800764E0, 3);
    front_drop(cpu, 0x800764E0u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 3v-4, bottom-edge test: every y beyond cy + half height drops.
void func_800764EC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800764EC);
    PSX_BH_BLOCK(cpu, 0x800764EC, 9);
    if (front_head(cpu, 0x800764ECu, 9, kBottom, kTri)) PSX_LEAVE(cpu, 0x8007652Cu);
    PSX_GOTO(cpu, 0x80076510);
    PSX_BH_BLOCK(cpu, 0x80076510, 2);
    if (front_next(cpu, 0x80076510u, kBottom, kTri, 1)) PSX_LEAVE(cpu, 0x8007652Cu);
    PSX_GOTO(cpu, 0x80076518);
    PSX_BH_BLOCK(cpu, 0x80076518, 2);
    if (front_next(cpu, 0x80076518u, kBottom, kTri, 2)) PSX_LEAVE(cpu, 0x8007652Cu);
    PSX_GOTO(cpu, 0x80076520);
    PSX_BH_BLOCK(cpu, 0x80076520, 3);
    front_drop(cpu, 0x80076520u);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Chain 3v-4, top-edge test: every y above cy - half height drops.
void func_8007652C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007652C);
    PSX_BH_BLOCK(cpu, 0x8007652C, 4);
    if (front_head(cpu, 0x8007652Cu, 4, kTop, kTri)) PSX_LEAVE(cpu, 0x80076558u);
    PSX_GOTO(cpu, 0x8007653C);
    PSX_BH_BLOCK(cpu, 0x8007653C, 2);
    if (front_next(cpu, 0x8007653Cu, kTop, kTri, 1)) PSX_LEAVE(cpu, 0x80076558u);
    PSX_GOTO(cpu, 0x80076544);
    PSX_BH_BLOCK(cpu, 0x80076544, 2);
    if (front_next(cpu, 0x80076544u, kTop, kTri, 2)) PSX_LEAVE(cpu, 0x80076558u);
    PSX_GOTO(cpu, 0x8007654C);
    PSX_BH_BLOCK(cpu, 0x8007654C, 3);
    front_drop(cpu, 0x8007654Cu);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}
