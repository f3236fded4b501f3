// The game's SDK library unit "sdk_gfx", fragment "prim": the links of
// primitive packets into ordering-table lists (one packet, a run, a link,
// the end mark), the semi-transparency and texture-blending bits of a
// packet's command byte, and the initialisers that stamp a packet with its
// length and command byte.
#include "runtime/core/compiled_unit.h"
#include "sdk_gfx_rows.h"
#include "sdk_common.h"

using namespace sdk;

namespace {
constexpr u32 kAddrMask = 0x00FFFFFFu, kTopMask = 0xFF000000u;
constexpr u32 kPolyLineEnd = 0x55555555u;
}  // namespace

#define R(n) cpu->gpr[n]

// Head insertion: the packet (last of a run) links to the entry's list,
// the entry to the packet (first of the run); top bytes kept. m24 and mtop
// are the registers the masks are built in.
static inline void prim_insert(CPUState* cpu, u32 pc, u32 last, u32 m24, u32 mtop) {
    R(m24) = kAddrMask;
    steps(cpu, 2);
    R(mtop) = kTopMask;
    steps(cpu, 1);
    psx_bh_lw(cpu, R(last), V1, last);
    psx_bh_lw(cpu, R(A0), V0, A0);
    R(V1) &= R(mtop);
    step(cpu, PSX_RM(V1) | PSX_RM(mtop));
    R(V0) &= R(m24);
    step(cpu, PSX_RM(V0) | PSX_RM(m24));
    R(V1) |= R(V0);
    step(cpu, PSX_RM(V1) | PSX_RM(V0));
    psx_bh_sw(cpu, pc + 32u, R(last), V1, last);
    psx_bh_lw(cpu, R(A0), V0, A0);
    R(A1) &= R(m24);
    step(cpu, PSX_RM(A1) | PSX_RM(m24));
    R(V0) &= R(mtop);
    step(cpu, PSX_RM(V0) | PSX_RM(mtop));
    R(V0) |= R(A1);
    step(cpu, PSX_RM(V0) | PSX_RM(A1));
    step(cpu, PSX_RM(RA));
}

