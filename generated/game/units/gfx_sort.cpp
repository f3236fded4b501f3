// The game's graphics library unit "gfx", fragment "sort": the 2-D sorters.
// The link routine hooks a packet into an ordering table at a depth (at
// the head of the entry's chain); the flat line, gouraud line and filled
// box sorters build their packet at the work pointer and link it through
// it; the fast sprite sorter builds a textured rectangle and links inline.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "gfx_rows.h"
#include "gfx_common.h"

using namespace gfx;

namespace {
constexpr u32 kWorkPtr = 0x800B7490u, kSortOffsetX = 0x800B89AAu, kSortOffsetY = 0x800B89B0u;
constexpr u32 kTextBelowOffset = 0x80011098u;
constexpr u32 kFnLink = 0x800665A4u;
constexpr u32 kDrawModeBase = 0xE1000200u;
}  // namespace

#define R(n) cpu->gpr[n]

// Opens the 24-byte frame and reads the attribute word into t0.
static inline void sorter_open(Blk& B) {
    CPUState* cpu = B.cpu;
    B.set(SP, R(SP) - 24u, PSX_RM(SP));
    B.save(RA, 16);
    B.lw(T0, R(A0), A0);
    B.pad();
}

// The draw-mode word of lines and boxes into t1 (a texture depth for boxes).
static inline u32 semi_mode(u32 attr) { return (attr >> 23) & 0x60u; }
static inline u32 texture_depth(u32 attr) { return (attr >> 17) & 0x180u; }
static inline u32 semi_bit(u32 attr) { return (attr >> 29) & 2u; }

// The packet at the work pointer (v1) and the sorter offsets (t2, t3).
static inline void packet_start(Blk& B) {
    B.lw(V1, kWorkPtr);
    B.lhu(T2, kSortOffsetX);
    B.lhu(T3, kSortOffsetY);
}

// A point of the record at `off` written as two halfwords at packet + at.
static inline void point(Blk& B, u32 off, u32 at) {
    CPUState* cpu = B.cpu;
    B.lhu(T4, R(A0) + off, A0);
    B.set(T4, R(T4) + R(T2), PSX_RM(T4) | PSX_RM(T2));
    B.sh(T4, R(V1) + at, V1);
    B.lhu(T4, R(A0) + off + 2u, A0);
    B.set(T4, R(T4) + R(T3), PSX_RM(T4) | PSX_RM(T3));
    B.sh(T4, R(V1) + at + 2u, V1);
}

// Colour bytes r, g at packet + at, the command byte at + 3, b at + 2.
static inline void colour_and_command(Blk& B, u32 off, u32 at, u32 command) {
    CPUState* cpu = B.cpu;
    B.lbu(T4, R(A0) + off, A0);
    B.sb(T4, R(V1) + at, V1);
    B.lbu(T4, R(A0) + off + 1u, A0);
    B.sb(T4, R(V1) + at + 1u, V1);
    B.set(T4, command | semi_bit(R(T0)), PSX_RM(T0));
    B.sb(T4, R(V1) + at + 3u, V1);
    B.lbu(T4, R(A0) + off + 2u, A0);
    B.sb(T4, R(V1) + at + 2u, V1);
}

// The link call's arguments: packet, header, depth & 0xFFFF, count.
static inline void link_args(Blk& B, u32 count) {
    CPUState* cpu = B.cpu;
    B.set(A0, R(V1), PSX_RM(V1));
    B.set(A2, R(A2) & 0xFFFFu, PSX_RM(A2));
    B.set(A3, count);
}

static inline void store_work(Blk& B) {
    B.sw(V0, kWorkPtr);
    B.pad();
}

static inline void sorter_close(Blk& B) {
    CPUState* cpu = B.cpu;
    B.restore(RA, 16);
    B.op(0);
    B.op(PSX_RM(RA));
    B.set(SP, R(SP) + 24u, PSX_RM(SP));
}

