// The host-link movie stream reader: frames of a development host's
// stream file read synchronously into two buffer halves over the debug
// link's host-file calls (open, read, seek, close), in the sector layout
// with or without the XA subheader that the file's first 8 bytes choose.
// No debug link exists here: the host-file calls answer as their stubs do,
// and the reader treats their results by its own rules (a read of 0 bytes
// ends the stream; the pre-roll waits for the start frame without a bound
// of its own).
#include "runtime/core/compiled_unit.h"
#include "game_actor_rows.h"
#include "game_actor_helpframe.h"

using namespace ghelp;

#define R(n) cpu->gpr[n]

namespace {

// HostStreamState.
constexpr u32 kHi = 0x800B0000u;
constexpr u32 kHalves = 0x800AF208u, kStart = 0x800AF210u, kEnd = 0x800AF214u;
constexpr u32 kFrameCallback = 0x800AF218u, kEndCallback = 0x800AF21Cu, kSlots = 0x800AF220u;
constexpr u32 kIndex = 0x800AF260u, kHandle = 0x800AF264u, kFormat = 0x800AF268u;
constexpr u32 kSubheader = 0x800AF26Cu, kEndFlag = 0x800AF28Cu, kConsumed = 0x800AF290u;
constexpr u32 kSlotIndex = 4u, kSlotCount = 6u, kSlotFrame = 8u, kSlotBytes = 32u;

constexpr u32 kSubmodeMask = 0x00FF0000u, kVideo = 0x420000u, kAudio = 0x640000u;
constexpr u32 kSkipSector = 2328u, kSkipHeader = 12u, kSkipTail = 280u, kData = 2016u;
constexpr u32 kHeaderBytes = 20u;

constexpr u32 kFnOpen = 0x8007CEA0u, kFnClose = 0x8007CEC0u, kFnSeek = 0x8007CED0u, kFnRead = 0x8007CEF4u;
constexpr u32 kFnReadFrame = 0x8005BEA4u;

// v0 = the current header slot's address from the index word (s0 = kHi).
inline void slot_address(CPUState* cpu, u32 dst) {
    psx_bh_lw(cpu, kIndex, dst, S0);
    R(dst) = (R(dst) << 5) + R(S0);
}

// The subheader buffer's two words masked to their submode bytes and
// stored back; t0 and t1 hold them.
inline void mask_subheader(CPUState* cpu, u32 pc) {
    R(V1) = kSubmodeMask;
    psx_bh_lw(cpu, kSubheader, T0, S0);
    R(T0) &= R(V1);
    sw(cpu, pc, kSubheader, T0, S0);
    psx_bh_lw(cpu, kSubheader + 4u, T1, S0);
    R(T1) &= R(V1);
    sw(cpu, pc + 16u, kSubheader + 4u, T1, S0);
}

}  // namespace

