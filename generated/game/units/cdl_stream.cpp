// The movie stream's start, ready callback and stop, and its data-ready
// handler, the only writer of the stream ring.
#include "cdl_common.h"
#include "unit_e_rows.h"

using namespace cdl;

namespace {
// The handler's register pointer words.
constexpr u32 kPtrIndex2 = 0x800AD1B8u, kPtrData2 = 0x800AD1C0u, kPtrRequest2 = 0x800AD1C4u;
constexpr u32 kPtrDelaySize2 = 0x800AD1C8u, kPtrDelay2 = 0x800AD1CCu;
constexpr u32 kPtrWatchedChcr = 0x800AD1D8u, kPtrChcr3b = 0x800AD1E8u;
// The stream stop's pointer words.
constexpr u32 kPtrStopIndex = 0x800AD148u, kPtrStopRequest = 0x800AD154u;
constexpr u32 kEnterCritical = 0x8005F6C8u, kLeaveCritical = 0x8005F6D8u;
constexpr u32 kSetDma3Callback = 0x800786DCu;
constexpr u32 kFrameCompletion = 0x8007B17Cu, kStreamReady = 0x8007B0A4u, kHandler = 0x8007B4CCu;
constexpr u32 kDmaStart = 0x8007BE70u, kWordCopy = 0x8007BE3Cu, kRangeClear = 0x8007B3ACu;
constexpr u32 kSectorMarker = 0x0160u;
constexpr u32 kChcrBusy = 0x01000000u;
constexpr u32 kBurst = 0x11000000u, kChopped = 0x11400100u;
constexpr u32 kDelaySize1 = 0x00020943u, kDelaySize2 = 0x00020843u, kDelaySizeChopped = 0x21020843u;
constexpr u32 kImageSector = 2048u, kPayloadWords = 504u, kHeaderWords = 8u;
// The handler's frame.
constexpr u32 kFrame = 64u, kOffRa = 0x38u, kOffResult = 0x30u, kOffPosition = 0x28u;

// In memory-source mode: the image index plus 1.
void next_image_sector(Blk& b) {
    b.lwa(V0, kRingMemIndex);
    b.op(0);
    b.set(V0, b.r(V0) + 1u, PSX_RM(V0));
    b.swa(V0, kRingMemIndex);
}
// v0 := the memory source word; true when it is 0 (sectors from the drive).
bool from_drive(Blk& b) {
    b.lwa(V0, kRingMemSource);
    b.op(PSX_RM(V0));
    const bool drive = b.r(V0) == 0;
    b.op(0);
    return drive;
}
// A word to the register a pointer word designates, through v1.
void sw_reg(Blk& b, u32 rt, u32 ptr) {
    b.lwa(V1, ptr);
    b.sw(rt, b.r(V1), V1);
}
// a1 := M + 2,048 k (+ 32 for the payload).
void image_address(Blk& b, u32 rd, u32 plus) {
    b.lwa(rd, kRingMemSource);
    b.lwa(T6, kRingMemIndex);
    b.set(T6, b.r(T6) << 11, PSX_RM(T6));
    b.set(rd, b.r(rd) + b.r(T6) + plus, PSX_RM(rd) | PSX_RM(T6));
}
}  // namespace

// ---------------------------------------------------------------------------
// Stream start, ready callback, stop
// ---------------------------------------------------------------------------

