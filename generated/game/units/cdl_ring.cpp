// The movie stream ring's routines: ring clear, slot range clear, next
// frame, frame release, stream set-up and parameter store, frame
// completion and position query; the stream's DMA start out of the
// controller's data FIFO and the word copy.
#include "cdl_common.h"
#include "unit_e_rows.h"

using namespace cdl;

namespace {
constexpr u32 kStateFree = 0, kStateWrap = 1, kStateReady = 2, kStateTaken = 4;
constexpr u32 kMagic504 = 0x82082083u, kShift504 = 8u;
constexpr u32 kPtrStreamDpcr = 0x800AD1D0u, kPtrStreamDicr = 0x800AD1D4u, kPtrStreamIndex = 0x800AD1B8u;
constexpr u32 kFmtDmaBusy = 0x80011898u;
constexpr u32 kDmaBase = 0x1F801080u;
constexpr u32 kBusyPolls = 0x10000u;

// rd := B + 32 x (index in register idx): the header slot address (t8 the base).
void header_of(Blk& b, u32 rd, u32 idx) {
    b.lwa(T8, kRingBase);
    b.set(rd, b.r(idx) << 5, PSX_RM(idx));
    b.set(rd, b.r(rd) + b.r(T8), PSX_RM(rd) | PSX_RM(T8));
}
// rd := B + 32 x N + 2016 x (index in register idx).
void data_of(Blk& b, u32 rd, u32 idx) {
    b.lwa(T8, kRingBase);
    b.lwa(T9, kRingSize);
    b.set(T9, b.r(T9) << 5, PSX_RM(T9));
    b.set(T9, b.r(T9) + b.r(T8), PSX_RM(T9) | PSX_RM(T8));
    b.set(rd, b.r(idx) << 6, PSX_RM(idx));
    b.set(rd, b.r(rd) - b.r(idx), PSX_RM(rd) | PSX_RM(idx));
    b.set(rd, b.r(rd) << 5, PSX_RM(rd));
    b.set(rd, b.r(rd) + b.r(T9), PSX_RM(rd) | PSX_RM(T9));
}
}  // namespace