// a0 = the host file's path: opens it, chooses the sector layout from its
// first 8 bytes, rewinds and reads frames into the current half until one
// at or above the start frame; then the frame callback. v0 = 0, or -1 when
// the open fails. Frame: 24 bytes, s0 at +16, ra at +20.
void func_8005BBCC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005BBCC);
    PSX_BH_BLOCK(cpu, 0x8005BBCC, 6);
    push(cpu, 0x8005BBD0, 24u, 16u, {S0, RA});
    R(A1) = 0u;
    R(A2) = 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnOpen, 0x8005BBE4);

    PSX_BH_BLOCK(cpu, 0x8005BBE4, 4);
    R(S0) = kHi;
    sw(cpu, 0x8005BBE8, kHandle, V0, S0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) < 0)
    PSX_BRANCH_END(cpu, 0x8005BCE0, 0x8005BBF4)

    PSX_BH_BLOCK(cpu, 0x8005BBF4, 6);
    sw(cpu, 0x8005BBF4, kFormat, ZR, S0);
    psx_bh_lw(cpu, kHandle, A0, S0);
    R(A1) = kSubheader;
    R(A2) = 8u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnRead, 0x8005BC0C);

    PSX_BH_BLOCK(cpu, 0x8005BC0C, 12);
    mask_subheader(cpu, 0x8005BC14);
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(T0) != R(T1))
    PSX_BRANCH_END(cpu, 0x8005BC58, 0x8005BC3C)

    PSX_BH_BLOCK(cpu, 0x8005BC3C, 4);
    R(V0) = 1u;
    R(V1) = kVideo;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(T0) == R(V1))
    R(V1) = kAudio;
    PSX_BRANCH_END(cpu, 0x8005BC54, 0x8005BC4C)

    PSX_BH_BLOCK(cpu, 0x8005BC4C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(T0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8005BC58, 0x8005BC54)

    PSX_BH_BLOCK(cpu, 0x8005BC54, 1);
    sw(cpu, 0x8005BC54, kFormat, V0, S0);
    PSX_RUN_ON(cpu, 0x8005BC58);

    // Rewind.
    PSX_BH_BLOCK(cpu, 0x8005BC58, 4);
    psx_bh_lw(cpu, kHandle, A0, S0);
    R(A1) = 0u;
    R(A2) = 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnSeek, 0x8005BC68);

    PSX_BH_BLOCK(cpu, 0x8005BC68, 5);
    slot_address(cpu, V0);
    sw(cpu, 0x8005BC74, R(V0) + (kSlots - kHi) + kSlotFrame, ZR, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8005BC7C);

    // The pre-roll: frames into the current half up to the start frame.
    PSX_BH_BLOCK(cpu, 0x8005BC7C, 5);
    psx_bh_lw(cpu, kIndex, V0, S0);
    R(V0) = (R(V0) << 2) + R(S0);
    psx_bh_lw(cpu, R(V0) + (kHalves - kHi), A0, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnReadFrame, 0x8005BC90);

    PSX_BH_BLOCK(cpu, 0x8005BC90, 8);
    slot_address(cpu, V0);
    psx_bh_lw(cpu, R(V0) + (kSlots - kHi) + kSlotFrame, V0, V0);
    psx_bh_lw(cpu, kStart, V1, S0);
    R(V0) = psx_sltu(R(V0), R(V1));
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8005BC7C, 0x8005BCB0)

    PSX_BH_BLOCK(cpu, 0x8005BCB0, 4);
    psx_bh_lw(cpu, kFrameCallback, V0, S0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005BCC8, 0x8005BCC0)

    PSX_BH_BLOCK(cpu, 0x8005BCC0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL_REG(cpu, V0, 0x8005BCC8);

    PSX_BH_BLOCK(cpu, 0x8005BCC8, 1);
    R(V0) = 0u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005BCCC);

    PSX_BH_BLOCK(cpu, 0x8005BCCC, 5);
    pop(cpu, 16u, {S0, RA});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 24u;
    PSX_JUMP_REG_END(cpu)

    // The open failed.
    PSX_BH_BLOCK(cpu, 0x8005BCE0, 2);
    R(V0) = 0xFFFFFFFFu;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8005BCCC);
    PSX_FN_END();
}