// Flat line of the LineRecord a0 into the table a1 at depth a2.
void func_800664CC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800664CC);

    PSX_BH_BLOCK(cpu, 0x800664CC, 8);
    {
        Blk B(cpu, 0x800664CCu, 8);
        sorter_open(B);
        B.pad();
        PSX_BRANCH_BEGIN(lt(R(T0), 0))
        PSX_BRANCH_END(cpu, 0x80066594, 0x800664EC)
    }

    PSX_BH_BLOCK(cpu, 0x800664EC, 40);
    {
        Blk B(cpu, 0x800664ECu, 40);
        packet_start(B);
        B.set(T1, kDrawModeBase | semi_mode(R(T0)), PSX_RM(T0));
        B.sw(T1, R(V1) + 4u, V1);
        colour_and_command(B, 12u, 8u, 0x40u);
        point(B, 4u, 12u);
        point(B, 8u, 16u);
        link_args(B, 4u);
        B.pad();
    }
    PSX_CALL(cpu, kFnLink, 0x8006658C);

    PSX_BH_BLOCK(cpu, 0x8006658C, 2);
    {
        Blk B(cpu, 0x8006658Cu, 2);
        store_work(B);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80066594);

    PSX_BH_BLOCK(cpu, 0x80066594, 4);
    {
        Blk B(cpu, 0x80066594u, 4);
        sorter_close(B);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Links the packet a0 into the table a1 at depth a2 & 0xFFFF with a3 & 0xFF
// words following; returns packet + 4 * count + 4. A depth below the
// table's offset is reported and then linked before the entry array.
void func_800665A4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800665A4);

    PSX_BH_BLOCK(cpu, 0x800665A4, 13);
    {
        Blk B(cpu, 0x800665A4u, 13);
        B.set(SP, R(SP) - 40u, PSX_RM(SP));
        B.save(S0, 16);
        B.set(S0, R(A0), PSX_RM(A0));
        B.save(S2, 24);
        B.set(A2, R(A2) & 0xFFFFu, PSX_RM(A2));
        B.set(S2, R(A2), PSX_RM(A2));
        B.save(S3, 28);
        B.set(S3, R(A3), PSX_RM(A3));
        B.save(RA, 32);
        B.lw(V0, R(A1) + 8u, A1);
        B.save(S1, 20);
        B.set(V0, R(S2) - R(V0), PSX_RM(S2) | PSX_RM(V0));
        const bool in_range = !lt(R(V0), 0);
        B.op(PSX_RM(V0));
        R(S1) = R(A1);
        B.pad();
        PSX_BRANCH_BEGIN(in_range)
        PSX_BRANCH_END(cpu, 0x800665E8, 0x800665D8)
    }

    PSX_BH_BLOCK(cpu, 0x800665D8, 4);
    {
        Blk B(cpu, 0x800665D8u, 4);
        B.set(A0, kTextBelowOffset);
        B.pad();
    }
    PSX_CALL(cpu, kFnConsolePrint, 0x800665E8);

    PSX_BH_BLOCK(cpu, 0x800665E8, 20);
    {
        Blk B(cpu, 0x800665E8u, 20);
        B.lw(V0, R(S1) + 8u, S1);
        B.lw(V1, R(S1) + 4u, S1);
        B.set(V0, R(S2) - R(V0), PSX_RM(S2) | PSX_RM(V0));
        B.set(V1, R(V1) + (R(V0) << 2), PSX_RM(V1) | PSX_RM(V0));
        B.lw(V0, R(V1), V1);
        B.sw(V0, R(S0), S0);
        B.sb(S3, R(S0) + 3u, S0);
        B.sw(S0, R(V1), V1);
        B.sb(ZR, R(V1) + 3u, V1);
        B.set(V0, R(S0) + ((R(S3) & 0xFFu) << 2) + 4u, PSX_RM(S0) | PSX_RM(S3));
        B.restore(RA, 32);
        B.restore(S3, 28);
        B.restore(S2, 24);
        B.restore(S1, 20);
        B.restore(S0, 16);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 40u, PSX_RM(SP));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud line of the LineRecord a0 into the table a1 at depth a2.
