// The game's palette fade queue (fragment "fade"): up to four palette
// lines of the room, captured from VRAM once per room into a source and a
// destination block in the room work area, are recoloured from the source
// by signed red, green and blue offsets whenever a record is pending, and
// the destination block is uploaded to VRAM line 490 on. The records are
// not checked against the block (the game's callers keep them inside).
#include "game_load_frame.h"
#include "game_load_rows.h"

using namespace gload;

namespace {
constexpr u32 kFadeRecords = 0x800B8BC0u, kFadeRecordSize = 10u, kFadeRecordCount = 4u;
constexpr u32 kFadeCount = 0x800BAD10u, kFadeLineCount = 0x800B890Cu;
constexpr u32 kFadeSource = 0x800BAC24u, kFadeDest = 0x800BAC28u, kWorkBuffer = 0x800CAB1Cu;
constexpr u32 kFirstLine = 10u, kFadeVramY = 490u, kLineColours = 256u, kLineBytes = 512u;
constexpr u32 kOffsetLimit = 31u;
constexpr u32 fnVramUpload = 0x80063B78u, fnVramDownload = 0x80063BDCu, fnDrawSync = 0x800638B4u;
// Record fields.
constexpr u32 kKey = 0, kPending = 1, kLine = 2, kRed = 3, kGreen = 4, kBlue = 5, kFirst = 6, kCount = 8;
}  // namespace

// Reset: no block, no record queued; every record back to offsets 0 over
// the whole line, not pending (key and line stay).
void func_80015C30(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80015C30);
    PSX_BH_BLOCK(cpu, 0x80015C30, 12);
    BLOCK_START(0x80015C30, 12);
    SW(kFadeSource, ZR, ZR);
    SW(kFadeDest, ZR, ZR);
    SH(kFadeCount, ZR, ZR);
    SH(kFadeLineCount, ZR, ZR);
    SETR(V1, kFadeRecords);
    SETR(A0, kLineColours);
    SETR(V0, kFadeRecordCount - 1u);
    PSX_RUN_ON(cpu, 0x80015C60);

    PSX_BH_BLOCK(cpu, 0x80015C60, 11);

    BLOCK_START(0x80015C60, 11);
    SB(R(V1) + kRed, ZR, V1);
    SB(R(V1) + kGreen, ZR, V1);
    SB(R(V1) + kBlue, ZR, V1);
    SH(R(V1) + kFirst, ZR, V1);
    SH(R(V1) + kCount, A0, V1);
    SB(R(V1) + kPending, ZR, V1);
    SETR(V0, R(V0) - 1u);
    SETR(V1, R(V1) + kFadeRecordSize);
    PSX_BRANCH_BEGIN(psx_slt(R(V0), 0) == 0)
    PSX_BRANCH_END(cpu, 0x80015C60, 0x80015C8C)

    PSX_BH_BLOCK(cpu, 0x80015C8C, 2);

    BLOCK_START(0x80015C8C, 2);
    SETR(V0, 0);
    RETURN_POP(0u);
    PSX_FN_END();
}