// Ring clear: indices and bookkeeping 0, every slot free.
void func_8007B0C4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007B0C4);
    PSX_BH_BLOCK(cpu, 0x8007B0C4, 14);
    {
        Blk b(cpu, 0x8007B0C4, 14);
        b.sp_add(0u - 24u);
        b.sw(RA, R(SP) + 16u, SP);
        b.swa(ZR, kRingRead);
        b.swa(ZR, kRingFrameStart);
        b.swa(ZR, kRingWrite);
        b.swa(ZR, kRingPending);
        b.set(A0, 0);
        b.lwa(A1, kRingSize);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, 0x8007B3ACu, 0x8007B0FC);
    PSX_BH_BLOCK(cpu, 0x8007B0FC, 9);
    {
        Blk b(cpu, 0x8007B0FC, 9);
        b.swa(ZR, kRingDeferred);
        b.lui_at(kRingSectors);
        b.sh(ZR, kRingSectors, AT);
        b.swa(ZR, kRingFrame);
        b.lw(RA, R(SP) + 16u, SP);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Stream set-up: a0 flags, a1 start frame, a2 end frame, a3 frame-complete
// callback, the caller's sp+16 the stream-end callback.
void func_8007B26C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007B26C);
    PSX_BH_BLOCK(cpu, 0x8007B26C, 10);
    {
        Blk b(cpu, 0x8007B26C, 10);
        b.sp_add(0u - 32u);
        b.sw(S0, R(SP) + 16u, SP);
        b.sw(S1, R(SP) + 20u, SP);
        b.sw(S2, R(SP) + 24u, SP);
        b.sw(RA, R(SP) + 28u, SP);
        b.set(S0, R(A0), PSX_RM(A0));
        b.set(S1, R(A3), PSX_RM(A3));
        b.lw(S2, R(SP) + 48u, SP);
        b.jal();
        b.set(A0, 1u);
    }
    PSX_CALL(cpu, 0x8007B4ACu, 0x8007B294);
    PSX_BH_BLOCK(cpu, 0x8007B294, 24);
    {
        Blk b(cpu, 0x8007B294, 24);
        b.swa(ZR, kRingMemSource);
        b.swa(S1, kRingFrameCallback);
        b.set(V0, R(S0) & 1u, PSX_RM(S0));
        b.swa(V0, kRingTransferMode);
        b.swa(ZR, kRingChannel);
        b.swa(ZR, kRingNextChannel);
        b.lui_at(kRingSectors);
        b.sh(ZR, kRingSectors, AT);
        b.swa(ZR, kRingFrame);
        b.swa(S2, kRingEndCallback);
        b.lw(RA, R(SP) + 28u, SP);
        b.lw(S2, R(SP) + 24u, SP);
        b.lw(S1, R(SP) + 20u, SP);
        b.lw(S0, R(SP) + 16u, SP);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Frame release: a0 an address in the frame's first data slot. 0 released,
// 1 when that slot is not taken.
void func_8007B2F4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007B2F4);
    PSX_BH_BLOCK(cpu, 0x8007B2F4, 20);
    {
        Blk b(cpu, 0x8007B2F4, 20);
        b.lwa(V0, kRingBase);
        b.lwa(V1, kRingSize);
        b.set(V1, R(V1) << 5, PSX_RM(V1));
        b.set(V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
        b.set(T0, R(A0) - R(V0), PSX_RM(A0) | PSX_RM(V0));
        b.set(T0, psx_sra(R(T0), 2), PSX_RM(T0));
        b.quotient(T2, T0, kMagic504, kShift504, true);
        header_of(b, T0, T2);
        b.lh(T3, R(T0), T0);
        b.set(T4, kStateTaken);
        b.op(PSX_RM(T3) | PSX_RM(T4));
        const bool taken = R(T3) == R(T4);
        b.op(0);
        if (!taken) PSX_GOTO(cpu, 0x8007B390);
        PSX_GOTO(cpu, 0x8007B344);
    }
    PSX_BH_BLOCK(cpu, 0x8007B344, 4);
    {
        Blk b(cpu, 0x8007B344, 4);
        b.lh(T3, R(T0) + 6u, T0);
        b.op(0);
        b.op(PSX_RM(T3));
        const bool none = static_cast<i32>(R(T3)) <= 0;
        b.set(T5, 0);
        if (none) PSX_GOTO(cpu, 0x8007B37C);
        PSX_GOTO(cpu, 0x8007B354);
    }
    PSX_BH_BLOCK(cpu, 0x8007B354, 8);
    {
        Blk b(cpu, 0x8007B354, 8);
        b.set(T6, R(T2) + R(T5), PSX_RM(T2) | PSX_RM(T5));
        header_of(b, T6, T6);
        b.sh(ZR, R(T6), T6);
        b.set(T5, R(T5) + 1u, PSX_RM(T5));
        b.set(T6, psx_slt(R(T5), R(T3)), PSX_RM(T5) | PSX_RM(T3));
        b.op(PSX_RM(T6));
        const bool more = R(T6) != 0;
        b.op(0);
        if (more) PSX_GOTO(cpu, 0x8007B354);
        PSX_GOTO(cpu, 0x8007B374);
    }
    PSX_BH_BLOCK(cpu, 0x8007B374, 2);
    {
        Blk b(cpu, 0x8007B374, 2);
        b.op(0);
        b.set(V1, R(T2) + R(T3), PSX_RM(T2) | PSX_RM(T3));
    }
    PSX_GOTO(cpu, 0x8007B380);
    PSX_BH_BLOCK(cpu, 0x8007B37C, 1);
    {
        Blk b(cpu, 0x8007B37C, 1);
        b.set(V1, R(T2), PSX_RM(T2));
    }
    PSX_RUN_ON(cpu, 0x8007B380);
    PSX_BH_BLOCK(cpu, 0x8007B380, 4);
    {
        Blk b(cpu, 0x8007B380, 4);
        b.swa(V1, kRingRead);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0));
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)
    PSX_BH_BLOCK(cpu, 0x8007B390, 2);
    psx_cyc_step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0));
        R(V0) = 1u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Slot range clear: a0 first slot, a1 count; a zero word over each header
