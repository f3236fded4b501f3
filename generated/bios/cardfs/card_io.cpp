// The card device's read and write: synchronous transfers frame by frame in
// block-sized chunks (a write closes each chunk with a card probe), or an
// asynchronous transfer whose first frame they start and the completion
// driver carries on.
//
// Mends of the guest routines, for the data on the card:
// - the routines refuse unit numbers above 0x1F (result -1);
// - a transfer stops at the end of the file's chain: a chunk whose chain
//   frame is -1 ends the transfer as a refused frame does (the guest would
//   go on at a replacement frame and then at card frames 0, 1, 2...);
// - an asynchronous request with a negative count is refused (error 0x16);
// - a write's fourth failure result on a chunk's first frame, which names
//   no frame of the chunk, fails with failure word 4.
#include "generated/bios/cardfs/card_common.h"
#include "card_io_rows.h"

using namespace card;

namespace {
// The frame: s0-s7, fp, ra at 0x10; the chunk's card frame, its end, the
// offset in the chunk and the replacement's way on.
constexpr u32 IO_FRAME = 0x50u, IO_SAVES = 0x10u, IO_CF = 0x38u, IO_END = 0x3Cu, IO_OFF = 0x40u, IO_AFTER = 0x44u;
constexpr u32 AFTER_FRAME = 0u, AFTER_PROBE = 1u;
constexpr u32 FOURTH = 4u;
}  // namespace