// Puts the packet a1 at the head of the list of the entry a0.
void func_80062D38(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062D38);

    PSX_BH_BLOCK(cpu, 0x80062D38, 15);
    prim_insert(cpu, 0x80062D38, A1, A2, A3);
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sw(cpu, 0x80062D70, R(A0), V0, A0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Puts the linked run a1..a2 at the head of the list of the entry a0.
void func_80062D74(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062D74);

    PSX_BH_BLOCK(cpu, 0x80062D74, 15);
    prim_insert(cpu, 0x80062D74, A2, A3, T0);
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sw(cpu, 0x80062DAC, R(A0), V0, A0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The packet a0 links to a1.
void func_80062DB0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062DB0);

    PSX_BH_BLOCK(cpu, 0x80062DB0, 9);
    R(A2) = kAddrMask;
    steps(cpu, 2);
    R(V1) = kTopMask;
    steps(cpu, 1);
    psx_bh_lw(cpu, R(A0), V0, A0);
    R(A1) &= R(A2);
    step(cpu, PSX_RM(A1) | PSX_RM(A2));
    R(V0) &= R(V1);
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    R(V0) |= R(A1);
    step(cpu, PSX_RM(V0) | PSX_RM(A1));
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sw(cpu, 0x80062DD0, R(A0), V0, A0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The packet a0 ends its list.
void func_80062DD4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062DD4);

    PSX_BH_BLOCK(cpu, 0x80062DD4, 6);
    psx_bh_lw(cpu, R(A0), V0, A0);
    R(V1) = kAddrMask;
    steps(cpu, 2);
    R(V0) |= R(V1);
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sw(cpu, 0x80062DE8, R(A0), V0, A0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Sets (semi-transparency) or clears bit 0x02 of the command byte of the packet a0 by
// the flag a1; v0 = the new byte.
void func_80062DEC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062DEC);

    PSX_BH_BLOCK(cpu, 0x80062DEC, 2);
    step(cpu, PSX_RM(A1));
    PSX_BRANCH_BEGIN(R(A1) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80062E00, 0x80062DF4)

    PSX_BH_BLOCK(cpu, 0x80062DF4, 3);
    psx_bh_lbu(cpu, R(A0) + 7u, V0, A0);
    steps(cpu, 1);
    R(V0) |= 0x02u;
    step(cpu, PSX_RM(V0));
    PSX_GOTO(cpu, 0x80062E0C);

    PSX_BH_BLOCK(cpu, 0x80062E00, 3);
    psx_bh_lbu(cpu, R(A0) + 7u, V0, A0);
    steps(cpu, 1);
    R(V0) &= 0xFDu;
    step(cpu, PSX_RM(V0));
    PSX_RUN_ON(cpu, 0x80062E0C);

    PSX_BH_BLOCK(cpu, 0x80062E0C, 2);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sb(cpu, 0x80062E10, R(A0) + 7u, V0, A0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Sets (texture blending off) or clears bit 0x01 of the command byte of the packet a0 by
// the flag a1; v0 = the new byte.
void func_80062E14(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062E14);

    PSX_BH_BLOCK(cpu, 0x80062E14, 2);
    step(cpu, PSX_RM(A1));
    PSX_BRANCH_BEGIN(R(A1) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80062E28, 0x80062E1C)

    PSX_BH_BLOCK(cpu, 0x80062E1C, 3);
    psx_bh_lbu(cpu, R(A0) + 7u, V0, A0);
    steps(cpu, 1);
    R(V0) |= 0x01u;
    step(cpu, PSX_RM(V0));
    PSX_GOTO(cpu, 0x80062E34);

    PSX_BH_BLOCK(cpu, 0x80062E28, 3);
    psx_bh_lbu(cpu, R(A0) + 7u, V0, A0);
    steps(cpu, 1);
    R(V0) &= 0xFEu;
    step(cpu, PSX_RM(V0));
    PSX_RUN_ON(cpu, 0x80062E34);

    PSX_BH_BLOCK(cpu, 0x80062E34, 2);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sb(cpu, 0x80062E38, R(A0) + 7u, V0, A0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// An initialiser: the length byte at packet + 3, the command byte at + 7.
static inline void prim_stamp(CPUState* cpu, u32 pc, u32 length, u32 command) {
    R(V0) = length;
    step(cpu, PSX_RM(V0));
    psx_bh_sb(cpu, pc + 4u, R(A0) + 3u, V0, A0);
    R(V0) = command;
    step(cpu, PSX_RM(V0));
}

// Flat triangle: 4 words, command 0x20.
void func_80062E3C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062E3C);

    PSX_BH_BLOCK(cpu, 0x80062E3C, 5);
    prim_stamp(cpu, 0x80062E3C, 4u, 0x20u);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sb(cpu, 0x80062E4C, R(A0) + 7u, V0, A0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flat textured triangle: 7 words, command 0x24.
void func_80062E50(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062E50);

    PSX_BH_BLOCK(cpu, 0x80062E50, 5);
    prim_stamp(cpu, 0x80062E50, 7u, 0x24u);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sb(cpu, 0x80062E60, R(A0) + 7u, V0, A0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud-shaded triangle: 6 words, command 0x30.
void func_80062E64(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062E64);

    PSX_BH_BLOCK(cpu, 0x80062E64, 5);
    prim_stamp(cpu, 0x80062E64, 6u, 0x30u);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sb(cpu, 0x80062E74, R(A0) + 7u, V0, A0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud-shaded textured triangle: 9 words, command 0x34.
void func_80062E78(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062E78);

    PSX_BH_BLOCK(cpu, 0x80062E78, 5);
    prim_stamp(cpu, 0x80062E78, 9u, 0x34u);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sb(cpu, 0x80062E88, R(A0) + 7u, V0, A0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flat quadrilateral: 5 words, command 0x28.
void func_80062E8C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062E8C);

    PSX_BH_BLOCK(cpu, 0x80062E8C, 5);
    prim_stamp(cpu, 0x80062E8C, 5u, 0x28u);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sb(cpu, 0x80062E9C, R(A0) + 7u, V0, A0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flat textured quadrilateral: 9 words, command 0x2C.
void func_80062EA0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062EA0);

    PSX_BH_BLOCK(cpu, 0x80062EA0, 5);
    prim_stamp(cpu, 0x80062EA0, 9u, 0x2Cu);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sb(cpu, 0x80062EB0, R(A0) + 7u, V0, A0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud-shaded quadrilateral: 8 words, command 0x38.
void func_80062EB4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062EB4);

    PSX_BH_BLOCK(cpu, 0x80062EB4, 5);
    prim_stamp(cpu, 0x80062EB4, 8u, 0x38u);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sb(cpu, 0x80062EC4, R(A0) + 7u, V0, A0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud-shaded textured quadrilateral: 12 words, command 0x3C.
void func_80062EC8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062EC8);

    PSX_BH_BLOCK(cpu, 0x80062EC8, 5);
    prim_stamp(cpu, 0x80062EC8, 12u, 0x3Cu);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sb(cpu, 0x80062ED8, R(A0) + 7u, V0, A0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// 8x8 sprite: 3 words, command 0x74.
void func_80062EDC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062EDC);

    PSX_BH_BLOCK(cpu, 0x80062EDC, 5);
    prim_stamp(cpu, 0x80062EDC, 3u, 0x74u);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sb(cpu, 0x80062EEC, R(A0) + 7u, V0, A0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// 16x16 sprite: 3 words, command 0x7C.
void func_80062EF0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062EF0);

    PSX_BH_BLOCK(cpu, 0x80062EF0, 5);
    prim_stamp(cpu, 0x80062EF0, 3u, 0x7Cu);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sb(cpu, 0x80062F00, R(A0) + 7u, V0, A0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Free-size sprite: 4 words, command 0x64.
void func_80062F04(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062F04);

    PSX_BH_BLOCK(cpu, 0x80062F04, 5);
    prim_stamp(cpu, 0x80062F04, 4u, 0x64u);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sb(cpu, 0x80062F14, R(A0) + 7u, V0, A0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// 1x1 rectangle: 2 words, command 0x68.
void func_80062F18(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062F18);

    PSX_BH_BLOCK(cpu, 0x80062F18, 5);
    prim_stamp(cpu, 0x80062F18, 2u, 0x68u);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sb(cpu, 0x80062F28, R(A0) + 7u, V0, A0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// 8x8 rectangle: 2 words, command 0x70.
void func_80062F2C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062F2C);

    PSX_BH_BLOCK(cpu, 0x80062F2C, 5);
    prim_stamp(cpu, 0x80062F2C, 2u, 0x70u);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sb(cpu, 0x80062F3C, R(A0) + 7u, V0, A0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// 16x16 rectangle: 2 words, command 0x78.
void func_80062F40(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062F40);

    PSX_BH_BLOCK(cpu, 0x80062F40, 5);
    prim_stamp(cpu, 0x80062F40, 2u, 0x78u);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sb(cpu, 0x80062F50, R(A0) + 7u, V0, A0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Free-size rectangle: 3 words, command 0x60.
void func_80062F54(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062F54);

    PSX_BH_BLOCK(cpu, 0x80062F54, 5);
    prim_stamp(cpu, 0x80062F54, 3u, 0x60u);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sb(cpu, 0x80062F64, R(A0) + 7u, V0, A0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flat line: 3 words, command 0x40.
void func_80062F68(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062F68);

    PSX_BH_BLOCK(cpu, 0x80062F68, 5);
    prim_stamp(cpu, 0x80062F68, 3u, 0x40u);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sb(cpu, 0x80062F78, R(A0) + 7u, V0, A0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud-shaded line: 4 words, command 0x50.
void func_80062F7C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062F7C);

    PSX_BH_BLOCK(cpu, 0x80062F7C, 5);
    prim_stamp(cpu, 0x80062F7C, 4u, 0x50u);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sb(cpu, 0x80062F8C, R(A0) + 7u, V0, A0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flat poly-line of 3 points: 5 words, command 0x48, the terminator last.
void func_80062F90(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062F90);

    PSX_BH_BLOCK(cpu, 0x80062F90, 8);
    R(V0) = 5u;
    step(cpu, PSX_RM(V0));
    psx_bh_sb(cpu, 0x80062F94, R(A0) + 3u, V0, A0);
    R(V1) = kPolyLineEnd;
    steps(cpu, 2);
    R(V0) = 0x48u;
    step(cpu, PSX_RM(V0));
    psx_bh_sb(cpu, 0x80062FA4, R(A0) + 7u, V0, A0);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sw(cpu, 0x80062FAC, R(A0) + 20u, V1, A0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud-shaded poly-line of 3 points: 7 words, command 0x58, the terminator last.
void func_80062FB0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062FB0);

    PSX_BH_BLOCK(cpu, 0x80062FB0, 8);
    R(V0) = 7u;
    step(cpu, PSX_RM(V0));
    psx_bh_sb(cpu, 0x80062FB4, R(A0) + 3u, V0, A0);
    R(V1) = kPolyLineEnd;
    steps(cpu, 2);
    R(V0) = 0x58u;
    step(cpu, PSX_RM(V0));
    psx_bh_sb(cpu, 0x80062FC4, R(A0) + 7u, V0, A0);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sw(cpu, 0x80062FCC, R(A0) + 28u, V1, A0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flat poly-line of 4 points: 6 words, command 0x4C, the terminator last.
void func_80062FD0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062FD0);

    PSX_BH_BLOCK(cpu, 0x80062FD0, 8);
    R(V0) = 6u;
    step(cpu, PSX_RM(V0));
    psx_bh_sb(cpu, 0x80062FD4, R(A0) + 3u, V0, A0);
    R(V1) = kPolyLineEnd;
    steps(cpu, 2);
    R(V0) = 0x4Cu;
    step(cpu, PSX_RM(V0));
    psx_bh_sb(cpu, 0x80062FE4, R(A0) + 7u, V0, A0);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sw(cpu, 0x80062FEC, R(A0) + 24u, V1, A0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud-shaded poly-line of 4 points: 9 words, command 0x5C, the terminator last.
void func_80062FF0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062FF0);

    PSX_BH_BLOCK(cpu, 0x80062FF0, 8);
    R(V0) = 9u;
    step(cpu, PSX_RM(V0));
    psx_bh_sb(cpu, 0x80062FF4, R(A0) + 3u, V0, A0);
    R(V1) = kPolyLineEnd;
    steps(cpu, 2);
    R(V0) = 0x5Cu;
    step(cpu, PSX_RM(V0));
    psx_bh_sb(cpu, 0x80063004, R(A0) + 7u, V0, A0);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sw(cpu, 0x8006300C, R(A0) + 36u, V1, A0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