// Capture: a0 = palette-line counter. Lines 490 .. 480 + a0 - 1 are read
// from VRAM into the source block and copied to the destination block,
// both taken from the room work area. A counter below 10 wraps (as the
// game has it) to a block of about 65,530 lines, copied through the
// memory map.
void func_80015C94(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80015C94);
    PSX_BH_BLOCK(cpu, 0x80015C94, 6);
    BLOCK_START(0x80015C94, 6);
    R(SP) -= 32u;
    SW(R(SP) + 24u, RA, SP);
    LHU(kFadeCount, V0, ZR);
    PSX_BRANCH_BEGIN(R(V0) == 0)
        SETR(V0, 0);
    PSX_BRANCH_END(cpu, 0x80015D6C, 0x80015CAC)

    PSX_BH_BLOCK(cpu, 0x80015CAC, 24);

    BLOCK_START(0x80015CAC, 24);
    SETR(A0, R(A0) - kFirstLine);
    SH(kFadeLineCount, A0, ZR);
    SH(R(SP) + 16u, ZR, SP);
    SETR(V0, kFadeVramY);
    SH(R(SP) + 18u, V0, SP);
    SETR(V0, kLineColours);
    SH(R(SP) + 20u, V0, SP);
    SH(R(SP) + 22u, A0, SP);
    LW(kWorkBuffer, V1, ZR);
    LHU(kFadeLineCount, V0, ZR);
    SETR(T0, R(V1) + psx_sll(R(V0), 9));
    SW(kFadeSource, V1, ZR);
    SW(kFadeDest, T0, ZR);
    SETR(V0, R(V1) + psx_sll(R(V0), 10));
    SW(kWorkBuffer, V0, ZR);
    SETR(A0, R(SP) + 16u);
    SETR(A1, R(V1));
    PSX_CALL(cpu, fnVramDownload, 0x80015D0C);

    PSX_BH_BLOCK(cpu, 0x80015D0C, 2);

    BLOCK_START(0x80015D0C, 2);
    SETR(A0, 0);
    PSX_CALL(cpu, fnDrawSync, 0x80015D14);

    PSX_BH_BLOCK(cpu, 0x80015D14, 6);

    BLOCK_START(0x80015D14, 6);
    LHU(kFadeLineCount, V0, ZR);
    SETR(T1, psx_sll(R(V0), 7));
    PSX_BRANCH_BEGIN(R(T1) == 0)
        SETR(V0, 0);
    PSX_BRANCH_END(cpu, 0x80015D6C, 0x80015D2C)

    PSX_BH_BLOCK(cpu, 0x80015D2C, 6);

    BLOCK_START(0x80015D2C, 6);
    LW(kFadeSource, A0, ZR);
    LW(kFadeDest, A1, ZR);
    SETR(V1, 0);
    PSX_RUN_ON(cpu, 0x80015D44);

    PSX_BH_BLOCK(cpu, 0x80015D44, 10);

    BLOCK_START(0x80015D44, 10);
    LW(R(A0), V0, A0);
    SW(R(A1), V0, A1);
    SETR(A0, R(A0) + 4u);
    SETR(A1, R(A1) + 4u);
    SETR(V1, R(V1) + 1u);
    PSX_BRANCH_BEGIN(psx_sltu(R(V1), R(T1)) != 0)
        SETR(V0, 0);
    PSX_BRANCH_END(cpu, 0x80015D44, 0x80015D6C)

    PSX_BH_BLOCK(cpu, 0x80015D6C, 4);

    BLOCK_START(0x80015D6C, 4);
    LW(R(SP) + 24u, RA, SP);
    RETURN_POP(32u);
    PSX_FN_END();
}

// Queue: a0 = palette line from VRAM line 480, a1 = key. v0 = the record
// index, -1 when four are queued.
void func_80015D7C(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80015D7C);
    PSX_BH_BLOCK(cpu, 0x80015D7C, 6);
    BLOCK_START(0x80015D7C, 6);
    LHU(kFadeCount, V1, ZR);
    SETR(V0, psx_sltu(R(V1), kFadeRecordCount));
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80015DF4, 0x80015D94)

    PSX_BH_BLOCK(cpu, 0x80015D94, 24);

    BLOCK_START(0x80015D94, 24);
    SETR(T0, kFadeRecords + R(V1) * kFadeRecordSize);
    SB(R(T0) + kKey, A1, T0);
    SETR(A0, R(A0) - kFirstLine);
    SB(R(T0) + kLine, A0, T0);
    SETR(V0, R(V1));
    SETR(V1, R(V1) + 1u);
    SH(kFadeCount, V1, ZR);
    PSX_GOTO(cpu, 0x80015DF8);

    PSX_BH_BLOCK(cpu, 0x80015DF4, 1);

    BLOCK_START(0x80015DF4, 1);
    SETR(V0, 0xFFFFFFFFu);
    PSX_RUN_ON(cpu, 0x80015DF8);

    PSX_BH_BLOCK(cpu, 0x80015DF8, 2);

    BLOCK_START(0x80015DF8, 2);
    RETURN_POP(0u);
    PSX_FN_END();
}