// a1 = start frame, a2 = end frame, a3 = frame callback, caller's sp+16 =
// end callback (a0 ignored): half 0 current, the end flag and both slots'
// frame numbers cleared.
void func_8005BD28(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005BD28);
    PSX_BH_BLOCK(cpu, 0x8005BD28, 19);
    R(V0) = kHi;
    sw(cpu, 0x8005BD2C, kIndex, ZR, V0);
    sw(cpu, 0x8005BD30, kEnd, A2, V0);
    sw(cpu, 0x8005BD34, kFrameCallback, A3, V0);
    sw(cpu, 0x8005BD38, kEndFlag, ZR, V0);
    sw(cpu, 0x8005BD3C, kSlots + kSlotFrame, ZR, V0);
    sw(cpu, 0x8005BD40, kSlots + kSlotBytes + kSlotFrame, ZR, V0);
    sw(cpu, 0x8005BD44, kStart, A1, V0);
    psx_bh_lw(cpu, R(SP) + 16u, V1, SP);
    sw(cpu, 0x8005BD4C, kEndCallback, V1, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Closes the host file; the state words stay. Frame: 24 bytes, ra at +16.
void func_8005BD74(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005BD74);
    PSX_BH_BLOCK(cpu, 0x8005BD74, 6);
    push(cpu, 0x8005BD78, 24u, 16u, {RA});
    R(V0) = kHi;
    psx_bh_lw(cpu, kHandle, A0, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnClose, 0x8005BD8C);

    PSX_BH_BLOCK(cpu, 0x8005BD8C, 3);
    pop(cpu, 16u, {RA});
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The next frame: the other half made current and filled; the frame
// callback; the end callback once the end frame or the end of the file has
// been reached. v0 = 0. Frame: 24 bytes, s0 at +16, ra at +20.
void func_8005BD9C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005BD9C);
    PSX_BH_BLOCK(cpu, 0x8005BD9C, 11);
    push(cpu, 0x8005BDA0, 24u, 16u, {S0, RA});
    R(S0) = kHi;
    psx_bh_lw(cpu, kIndex, V0, S0);
    R(V0) = psx_sltu(R(V0), 1u);
    sw(cpu, 0x8005BDB4, kIndex, V0, S0);
    R(V0) = (R(V0) << 2) + R(S0);
    psx_bh_lw(cpu, R(V0) + (kHalves - kHi), A0, V0);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnReadFrame, 0x8005BDC8);

    PSX_BH_BLOCK(cpu, 0x8005BDC8, 4);
    psx_bh_lw(cpu, kFrameCallback, V0, S0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005BDE0, 0x8005BDD8)

    PSX_BH_BLOCK(cpu, 0x8005BDD8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL_REG(cpu, V0, 0x8005BDE0);

    PSX_BH_BLOCK(cpu, 0x8005BDE0, 9);
    slot_address(cpu, V0);
    psx_bh_lw(cpu, R(V0) + (kSlots - kHi) + kSlotFrame, V0, V0);
    psx_bh_lw(cpu, kEnd, V1, S0);
    R(V0) = psx_sltu(R(V0), R(V1));
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005BE14, 0x8005BE04)

    PSX_BH_BLOCK(cpu, 0x8005BE04, 4);
    psx_bh_lw(cpu, kEndFlag, V0, S0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005BE2C, 0x8005BE14)

    PSX_BH_BLOCK(cpu, 0x8005BE14, 4);
    psx_bh_lw(cpu, kEndCallback, V0, S0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005BE2C, 0x8005BE24)

    PSX_BH_BLOCK(cpu, 0x8005BE24, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL_REG(cpu, V0, 0x8005BE2C);

    PSX_BH_BLOCK(cpu, 0x8005BE2C, 5);
    R(V0) = 0u;
    pop(cpu, 16u, {S0, RA});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// *a0 = the current half's address, *a1 = the current header slot's. v0 = 0.
void func_8005BE5C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005BE5C);
    PSX_BH_BLOCK(cpu, 0x8005BE5C, 18);
    R(V0) = kHi;
    psx_bh_lw(cpu, kIndex, V1, V0);
    R(T0) = (R(V1) << 2) + R(V0);
    psx_bh_lw(cpu, R(T0) + (kHalves - kHi), T0, T0);
    sw(cpu, 0x8005BE74, R(A0), T0, A0);
    R(V1) = (R(V1) << 5) + kSlots;
    sw(cpu, 0x8005BE84, R(A1), V1, A1);
    R(V0) = 0u;
    PSX_CYC_ESTIMATE(8);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// a0 = destination half: reads one frame sector by sector (the 2,016 data