// Read (a0 = FCB, a1 = buffer, a2 = count): v0 = the count, minus the
// port's failure word, or -1; asynchronous: 0 started, -1 refused.
void VidaVIVO_func_1FC02640(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC02640);
    B(0xBFC02640, 8);
    LW(0xBFC02640, R(A0) + FCB_UNIT, T0, A0);
    R(V0) = NONE;
    if (unit_bad(R(T0))) RET();
    LW(0xBFC0264C, PORT_STATE + 4u * port_of(R(T0)), T1, T0);
    if (R(T1) != 0) RET();
    GO(0xBFC02660);
    B(0xBFC02660, 18);
    R(SP) -= IO_FRAME;
    save10(cpu, 0xBFC02664, IO_SAVES);
    R(S0) = R(A0);
    R(S1) = R(A1);
    R(S7) = R(A2);
    LW(0xBFC02698, R(S0) + FCB_UNIT, S3, S0);
    R(S4) = port_of(R(S3));
    CALL(RC_RESET, 0xBFC026A8);
    B(0xBFC026A8, 12);
    LW(0xBFC026A8, R(S0) + FCB_POS, T0, S0);
    LW(0xBFC026AC, R(S0) + FCB_SIZE_WORD, T1, S0);
    if ((R(T0) & (FRAME_BYTES - 1u)) != 0 || R(T0) >= R(T1)) GO(0xBFC028F0);
    R(S5) = R(T0) >> FRAME_SHIFT;
    R(S2) = static_cast<u32>(static_cast<i32>(R(S7) + (neg(R(S7)) ? FRAME_BYTES - 1u : 0u)) >> FRAME_SHIFT);
    LW(0xBFC026C4, R(S0) + FCB_FLAGS, T2, S0);
    if ((R(T2) & OF_ASYNC) != 0) GO(0xBFC02800);
    R(S6) = 0;
    GO(0xBFC026E0);
    B(0xBFC026E0, 8);  // the next chunk, inside one block
    if (neg(R(S2)) || R(S2) == 0) GO(0xBFC027B0);
    R(FP) = FRAMES_PER_BLOCK - (R(S5) & (FRAMES_PER_BLOCK - 1u));
    if (R(S2) < R(FP)) R(FP) = R(S2);
    R(A0) = R(S4);
    LW(0xBFC026F0, R(S0) + FCB_FIRST, A1, S0);
    R(A2) = R(S5);
    CALL(RC_CHAIN, 0xBFC02700);
    B(0xBFC02700, 6);
    if (R(V0) == NONE) GO(0xBFC027B0);
    SW(0xBFC02704, R(SP) + IO_CF, V0, SP);
    R(T0) = R(V0) + R(FP);
    SW(0xBFC0270C, R(SP) + IO_END, T0, SP);
    SW(0xBFC02710, R(SP) + IO_OFF, ZERO, SP);
    PSX_RUN_ON(cpu, 0xBFC02714);
    B(0xBFC02714, 3);  // each frame of the chunk
    R(A0) = R(S4);
    LW(0xBFC02718, R(SP) + IO_CF, A1, SP);
    CALL(RC_REMAP, 0xBFC02720);
    B(0xBFC02720, 8);
    R(A1) = R(V0);
    if (R(V0) == NONE) LW(0xBFC02724, R(SP) + IO_CF, A1, SP);
    R(A0) = R(S3);
    LW(0xBFC0272C, R(SP) + IO_OFF, T0, SP);
    R(A2) = R(S1) + R(T0);
    KB0(K_READ, 0xBFC02740);
    B(0xBFC02740, 2);
    if (R(V0) == 0) GO(0xBFC027B0);
    CALL(RC_POLL_WAIT, 0xBFC02748);
    B(0xBFC02748, 14);
    if (R(V0) != 0) {
        SW(0xBFC0274C, FAIL_WORD + 4u * R(S4), V0, S4);
        GO(0xBFC027B0);
    }
    LW(0xBFC02754, R(SP) + IO_CF, T0, SP);
    R(T0) += 1u;
    SW(0xBFC0275C, R(SP) + IO_CF, T0, SP);
    LW(0xBFC02760, R(SP) + IO_OFF, T1, SP);
    R(T1) += FRAME_BYTES;
    SW(0xBFC02768, R(SP) + IO_OFF, T1, SP);
    LW(0xBFC0276C, R(SP) + IO_END, T2, SP);
    if (R(T0) != R(T2)) GO(0xBFC02714);
    R(S2) -= R(FP);
    R(S6) += R(FP);
    R(S5) += R(FP);
    R(S1) += R(FP) << FRAME_SHIFT;
    GO(0xBFC026E0);
    B(0xBFC027B0, 12);  // finish
    SW(0xBFC027B0, R(S0) + FCB_ERROR, ZERO, S0);
    R(T0) = R(S6) << FRAME_SHIFT;
    LW(0xBFC027B8, R(S0) + FCB_POS, T1, S0);
    R(T1) += R(T0);
    SW(0xBFC027C0, R(S0) + FCB_POS, T1, S0);
    SW(0xBFC027C4, PORT_STATE + 4u * R(S4), ZERO, S4);
    R(V0) = R(T0);
    if (R(T0) != R(S7)) {
        LW(0xBFC027D0, FAIL_WORD + 4u * R(S4), T2, S4);
        R(V0) = 0u - R(T2);
    }
    GO(0xBFC02980);
    B(0xBFC02800, 16);  // asynchronous
    if (neg(R(S7))) GO(0xBFC028F0);
    R(V0) = NONE;
    LW(0xBFC02808, PORT_STATE + 4u * R(S4), T0, S4);
    if (R(T0) != 0) GO(0xBFC02980);
    R(T1) = 4u * R(S4);
    SWI(0xBFC02814, PORT_STATE + R(T1), T0, PS_READ, T1);
    SW(0xBFC0281C, REQ_FILE_FRAME + R(T1), S5, T1);
    SW(0xBFC02820, REQ_LEFT + R(T1), S2, T1);
    SW(0xBFC02824, REQ_BUFFER + R(T1), S1, T1);
    SW(0xBFC02828, REQ_FCB + R(T1), S0, T1);
    CALL(RC_RESET, 0xBFC02838);
    B(0xBFC02838, 8);
    if (R(S2) != 0) GO(0xBFC02860);
    SWI(0xBFC0283C, DONE_FLAG, T0, 1u, ZERO);
    SW(0xBFC02844, R(S0) + FCB_ERROR, ZERO, S0);
    R(A0) = R(S4);
    R(A1) = SPEC_DONE;
    CALL(RC_REQ_END, 0xBFC02858);
    B(0xBFC02858, 2);
    R(V0) = 0;
    GO(0xBFC02980);
    B(0xBFC02860, 4);
    R(A0) = R(S4);
    LW(0xBFC02864, R(S0) + FCB_FIRST, A1, S0);
    R(A2) = R(S5);
    CALL(RC_CHAIN, 0xBFC02874);
    B(0xBFC02874, 5);
    if (R(V0) == NONE) GO(0xBFC028E0);
    SW(0xBFC02878, R(SP) + IO_CF, V0, SP);
    R(A0) = R(S4);
    R(A1) = R(V0);
    CALL(RC_REMAP, 0xBFC02888);
    B(0xBFC02888, 12);
    R(A1) = R(V0);
    if (R(V0) == NONE) LW(0xBFC0288C, R(SP) + IO_CF, A1, SP);
    SW(0xBFC02894, REQ_CARD_FRAME + 4u * R(S4), A1, S4);
    SWI(0xBFC02898, R(S0) + FCB_ERROR, T0, CE_BUSY, S0);
    R(A0) = R(S3);
    R(A2) = R(S1);
    KB0(K_READ, 0xBFC028B0);
    B(0xBFC028B0, 4);
    R(T0) = R(V0);
    R(V0) = NONE;
    if (R(T0) == 0) GO(0xBFC02980);
    SW(0xBFC028B4, R(S0) + FCB_ERROR, ZERO, S0);
    R(V0) = 0;
    GO(0xBFC02980);
    B(0xBFC028E0, 2);  // the file's chain ends before its size: released
    SW(0xBFC028E0, PORT_STATE + 4u * R(S4), ZERO, S4);
    PSX_RUN_ON(cpu, 0xBFC028F0);
    B(0xBFC028F0, 3);  // invalid position or count
    SWI(0xBFC028F0, R(S0) + FCB_ERROR, T0, CE_INVAL, S0);
    R(V0) = NONE;
    PSX_RUN_ON(cpu, 0xBFC02980);
    B(0xBFC02980, 12);
    load10(cpu, IO_SAVES);
    R(SP) += IO_FRAME;
    RET();
    PSX_FN_END();
}