// Apply: every pending record's range is recoloured from the source block
// into the destination block, then the whole block is uploaded. v0 = 0
// with nothing queued, 490 with nothing pending, else the upload's result.
// t0/t1 = source/destination line, t2 = colour index, t3 = its end, t5 =
// record, t6 = record index, t7 = uploaded; a0 = colour, a1/a2/a3 = the
// red, green and blue results.
void func_80015E00(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80015E00);
    PSX_BH_BLOCK(cpu, 0x80015E00, 8);
    BLOCK_START(0x80015E00, 8);
    R(SP) -= 32u;
    SW(R(SP) + 24u, RA, SP);
    LHU(kFadeCount, V1, ZR);
    PSX_BRANCH_BEGIN(R(V1) == 0)
        SETR(V0, 0);
    PSX_BRANCH_END(cpu, 0x80015FC4, 0x80015E20)

    PSX_BH_BLOCK(cpu, 0x80015E20, 2);

    BLOCK_START(0x80015E20, 2);
    SETR(T7, 0);
    SETR(T6, 0);
    PSX_RUN_ON(cpu, 0x80015E28);

    PSX_BH_BLOCK(cpu, 0x80015E28, 4);

    BLOCK_START(0x80015E28, 4);
    SETR(T5, kFadeRecords + R(T6) * kFadeRecordSize);
    PSX_RUN_ON(cpu, 0x80015E38);

    PSX_BH_BLOCK(cpu, 0x80015E38, 17);

    BLOCK_START(0x80015E38, 17);
    LBU(R(T5) + kPending, V0, T5);
    if (R(V0) == 0) PSX_GOTO(cpu, 0x80015F98);
    SETR(T7, 1);
    SB(R(T5) + kPending, ZR, T5);
    LBU(R(T5) + kLine, V0, T5);
    SETR(V0, psx_sll(R(V0), 9));
    LW(kFadeSource, T0, ZR);
    SETR(T0, R(T0) + R(V0));
    LW(kFadeDest, T1, ZR);
    SETR(T1, R(T1) + R(V0));
    LHU(R(T5) + kFirst, T2, T5);
    LHU(R(T5) + kCount, V1, T5);
    SETR(T3, R(T2) + R(V1));
    PSX_BRANCH_BEGIN(psx_sltu(R(T2), R(T3)) == 0)
    PSX_BRANCH_END(cpu, 0x80015F98, 0x80015E7C)

    PSX_BH_BLOCK(cpu, 0x80015E7C, 1);

    BLOCK_START(0x80015E7C, 1);
    PSX_RUN_ON(cpu, 0x80015E80);

    PSX_BH_BLOCK(cpu, 0x80015E80, 5);

    BLOCK_START(0x80015E80, 5);
    SETR(V0, R(T0) + psx_sll(R(T2), 1));
    LHU(R(V0), A0, V0);
    PSX_BRANCH_BEGIN(R(A0) == 0)
    PSX_BRANCH_END(cpu, 0x80015F8C, 0x80015E94)

    PSX_BH_BLOCK(cpu, 0x80015E94, 12);

    BLOCK_START(0x80015E94, 12);
    LB(R(T5) + kRed, V1, T5);
    SETR(A1, (R(A0) & 0x001Fu) + R(V1));
    PSX_BRANCH_BEGIN((R(A1) & 0xFFE0u) != 0)
    PSX_BRANCH_END(cpu, 0x80015EC4, 0x80015ED0)

    PSX_BH_BLOCK(cpu, 0x80015EC4, 2);

    BLOCK_START(0x80015EC4, 2);
    PSX_BRANCH_BEGIN(psx_slt(0, R(V1)) != 0)
        SETR(A1, 31);
    PSX_BRANCH_END(cpu, 0x80015ED0, 0x80015ECC)

    PSX_BH_BLOCK(cpu, 0x80015ECC, 1);

    BLOCK_START(0x80015ECC, 1);
    SETR(A1, 1);
    PSX_RUN_ON(cpu, 0x80015ED0);

    PSX_BH_BLOCK(cpu, 0x80015ED0, 10);

    BLOCK_START(0x80015ED0, 10);
    LB(R(T5) + kGreen, V1, T5);
    SETR(A2, (R(A0) & 0x03E0u) + psx_sll(R(V1), 5));
    PSX_BRANCH_BEGIN((R(A2) & 0xFC1Fu) != 0)
    PSX_BRANCH_END(cpu, 0x80015EF8, 0x80015F04)

    PSX_BH_BLOCK(cpu, 0x80015EF8, 2);

    BLOCK_START(0x80015EF8, 2);
    PSX_BRANCH_BEGIN(psx_slt(0, R(V1)) != 0)
        SETR(A2, 0x03E0u);
    PSX_BRANCH_END(cpu, 0x80015F04, 0x80015F00)

    PSX_BH_BLOCK(cpu, 0x80015F00, 1);

    BLOCK_START(0x80015F00, 1);
    SETR(A2, 1);
    PSX_RUN_ON(cpu, 0x80015F04);

    PSX_BH_BLOCK(cpu, 0x80015F04, 10);

    BLOCK_START(0x80015F04, 10);
    LB(R(T5) + kBlue, V1, T5);
    SETR(A3, (R(A0) & 0x7C00u) + psx_sll(R(V1), 10));
    PSX_BRANCH_BEGIN((R(A3) & 0x83FFu) != 0)
    PSX_BRANCH_END(cpu, 0x80015F2C, 0x80015F38)

    PSX_BH_BLOCK(cpu, 0x80015F2C, 2);

    BLOCK_START(0x80015F2C, 2);
    PSX_BRANCH_BEGIN(psx_slt(0, R(V1)) != 0)
        SETR(A3, 0x7C00u);
    PSX_BRANCH_END(cpu, 0x80015F38, 0x80015F34)

    PSX_BH_BLOCK(cpu, 0x80015F34, 1);

    BLOCK_START(0x80015F34, 1);
    SETR(A3, 1);
    PSX_RUN_ON(cpu, 0x80015F38);

    PSX_BH_BLOCK(cpu, 0x80015F38, 8);

    BLOCK_START(0x80015F38, 8);
    SETR(V0, R(A3) | R(A2) | R(A1) | (R(A0) & 0x8000u));
    PSX_RUN_ON(cpu, 0x80015F58);

    PSX_BH_BLOCK(cpu, 0x80015F58, 8);

    BLOCK_START(0x80015F58, 8);
    SETR(V1, R(T1) + psx_sll(R(T2), 1));
    SH(R(V1), V0, V1);
    PSX_RUN_ON(cpu, 0x80015F78);

    PSX_BH_BLOCK(cpu, 0x80015F78, 5);

    BLOCK_START(0x80015F78, 5);
    PSX_RUN_ON(cpu, 0x80015F8C);

    PSX_BH_BLOCK(cpu, 0x80015F8C, 3);

    BLOCK_START(0x80015F8C, 3);
    SETR(T2, (R(T2) + 1u) & 0xFFFFu);
    PSX_BRANCH_BEGIN(psx_sltu(R(T2), R(T3)) != 0)
    PSX_BRANCH_END(cpu, 0x80015E7C, 0x80015F98)

    // Next record; after the fourth the upload when any was pending.
    PSX_BH_BLOCK(cpu, 0x80015F98, 11);
    BLOCK_START(0x80015F98, 11);
    SETR(T6, R(T6) + 1u);
    if (psx_sltu(R(T6), kFadeRecordCount)) PSX_GOTO(cpu, 0x80015E28);
    if (R(T7) == 0) {
        SETR(V0, kFadeVramY);
        PSX_GOTO(cpu, 0x80015FC4);
    }
    SH(R(SP) + 16u, ZR, SP);
    SETR(V0, kFadeVramY);
    SH(R(SP) + 18u, V0, SP);
    SETR(V0, kLineColours);
    SH(R(SP) + 20u, V0, SP);
    LHU(kFadeLineCount, V0, ZR);
    SH(R(SP) + 22u, V0, SP);
    SETR(A0, R(SP) + 16u);
    LW(kFadeDest, A1, ZR);
    PSX_CALL(cpu, fnVramUpload, 0x80015FC4);

    PSX_BH_BLOCK(cpu, 0x80015FC4, 4);

    BLOCK_START(0x80015FC4, 4);
    LW(R(SP) + 24u, RA, SP);
    RETURN_POP(32u);
    PSX_FN_END();
}