// bytes of each video sector back to back), skipping non-video sectors in
// the subheader layout, until the sector whose index is the count - 1.
// A header or subheader read of 0 bytes ends the stream. Frame: 32 bytes,
// s0 (state base), s1 (destination), s2 (sectors consumed), ra from +16.
void func_8005BEA4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005BEA4);
    PSX_BH_BLOCK(cpu, 0x8005BEA4, 9);
    push(cpu, 0x8005BEA8, 32u, 16u, {S0, S1, S2, RA});
    R(S0) = kHi;
    psx_bh_lw(cpu, kEndFlag, V0, S0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    R(S1) = R(A0);
    PSX_BRANCH_END(cpu, 0x8005C050, 0x8005BEC8)

    PSX_BH_BLOCK(cpu, 0x8005BEC8, 1);
    R(S2) = 0u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005BECC);

    // One sector.
    PSX_BH_BLOCK(cpu, 0x8005BECC, 4);
    psx_bh_lw(cpu, kFormat, V0, S0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005BF3C, 0x8005BEDC)

    // The subheader; sectors other than video are skipped and counted.
    PSX_BH_BLOCK(cpu, 0x8005BEDC, 5);
    psx_bh_lw(cpu, kHandle, A0, S0);
    R(A1) = kSubheader;
    R(A2) = 8u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnRead, 0x8005BEF0);

    PSX_BH_BLOCK(cpu, 0x8005BEF0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005C048, 0x8005BEF8)

    PSX_BH_BLOCK(cpu, 0x8005BEF8, 11);
    mask_subheader(cpu, 0x8005BF00);
    R(V1) = kVideo;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(T0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8005BF3C, 0x8005BF24)

    PSX_BH_BLOCK(cpu, 0x8005BF24, 4);
    psx_bh_lw(cpu, kHandle, A0, S0);
    R(A1) = kSkipSector;
    R(A2) = 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnSeek, 0x8005BF34);

    PSX_BH_BLOCK(cpu, 0x8005BF34, 2);
    PSX_CYC_ESTIMATE(2);
    R(S2) += 1u;
    PSX_GOTO(cpu, 0x8005BEDC);

    // The sector header's first 20 bytes into the current slot.
    PSX_BH_BLOCK(cpu, 0x8005BF3C, 8);
    psx_bh_lw(cpu, kIndex, V0, S0);
    R(A1) = (R(V0) << 5) + kSlots;
    psx_bh_lw(cpu, kHandle, A0, S0);
    R(A2) = kHeaderBytes;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnRead, 0x8005BF5C);

    PSX_BH_BLOCK(cpu, 0x8005BF5C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005C048, 0x8005BF64)

    PSX_BH_BLOCK(cpu, 0x8005BF64, 4);
    psx_bh_lw(cpu, kHandle, A0, S0);
    R(A1) = kSkipHeader;
    R(A2) = 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnSeek, 0x8005BF74);

    PSX_BH_BLOCK(cpu, 0x8005BF74, 4);
    psx_bh_lw(cpu, kHandle, A0, S0);
    R(A1) = R(S1);
    R(A2) = kData;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnRead, 0x8005BF84);

    PSX_BH_BLOCK(cpu, 0x8005BF84, 4);
    psx_bh_lw(cpu, kFormat, V0, S0);
    R(S1) += kData;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005BFA8, 0x8005BF94)

    PSX_BH_BLOCK(cpu, 0x8005BF94, 5);
    psx_bh_lw(cpu, kHandle, A0, S0);
    R(A1) = kSkipTail;
    R(A2) = 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSeek, 0x8005BFA8);

    // Counted; the frame goes on until index = count - 1.
    PSX_BH_BLOCK(cpu, 0x8005BFA8, 10);
    R(S2) += 1u;
    slot_address(cpu, V0);
    psx_bh_lhu(cpu, R(V0) + (kSlots - kHi) + kSlotIndex, V1, V0);
    psx_bh_lhu(cpu, R(V0) + (kSlots - kHi) + kSlotCount, V0, V0);
    R(V0) -= 1u;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V1) != R(V0))
    PSX_BRANCH_END(cpu, 0x8005BECC, 0x8005BFD0)

    PSX_BH_BLOCK(cpu, 0x8005BFD0, 9);
    slot_address(cpu, V0);
    psx_bh_lw(cpu, R(V0) + (kSlots - kHi) + kSlotFrame, V0, V0);
    psx_bh_lw(cpu, kEnd, V1, S0);
    R(V0) = psx_sltu(R(V0), R(V1));
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8005BFFC, 0x8005BFF4)

    PSX_BH_BLOCK(cpu, 0x8005BFF4, 2);
    R(V0) = 1u;
    sw(cpu, 0x8005BFF8, kEndFlag, V0, S0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005BFFC);

    PSX_BH_BLOCK(cpu, 0x8005BFFC, 2);
    PSX_CYC_ESTIMATE(1);
    sw(cpu, 0x8005C000, kConsumed, S2, S0);
    PSX_GOTO(cpu, 0x8005C050);

    // End of the file.
    PSX_BH_BLOCK(cpu, 0x8005C048, 2);
    R(V0) = 1u;
    sw(cpu, 0x8005C04C, kEndFlag, V0, S0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005C050);

    PSX_BH_BLOCK(cpu, 0x8005C050, 6);
    pop(cpu, 16u, {S0, S1, S2, RA});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