// slot's start, the base read again for every slot.
void func_8007B3AC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007B3AC);
    PSX_BH_BLOCK(cpu, 0x8007B3AC, 3);
    {
        Blk b(cpu, 0x8007B3AC, 3);
        b.sp_add(0u - 8u);
        b.op(PSX_RM(A1));
        const bool none = R(A1) == 0;
        b.set(V1, 0);
        if (none) PSX_GOTO(cpu, 0x8007B3E0);
        PSX_GOTO(cpu, 0x8007B3B8);
    }
    PSX_BH_BLOCK(cpu, 0x8007B3B8, 10);
    {
        Blk b(cpu, 0x8007B3B8, 10);
        b.set(T0, R(A0) + R(V1), PSX_RM(A0) | PSX_RM(V1));
        header_of(b, T0, T0);
        b.sw(ZR, R(T0), T0);
        b.set(V1, R(V1) + 1u, PSX_RM(V1));
        b.set(T1, R(V1) < R(A1) ? 1u : 0u, PSX_RM(V1) | PSX_RM(A1));
        b.op(PSX_RM(T1));
        const bool more = R(T1) != 0;
        b.op(0);
        if (more) PSX_GOTO(cpu, 0x8007B3B8);
        PSX_GOTO(cpu, 0x8007B3E0);
    }
    PSX_BH_BLOCK(cpu, 0x8007B3E0, 2);
    psx_cyc_step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + 8u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Next frame: a0 receives the data address, a1 the header address. 0