// Adjust: a0..a2 = red, green, blue deltas, a3 = first colour, sp+16 =
// colour count, sp+20 = key. Offsets wrap in their byte, then are clamped
// to -31..31. v0 = 1 when a record matched.
void func_80015FD4(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80015FD4);
    PSX_BH_BLOCK(cpu, 0x80015FD4, 8);
    BLOCK_START(0x80015FD4, 8);
    LBU(R(SP) + 20u, T0, SP);
    LHU(R(SP) + 16u, T1, SP);
    SETR(V1, 0);
    SETR(V0, kFadeRecords);
    PSX_RUN_ON(cpu, 0x80015FF4);

    PSX_BH_BLOCK(cpu, 0x80015FF4, 4);

    BLOCK_START(0x80015FF4, 4);
    LBU(R(V0) + kKey, T2, V0);
    if (R(T2) == R(T0)) PSX_GOTO(cpu, 0x80016004);
    SETR(V1, R(V1) + 1u);
    SETR(V0, R(V0) + kFadeRecordSize);
    PSX_BRANCH_BEGIN(psx_sltu(R(V1), kFadeRecordCount) != 0)
    PSX_BRANCH_END(cpu, 0x80015FF4, 0x800160D8)

    PSX_BH_BLOCK(cpu, 0x80016004, 14);

    BLOCK_START(0x80016004, 14);
    SH(R(V0) + kFirst, A3, V0);
    SH(R(V0) + kCount, T1, V0);
    LBU(R(V0) + kRed, T2, V0);
    SETR(T2, R(T2) + R(A0));
    SB(R(V0) + kRed, T2, V0);
    LBU(R(V0) + kGreen, T2, V0);
    SETR(T2, R(T2) + R(A1));
    SB(R(V0) + kGreen, T2, V0);
    LBU(R(V0) + kBlue, T2, V0);
    SETR(T2, R(T2) + R(A2));
    SB(R(V0) + kBlue, T2, V0);
    LB(R(V0) + kRed, T2, V0);
    PSX_BRANCH_BEGIN(psx_slt(R(T2), 0u - kOffsetLimit) != 0)
    PSX_BRANCH_END(cpu, 0x8001603C, 0x80016040)

    PSX_BH_BLOCK(cpu, 0x8001603C, 1);

    BLOCK_START(0x8001603C, 1);
    SETR(T3, 0u - kOffsetLimit);
    SB(R(V0) + kRed, T3, V0);
    PSX_RUN_ON(cpu, 0x80016040);

    PSX_BH_BLOCK(cpu, 0x80016040, 5);

    BLOCK_START(0x80016040, 5);
    LB(R(V0) + kRed, T2, V0);
    PSX_BRANCH_BEGIN(psx_slt(kOffsetLimit, R(T2)) != 0)
    PSX_BRANCH_END(cpu, 0x80016054, 0x80016058)

    PSX_BH_BLOCK(cpu, 0x80016054, 1);

    BLOCK_START(0x80016054, 1);
    SETR(T3, kOffsetLimit);
    SB(R(V0) + kRed, T3, V0);
    PSX_RUN_ON(cpu, 0x80016058);

    PSX_BH_BLOCK(cpu, 0x80016058, 5);

    BLOCK_START(0x80016058, 5);
    LB(R(V0) + kGreen, T2, V0);
    PSX_BRANCH_BEGIN(psx_slt(R(T2), 0u - kOffsetLimit) != 0)
    PSX_BRANCH_END(cpu, 0x8001606C, 0x80016070)

    PSX_BH_BLOCK(cpu, 0x8001606C, 1);

    BLOCK_START(0x8001606C, 1);
    SETR(T3, 0u - kOffsetLimit);
    SB(R(V0) + kGreen, T3, V0);
    PSX_RUN_ON(cpu, 0x80016070);

    PSX_BH_BLOCK(cpu, 0x80016070, 5);

    BLOCK_START(0x80016070, 5);
    LB(R(V0) + kGreen, T2, V0);
    PSX_BRANCH_BEGIN(psx_slt(kOffsetLimit, R(T2)) != 0)
    PSX_BRANCH_END(cpu, 0x80016084, 0x80016088)

    PSX_BH_BLOCK(cpu, 0x80016084, 1);

    BLOCK_START(0x80016084, 1);
    SETR(T3, kOffsetLimit);
    SB(R(V0) + kGreen, T3, V0);
    PSX_RUN_ON(cpu, 0x80016088);

    PSX_BH_BLOCK(cpu, 0x80016088, 5);

    BLOCK_START(0x80016088, 5);
    LB(R(V0) + kBlue, T2, V0);
    PSX_BRANCH_BEGIN(psx_slt(R(T2), 0u - kOffsetLimit) != 0)
    PSX_BRANCH_END(cpu, 0x8001609C, 0x800160A0)

    PSX_BH_BLOCK(cpu, 0x8001609C, 1);

    BLOCK_START(0x8001609C, 1);
    SETR(T3, 0u - kOffsetLimit);
    SB(R(V0) + kBlue, T3, V0);
    PSX_RUN_ON(cpu, 0x800160A0);

    PSX_BH_BLOCK(cpu, 0x800160A0, 5);

    BLOCK_START(0x800160A0, 5);
    LB(R(V0) + kBlue, T2, V0);
    PSX_BRANCH_BEGIN(psx_slt(kOffsetLimit, R(T2)) != 0)
    PSX_BRANCH_END(cpu, 0x800160B4, 0x800160B8)

    PSX_BH_BLOCK(cpu, 0x800160B4, 1);

    BLOCK_START(0x800160B4, 1);
    SETR(T3, kOffsetLimit);
    SB(R(V0) + kBlue, T3, V0);
    PSX_RUN_ON(cpu, 0x800160B8);

    PSX_BH_BLOCK(cpu, 0x800160B8, 2);

    BLOCK_START(0x800160B8, 2);
    SETR(T3, 1);
    SB(R(V0) + kPending, T3, V0);
    PSX_RUN_ON(cpu, 0x800160C0);

    PSX_BH_BLOCK(cpu, 0x800160C0, 6);

    BLOCK_START(0x800160C0, 6);
    SETR(V0, 1);
    RETURN_POP(0u);

    PSX_BH_BLOCK(cpu, 0x800160D8, 2);

    BLOCK_START(0x800160D8, 2);
    SETR(V0, 0);
    RETURN_POP(0u);
    PSX_FN_END();
}