// Write (a0 = FCB, a1 = buffer, a2 = count): as the read, with frame
// writes, a probe closing each chunk and the relocation of a frame the
// fourth failure result names.
void VidaVIVO_func_1FC029A4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC029A4);
    B(0xBFC029A4, 8);
    LW(0xBFC029A4, R(A0) + FCB_UNIT, T0, A0);
    R(V0) = NONE;
    if (unit_bad(R(T0))) RET();
    LW(0xBFC029B0, PORT_STATE + 4u * port_of(R(T0)), T1, T0);
    if (R(T1) != 0) RET();
    GO(0xBFC029C4);
    B(0xBFC029C4, 18);
    R(SP) -= IO_FRAME;
    save10(cpu, 0xBFC029C8, IO_SAVES);
    R(S0) = R(A0);
    R(S1) = R(A1);
    R(S7) = R(A2);
    LW(0xBFC029FC, R(S0) + FCB_UNIT, S3, S0);
    R(S4) = port_of(R(S3));
    CALL(RC_RESET, 0xBFC02A0C);
    B(0xBFC02A0C, 12);
    LW(0xBFC02A0C, R(S0) + FCB_POS, T0, S0);
    LW(0xBFC02A10, R(S0) + FCB_SIZE_WORD, T1, S0);
    if ((R(T0) & (FRAME_BYTES - 1u)) != 0 || R(T0) >= R(T1)) GO(0xBFC02D50);
    R(S5) = R(T0) >> FRAME_SHIFT;
    R(S2) = static_cast<u32>(static_cast<i32>(R(S7) + (neg(R(S7)) ? FRAME_BYTES - 1u : 0u)) >> FRAME_SHIFT);
    LW(0xBFC02A28, R(S0) + FCB_FLAGS, T2, S0);
    if ((R(T2) & OF_ASYNC) != 0) GO(0xBFC02C60);
    R(S6) = 0;
    GO(0xBFC02A44);
    B(0xBFC02A44, 8);  // the next chunk, inside one block
    if (neg(R(S2)) || R(S2) == 0) GO(0xBFC02C10);
    R(FP) = FRAMES_PER_BLOCK - (R(S5) & (FRAMES_PER_BLOCK - 1u));
    if (R(S2) < R(FP)) R(FP) = R(S2);
    R(A0) = R(S4);
    LW(0xBFC02A54, R(S0) + FCB_FIRST, A1, S0);
    R(A2) = R(S5);
    CALL(RC_CHAIN, 0xBFC02A64);
    B(0xBFC02A64, 6);
    if (R(V0) == NONE) GO(0xBFC02C10);
    SW(0xBFC02A68, R(SP) + IO_CF, V0, SP);
    R(T0) = R(V0) + R(FP);
    SW(0xBFC02A70, R(SP) + IO_END, T0, SP);
    SW(0xBFC02A74, R(SP) + IO_OFF, ZERO, SP);
    PSX_RUN_ON(cpu, 0xBFC02A78);
    B(0xBFC02A78, 3);  // each frame of the chunk
    R(A0) = R(S4);
    LW(0xBFC02A7C, R(SP) + IO_CF, A1, SP);
    CALL(RC_REMAP, 0xBFC02A84);
    B(0xBFC02A84, 8);
    R(A1) = R(V0);
    if (R(V0) == NONE) LW(0xBFC02A88, R(SP) + IO_CF, A1, SP);
    R(A0) = R(S3);
    LW(0xBFC02A90, R(SP) + IO_OFF, T0, SP);
    R(A2) = R(S1) + R(T0);
    KB0(K_WRITE, 0xBFC02AA4);
    B(0xBFC02AA4, 2);
    if (R(V0) == 0) GO(0xBFC02C10);
    CALL(RC_POLL_WAIT, 0xBFC02AAC);
    B(0xBFC02AAC, 8);
    if (R(V0) == 0) GO(0xBFC02AD0);
    if (R(V0) != FOURTH) GO(0xBFC02BF8);
    LW(0xBFC02AB8, R(SP) + IO_OFF, T0, SP);
    R(V0) = FOURTH;
    if (R(T0) == 0) GO(0xBFC02BF8);
    SW(0xBFC02AC4, R(SP) + IO_AFTER, ZERO, SP);
    GO(0xBFC02B40);
    B(0xBFC02AD0, 10);  // the frame is on the card
    LW(0xBFC02AD0, R(SP) + IO_CF, T0, SP);
    R(T0) += 1u;
    SW(0xBFC02AD8, R(SP) + IO_CF, T0, SP);
    LW(0xBFC02ADC, R(SP) + IO_OFF, T1, SP);
    R(T1) += FRAME_BYTES;
    SW(0xBFC02AE4, R(SP) + IO_OFF, T1, SP);
    LW(0xBFC02AE8, R(SP) + IO_END, T2, SP);
    if (R(T0) != R(T2)) GO(0xBFC02A78);
    GO(0xBFC02AF8);
    B(0xBFC02AF8, 2);  // the chunk closed with a probe
    R(A0) = R(S3);
    CALL(RC_PROBE, 0xBFC02B00);
    B(0xBFC02B00, 2);
    if (R(V0) == 0) GO(0xBFC02C10);
    CALL(RC_POLL_WAIT, 0xBFC02B08);
    B(0xBFC02B08, 8);
    if (R(V0) == 0) GO(0xBFC02BE0);
    if (R(V0) != FOURTH) GO(0xBFC02BF8);
    SWI(0xBFC02B14, R(SP) + IO_AFTER, T0, AFTER_PROBE, SP);
    GO(0xBFC02B40);
    B(0xBFC02B40, 4);  // the frame before relocated: card frame - 1
    LW(0xBFC02B40, R(SP) + IO_CF, T0, SP);
    R(A0) = R(S4);
    R(A1) = R(T0) - 1u;
    CALL(RC_REMAP, 0xBFC02B68);
    B(0xBFC02B68, 10);
    R(A1) = R(V0);
    if (R(V0) == NONE) {
        LW(0xBFC02B6C, R(SP) + IO_CF, A1, SP);
        R(A1) -= 1u;
    }
    R(A0) = R(S3);
    LW(0xBFC02B74, R(SP) + IO_OFF, T0, SP);
    R(A2) = R(S1) + R(T0) - FRAME_BYTES;
    CALL(RC_RELOCATE, 0xBFC02B88);
    B(0xBFC02B88, 6);
    if (R(V0) != 0) GO(0xBFC02BA0);
    R(V0) = 1u;
    GO(0xBFC02BF8);
    B(0xBFC02BA0, 6);  // relocated: on as after the frame or the probe
    LW(0xBFC02BA0, R(SP) + IO_AFTER, T0, SP);
    if (R(T0) == AFTER_PROBE) GO(0xBFC02BE0);
    GO(0xBFC02AD0);
    B(0xBFC02BE0, 5);  // the chunk counted
    R(S2) -= R(FP);
    R(S6) += R(FP);
    R(S5) += R(FP);
    R(S1) += R(FP) << FRAME_SHIFT;
    GO(0xBFC02A44);
    B(0xBFC02BF8, 2);  // failed: v0 into the failure word
    SW(0xBFC02BF8, FAIL_WORD + 4u * R(S4), V0, S4);
    PSX_RUN_ON(cpu, 0xBFC02C10);
    B(0xBFC02C10, 12);  // finish
    SW(0xBFC02C10, R(S0) + FCB_ERROR, ZERO, S0);
    R(T0) = R(S6) << FRAME_SHIFT;
    LW(0xBFC02C18, R(S0) + FCB_POS, T1, S0);
    R(T1) += R(T0);
    SW(0xBFC02C20, R(S0) + FCB_POS, T1, S0);
    SW(0xBFC02C24, PORT_STATE + 4u * R(S4), ZERO, S4);
    R(V0) = R(T0);
    if (R(T0) != R(S7)) {
        LW(0xBFC02C30, FAIL_WORD + 4u * R(S4), T2, S4);
        R(V0) = 0u - R(T2);
    }
    GO(0xBFC02D80);
    B(0xBFC02C60, 16);  // asynchronous
    if (neg(R(S7))) GO(0xBFC02D50);
    R(V0) = NONE;
    LW(0xBFC02C68, PORT_STATE + 4u * R(S4), T0, S4);
    if (R(T0) != 0) GO(0xBFC02D80);
    R(T1) = 4u * R(S4);
    SWI(0xBFC02C74, PORT_STATE + R(T1), T0, PS_WRITE, T1);
    SW(0xBFC02C7C, REQ_FILE_FRAME + R(T1), S5, T1);
    SW(0xBFC02C80, REQ_LEFT + R(T1), S2, T1);
    SW(0xBFC02C84, REQ_BUFFER + R(T1), S1, T1);
    SW(0xBFC02C88, REQ_FCB + R(T1), S0, T1);
    CALL(RC_RESET, 0xBFC02C98);
    B(0xBFC02C98, 8);
    if (R(S2) != 0) GO(0xBFC02CC0);
    SWI(0xBFC02C9C, DONE_FLAG, T0, 1u, ZERO);
    SW(0xBFC02CA4, R(S0) + FCB_ERROR, ZERO, S0);
    R(A0) = R(S4);
    R(A1) = SPEC_DONE;
    CALL(RC_REQ_END, 0xBFC02CB8);
    B(0xBFC02CB8, 2);
    R(V0) = 0;
    GO(0xBFC02D80);
    B(0xBFC02CC0, 4);
    R(A0) = R(S4);
    LW(0xBFC02CC4, R(S0) + FCB_FIRST, A1, S0);
    R(A2) = R(S5);
    CALL(RC_CHAIN, 0xBFC02CD4);
    B(0xBFC02CD4, 5);
    if (R(V0) == NONE) GO(0xBFC02D40);
    SW(0xBFC02CD8, R(SP) + IO_CF, V0, SP);
    R(A0) = R(S4);
    R(A1) = R(V0);
    CALL(RC_REMAP, 0xBFC02CE8);
    B(0xBFC02CE8, 12);
    R(A1) = R(V0);
    if (R(V0) == NONE) LW(0xBFC02CEC, R(SP) + IO_CF, A1, SP);
    SW(0xBFC02CF4, REQ_CARD_FRAME + 4u * R(S4), A1, S4);
    SWI(0xBFC02CF8, R(S0) + FCB_ERROR, T0, CE_BUSY, S0);
    R(A0) = R(S3);
    R(A2) = R(S1);
    KB0(K_WRITE, 0xBFC02D10);
    B(0xBFC02D10, 4);
    R(T0) = R(V0);
    R(V0) = NONE;
    if (R(T0) == 0) GO(0xBFC02D80);
    SW(0xBFC02D14, R(S0) + FCB_ERROR, ZERO, S0);
    R(V0) = 0;
    GO(0xBFC02D80);
    B(0xBFC02D40, 2);  // the file's chain ends before its size: released
    SW(0xBFC02D40, PORT_STATE + 4u * R(S4), ZERO, S4);
    PSX_RUN_ON(cpu, 0xBFC02D50);
    B(0xBFC02D50, 3);  // invalid position or count
    SWI(0xBFC02D50, R(S0) + FCB_ERROR, T0, CE_INVAL, S0);
    R(V0) = NONE;
    PSX_RUN_ON(cpu, 0xBFC02D80);
    B(0xBFC02D80, 12);
    load10(cpu, IO_SAVES);
    R(SP) += IO_FRAME;
    RET();
    PSX_FN_END();
}