// taken, 1 none ready. A wrap marker at R sends the reader to slot 0.
void func_8007B3E8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007B3E8);
    PSX_BH_BLOCK(cpu, 0x8007B3E8, 10);
    {
        Blk b(cpu, 0x8007B3E8, 10);
        b.lwa(V1, kRingRead);
        header_of(b, T0, V1);
        b.lhu(T1, R(T0), T0);
        b.set(T2, kStateWrap);
        b.op(PSX_RM(T1) | PSX_RM(T2));
        const bool wrap = R(T1) == R(T2);
        b.op(0);
        if (!wrap) PSX_GOTO(cpu, 0x8007B430);
        PSX_GOTO(cpu, 0x8007B410);
    }
    PSX_BH_BLOCK(cpu, 0x8007B410, 7);
    {
        Blk b(cpu, 0x8007B410, 7);
        b.swa(ZR, kRingRead);
        b.lwa(V0, kRingEndFrame);
        b.op(PSX_RM(V0));
        const bool no_end = R(V0) == 0;
        b.op(0);
        if (no_end) PSX_GOTO(cpu, 0x8007B430);
        PSX_GOTO(cpu, 0x8007B42C);
    }
    PSX_BH_BLOCK(cpu, 0x8007B42C, 1);
    {
        Blk b(cpu, 0x8007B42C, 1);
        b.sh(ZR, R(T0), T0);
    }
    PSX_RUN_ON(cpu, 0x8007B430);
    PSX_BH_BLOCK(cpu, 0x8007B430, 10);
    {
        Blk b(cpu, 0x8007B430, 10);
        b.lwa(V1, kRingRead);
        header_of(b, T0, V1);
        b.lhu(T1, R(T0), T0);
        b.set(T2, kStateReady);
        b.op(PSX_RM(T1) | PSX_RM(T2));
        const bool ready = R(T1) == R(T2);
        b.op(0);
        if (ready) PSX_GOTO(cpu, 0x8007B460);
        PSX_GOTO(cpu, 0x8007B458);
    }
    PSX_BH_BLOCK(cpu, 0x8007B458, 2);
    psx_cyc_step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0));
        R(V0) = 1u;
    PSX_JUMP_REG_END(cpu)
    PSX_BH_BLOCK(cpu, 0x8007B460, 14);
    {
        Blk b(cpu, 0x8007B460, 14);
        b.set(T1, kStateTaken);
        b.sh(T1, R(T0), T0);
        data_of(b, T3, V1);
        b.sw(T3, R(A0), A0);
        b.sw(T0, R(A1), A1);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0));
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Stream parameter store: waiting-for-start-frame, start frame, end frame.
void func_8007B4AC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007B4AC);
    PSX_BH_BLOCK(cpu, 0x8007B4AC, 8);
    {
        Blk b(cpu, 0x8007B4AC, 8);
        b.swa(A0, kRingWaitStart);
        b.swa(A1, kRingStartFrame);
        b.lui_at(kRingEndFrame);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sw(cpu, 0x8007B4C4, kRingEndFrame, A2, AT);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Frame completion: slot F ready, its position and number recorded, F := W,
// the frame-complete callback (no arguments set), then pending := 0.
void func_8007B17C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007B17C);
    PSX_BH_BLOCK(cpu, 0x8007B17C, 27);
    {
        Blk b(cpu, 0x8007B17C, 27);
        b.sp_add(0u - 24u);
        b.sw(RA, R(SP) + 16u, SP);
        b.lwa(V1, kRingFrameStart);
        header_of(b, V1, V1);
        b.set(V0, kStateReady);
        b.sh(V0, R(V1), V1);
        b.ulw(V0, V1, 0x1Cu);
        b.swa(V0, kRingLastPosition);
        b.lw(V0, R(V1) + 8u, V1);
        b.swa(V0, kRingLastFrame);
        b.lwa(V0, kRingWrite);
        b.swa(V0, kRingFrameStart);
        b.lwa(V0, kRingFrameCallback);
        b.op(PSX_RM(V0));
        const bool none = R(V0) == 0;
        b.op(0);
        if (none) PSX_GOTO(cpu, 0x8007B1F4);
        PSX_GOTO(cpu, 0x8007B1E8);
    }
    PSX_BH_BLOCK(cpu, 0x8007B1E8, 3);
    {
        Blk b(cpu, 0x8007B1E8, 3);
        b.set(A0, R(V0), PSX_RM(V0));
        b.op(PSX_RM(V0) | PSX_RM(RA));
        b.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8007B1F4);
    PSX_BH_BLOCK(cpu, 0x8007B1F4, 6);
    {
        Blk b(cpu, 0x8007B1F4, 6);
        b.swa(ZR, kRingPending);
        b.lw(RA, R(SP) + 16u, SP);
        b.op(0);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Position query: a0 a 4-byte position that receives the sector after the
// recorded one; the last frame's number, or -1 without position headers.
void func_8007B20C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007B20C);
    PSX_BH_BLOCK(cpu, 0x8007B20C, 8);
    {
        Blk b(cpu, 0x8007B20C, 8);
        b.sp_add(0u - 24u);
        b.sw(S0, R(SP) + 16u, SP);
        b.sw(RA, R(SP) + 20u, SP);
        b.lwa(V0, kRingNoPosition);
        b.set(S0, R(A0), PSX_RM(A0));
        b.op(PSX_RM(V0));
        const bool none = R(V0) != 0;
        b.op(0);
        if (none) PSX_GOTO(cpu, 0x8007B254);
        PSX_GOTO(cpu, 0x8007B22C);
    }
    PSX_BH_BLOCK(cpu, 0x8007B22C, 3);
    {
        Blk b(cpu, 0x8007B22C, 3);
        b.set(A0, hi(kRingLastPosition));
        b.jal();
        b.set(A0, kRingLastPosition, PSX_RM(A0));
    }
    PSX_CALL(cpu, kPositionToSector, 0x8007B238);
    PSX_BH_BLOCK(cpu, 0x8007B238, 3);
    {
        Blk b(cpu, 0x8007B238, 3);
        b.set(A0, R(V0) + 1u, PSX_RM(V0));
        b.jal();
        b.set(A1, R(S0), PSX_RM(S0));
    }
    PSX_CALL(cpu, kSectorToPosition, 0x8007B244);
    PSX_BH_BLOCK(cpu, 0x8007B244, 4);
    {
        Blk b(cpu, 0x8007B244, 4);
        b.lwa(V0, kRingLastFrame);
        b.op(0);
        b.op(0);
    }
    PSX_GOTO(cpu, 0x8007B258);
    PSX_BH_BLOCK(cpu, 0x8007B254, 1);
    {
        Blk b(cpu, 0x8007B254, 1);
        b.set(V0, 0xFFFFFFFFu);
    }
    PSX_RUN_ON(cpu, 0x8007B258);
    PSX_BH_BLOCK(cpu, 0x8007B258, 4);
    {
        Blk b(cpu, 0x8007B258, 4);
        b.lw(RA, R(SP) + 20u, SP);
        b.lw(S0, R(SP) + 16u, SP);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Word copy: a2 words from a1 to a0, ascending; v1 counts.
void func_8007BE3C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007BE3C);
    PSX_BH_BLOCK(cpu, 0x8007BE3C, 3);
    {
        Blk b(cpu, 0x8007BE3C, 3);
        b.sp_add(0u - 8u);
        b.op(PSX_RM(A2));
        const bool none = R(A2) == 0;
        b.set(V1, 0);
        if (none) PSX_GOTO(cpu, 0x8007BE64);
        PSX_GOTO(cpu, 0x8007BE48);
    }
    PSX_BH_BLOCK(cpu, 0x8007BE48, 7);
    {
        Blk b(cpu, 0x8007BE48, 7);
        b.lw(V0, R(A1), A1);
        b.set(A1, R(A1) + 4u, PSX_RM(A1));
        b.set(V1, R(V1) + 1u, PSX_RM(V1));
        b.sw(V0, R(A0), A0);
        b.set(V0, R(V1) < R(A2) ? 1u : 0u, PSX_RM(V1) | PSX_RM(A2));
        b.op(PSX_RM(V0));
        const bool more = R(V0) != 0;
        b.set(A0, R(A0) + 4u, PSX_RM(A0));
        if (more) PSX_GOTO(cpu, 0x8007BE48);
        PSX_GOTO(cpu, 0x8007BE64);
    }
    PSX_BH_BLOCK(cpu, 0x8007BE64, 2);
    psx_cyc_step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + 8u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// DMA start: a0 channel, a1 address, a2 block count, a3 block size, the