// Set: as adjust, the offsets stored unclamped. v0 = the key on a match.
void func_800160E0(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_800160E0);
    PSX_BH_BLOCK(cpu, 0x800160E0, 7);
    BLOCK_START(0x800160E0, 7);
    LBU(R(SP) + 20u, T0, SP);
    LHU(R(SP) + 16u, T1, SP);
    SETR(V1, 0);
    SETR(V0, kFadeRecords);
    PSX_RUN_ON(cpu, 0x800160FC);

    PSX_BH_BLOCK(cpu, 0x800160FC, 4);

    BLOCK_START(0x800160FC, 4);
    LBU(R(V0) + kKey, T2, V0);
    if (R(T2) == R(T0)) PSX_GOTO(cpu, 0x8001610C);
    SETR(V1, R(V1) + 1u);
    SETR(V0, R(V0) + kFadeRecordSize);
    PSX_BRANCH_BEGIN(psx_sltu(R(V1), kFadeRecordCount) != 0)
    PSX_BRANCH_END(cpu, 0x800160FC, 0x80016140)

    PSX_BH_BLOCK(cpu, 0x8001610C, 7);

    BLOCK_START(0x8001610C, 7);
    SB(R(V0) + kRed, A0, V0);
    SB(R(V0) + kGreen, A1, V0);
    SB(R(V0) + kBlue, A2, V0);
    SH(R(V0) + kFirst, A3, V0);
    SH(R(V0) + kCount, T1, V0);
    SETR(T2, 1);
    SB(R(V0) + kPending, T2, V0);
    PSX_RUN_ON(cpu, 0x80016128);

    PSX_BH_BLOCK(cpu, 0x80016128, 6);

    BLOCK_START(0x80016128, 6);
    SETR(V0, R(T0));
    RETURN_POP(0u);

    PSX_BH_BLOCK(cpu, 0x80016140, 2);

    BLOCK_START(0x80016140, 2);
    SETR(V0, 0);
    RETURN_POP(0u);
    PSX_FN_END();
}