// a0 mode: the drive's mode byte, bit 8 installs the stream's callbacks.
// The streaming read command's result.
void func_8007B010(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007B010);
    PSX_BH_BLOCK(cpu, 0x8007B010, 9);
    {
        Blk b(cpu, 0x8007B010, 9);
        b.sp_add(0u - 32u);
        b.sw(S0, R(SP) + 24u, SP);
        b.sw(RA, R(SP) + 28u, SP);
        b.set(S0, R(A0), PSX_RM(A0));
        b.set(V0, R(A0) & 0xFFu, PSX_RM(A0));
        b.sb(V0, R(SP) + 16u, SP);
        b.set(A0, 0x0Eu);
        b.set(A1, R(SP) + 16u, PSX_RM(SP));
        b.jal();
        b.set(A2, 0);
    }
    PSX_CALL(cpu, kIssueWait, 0x8007B034);
    PSX_BH_BLOCK(cpu, 0x8007B034, 3);
    {
        Blk b(cpu, 0x8007B034, 3);
        b.set(V0, R(S0) & 0x100u, PSX_RM(S0));
        b.op(PSX_RM(V0));
        const bool keep = R(V0) == 0;
        b.set(V0, R(S0) & 0x20u, PSX_RM(S0));
        if (keep) PSX_GOTO(cpu, 0x8007B080);
        PSX_GOTO(cpu, 0x8007B040);
    }
    PSX_BH_BLOCK(cpu, 0x8007B040, 12);
    {
        Blk b(cpu, 0x8007B040, 12);
        b.set(V0, R(V0) == 0 ? 1u : 0u, PSX_RM(V0));
        b.swa(V0, kRingNoPosition);
        b.set(A0, hi(kFrameCompletion));
        b.pad(2);
        b.jal();
        b.set(A0, kFrameCompletion, PSX_RM(A0));
    }
    PSX_CALL(cpu, kSetDma3Callback, 0x8007B070);
    PSX_BH_BLOCK(cpu, 0x8007B070, 4);
    {
        Blk b(cpu, 0x8007B070, 4);
        b.set(A0, hi(kStreamReady));
        b.op(0);
        b.jal();
        b.set(A0, kStreamReady, PSX_RM(A0));
    }
    PSX_CALL(cpu, kSetReadyCallback, 0x8007B080);
    PSX_BH_BLOCK(cpu, 0x8007B080, 4);
    {
        Blk b(cpu, 0x8007B080, 4);
        b.set(A0, 0x1Bu);
        b.set(A1, 0);
        b.jal();
        b.set(A2, 0);
    }
    PSX_CALL(cpu, kIssueWait, 0x8007B090);
    PSX_BH_BLOCK(cpu, 0x8007B090, 4);
    {
        Blk b(cpu, 0x8007B090, 4);
        b.lw(RA, R(SP) + 28u, SP);
        b.lw(S0, R(SP) + 24u, SP);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The stream's ready callback: the handler with a0..a3 as received.
void func_8007B0A4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007B0A4);
    PSX_BH_BLOCK(cpu, 0x8007B0A4, 4);
    {
        Blk b(cpu, 0x8007B0A4, 4);
        b.sp_add(0u - 24u);
        b.sw(RA, R(SP) + 16u, SP);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kHandler, 0x8007B0B4);
    PSX_BH_BLOCK(cpu, 0x8007B0B4, 4);
    {
        Blk b(cpu, 0x8007B0B4, 4);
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

// Stream stop, inside a critical section: no channel-3 callback, no ready
// callback, index 0 and no data request.
void func_8007B124(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007B124);
    PSX_BH_BLOCK(cpu, 0x8007B124, 4);
    {
        Blk b(cpu, 0x8007B124, 4);
        b.sp_add(0u - 24u);
        b.sw(RA, R(SP) + 16u, SP);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kEnterCritical, 0x8007B134);
    PSX_BH_BLOCK(cpu, 0x8007B134, 2);
    {
        Blk b(cpu, 0x8007B134, 2);
        b.jal();
        b.set(A0, 0);
    }
    PSX_CALL(cpu, kSetDma3Callback, 0x8007B13C);
    PSX_BH_BLOCK(cpu, 0x8007B13C, 2);
    {
        Blk b(cpu, 0x8007B13C, 2);
        b.jal();
        b.set(A0, 0);
    }
    PSX_CALL(cpu, kSetReadyCallback, 0x8007B144);
    PSX_BH_BLOCK(cpu, 0x8007B144, 10);
    {
        Blk b(cpu, 0x8007B144, 10);
        b.sb_reg(ZR, kPtrStopIndex);
        b.sb_reg(ZR, kPtrStopRequest);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kLeaveCritical, 0x8007B16C);
    PSX_BH_BLOCK(cpu, 0x8007B16C, 4);
    {
        Blk b(cpu, 0x8007B16C, 4);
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

// ---------------------------------------------------------------------------
// The stream data-ready handler: at most one sector into slot W.
// ---------------------------------------------------------------------------
void func_8007B4CC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007B4CC);
    // 1. Completion pending: return at once.
    PSX_BH_BLOCK(cpu, 0x8007B4CC, 8);
    {
        Blk b(cpu, 0x8007B4CC, 8);
        b.sp_add(0u - kFrame);
        b.sw(RA, R(SP) + kOffRa, SP);
        b.lwa(V1, kRingPending);
        b.set(V0, 1u);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        const bool pending = R(V1) == R(V0);
        b.op(0);
        if (pending) PSX_GOTO(cpu, 0x8007BE2C);
        PSX_GOTO(cpu, 0x8007B4EC);
    }
    // 2. Deferral while the watched channel is busy.
    PSX_BH_BLOCK(cpu, 0x8007B4EC, 4);
    {
        Blk b(cpu, 0x8007B4EC, 4);
        b.lwa(V0, kRingTransferMode);
        b.op(PSX_RM(V0));
        const bool chopped = R(V0) == 0;
        b.op(0);
        if (chopped) PSX_GOTO(cpu, 0x8007B554);
        PSX_GOTO(cpu, 0x8007B4FC);
    }
    PSX_BH_BLOCK(cpu, 0x8007B4FC, 7);
    {
        Blk b(cpu, 0x8007B4FC, 7);
        b.lwa(V0, kPtrWatchedChcr);
        b.lw(V0, R(V0), V0);
        b.set(V1, kChcrBusy);
        b.set(V0, R(V0) & R(V1), PSX_RM(V0) | PSX_RM(V1));
        b.op(PSX_RM(V0));
        const bool idle = R(V0) == 0;
        b.op(0);
        if (idle) PSX_GOTO(cpu, 0x8007B554);
        PSX_GOTO(cpu, 0x8007B518);
    }
    PSX_BH_BLOCK(cpu, 0x8007B518, 7);
    {
        Blk b(cpu, 0x8007B518, 7);
        b.set(V0, 1u);
        b.swa(V0, kRingDeferred);
        if (from_drive(b)) PSX_GOTO(cpu, 0x8007B548);
        PSX_GOTO(cpu, 0x8007B534);
    }
    PSX_BH_BLOCK(cpu, 0x8007B534, 5);
    {
        Blk b(cpu, 0x8007B534, 5);
        next_image_sector(b);
    }
    PSX_RUN_ON(cpu, 0x8007B548);
    PSX_BH_BLOCK(cpu, 0x8007B548, 3);
    {
        Blk b(cpu, 0x8007B548, 3);
        b.op(0);
        b.set(V0, 1u);
    }
    PSX_GOTO(cpu, 0x8007B588);
    // 3. The data-ready poll into the frame's result buffer.
    PSX_BH_BLOCK(cpu, 0x8007B554, 3);
    {
        Blk b(cpu, 0x8007B554, 3);
        b.set(A0, 1u);
        b.jal();
        b.set(A1, R(SP) + kOffResult, PSX_RM(SP));
    }
    PSX_CALL(cpu, kReadyWaitPublic, 0x8007B560);
    PSX_BH_BLOCK(cpu, 0x8007B560, 3);
    {
        Blk b(cpu, 0x8007B560, 3);
        b.set(V1, 5u);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        const bool error = R(V0) == R(V1);
        b.op(0);
        if (error) PSX_GOTO(cpu, 0x8007BE2C);
        PSX_GOTO(cpu, 0x8007B56C);
    }
    // 4. The drive status: a seek error ends the call (status 3).
    PSX_BH_BLOCK(cpu, 0x8007B56C, 7);
    {
        Blk b(cpu, 0x8007B56C, 7);
        b.lbu(V0, R(SP) + kOffResult, SP);
        b.lbu(V1, R(SP) + kOffResult + 1u, SP);
        b.sh(V0, R(SP) + 0x22u, SP);
        b.sh(V1, R(SP) + 0x24u, SP);
        b.set(V0, R(V0) & 4u, PSX_RM(V0));
        b.op(PSX_RM(V0));
        const bool ok = R(V0) == 0;
        b.set(V0, 3u);
        if (ok) PSX_GOTO(cpu, 0x8007B590);
        PSX_GOTO(cpu, 0x8007B588);
    }
    // The status word, then the return.
    PSX_BH_BLOCK(cpu, 0x8007B588, 2);
    {
        Blk b(cpu, 0x8007B588, 2);
        b.swa(V0, kStreamStatus);
    }
    PSX_GOTO(cpu, 0x8007BE2C);
    // 5. Header slot W must be free (status 4).
    PSX_BH_BLOCK(cpu, 0x8007B590, 12);
    {
        Blk b(cpu, 0x8007B590, 12);
        b.lwa(V1, kRingWrite);
        b.lwa(V0, kRingBase);
        b.set(V1, R(V1) << 5, PSX_RM(V1));
        b.set(V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
        b.swa(V0, kRingHeaderSlot);
        b.lhu(V0, R(V0), V0);
        b.op(PSX_RM(V0));
        const bool free_slot = R(V0) == 0;
        b.op(0);
        if (free_slot) PSX_GOTO(cpu, 0x8007B5EC);
        PSX_GOTO(cpu, 0x8007B5C0);
    }
    PSX_BH_BLOCK(cpu, 0x8007B5C0, 4);
    {
        Blk b(cpu, 0x8007B5C0, 4);
        if (from_drive(b)) PSX_GOTO(cpu, 0x8007B5E4);
        PSX_GOTO(cpu, 0x8007B5D0);
    }
    PSX_BH_BLOCK(cpu, 0x8007B5D0, 5);
    {
        Blk b(cpu, 0x8007B5D0, 5);
        next_image_sector(b);
    }
    PSX_RUN_ON(cpu, 0x8007B5E4);
    PSX_BH_BLOCK(cpu, 0x8007B5E4, 2);
    {
        Blk b(cpu, 0x8007B5E4, 2);
        b.op(0);
        b.set(V0, 4u);
    }
    PSX_GOTO(cpu, 0x8007B588);
    // 6. Request the sector.
    PSX_BH_BLOCK(cpu, 0x8007B5EC, 22);
    {
        Blk b(cpu, 0x8007B5EC, 22);
        b.sb_reg(ZR, kPtrIndex2);
        b.sb_reg(ZR, kPtrRequest2);
        b.sb_reg(ZR, kPtrIndex2);
        b.set(V0, 0x80u);
        b.sb_reg(V0, kPtrRequest2);
        b.set(V0, kDelaySize1 & 0xFFFF0000u);
        b.set(V0, kDelaySize1, PSX_RM(V0));
        sw_reg(b, V0, kPtrDelaySize2);
        b.set(V0, 0x1323u);
        sw_reg(b, V0, kPtrDelay2);
    }
    PSX_RUN_ON(cpu, 0x8007B644);
    // 7. The position and the subheader of a whole sector.
    PSX_BH_BLOCK(cpu, 0x8007B644, 4);
    {
        Blk b(cpu, 0x8007B644, 4);
        b.lwa(V0, kRingNoPosition);
        b.op(PSX_RM(V0));
        const bool none = R(V0) != 0;
        b.op(0);
        if (none) PSX_GOTO(cpu, 0x8007B6F4);
        PSX_GOTO(cpu, 0x8007B654);
    }
    PSX_BH_BLOCK(cpu, 0x8007B654, 40);
    {
        Blk b(cpu, 0x8007B654, 40);
        for (u32 i = 0; i < 4; ++i) {
            b.lbu_reg(V0, kPtrData2);
            b.sb(V0, R(SP) + kOffPosition + i, SP);
        }
        for (u32 i = 0; i < 8; ++i) b.lbu_reg(V0, kPtrData2);
    }
    PSX_RUN_ON(cpu, 0x8007B6F4);
    // 8. The header: copied from the image or transferred by DMA 3.
    PSX_BH_BLOCK(cpu, 0x8007B6F4, 4);
    {
        Blk b(cpu, 0x8007B6F4, 4);
        if (from_drive(b)) PSX_GOTO(cpu, 0x8007B718);
        PSX_GOTO(cpu, 0x8007B704);
    }
    PSX_BH_BLOCK(cpu, 0x8007B704, 3);
    {
        Blk b(cpu, 0x8007B704, 3);
        b.lwa(A0, kRingHeaderSlot);
        image_address(b, A1, 0);
        b.jal();
        b.set(A2, kHeaderWords);
    }
    PSX_CALL(cpu, kWordCopy, 0x8007B710);
    PSX_BH_BLOCK(cpu, 0x8007B710, 2);
    {
        Blk b(cpu, 0x8007B710, 2);
        b.op(0);
        b.op(0);
    }
    PSX_GOTO(cpu, 0x8007B73C);
    PSX_BH_BLOCK(cpu, 0x8007B718, 9);
    {
        Blk b(cpu, 0x8007B718, 9);
        b.set(A0, 3u);
        b.lwa(A1, kRingHeaderSlot);
        b.set(A2, 0);
        b.set(A3, kHeaderWords);
        b.set(V0, kBurst);
        b.sw(V0, R(SP) + 16u, SP);
        b.sw(ZR, R(SP) + 20u, SP);
        b.jal();
        b.sw(ZR, R(SP) + 24u, SP);
    }
    PSX_CALL(cpu, kDmaStart, 0x8007B73C);
    // The end of the header transfer (no limit).
    PSX_BH_BLOCK(cpu, 0x8007B73C, 7);
    {
        Blk b(cpu, 0x8007B73C, 7);
        b.lwa(V1, kPtrChcr3b);
        b.lw(V0, R(V1), V1);
        b.set(V1, kChcrBusy);
        b.set(V0, R(V0) & R(V1), PSX_RM(V0) | PSX_RM(V1));
        b.op(PSX_RM(V0));
        const bool busy = R(V0) != 0;
        b.op(0);
        if (busy) PSX_GOTO(cpu, 0x8007B73C);
        PSX_GOTO(cpu, 0x8007B758);
    }
    // 9. The position word into the header, the delays.
    PSX_BH_BLOCK(cpu, 0x8007B758, 14);
    {
        Blk b(cpu, 0x8007B758, 14);
        b.lwa(V1, kRingHeaderSlot);
        b.lw(V0, R(SP) + kOffPosition, SP);
        b.op(0);
        b.sw(V0, R(V1) + 0x1Cu, V1);
        b.set(V0, kDelaySize2 & 0xFFFF0000u);
        b.set(V0, kDelaySize2, PSX_RM(V0));
        sw_reg(b, V0, kPtrDelaySize2);
        b.set(V0, 0x1325u);
        sw_reg(b, V0, kPtrDelay2);
    }
    PSX_RUN_ON(cpu, 0x8007B790);
    // 10. Waiting for the start frame.
    PSX_BH_BLOCK(cpu, 0x8007B790, 5);
    {
        Blk b(cpu, 0x8007B790, 5);
        b.lwa(V1, kRingWaitStart);
        b.set(V0, 1u);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        const bool waiting = R(V1) == R(V0);
        b.op(0);
        if (!waiting) PSX_GOTO(cpu, 0x8007B810);
        PSX_GOTO(cpu, 0x8007B7A4);
    }
    PSX_BH_BLOCK(cpu, 0x8007B7A4, 4);
    {
        Blk b(cpu, 0x8007B7A4, 4);
        b.lwa(V1, kRingStartFrame);
        b.op(PSX_RM(V1));
        const bool none = R(V1) == 0;
        b.op(0);
        if (none) PSX_GOTO(cpu, 0x8007B810);
        PSX_GOTO(cpu, 0x8007B7B4);
    }
    PSX_BH_BLOCK(cpu, 0x8007B7B4, 5);
    {
        Blk b(cpu, 0x8007B7B4, 5);
        b.lwa(V0, kRingHeaderSlot);
        b.lhu(V0, R(V0) + 8u, V0);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        const bool other = R(V0) != R(V1);
        b.op(0);
        if (other) PSX_GOTO(cpu, 0x8007B7D8);
        PSX_GOTO(cpu, 0x8007B7C8);
    }
    PSX_BH_BLOCK(cpu, 0x8007B7C8, 4);
    {
        Blk b(cpu, 0x8007B7C8, 4);
        b.swa(ZR, kRingWaitStart);
        b.op(0);
        b.op(0);
    }
    PSX_GOTO(cpu, 0x8007B810);
    PSX_BH_BLOCK(cpu, 0x8007B7D8, 7);
    {
        Blk b(cpu, 0x8007B7D8, 7);
        b.lwa(V0, kRingHeaderSlot);
        b.sh(ZR, R(V0), V0);
        if (from_drive(b)) PSX_GOTO(cpu, 0x8007BE2C);
        PSX_GOTO(cpu, 0x8007B7F4);
    }
    PSX_BH_BLOCK(cpu, 0x8007B7F4, 7);
    {
        Blk b(cpu, 0x8007B7F4, 7);
        next_image_sector(b);
        b.op(0);
        b.op(0);
    }
    PSX_GOTO(cpu, 0x8007BE2C);
    // 11. Marker and channel (status 5).
    PSX_BH_BLOCK(cpu, 0x8007B810, 7);
    {
        Blk b(cpu, 0x8007B810, 7);
        b.lwa(V1, kRingHeaderSlot);
        b.lhu(V0, R(V1), V1);
        b.set(T0, kSectorMarker);
        b.op(PSX_RM(V0) | PSX_RM(T0));
        const bool bad = R(V0) != R(T0);
        b.op(0);
        if (bad) PSX_GOTO(cpu, 0x8007B894);
        PSX_GOTO(cpu, 0x8007B82C);
    }
    PSX_BH_BLOCK(cpu, 0x8007B82C, 8);
    {
        Blk b(cpu, 0x8007B82C, 8);
        b.lhu(V0, R(V1) + 2u, V1);
        b.set(V0, R(V0) >> 10, PSX_RM(V0));
        b.set(V0, R(V0) & 0x1Fu, PSX_RM(V0));
        b.lwa(T0, kRingChannel);
        b.op(PSX_RM(V0) | PSX_RM(T0));
        const bool other = R(V0) != R(T0);
        b.op(0);
        if (other) PSX_GOTO(cpu, 0x8007B894);
        PSX_GOTO(cpu, 0x8007B84C);
    }
    // 12. Sequence: the sector number and the frame in assembly.
    PSX_BH_BLOCK(cpu, 0x8007B84C, 6);
    {
        Blk b(cpu, 0x8007B84C, 6);
        b.lhu(V0, R(V1) + 4u, V1);
        b.lui_at(kRingSectors);
        b.lh(T0, kRingSectors, AT);
        b.op(PSX_RM(V0) | PSX_RM(T0));
        const bool out = R(V0) != R(T0);
        b.op(0);
        if (out) PSX_GOTO(cpu, 0x8007B8C8);
        PSX_GOTO(cpu, 0x8007B864);
    }
    PSX_BH_BLOCK(cpu, 0x8007B864, 4);
    {
        Blk b(cpu, 0x8007B864, 4);
        b.lwa(T0, kRingFrame);
        b.op(PSX_RM(T0));
        const bool none = R(T0) == 0;
        b.op(0);
        if (none) PSX_GOTO(cpu, 0x8007B880);
        PSX_GOTO(cpu, 0x8007B874);
    }
    PSX_BH_BLOCK(cpu, 0x8007B874, 3);
    {
        Blk b(cpu, 0x8007B874, 3);
        b.lhu(V0, R(V1) + 8u, V1);
        b.op(PSX_RM(V0) | PSX_RM(T0));
        const bool other = R(V0) != R(T0);
        b.op(0);
        if (other) PSX_GOTO(cpu, 0x8007B8C8);
        PSX_GOTO(cpu, 0x8007B880);
    }
    PSX_BH_BLOCK(cpu, 0x8007B880, 3);
    {
        Blk b(cpu, 0x8007B880, 3);
        b.lhu(V0, R(V1) + 4u, V1);
        b.op(PSX_RM(V0));
        const bool first = R(V0) == 0;
        b.op(0);
        if (first) PSX_GOTO(cpu, 0x8007B96C);
        PSX_GOTO(cpu, 0x8007B88C);
    }
    PSX_BH_BLOCK(cpu, 0x8007B88C, 2);
    {
        Blk b(cpu, 0x8007B88C, 2);
        b.op(0);
        b.op(0);
    }
    PSX_GOTO(cpu, 0x8007BBC0);
    // Status 5: the image back to its first sector, header slot W free.
    PSX_BH_BLOCK(cpu, 0x8007B894, 4);
    {
        Blk b(cpu, 0x8007B894, 4);
        if (from_drive(b)) PSX_GOTO(cpu, 0x8007B8AC);
        PSX_GOTO(cpu, 0x8007B8A4);
    }
    PSX_BH_BLOCK(cpu, 0x8007B8A4, 2);
    {
        Blk b(cpu, 0x8007B8A4, 2);
        b.swa(ZR, kRingMemIndex);
    }
    PSX_RUN_ON(cpu, 0x8007B8AC);
    PSX_BH_BLOCK(cpu, 0x8007B8AC, 7);
    {
        Blk b(cpu, 0x8007B8AC, 7);
        b.set(V0, 5u);
        b.swa(V0, kStreamStatus);
        b.lwa(V0, kRingHeaderSlot);
        b.op(0);
        b.sh(ZR, R(V0), V0);
    }
    PSX_GOTO(cpu, 0x8007BE2C);
    // Status 6: the partial frame freed, W back to F.
    PSX_BH_BLOCK(cpu, 0x8007B8C8, 22);
    {
        Blk b(cpu, 0x8007B8C8, 22);
        b.swa(ZR, kRingFrame);
        b.lui_at(kRingSectors);
        b.sh(ZR, kRingSectors, AT);
        b.lwa(A0, kRingFrameStart);
        b.lwa(A1, kRingWrite);
        b.pad(2);
        b.jal();
        b.set(A1, R(A1) - R(A0), PSX_RM(A1) | PSX_RM(A0));
    }
    PSX_CALL(cpu, kRangeClear, 0x8007B920);
    PSX_BH_BLOCK(cpu, 0x8007B920, 12);
    {
        Blk b(cpu, 0x8007B920, 12);
        b.lwa(V0, kRingFrameStart);
        b.swa(V0, kRingWrite);
        b.lwa(V0, kRingHeaderSlot);
        b.op(0);
        b.sh(ZR, R(V0), V0);
        if (from_drive(b)) PSX_GOTO(cpu, 0x8007B964);
        PSX_GOTO(cpu, 0x8007B950);
    }
    PSX_BH_BLOCK(cpu, 0x8007B950, 5);
    {
        Blk b(cpu, 0x8007B950, 5);
        next_image_sector(b);
    }
    PSX_RUN_ON(cpu, 0x8007B964);
    PSX_BH_BLOCK(cpu, 0x8007B964, 2);
    {
        Blk b(cpu, 0x8007B964, 2);
        b.op(0);
        b.set(V0, 6u);
    }
    PSX_GOTO(cpu, 0x8007B588);
    // 13. A frame's first sector: the end frame.
    PSX_BH_BLOCK(cpu, 0x8007B96C, 12);
    {
        Blk b(cpu, 0x8007B96C, 12);
        b.lui_at(kRingSectors);
        b.sh(ZR, kRingSectors, AT);
        b.lwa(V1, kRingHeaderSlot);
        b.lhu(V0, R(V1) + 8u, V1);
        b.swa(V0, kRingFrame);
        b.lwa(T0, kRingEndFrame);
        b.op(PSX_RM(T0));
        const bool no_end = R(T0) == 0;
        b.op(0);
        if (no_end) PSX_GOTO(cpu, 0x8007BA5C);
        PSX_GOTO(cpu, 0x8007B99C);
    }
    PSX_BH_BLOCK(cpu, 0x8007B99C, 3);
    {
        Blk b(cpu, 0x8007B99C, 3);
        b.set(V0, R(V0) < R(T0) ? 1u : 0u, PSX_RM(V0) | PSX_RM(T0));
        b.op(PSX_RM(V0));
        const bool before = R(V0) != 0;
        b.op(0);
        if (before) PSX_GOTO(cpu, 0x8007BA5C);
        PSX_GOTO(cpu, 0x8007B9A8);
    }
    PSX_BH_BLOCK(cpu, 0x8007B9A8, 18);
    {
        Blk b(cpu, 0x8007B9A8, 18);
        b.swa(ZR, kRingFrame);
        b.lui_at(kRingSectors);
        b.sh(ZR, kRingSectors, AT);
        b.lwa(A0, kRingFrameStart);
        b.lwa(A1, kRingWrite);
        b.pad(2);
        b.jal();
        b.set(A1, R(A1) - R(A0), PSX_RM(A1) | PSX_RM(A0));
    }
    PSX_CALL(cpu, kRangeClear, 0x8007B9F0);
    PSX_BH_BLOCK(cpu, 0x8007B9F0, 14);
    {
        Blk b(cpu, 0x8007B9F0, 14);
        b.lwa(V0, kRingFrameStart);
        b.swa(V0, kRingWrite);
        b.lwa(V0, kRingHeaderSlot);
        b.op(0);
        b.sh(ZR, R(V0), V0);
        b.set(V0, 1u);
        b.swa(V0, kRingWaitStart);
        b.lwa(V0, kRingEndCallback);
        b.op(PSX_RM(V0));
        const bool none = R(V0) == 0;
        b.op(0);
        if (none) PSX_GOTO(cpu, 0x8007BA30);
        PSX_GOTO(cpu, 0x8007BA28);
    }
    PSX_BH_BLOCK(cpu, 0x8007BA28, 2);
    {
        Blk b(cpu, 0x8007BA28, 2);
        b.op(PSX_RM(V0) | PSX_RM(RA));
        b.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8007BA30);
    PSX_BH_BLOCK(cpu, 0x8007BA30, 4);
    {
        Blk b(cpu, 0x8007BA30, 4);
        if (from_drive(b)) PSX_GOTO(cpu, 0x8007BA54);
        PSX_GOTO(cpu, 0x8007BA40);
    }
    PSX_BH_BLOCK(cpu, 0x8007BA40, 5);
    {
        Blk b(cpu, 0x8007BA40, 5);
        next_image_sector(b);
    }
    PSX_RUN_ON(cpu, 0x8007BA54);
    PSX_BH_BLOCK(cpu, 0x8007BA54, 2);
    {
        Blk b(cpu, 0x8007BA54, 2);
        b.op(0);
        b.set(V0, 7u);
    }
    PSX_GOTO(cpu, 0x8007B588);
    // The room rule: W + n <= N - 1.
    PSX_BH_BLOCK(cpu, 0x8007BA5C, 13);
    {
        Blk b(cpu, 0x8007BA5C, 13);
        b.lwa(V1, kRingHeaderSlot);
        b.lhu(T1, R(V1) + 6u, V1);
        b.lwa(T2, kRingSize);
        b.lwa(T3, kRingWrite);
        b.set(T4, R(T2) - R(T3) - 1u, PSX_RM(T2) | PSX_RM(T3));
        b.set(T4, R(T4) < R(T1) ? 1u : 0u, PSX_RM(T4) | PSX_RM(T1));
        b.op(PSX_RM(T4));
        const bool fits = R(T4) == 0;
        b.op(0);
        if (fits) PSX_GOTO(cpu, 0x8007BBB0);
        PSX_GOTO(cpu, 0x8007BA90);
    }
    PSX_BH_BLOCK(cpu, 0x8007BA90, 4);
    {
        Blk b(cpu, 0x8007BA90, 4);
        b.lwa(T0, kRingEndFrame);
        b.op(PSX_RM(T0));
        const bool wraps = R(T0) != 0;
        b.op(0);
        if (wraps) PSX_GOTO(cpu, 0x8007BB08);
        PSX_GOTO(cpu, 0x8007BAA0);
    }
    // No wrapping: the marker stays at W (status 8).
    PSX_BH_BLOCK(cpu, 0x8007BAA0, 13);
    {
        Blk b(cpu, 0x8007BAA0, 13);
        b.set(V0, 1u);
        b.sh(V0, R(V1), V1);
        b.swa(V0, kRingWaitStart);
        b.lwa(V0, kRingEndCallback);
        b.op(PSX_RM(V0));
        const bool none = R(V0) == 0;
        b.op(0);
        if (none) PSX_GOTO(cpu, 0x8007BADC);
        PSX_GOTO(cpu, 0x8007BAD4);
    }
    PSX_BH_BLOCK(cpu, 0x8007BAD4, 2);
    {
        Blk b(cpu, 0x8007BAD4, 2);
        b.op(PSX_RM(V0) | PSX_RM(RA));
        b.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8007BADC);
    PSX_BH_BLOCK(cpu, 0x8007BADC, 4);
    {
        Blk b(cpu, 0x8007BADC, 4);
        if (from_drive(b)) PSX_GOTO(cpu, 0x8007BB00);
        PSX_GOTO(cpu, 0x8007BAEC);
    }
    PSX_BH_BLOCK(cpu, 0x8007BAEC, 5);
    {
        Blk b(cpu, 0x8007BAEC, 5);
        next_image_sector(b);
    }
    PSX_RUN_ON(cpu, 0x8007BB00);
    PSX_BH_BLOCK(cpu, 0x8007BB00, 2);
    {
        Blk b(cpu, 0x8007BB00, 2);
        b.op(0);
        b.set(V0, 8u);
    }
    PSX_GOTO(cpu, 0x8007B588);
    // Wrapping needs header slot 0 free (else status 9).
    PSX_BH_BLOCK(cpu, 0x8007BB08, 5);
    {
        Blk b(cpu, 0x8007BB08, 5);
        b.lwa(V0, kRingBase);
        b.lh(V0, R(V0), V0);
        b.op(PSX_RM(V0));
        const bool free_slot = R(V0) == 0;
        b.op(0);
        if (free_slot) PSX_GOTO(cpu, 0x8007BB4C);
        PSX_GOTO(cpu, 0x8007BB1C);
    }
    PSX_BH_BLOCK(cpu, 0x8007BB1C, 5);
    {
        Blk b(cpu, 0x8007BB1C, 5);
        b.sh(ZR, R(V1), V1);
        if (from_drive(b)) PSX_GOTO(cpu, 0x8007BB44);
        PSX_GOTO(cpu, 0x8007BB30);
    }
    PSX_BH_BLOCK(cpu, 0x8007BB30, 5);
    {
        Blk b(cpu, 0x8007BB30, 5);
        next_image_sector(b);
    }
    PSX_RUN_ON(cpu, 0x8007BB44);
    PSX_BH_BLOCK(cpu, 0x8007BB44, 2);
    {
        Blk b(cpu, 0x8007BB44, 2);
        b.op(0);
        b.set(V0, 9u);
    }
    PSX_GOTO(cpu, 0x8007B588);
    // The wrap: the marker at W, its header words copied to slot 0, W = 0.
    PSX_BH_BLOCK(cpu, 0x8007BB4C, 25);
    {
        Blk b(cpu, 0x8007BB4C, 25);
        b.set(V0, 1u);
        b.sh(V0, R(V1), V1);
        b.lwa(T0, kRingBase);
        for (u32 i = 0; i < 8; ++i) {
            b.lw(T1, R(V1) + 4u * i, V1);
            b.sw(T1, R(T0) + 4u * i, T0);
        }
        b.swa(ZR, kRingWrite);
        b.swa(T0, kRingHeaderSlot);
    }
    PSX_RUN_ON(cpu, 0x8007BBB0);
    PSX_BH_BLOCK(cpu, 0x8007BBB0, 4);
    {
        Blk b(cpu, 0x8007BBB0, 4);
        b.lwa(V0, kRingWrite);
        b.swa(V0, kRingFrameStart);
    }
    PSX_RUN_ON(cpu, 0x8007BBC0);
    // 14. Store: status 10, the count, data slot W, the payload's timing.
    PSX_BH_BLOCK(cpu, 0x8007BBC0, 25);
    {
        Blk b(cpu, 0x8007BBC0, 25);
        b.set(V0, 10u);
        b.swa(V0, kStreamStatus);
        b.lui_at(kRingSectors);
        b.lhu(V0, kRingSectors, AT);
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.sh(V0, kRingSectors, AT);
        b.lwa(T8, kRingBase);
        b.lwa(T9, kRingSize);
        b.set(T9, (R(T9) << 5) + R(T8), PSX_RM(T9) | PSX_RM(T8));
        b.lwa(T7, kRingWrite);
        b.set(T7, (((R(T7) << 6) - R(T7)) << 5) + R(T9), PSX_RM(T7) | PSX_RM(T9));
        b.swa(T7, kRingDataSlot);
        b.lwa(V0, kRingTransferMode);
        b.op(PSX_RM(V0));
        const bool chopped = R(V0) == 0;
        b.op(0);
        if (chopped) PSX_GOTO(cpu, 0x8007BC58);
        PSX_GOTO(cpu, 0x8007BC24);
    }
    PSX_BH_BLOCK(cpu, 0x8007BC24, 13);
    {
        Blk b(cpu, 0x8007BC24, 13);
        b.set(V0, kDelaySize1 & 0xFFFF0000u);
        b.set(V0, kDelaySize1, PSX_RM(V0));
        sw_reg(b, V0, kPtrDelaySize2);
        b.set(V0, 0x1323u);
        sw_reg(b, V0, kPtrDelay2);
        b.op(0);
        b.set(T5, kBurst);
    }
    PSX_GOTO(cpu, 0x8007BC74);
    PSX_BH_BLOCK(cpu, 0x8007BC58, 7);
    {
        Blk b(cpu, 0x8007BC58, 7);
        b.set(V0, kDelaySizeChopped & 0xFFFF0000u);
        b.set(V0, kDelaySizeChopped, PSX_RM(V0));
        sw_reg(b, V0, kPtrDelaySize2);
        b.set(T5, kChopped & 0xFFFF0000u);
        b.set(T5, kChopped, PSX_RM(T5));
    }
    PSX_RUN_ON(cpu, 0x8007BC74);
    // 15. The payload; the last sector of a frame sets completion pending.
    PSX_BH_BLOCK(cpu, 0x8007BC74, 8);
    {
        Blk b(cpu, 0x8007BC74, 8);
        b.lwa(V1, kRingHeaderSlot);
        b.lhu(V0, R(V1) + 4u, V1);
        b.lhu(T0, R(V1) + 6u, V1);
        b.set(T0, R(T0) - 1u, PSX_RM(T0));
        b.op(PSX_RM(V0) | PSX_RM(T0));
        const bool last = R(V0) == R(T0);
        b.op(0);
        if (!last) PSX_GOTO(cpu, 0x8007BD50);
        PSX_GOTO(cpu, 0x8007BC94);
    }
    PSX_BH_BLOCK(cpu, 0x8007BC94, 7);
    {
        Blk b(cpu, 0x8007BC94, 7);
        b.set(V0, 1u);
        b.swa(V0, kRingPending);
        if (from_drive(b)) PSX_GOTO(cpu, 0x8007BD00);
        PSX_GOTO(cpu, 0x8007BCB0);
    }
    PSX_BH_BLOCK(cpu, 0x8007BCB0, 13);
    {
        Blk b(cpu, 0x8007BCB0, 13);
        b.lwa(A0, kRingDataSlot);
        image_address(b, A1, 32u);
        b.set(A2, kPayloadWords);
        b.jal();
        b.set(A3, 1u);
    }
    PSX_CALL(cpu, kWordCopy, 0x8007BCE4);
    PSX_BH_BLOCK(cpu, 0x8007BCE4, 7);
    {
        Blk b(cpu, 0x8007BCE4, 7);
        next_image_sector(b);
        b.op(0);
        b.op(0);
    }
    PSX_GOTO(cpu, 0x8007BD28);
    PSX_BH_BLOCK(cpu, 0x8007BD00, 10);
    {
        Blk b(cpu, 0x8007BD00, 10);
        b.set(A0, 3u);
        b.lwa(A1, kRingDataSlot);
        b.set(A2, 0);
        b.set(A3, kPayloadWords);
        b.sw(T5, R(SP) + 16u, SP);
        b.set(V0, 1u);
        b.sw(V0, R(SP) + 20u, SP);
        b.jal();
        b.sw(ZR, R(SP) + 24u, SP);
    }
    PSX_CALL(cpu, kDmaStart, 0x8007BD28);
    PSX_BH_BLOCK(cpu, 0x8007BD28, 10);
    {
        Blk b(cpu, 0x8007BD28, 10);
        b.lui_at(kRingSectors);
        b.sh(ZR, kRingSectors, AT);
        b.swa(ZR, kRingFrame);
        b.lwa(V0, kRingNextChannel);
        b.swa(V0, kRingChannel);
        b.op(0);
        b.op(0);
    }
    PSX_GOTO(cpu, 0x8007BDCC);
    PSX_BH_BLOCK(cpu, 0x8007BD50, 4);
    {
        Blk b(cpu, 0x8007BD50, 4);
        if (from_drive(b)) PSX_GOTO(cpu, 0x8007BDA4);
        PSX_GOTO(cpu, 0x8007BD60);
    }
    PSX_BH_BLOCK(cpu, 0x8007BD60, 10);
    {
        Blk b(cpu, 0x8007BD60, 10);
        b.lwa(A0, kRingDataSlot);
        image_address(b, A1, 32u);
        b.set(A2, kPayloadWords);
        b.jal();
        b.set(A3, 0);
    }
    PSX_CALL(cpu, kWordCopy, 0x8007BD88);
    PSX_BH_BLOCK(cpu, 0x8007BD88, 7);
    {
        Blk b(cpu, 0x8007BD88, 7);
        next_image_sector(b);
        b.op(0);
        b.op(0);
    }
    PSX_GOTO(cpu, 0x8007BDCC);
    PSX_BH_BLOCK(cpu, 0x8007BDA4, 10);
    {
        Blk b(cpu, 0x8007BDA4, 10);
        b.set(A0, 3u);
        b.lwa(A1, kRingDataSlot);
        b.set(A2, 0);
        b.set(A3, kPayloadWords);
        b.sw(T5, R(SP) + 16u, SP);
        b.sw(ZR, R(SP) + 20u, SP);
        b.jal();
        b.sw(ZR, R(SP) + 24u, SP);
    }
    PSX_CALL(cpu, kDmaStart, 0x8007BDCC);
    // 16. Finish: common delay, state 3, W + 1; memory source completes here.
    PSX_BH_BLOCK(cpu, 0x8007BDCC, 18);
    {
        Blk b(cpu, 0x8007BDCC, 18);
        b.set(V0, 0x1325u);
        sw_reg(b, V0, kPtrDelay2);
        b.lwa(V1, kRingHeaderSlot);
        b.set(V0, 3u);
        b.sh(V0, R(V1), V1);
        b.lwa(V0, kRingWrite);
        b.op(0);
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.swa(V0, kRingWrite);
        if (from_drive(b)) PSX_GOTO(cpu, 0x8007BE2C);
        PSX_GOTO(cpu, 0x8007BE14);
    }
    PSX_BH_BLOCK(cpu, 0x8007BE14, 4);
    {
        Blk b(cpu, 0x8007BE14, 4);
        b.lwa(V0, kRingPending);
        b.op(PSX_RM(V0));
        const bool none = R(V0) == 0;
        b.op(0);
        if (none) PSX_GOTO(cpu, 0x8007BE2C);
        PSX_GOTO(cpu, 0x8007BE24);
    }
    PSX_BH_BLOCK(cpu, 0x8007BE24, 2);
    {
        Blk b(cpu, 0x8007BE24, 2);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kFrameCompletion, 0x8007BE2C);
    // The common return.
    PSX_BH_BLOCK(cpu, 0x8007BE2C, 3);
    {
        Blk b(cpu, 0x8007BE2C, 3);
        b.lw(RA, R(SP) + kOffRa, SP);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + kFrame;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