// caller's sp+16 the CHCR value, sp+20 the interrupt flag (low byte). The
// busy wait (65,536 polls, then one print), the channel's completion
// interrupt, its enable, MADR and BCR, the data FIFO (unbounded), CHCR and
// its read-back in v0. Frame 56: the local word at sp+16, s0..s5 and ra.
void func_8007BE70(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007BE70);
    PSX_BH_BLOCK(cpu, 0x8007BE70, 22);
    {
        Blk b(cpu, 0x8007BE70, 22);
        b.sp_add(0u - 56u);
        for (u32 i = 0; i < 6; ++i) b.sw(S0 + i, R(SP) + 0x18u + 4u * i, SP);
        b.sw(RA, R(SP) + 0x30u, SP);
        b.set(S0, R(A0), PSX_RM(A0));
        b.set(S2, R(A1), PSX_RM(A1));
        b.set(S3, R(A2), PSX_RM(A2));
        b.set(S4, R(A3), PSX_RM(A3));
        b.lw(S5, R(SP) + 72u, SP);
        b.lbu(S1, R(SP) + 76u, SP);
        b.set(T0, R(S0) << 4, PSX_RM(S0));
        b.set(T0, R(T0) + kDmaBase + 8u, PSX_RM(T0));
        b.lw(V0, R(T0), T0);
        b.set(T1, 0x01000000u);
        b.set(V0, R(V0) & R(T1), PSX_RM(V0) | PSX_RM(T1));
        b.op(PSX_RM(V0));
        const bool idle = R(V0) == 0;
        b.set(T2, 0);
        if (idle) PSX_GOTO(cpu, 0x8007BF3C);
        PSX_GOTO(cpu, 0x8007BEC8);
    }
    PSX_BH_BLOCK(cpu, 0x8007BEC8, 3);
    {
        Blk b(cpu, 0x8007BEC8, 3);
        b.set(T3, kBusyPolls);
        b.op(PSX_RM(T2) | PSX_RM(T3));
        const bool limit = R(T2) == R(T3);
        b.op(0);
        if (limit) PSX_GOTO(cpu, 0x8007BEF0);
        PSX_GOTO(cpu, 0x8007BED4);
    }
    PSX_BH_BLOCK(cpu, 0x8007BED4, 5);
    {
        Blk b(cpu, 0x8007BED4, 5);
        b.lw(V0, R(T0), T0);
        b.set(T2, R(T2) + 1u, PSX_RM(T2));
        b.set(V0, R(V0) & R(T1), PSX_RM(V0) | PSX_RM(T1));
        b.op(PSX_RM(V0));
        const bool busy = R(V0) != 0;
        b.op(0);
        if (busy) PSX_GOTO(cpu, 0x8007BEC8);
        PSX_GOTO(cpu, 0x8007BEE8);
    }
    PSX_BH_BLOCK(cpu, 0x8007BEE8, 2);
    {
        Blk b(cpu, 0x8007BEE8, 2);
        b.op(0);
        b.op(0);
    }
    PSX_GOTO(cpu, 0x8007BF3C);
    PSX_BH_BLOCK(cpu, 0x8007BEF0, 19);
    {
        Blk b(cpu, 0x8007BEF0, 19);
        b.lw(A1, R(T0), T0);
        b.set(A0, hi(kFmtDmaBusy));
        b.pad(2);
        b.jal();
        b.set(A0, kFmtDmaBusy, PSX_RM(A0));
    }
    PSX_CALL(cpu, kPrintf, 0x8007BF3C);
    // The channel's completion interrupt enable, then its DMA enable.
    PSX_BH_BLOCK(cpu, 0x8007BF3C, 8);
    {
        Blk b(cpu, 0x8007BF3C, 8);
        b.lwa(V1, kPtrStreamDicr);
        b.lbu(V0, R(V1) + 2u, V1);
        b.set(T4, 1u);
        b.set(T4, psx_sll(R(T4), R(S0)), PSX_RM(T4) | PSX_RM(S0));
        b.set(T5, 1u);
        b.op(PSX_RM(S1) | PSX_RM(T5));
        const bool enable = (R(S1) & 0xFFu) == R(T5);
        b.op(0);
        if (enable) PSX_GOTO(cpu, 0x8007BF5C);
        PSX_GOTO(cpu, 0x8007BF64);
    }
    PSX_BH_BLOCK(cpu, 0x8007BF5C, 2);
    {
        Blk b(cpu, 0x8007BF5C, 2);
        b.op(0);
        b.set(V0, R(V0) | R(T4), PSX_RM(V0) | PSX_RM(T4));
    }
    PSX_GOTO(cpu, 0x8007BF6C);
    PSX_BH_BLOCK(cpu, 0x8007BF64, 2);
    {
        Blk b(cpu, 0x8007BF64, 2);
        b.set(T4, ~R(T4), PSX_RM(T4));
        b.set(V0, R(V0) & R(T4), PSX_RM(V0) | PSX_RM(T4));
    }
    PSX_RUN_ON(cpu, 0x8007BF6C);
    PSX_BH_BLOCK(cpu, 0x8007BF6C, 22);
    {
        Blk b(cpu, 0x8007BF6C, 22);
        b.sb(V0, R(V1) + 2u, V1);
        b.lw(V0, R(V1), V1);
        b.op(0);
        b.sw(V0, R(SP) + 0x10u, SP);
        b.lwa(V1, kPtrStreamDpcr);
        b.lw(V0, R(V1), V1);
        b.set(T6, (R(S0) << 2) + 3u, PSX_RM(S0));
        b.set(T7, psx_sll(1u, R(T6)), PSX_RM(T6));
        b.set(V0, R(V0) | R(T7), PSX_RM(V0) | PSX_RM(T7));
        b.sw(V0, R(V1), V1);
        b.set(T0, (R(S0) << 4) + kDmaBase, PSX_RM(S0));
        b.sw(S2, R(T0), T0);
        b.set(V0, (R(S3) << 16) | (R(S4) & 0xFFFFu), PSX_RM(S3) | PSX_RM(S4));
        b.sw(V0, R(T0) + 4u, T0);
    }
    PSX_RUN_ON(cpu, 0x8007BFC4);
    // The data FIFO (no limit).
    PSX_BH_BLOCK(cpu, 0x8007BFC4, 6);
    {
        Blk b(cpu, 0x8007BFC4, 6);
        b.lbu_reg(V0, kPtrStreamIndex);
        b.set(V0, R(V0) & 0x40u, PSX_RM(V0));
        b.op(PSX_RM(V0));
        const bool empty = R(V0) == 0;
        b.op(0);
        if (empty) PSX_GOTO(cpu, 0x8007BFC4);
        PSX_GOTO(cpu, 0x8007BFDC);
    }
    PSX_BH_BLOCK(cpu, 0x8007BFDC, 16);
    {
        Blk b(cpu, 0x8007BFDC, 16);
        b.set(T0, (R(S0) << 4) + kDmaBase + 8u, PSX_RM(S0));
        b.sw(S5, R(T0), T0);
        b.lw(V0, R(T0), T0);
        b.op(0);
        b.sw(V0, R(SP) + 0x10u, SP);
        b.lw(RA, R(SP) + 0x30u, SP);
        for (u32 i = 6; i-- > 0;) b.lw(S0 + i, R(SP) + 0x18u + 4u * i, SP);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + 56u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