// Clear: a0 = key, a1 = first colour, a2 = colour count; offsets 0.
void func_80016148(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80016148);
    PSX_BH_BLOCK(cpu, 0x80016148, 6);
    BLOCK_START(0x80016148, 6);
    SETR(A0, R(A0) & 0xFFu);
    SETR(V1, 0);
    SETR(V0, kFadeRecords);
    PSX_RUN_ON(cpu, 0x80016160);

    PSX_BH_BLOCK(cpu, 0x80016160, 4);

    BLOCK_START(0x80016160, 4);
    LBU(R(V0) + kKey, T2, V0);
    if (R(T2) == R(A0)) PSX_GOTO(cpu, 0x80016170);
    SETR(V1, R(V1) + 1u);
    SETR(V0, R(V0) + kFadeRecordSize);
    PSX_BRANCH_BEGIN(psx_sltu(R(V1), kFadeRecordCount) != 0)
    PSX_BRANCH_END(cpu, 0x80016160, 0x800161A4)

    PSX_BH_BLOCK(cpu, 0x80016170, 7);

    BLOCK_START(0x80016170, 7);
    SB(R(V0) + kRed, ZR, V0);
    SB(R(V0) + kGreen, ZR, V0);
    SB(R(V0) + kBlue, ZR, V0);
    SH(R(V0) + kFirst, A1, V0);
    SH(R(V0) + kCount, A2, V0);
    SETR(T0, 1);
    SB(R(V0) + kPending, T0, V0);
    PSX_RUN_ON(cpu, 0x8001618C);

    PSX_BH_BLOCK(cpu, 0x8001618C, 6);

    BLOCK_START(0x8001618C, 6);
    SETR(V0, R(A0));
    RETURN_POP(0u);

    PSX_BH_BLOCK(cpu, 0x800161A4, 2);

    BLOCK_START(0x800161A4, 2);
    SETR(V0, 0);
    RETURN_POP(0u);
    PSX_FN_END();
}