void func_80066638(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80066638);

    PSX_BH_BLOCK(cpu, 0x80066638, 7);
    {
        Blk B(cpu, 0x80066638u, 7);
        sorter_open(B);
        B.pad();
        PSX_BRANCH_BEGIN(lt(R(T0), 0))
        PSX_BRANCH_END(cpu, 0x80066730, 0x80066654)
    }

    PSX_BH_BLOCK(cpu, 0x80066654, 53);
    {
        Blk B(cpu, 0x80066654u, 53);
        packet_start(B);
        B.set(T1, kDrawModeBase | semi_mode(R(T0)), PSX_RM(T0));
        B.sw(T1, R(V1) + 4u, V1);
        colour_and_command(B, 12u, 8u, 0x50u);
        point(B, 4u, 12u);
        B.lbu(T4, R(A0) + 15u, A0);
        B.sb(T4, R(V1) + 16u, V1);
        B.lbu(T4, R(A0) + 16u, A0);
        B.sb(T4, R(V1) + 17u, V1);
        B.lbu(T4, R(A0) + 17u, A0);
        B.sb(T4, R(V1) + 18u, V1);
        point(B, 8u, 20u);
        link_args(B, 5u);
        B.pad();
    }
    PSX_CALL(cpu, kFnLink, 0x80066728);

    PSX_BH_BLOCK(cpu, 0x80066728, 2);
    {
        Blk B(cpu, 0x80066728u, 2);
        store_work(B);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80066730);

    PSX_BH_BLOCK(cpu, 0x80066730, 4);
    {
        Blk B(cpu, 0x80066730u, 4);
        sorter_close(B);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Filled box of the BoxRecord a0 into the table a1 at depth a2.
void func_80066740(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80066740);

    PSX_BH_BLOCK(cpu, 0x80066740, 7);
    {
        Blk B(cpu, 0x80066740u, 7);
        sorter_open(B);
        B.pad();
        PSX_BRANCH_BEGIN(lt(R(T0), 0))
        PSX_BRANCH_END(cpu, 0x80066808, 0x8006675C)
    }

    PSX_BH_BLOCK(cpu, 0x8006675C, 41);
    {
        Blk B(cpu, 0x8006675Cu, 41);
        packet_start(B);
        B.set(T1, kDrawModeBase | texture_depth(R(T0)) | semi_mode(R(T0)), PSX_RM(T0));
        B.sw(T1, R(V1) + 4u, V1);
        colour_and_command(B, 12u, 8u, 0x60u);
        point(B, 4u, 12u);
        B.lhu(T4, R(A0) + 8u, A0);
        B.sh(T4, R(V1) + 16u, V1);
        B.lhu(T4, R(A0) + 10u, A0);
        B.sh(T4, R(V1) + 18u, V1);
        link_args(B, 4u);
        B.pad();
    }
    PSX_CALL(cpu, kFnLink, 0x80066800);

    PSX_BH_BLOCK(cpu, 0x80066800, 2);
    {
        Blk B(cpu, 0x80066800u, 2);
        store_work(B);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80066808);

    PSX_BH_BLOCK(cpu, 0x80066808, 4);
    {
        Blk B(cpu, 0x80066808u, 4);
        sorter_close(B);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Fast sprite of the SpriteRecord a0 into the table a1 at depth a2: a
// textured rectangle linked inline, without range check.
void func_80066D14(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80066D14);

    PSX_BH_BLOCK(cpu, 0x80066D14, 6);
    {
        Blk B(cpu, 0x80066D14u, 6);
        B.lw(T0, R(A0), A0);
        B.pad();
        PSX_BRANCH_BEGIN(lt(R(T0), 0))
        PSX_BRANCH_END(cpu, 0x80066E88, 0x80066D2C)
    }

    PSX_BH_BLOCK(cpu, 0x80066D2C, 4);
    {
        Blk B(cpu, 0x80066D2Cu, 4);
        B.lhu(T5, R(A0) + 8u, A0);
        B.pad();
        PSX_BRANCH_BEGIN(R(T5) == 0)
        PSX_BRANCH_END(cpu, 0x80066E88, 0x80066D3C)
    }

    PSX_BH_BLOCK(cpu, 0x80066D3C, 4);
    {
        Blk B(cpu, 0x80066D3Cu, 4);
        B.lhu(T6, R(A0) + 10u, A0);
        B.pad();
        PSX_BRANCH_BEGIN(R(T6) == 0)
        PSX_BRANCH_END(cpu, 0x80066E88, 0x80066D4C)
    }

    // Words 1, 3, 2, 4, 5, then the inline link and the work pointer.
    PSX_BH_BLOCK(cpu, 0x80066D4C, 79);
    {
        Blk B(cpu, 0x80066D4Cu, 79);
        B.lw(V1, kWorkPtr);
        B.lhu(T1, R(A0) + 12u, A0);
        B.set(T1, kDrawModeBase | (R(T1) & 0x1Fu) | texture_depth(R(T0)) | semi_mode(R(T0)),
              PSX_RM(T1) | PSX_RM(T0));
        B.sw(T1, R(V1) + 4u, V1);
        B.lhu(T2, kSortOffsetX);
        B.lhu(T3, kSortOffsetY);
        B.lhu(T4, R(A0) + 4u, A0);
        B.lhu(T7, R(A0) + 6u, A0);
        B.set(T4, (R(T4) + R(T2)) & 0xFFFFu, PSX_RM(T4) | PSX_RM(T2));
        B.set(T7, (R(T7) + R(T3)) << 16, PSX_RM(T7) | PSX_RM(T3));
        B.set(T4, R(T7) | R(T4), PSX_RM(T7) | PSX_RM(T4));
        B.sw(T4, R(V1) + 12u, V1);
        B.lbu(T2, R(A0) + 22u, A0);
        B.lbu(T3, R(A0) + 21u, A0);
        B.lbu(T4, R(A0) + 20u, A0);
        B.set(T1, 0x64000000u | ((R(T0) >> 5) & 0x02000000u) | ((R(T0) << 18) & 0x01000000u) | (R(T2) << 16) |
                      (R(T3) << 8) | R(T4),
              PSX_RM(T0) | PSX_RM(T2) | PSX_RM(T3) | PSX_RM(T4));
        B.sw(T1, R(V1) + 8u, V1);
        B.lbu(T2, R(A0) + 14u, A0);
        B.lbu(T3, R(A0) + 15u, A0);
        B.lh(T4, R(A0) + 16u, A0);
        B.lh(T7, R(A0) + 18u, A0);
        B.set(T1, R(T2) | (R(T3) << 8) | ((R(T4) << 12) & 0x003F0000u) | (R(T7) << 22),
              PSX_RM(T2) | PSX_RM(T3) | PSX_RM(T4) | PSX_RM(T7));
        B.sw(T1, R(V1) + 16u, V1);
        B.set(T1, R(T5) | (R(T6) << 16), PSX_RM(T5) | PSX_RM(T6));
        B.sw(T1, R(V1) + 20u, V1);
        B.lw(T2, R(A1) + 4u, A1);
        B.lw(T3, R(A1) + 8u, A1);
        B.set(T4, R(T2) + ((R(A2) & 0xFFFFu) << 2) - (R(T3) << 2), PSX_RM(T2) | PSX_RM(A2) | PSX_RM(T3));
        B.lw(T1, R(T4), T4);
        B.set(T1, R(T1) + 0x05000000u, PSX_RM(T1));
        B.sw(T1, R(V1), V1);
        B.set(T1, R(V1) & 0x00FFFFFFu, PSX_RM(V1));
        B.sw(T1, R(T4), T4);
        B.set(V1, R(V1) + 24u, PSX_RM(V1));
        B.sw(V1, kWorkPtr);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80066E88);

    PSX_BH_BLOCK(cpu, 0x80066E88, 2);
    {
        Blk B(cpu, 0x80066E88u, 2);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
