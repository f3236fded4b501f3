// The game's graphics library unit "gfx", fragment "drawenv": the drawing
// environment. A DrawEnvRecord is turned into its DrawEnvPacket (drawing
// area, offset, draw mode, texture window, mask and an optional clear of
// the drawing area) inside the record, the packet is handed to the command
// queue as one list-DMA request, and the record is kept as the current
// drawing environment.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "gfx_rows.h"
#include "gfx_common.h"

using namespace gfx;

namespace {
constexpr u32 kDrawEnvCurrent = 0x800A748Cu;
constexpr u32 kTextApply = 0x80011000u, kTextApplyList = 0x80011018u;
constexpr u32 kPacketOffset = 28u, kPacketBytes = 64u, kDrawEnvBytes = 92u;
constexpr u32 kFnDrawMode = 0x80064CC0u, kFnWindow = 0x80064EF4u, kFnAreaTopLeft = 0x80064D18u;
constexpr u32 kFnAreaBottomRight = 0x80064DE4u, kFnOffset = 0x80064EB0u, kFnByteCopy = 0x80066498u;
constexpr u32 kFnBuildPacket = 0x80064A30u;
constexpr u32 kWordsNoClear = 7u, kWordsClear = 10u;
}  // namespace

#define R(n) cpu->gpr[n]

// Builder steps shared by both builders (s0 = packet, s1 = record, the
// clear rectangle in the frame at +16).
static inline void build_open(Blk& B) {
    CPUState* cpu = B.cpu;
    B.set(SP, R(SP) - 64u, PSX_RM(SP));
    B.save(S0, 48);
    B.set(S0, R(A0), PSX_RM(A0));
    B.save(S1, 52);
    B.set(S1, R(A1), PSX_RM(A1));
    B.save(RA, 56);
    B.lh(A0, R(S1), S1);
    B.op(PSX_RM(RA));
    B.lh(A1, R(S1) + 2u, S1);
    B.pad();
}
static inline void build_bottom_right(Blk& B) {
    CPUState* cpu = B.cpu;
    B.sw(V0, R(S0) + 4u, S0);
    B.lhu(A0, R(S1), S1);
    B.lhu(V0, R(S1) + 4u, S1);
    B.lhu(A1, R(S1) + 2u, S1);
    B.lhu(V1, R(S1) + 6u, S1);
    B.set(A0, sext16(R(A0) + R(V0) - 1u), PSX_RM(A0) | PSX_RM(V0));
    B.set(A1, sext16(R(A1) + R(V1) - 1u), PSX_RM(A1) | PSX_RM(V1));
    B.pad();
}
static inline void build_offset(Blk& B) {
    CPUState* cpu = B.cpu;
    B.sw(V0, R(S0) + 8u, S0);
    B.lh(A0, R(S1) + 8u, S1);
    B.op(PSX_RM(RA));
    B.lh(A1, R(S1) + 10u, S1);
    B.pad();
}
static inline void build_mode(Blk& B) {
    CPUState* cpu = B.cpu;
    B.sw(V0, R(S0) + 12u, S0);
    B.lbu(A0, R(S1) + 23u, S1);
    B.lbu(A1, R(S1) + 22u, S1);
    B.op(PSX_RM(RA));
    B.lhu(A2, R(S1) + 20u, S1);
    B.pad();
}
static inline void build_window(Blk& B) {
    CPUState* cpu = B.cpu;
    B.sw(V0, R(S0) + 16u, S0);
    B.op(PSX_RM(RA));
    B.set(A0, R(S1) + 12u, PSX_RM(S1));
}
// Words 5 and 6, count 7; v0 = the clear flag.
static inline void build_mask(Blk& B) {
    CPUState* cpu = B.cpu;
    B.sw(V0, R(S0) + 20u, S0);
    B.set(V0, 0xE6000000u);
    B.sw(V0, R(S0) + 24u, S0);
    B.set(A3, kWordsNoClear);
    B.lbu(V0, R(S1) + 24u, S1);
    B.pad();
}
// The clear rectangle's x and y; a0 = w, t0 = 0 for the negative case.
static inline void clear_start(Blk& B) {
    CPUState* cpu = B.cpu;
    B.lh(V0, R(S1), S1);
    B.sh(V0, R(SP) + 16u, SP);
    B.lh(V0, R(S1) + 2u, S1);
    B.sh(V0, R(SP) + 18u, SP);
    B.lh(A0, R(S1) + 4u, S1);
    B.pad();
    R(T0) = 0;
}
// The colour: b << 16 | g << 8 | r into v1.
static inline void clear_colour(Blk& B) {
    CPUState* cpu = B.cpu;
    B.lbu(V0, R(S1) + 27u, S1);
    B.lbu(V1, R(S1) + 26u, S1);
    B.set(V0, R(V0) << 16, PSX_RM(V0));
    B.set(V1, R(V1) << 8, PSX_RM(V1));
    B.set(V1, R(V1) | R(V0), PSX_RM(V1) | PSX_RM(V0));
    B.lbu(V0, R(S1) + 25u, S1);
    B.set(V1, R(V1) | R(V0), PSX_RM(V1) | PSX_RM(V0));
}
// Word 9: h << 16 | w from the frame rectangle; count 10.
static inline void clear_size(Blk& B) {
    CPUState* cpu = B.cpu;
    B.lhu(V0, R(SP) + 22u, SP);
    B.lhu(V1, R(SP) + 20u, SP);
    B.set(V0, (R(V0) << 16) | R(V1), PSX_RM(V0) | PSX_RM(V1));
    B.sw(V0, R(S0) + 36u, S0);
    B.set(A3, kWordsClear);
}
// The rectangle primitive: word 7 = 0x60 | colour, word 8 = the position
// relative to the drawing offset.
static inline void clear_rect(Blk& B) {
    CPUState* cpu = B.cpu;
    clear_colour(B);
    B.set(V1, R(V1) | 0x60000000u, PSX_RM(V1));
    B.sw(V1, R(S0) + 28u, S0);
    B.lhu(V0, R(SP) + 18u, SP);
    B.lhu(V1, R(S1) + 10u, S1);
    B.set(V0, ((R(V0) - R(V1)) & 0xFFFFu) << 16, PSX_RM(V0) | PSX_RM(V1));
    B.lhu(A0, R(SP) + 16u, SP);
    B.lhu(V1, R(S1) + 8u, S1);
    B.set(A0, (R(A0) - R(V1)) & 0xFFFFu, PSX_RM(A0) | PSX_RM(V1));
    B.set(V0, R(V0) | R(A0), PSX_RM(V0) | PSX_RM(A0));
    B.sw(V0, R(S0) + 32u, S0);
    clear_size(B);
    B.pad();
}
// Byte 3 of word 0 = count - 1, returned; the frame closed.
static inline void build_close(Blk& B) {
    CPUState* cpu = B.cpu;
    B.set(V0, R(A3) - 1u, PSX_RM(A3));
    B.sb(V0, R(S0) + 3u, S0);
    B.restore(RA, 56);
    B.restore(S1, 52);
    B.restore(S0, 48);
    B.op(PSX_RM(RA));
    B.set(SP, R(SP) + 64u, PSX_RM(SP));
    B.pad();
}

// Builds the DrawEnvPacket a0 of the record a1; the clear uses the VRAM
// fill where x and the width are multiples of 64. Returns 6 or 9.
void func_80064A30(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80064A30);

    PSX_BH_BLOCK(cpu, 0x80064A30, 10);
    {
        Blk B(cpu, 0x80064A30u, 10);
        build_open(B);
        B.pad();
    }
    PSX_CALL(cpu, kFnAreaTopLeft, 0x80064A58);

    PSX_BH_BLOCK(cpu, 0x80064A58, 14);
    {
        Blk B(cpu, 0x80064A58u, 14);
        build_bottom_right(B);
        B.pad();
    }
    PSX_CALL(cpu, kFnAreaBottomRight, 0x80064A90);

    PSX_BH_BLOCK(cpu, 0x80064A90, 5);
    {
        Blk B(cpu, 0x80064A90u, 5);
        build_offset(B);
        B.pad();
    }
    PSX_CALL(cpu, kFnOffset, 0x80064AA4);

    PSX_BH_BLOCK(cpu, 0x80064AA4, 6);
    {
        Blk B(cpu, 0x80064AA4u, 6);
        build_mode(B);
        B.pad();
    }
    PSX_CALL(cpu, kFnDrawMode, 0x80064ABC);

    PSX_BH_BLOCK(cpu, 0x80064ABC, 3);
    {
        Blk B(cpu, 0x80064ABCu, 3);
        build_window(B);
        B.pad();
    }
    PSX_CALL(cpu, kFnWindow, 0x80064AC8);

    PSX_BH_BLOCK(cpu, 0x80064AC8, 7);
    {
        Blk B(cpu, 0x80064AC8u, 7);
        build_mask(B);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80064CA0, 0x80064AE4)
    }

    // The clear rectangle: width and height clamped to 0..limit - 1.
    PSX_BH_BLOCK(cpu, 0x80064AE4, 16);
    {
        Blk B(cpu, 0x80064AE4u, 16);
        clear_start(B);
        B.pad();
        PSX_BRANCH_BEGIN(lt(R(A0), 0))
        PSX_BRANCH_END(cpu, 0x80064B44, 0x80064B24)
    }

    PSX_BH_BLOCK(cpu, 0x80064B24, 8);
    {
        Blk B(cpu, 0x80064B24u, 8);
        B.lh(T0, kWidthLimit);
        B.set(T0, R(T0) - 1u, PSX_RM(T0));
        B.set(V0, lt(R(T0), R(A0)) ? 1u : 0u, PSX_RM(T0) | PSX_RM(A0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80064B48, 0x80064B44)
    }

    PSX_BH_BLOCK(cpu, 0x80064B44, 1);
    {
        Blk B(cpu, 0x80064B44u, 1);
        B.set(A0, R(T0), PSX_RM(T0));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80064B48);

    PSX_BH_BLOCK(cpu, 0x80064B48, 4);
    {
        Blk B(cpu, 0x80064B48u, 4);
        B.sh(A0, R(SP) + 20u, SP);
        B.lh(A1, R(S1) + 6u, S1);
        B.pad();
        R(T0) = 0;
        PSX_BRANCH_BEGIN(lt(R(A1), 0))
        PSX_BRANCH_END(cpu, 0x80064B80, 0x80064B58)
    }

    PSX_BH_BLOCK(cpu, 0x80064B58, 8);
    {
        Blk B(cpu, 0x80064B58u, 8);
        B.lh(T0, kHeightLimit);
        B.set(T0, R(T0) - 1u, PSX_RM(T0));
        B.set(V0, lt(R(T0), R(A1)) ? 1u : 0u, PSX_RM(T0) | PSX_RM(A1));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80064B80, 0x80064B78)
    }

    PSX_BH_BLOCK(cpu, 0x80064B78, 2);
    {
        Blk B(cpu, 0x80064B78u, 2);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80064B84);

    PSX_BH_BLOCK(cpu, 0x80064B80, 1);
    {
        Blk B(cpu, 0x80064B80u, 1);
        B.set(A1, R(T0), PSX_RM(T0));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80064B84);

    // x and width multiples of 64: the VRAM fill.
    PSX_BH_BLOCK(cpu, 0x80064B84, 5);
    {
        Blk B(cpu, 0x80064B84u, 5);
        B.sh(A1, R(SP) + 22u, SP);
        B.lhu(V0, R(SP) + 16u, SP);
        B.set(V0, R(V0) & 0x3Fu, PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80064C48, 0x80064B98)
    }

    PSX_BH_BLOCK(cpu, 0x80064B98, 5);
    {
        Blk B(cpu, 0x80064B98u, 5);
        B.lhu(V0, R(SP) + 20u, SP);
        B.set(V0, R(V0) & 0x3Fu, PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80064C48, 0x80064BAC)
    }

    PSX_BH_BLOCK(cpu, 0x80064BAC, 39);
    {
        Blk B(cpu, 0x80064BACu, 39);
        clear_colour(B);
        B.set(V1, R(V1) | 0x02000000u, PSX_RM(V1));
        B.sw(V1, R(S0) + 28u, S0);
        B.lhu(V0, R(SP) + 18u, SP);
        B.lhu(V1, R(SP) + 16u, SP);
        B.set(V0, (R(V0) << 16) | R(V1), PSX_RM(V0) | PSX_RM(V1));
        B.sw(V0, R(S0) + 32u, S0);
        clear_size(B);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80064CA0);

    PSX_BH_BLOCK(cpu, 0x80064C48, 22);
    {
        Blk B(cpu, 0x80064C48u, 22);
        clear_rect(B);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80064CA0);

    PSX_BH_BLOCK(cpu, 0x80064CA0, 8);
    {
        Blk B(cpu, 0x80064CA0u, 8);
        build_close(B);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Builds the DrawEnvPacket with the clear always drawn as a rectangle.
void func_80064818(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80064818);

    PSX_BH_BLOCK(cpu, 0x80064818, 10);
    {
        Blk B(cpu, 0x80064818u, 10);
        build_open(B);
        B.pad();
    }
    PSX_CALL(cpu, kFnAreaTopLeft, 0x80064840);

    PSX_BH_BLOCK(cpu, 0x80064840, 14);
    {
        Blk B(cpu, 0x80064840u, 14);
        build_bottom_right(B);
        B.pad();
    }
    PSX_CALL(cpu, kFnAreaBottomRight, 0x80064878);

    PSX_BH_BLOCK(cpu, 0x80064878, 5);
    {
        Blk B(cpu, 0x80064878u, 5);
        build_offset(B);
        B.pad();
    }
    PSX_CALL(cpu, kFnOffset, 0x8006488C);

    PSX_BH_BLOCK(cpu, 0x8006488C, 6);
    {
        Blk B(cpu, 0x8006488Cu, 6);
        build_mode(B);
        B.pad();
    }
    PSX_CALL(cpu, kFnDrawMode, 0x800648A4);

    PSX_BH_BLOCK(cpu, 0x800648A4, 3);
    {
        Blk B(cpu, 0x800648A4u, 3);
        build_window(B);
        B.pad();
    }
    PSX_CALL(cpu, kFnWindow, 0x800648B0);

    PSX_BH_BLOCK(cpu, 0x800648B0, 7);
    {
        Blk B(cpu, 0x800648B0u, 7);
        build_mask(B);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80064A10, 0x800648CC)
    }

    PSX_BH_BLOCK(cpu, 0x800648CC, 16);
    {
        Blk B(cpu, 0x800648CCu, 16);
        clear_start(B);
        B.pad();
        PSX_BRANCH_BEGIN(lt(R(A0), 0))
        PSX_BRANCH_END(cpu, 0x8006492C, 0x8006490C)
    }

    PSX_BH_BLOCK(cpu, 0x8006490C, 8);
    {
        Blk B(cpu, 0x8006490Cu, 8);
        B.lh(T0, kWidthLimit);
        B.set(T0, R(T0) - 1u, PSX_RM(T0));
        B.set(V0, lt(R(T0), R(A0)) ? 1u : 0u, PSX_RM(T0) | PSX_RM(A0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80064930, 0x8006492C)
    }

    PSX_BH_BLOCK(cpu, 0x8006492C, 1);
    {
        Blk B(cpu, 0x8006492Cu, 1);
        B.set(A0, R(T0), PSX_RM(T0));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80064930);

    PSX_BH_BLOCK(cpu, 0x80064930, 4);
    {
        Blk B(cpu, 0x80064930u, 4);
        B.sh(A0, R(SP) + 20u, SP);
        B.lh(A1, R(S1) + 6u, S1);
        B.pad();
        R(T0) = 0;
        PSX_BRANCH_BEGIN(lt(R(A1), 0))
        PSX_BRANCH_END(cpu, 0x80064968, 0x80064940)
    }

    PSX_BH_BLOCK(cpu, 0x80064940, 8);
    {
        Blk B(cpu, 0x80064940u, 8);
        B.lh(T0, kHeightLimit);
        B.set(T0, R(T0) - 1u, PSX_RM(T0));
        B.set(V0, lt(R(T0), R(A1)) ? 1u : 0u, PSX_RM(T0) | PSX_RM(A1));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80064968, 0x80064960)
    }

    PSX_BH_BLOCK(cpu, 0x80064960, 2);
    {
        Blk B(cpu, 0x80064960u, 2);
        B.pad();
    }
    PSX_GOTO(cpu, 0x8006496C);

    PSX_BH_BLOCK(cpu, 0x80064968, 1);
    {
        Blk B(cpu, 0x80064968u, 1);
        B.set(A1, R(T0), PSX_RM(T0));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8006496C);

    PSX_BH_BLOCK(cpu, 0x8006496C, 41);
    {
        Blk B(cpu, 0x8006496Cu, 41);
        B.sh(A1, R(SP) + 22u, SP);
        clear_rect(B);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80064A10);

    PSX_BH_BLOCK(cpu, 0x80064A10, 8);
    {
        Blk B(cpu, 0x80064A10u, 8);
        build_close(B);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The enqueue of the packet at s0 + 28 (64 bytes, argument 0).
static inline void enqueue_packet(Blk& B) {
    CPUState* cpu = B.cpu;
    B.lw(V1, kTablePtr);
    B.set(A1, R(S0) + kPacketOffset, PSX_RM(S0));
    B.set(A2, kPacketBytes);
    B.set(A3, 0);
    B.lw(A0, R(V1) + kSlotListDma, V1);
    B.lw(V0, R(V1) + kSlotRunOrQueue, V1);
}
// One round of the copy to the current environment: four words.
static inline void copy_round(Blk& B) {
    CPUState* cpu = B.cpu;
    B.lw(V0, R(S1), S1);
    B.lw(V1, R(S1) + 4u, S1);
    B.lw(A0, R(S1) + 8u, S1);
    B.lw(A1, R(S1) + 12u, S1);
    B.sw(V0, R(S2), S2);
    B.sw(V1, R(S2) + 4u, S2);
    B.sw(A0, R(S2) + 8u, S2);
    B.sw(A1, R(S2) + 12u, S2);
    B.set(S1, R(S1) + 16u, PSX_RM(S1));
    B.pad();
}
// The last three words: v0 = record word 20 (offset 80).
static inline void copy_tail(Blk& B) {
    CPUState* cpu = B.cpu;
    B.lw(V0, R(S1), S1);
    B.lw(V1, R(S1) + 4u, S1);
    B.lw(A0, R(S1) + 8u, S1);
    B.sw(V0, R(S2), S2);
    B.sw(V1, R(S2) + 4u, S2);
    B.sw(A0, R(S2) + 8u, S2);
}

// Applies the drawing environment a0 on its own; returns a0.
void func_80063F28(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80063F28);

    PSX_BH_BLOCK(cpu, 0x80063F28, 12);
    {
        Blk B(cpu, 0x80063F28u, 12);
        B.set(SP, R(SP) - 32u, PSX_RM(SP));
        B.save(S0, 16);
        B.set(S0, R(A0), PSX_RM(A0));
        B.save(S1, 20);
        B.save(S2, 24);
        B.save(RA, 28);
        B.lbu(V0, kDebugLevel);
        B.set(V0, R(V0) < 2u ? 1u : 0u, PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80063F74, 0x80063F58)
    }

    PSX_BH_BLOCK(cpu, 0x80063F58, 7);
    {
        Blk B(cpu, 0x80063F58u, 7);
        B.lw(V0, kPrintPtr);
        B.set(A0, kTextApply);
        B.set(A1, R(S0), PSX_RM(S0));
        B.pad();
    }
    PSX_CALL_REG(cpu, V0, 0x80063F74);

    PSX_BH_BLOCK(cpu, 0x80063F74, 4);
    {
        Blk B(cpu, 0x80063F74u, 4);
        B.set(A0, R(S0) + kPacketOffset, PSX_RM(S0));
        B.op(PSX_RM(RA));
        B.set(A1, R(S0), PSX_RM(S0));
        B.pad();
    }
    PSX_CALL(cpu, kFnBuildPacket, 0x80063F84);

    // The packet ends the list; one list-DMA request.
    PSX_BH_BLOCK(cpu, 0x80063F84, 14);
    {
        Blk B(cpu, 0x80063F84u, 14);
        B.lw(V0, R(S0) + kPacketOffset, S0);
        B.set(V0, R(V0) | 0x00FFFFFFu, PSX_RM(V0));
        B.sw(V0, R(S0) + kPacketOffset, S0);
        enqueue_packet(B);
        B.pad();
    }
    PSX_CALL_REG(cpu, V0, 0x80063FBC);

    PSX_BH_BLOCK(cpu, 0x80063FBC, 3);
    {
        Blk B(cpu, 0x80063FBCu, 3);
        B.set(S1, R(S0), PSX_RM(S0));
        B.set(S2, kDrawEnvCurrent);
        B.set(T0, R(S0) + 80u, PSX_RM(S0));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80063FC8);

    PSX_BH_BLOCK(cpu, 0x80063FC8, 11);
    {
        Blk B(cpu, 0x80063FC8u, 11);
        copy_round(B);
        const bool more = R(S1) != R(T0);
        R(S2) += 16u;
        B.pad();
        PSX_BRANCH_BEGIN(more)
        PSX_BRANCH_END(cpu, 0x80063FC8, 0x80063FF4)
    }

    PSX_BH_BLOCK(cpu, 0x80063FF4, 14);
    {
        Blk B(cpu, 0x80063FF4u, 14);
        copy_tail(B);
        B.set(V0, R(S0), PSX_RM(S0));
        B.restore(RA, 28);
        B.restore(S2, 24);
        B.restore(S1, 20);
        B.restore(S0, 16);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 32u, PSX_RM(SP));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Applies the drawing environment a1 in front of the primitive list a0:
// the packet links on to the list, one list-DMA request.
void func_8006402C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006402C);

    PSX_BH_BLOCK(cpu, 0x8006402C, 14);
    {
        Blk B(cpu, 0x8006402Cu, 14);
        B.set(SP, R(SP) - 40u, PSX_RM(SP));
        B.save(S3, 28);
        B.set(S3, R(A0), PSX_RM(A0));
        B.save(S0, 16);
        B.set(S0, R(A1), PSX_RM(A1));
        B.save(S1, 20);
        B.save(S2, 24);
        B.save(RA, 32);
        B.lbu(V0, kDebugLevel);
        B.set(V0, R(V0) < 2u ? 1u : 0u, PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80064084, 0x80064064)
    }

    PSX_BH_BLOCK(cpu, 0x80064064, 8);
    {
        Blk B(cpu, 0x80064064u, 8);
        B.lw(V0, kPrintPtr);
        B.set(A0, kTextApplyList);
        B.set(A1, R(S3), PSX_RM(S3));
        B.set(A2, R(S0), PSX_RM(S0));
        B.pad();
    }
    PSX_CALL_REG(cpu, V0, 0x80064084);

    PSX_BH_BLOCK(cpu, 0x80064084, 4);
    {
        Blk B(cpu, 0x80064084u, 4);
        B.set(A0, R(S0) + kPacketOffset, PSX_RM(S0));
        B.op(PSX_RM(RA));
        B.set(A1, R(S0), PSX_RM(S0));
        B.pad();
    }
    PSX_CALL(cpu, kFnBuildPacket, 0x80064094);

    PSX_BH_BLOCK(cpu, 0x80064094, 17);
    {
        Blk B(cpu, 0x80064094u, 17);
        B.lw(V0, R(S0) + kPacketOffset, S0);
        B.set(V1, R(S3) & 0x00FFFFFFu, PSX_RM(S3));
        B.set(V0, R(V0) & 0xFF000000u, PSX_RM(V0));
        B.set(V0, R(V0) | R(V1), PSX_RM(V0) | PSX_RM(V1));
        B.sw(V0, R(S0) + kPacketOffset, S0);
        enqueue_packet(B);
        B.pad();
    }
    PSX_CALL_REG(cpu, V0, 0x800640D8);

    PSX_BH_BLOCK(cpu, 0x800640D8, 3);
    {
        Blk B(cpu, 0x800640D8u, 3);
        B.set(S1, R(S0), PSX_RM(S0));
        B.set(S2, kDrawEnvCurrent);
        B.set(T0, R(S0) + 80u, PSX_RM(S0));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800640E4);

    PSX_BH_BLOCK(cpu, 0x800640E4, 11);
    {
        Blk B(cpu, 0x800640E4u, 11);
        copy_round(B);
        const bool more = R(S1) != R(T0);
        R(S2) += 16u;
        B.pad();
        PSX_BRANCH_BEGIN(more)
        PSX_BRANCH_END(cpu, 0x800640E4, 0x80064110)
    }

    PSX_BH_BLOCK(cpu, 0x80064110, 14);
    {
        Blk B(cpu, 0x80064110u, 14);
        copy_tail(B);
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

// Copies the current drawing environment to a0; returns a0.
void func_80064148(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80064148);

    PSX_BH_BLOCK(cpu, 0x80064148, 8);
    {
        Blk B(cpu, 0x80064148u, 8);
        B.set(SP, R(SP) - 24u, PSX_RM(SP));
        B.save(S0, 16);
        B.set(S0, R(A0), PSX_RM(A0));
        B.save(RA, 20);
        B.set(A1, kDrawEnvCurrent);
        B.op(PSX_RM(RA));
        B.set(A2, kDrawEnvBytes);
        B.pad();
    }
    PSX_CALL(cpu, kFnByteCopy, 0x80064168);

    PSX_BH_BLOCK(cpu, 0x80064168, 6);
    {
        Blk B(cpu, 0x80064168u, 6);
        B.set(V0, R(S0), PSX_RM(S0));
        B.restore(RA, 20);
        B.restore(S0, 16);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 24u, PSX_RM(SP));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
