// The card directory on the card: the synchronous directory load, the
// refresh before each use of the cache, the two-pass directory write-back,
// the format with its device slot, and the relocation of a broken frame
// (the broken-frame list write-back).
//
// Mends of the guest routines, for the data on the card:
// - the load's marking walk stops at a link outside 0-14 or one that comes
//   back to an entry already walked;
// - the frame-63 write's wait runs only when the kernel took the write (a
//   refused write has no end report, and the wait would never return);
// - a format whose frame write is refused or fails reports failure and
//   reads the directory back from the card (the synchronous load, with the
//   auto-format word held at 0 meanwhile), so that the cache shows what the
//   card holds instead of an empty card that was only partly formatted.
#include "generated/bios/cardfs/card_common.h"
#include "card_dir_rows.h"

using namespace card;

namespace {
inline u32 bit(u32 k) { return 1u << (k & 31u); }
// The load's reference table in its frame.
constexpr u32 REF_TABLE = 0x10u;
}  // namespace

// ---------------------------------------------------------------------------
// Synchronous directory load (a0 = unit): v0 = 1 loaded, 0 failed (cache
// zeroed, list -1); a card without "MC" goes to the format when the
// auto-format word is set.
void VidaVIVO_func_1FC00894(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC00894);
    B(0xBFC00894, 14);
    if (unit_bad(R(A0))) {
        R(V0) = 0;
        RET();
    }
    R(SP) -= 0x78u;
    save10(cpu, 0xBFC00898, 0x50u);
    R(S0) = R(A0);
    KB0(K_ACCEPT, 0xBFC008CC);
    B(0xBFC008CC, 10);
    R(S1) = port_of(R(S0));
    R(S2) = buffer_of(R(S1));
    R(S3) = cache_of(R(S1));
    R(S4) = list_of(R(S1));
    R(A0) = R(S0);
    R(A1) = 0;
    R(A2) = R(S2);
    KB0(K_READ, 0xBFC008F4);
    B(0xBFC008F4, 3);
    if (R(V0) == 0) GO(0xBFC00AC8);
    CALL(RC_FRAME_WAIT, 0xBFC00900);
    B(0xBFC00900, 8);
    if (R(V0) == 0) GO(0xBFC00AC8);
    LBU(R(S2), T0, S2);
    LBU(R(S2) + 1u, T1, S2);
    if (R(T0) == CH_M && R(T1) == CH_C) GO(0xBFC00940);
    GO(0xBFC00920);
    B(0xBFC00920, 14);  // no "MC"
    psx_bh_lw(cpu, AUTO_FORMAT, T2, ZERO);
    if (R(T2) == 0) GO(0xBFC00AC8);
    R(A0) = R(S0);
    load10(cpu, 0x50u);
    R(SP) += 0x78u;
    JUMP(RC_FORMAT);
    B(0xBFC00940, 2);
    KB0(K_ACCEPT, 0xBFC00948);
    B(0xBFC00948, 4);  // frame 63 gets the header frame
    R(A0) = R(S0);
    R(A1) = COPY_FRAME;
    R(A2) = R(S2);
    KB0(K_WRITE, 0xBFC00958);
    B(0xBFC00958, 2);
    if (R(V0) == 0) GO(0xBFC00968);
    CALL(RC_FRAME_WAIT, 0xBFC00968);
    B(0xBFC00968, 2);
    R(S5) = 0;
    R(S6) = R(S3);
    PSX_RUN_ON(cpu, 0xBFC00970);
    B(0xBFC00970, 3);  // every entry free
    R(A0) = R(S6);
    R(A1) = ENTRY_BYTES;
    CALL(ROM_CLEAR, 0xBFC0097C);
    B(0xBFC0097C, 8);
    SWI(0xBFC0097C, R(S6) + E_STATE, T0, ST_FREE, S6);
    SW(0xBFC00984, R(S6) + E_SIZE, ZERO, S6);
    R(S5) += 1u;
    R(S6) += ENTRY_BYTES;
    if (R(S5) < ENTRIES) GO(0xBFC00970);
    R(S5) = 1u;
    R(S6) = R(S3);
    GO(0xBFC009A0);
    B(0xBFC009A0, 5);  // directory frames 1-15
    R(A0) = R(S0);
    R(A1) = R(S5);
    R(A2) = R(S2);
    KB0(K_READ, 0xBFC009B4);
    B(0xBFC009B4, 3);
    if (R(V0) == 0) GO(0xBFC00AC8);
    CALL(RC_FRAME_WAIT, 0xBFC009C0);
    B(0xBFC009C0, 3);
    if (R(V0) == 0) GO(0xBFC00AC8);
    R(A0) = R(S2);
    CALL(RC_CHECK, 0xBFC009CC);
    B(0xBFC009CC, 5);
    if (R(V0) == 0) GO(0xBFC00AC8);
    R(A0) = R(S6);
    R(A1) = R(S2);
    R(A2) = ENTRY_BYTES;
    CALL(ROM_MEMCPY, 0xBFC009E0);
    B(0xBFC009E0, 5);
    R(S5) += 1u;
    R(S6) += ENTRY_BYTES;
    if (R(S5) <= ENTRIES) GO(0xBFC009A0);
    R(S5) = 0;
    GO(0xBFC009F4);
    B(0xBFC009F4, 3);  // the chains checked
    R(A0) = R(S1);
    R(A1) = R(S5);
    CALL(RC_VALIDATE, 0xBFC00A00);
    B(0xBFC00A00, 20);
    R(S5) += 1u;
    if (R(S5) < ENTRIES) GO(0xBFC009F4);
    for (u32 i = 0; i < ENTRIES; ++i) psx_bh_sw(cpu, 0xBFC00A08 + 4u * i, R(SP) + REF_TABLE + 4u * i, ZERO, SP);
    R(S5) = 0;
    R(S6) = R(S3);
    GO(0xBFC00A50);
    B(0xBFC00A50, 14);  // the entries that files reach marked
    LW(0xBFC00A50, R(S6) + E_STATE, T0, S6);
    if (R(T0) != ST_FIRST && R(T0) != ST_DEL_FIRST) GO(0xBFC00AA0);
    R(T1) = R(SP) + REF_TABLE + 4u * R(S5);
    SWI(0xBFC00A60, R(T1), T2, 1u, T1);
    LW(0xBFC00A68, R(S6) + E_SIZE, T2, S6);
    R(T3) = blocks_of(R(T2));
    LH(0xBFC00A70, R(S6) + E_NEXT, T4, S6);
    R(V1) = bit(R(S5));
    GO(0xBFC00A78);
    B(0xBFC00A78, 10);
    R(T3) -= 1u;
    if (neg(R(T3)) || R(T3) == 0 || R(T4) == NONE) GO(0xBFC00AA0);
    if (R(T4) >= ENTRIES || (R(V1) & bit(R(T4))) != 0) GO(0xBFC00AA0);
    R(V1) |= bit(R(T4));
    R(T1) = R(SP) + REF_TABLE + 4u * R(T4);
    LW(0xBFC00A84, R(T1), T2, T1);
    R(T2) += 1u;
    SW(0xBFC00A8C, R(T1), T2, T1);
    R(T5) = R(S3) + ENTRY_BYTES * R(T4);
    LH(0xBFC00A94, R(T5) + E_NEXT, T4, T5);
    GO(0xBFC00A78);
    B(0xBFC00AA0, 5);
    R(S5) += 1u;
    R(S6) += ENTRY_BYTES;
    if (R(S5) < ENTRIES) GO(0xBFC00A50);
    R(S5) = 0;
    R(S6) = R(S3);
    GO(0xBFC00AB0);
    B(0xBFC00AB0, 10);  // unreferenced entries made free
    LW(0xBFC00AB0, R(SP) + REF_TABLE + 4u * R(S5), T0, SP);
    if (R(T0) == 0) {
        SW(0xBFC00AB8, R(S6) + E_SIZE, ZERO, S6);
        SWI(0xBFC00ABC, R(S6) + E_STATE, T1, ST_FREE, S6);
        SHI(0xBFC00AC0, R(S6) + E_NEXT, T1, NONE, S6);
    }
    R(S5) += 1u;
    R(S6) += ENTRY_BYTES;
    if (R(S5) < ENTRIES) GO(0xBFC00AB0);
    R(S5) = LIST_FRAME;
    R(S6) = R(S4);
    GO(0xBFC00AE0);
    B(0xBFC00AC8, 3);  // failure path
    R(S5) = 0;
    R(S6) = R(S3);
    GO(0xBFC00B40);
    B(0xBFC00AE0, 5);  // broken-frame list frames 16-35
    R(A0) = R(S0);
    R(A1) = R(S5);
    R(A2) = R(S2);
    KB0(K_READ, 0xBFC00AF4);
    B(0xBFC00AF4, 3);
    if (R(V0) == 0) GO(0xBFC00AC8);
    CALL(RC_FRAME_WAIT, 0xBFC00B00);
    B(0xBFC00B00, 3);
    if (R(V0) == 0) GO(0xBFC00AC8);
    R(A0) = R(S2);
    CALL(RC_CHECK, 0xBFC00B0C);
    B(0xBFC00B0C, 5);
    if (R(V0) == 0) GO(0xBFC00AC8);
    R(A0) = R(S6);
    R(A1) = R(S2);
    R(A2) = 4u;
    CALL(ROM_MEMCPY, 0xBFC00B20);
    B(0xBFC00B20, 5);
    R(S5) += 1u;
    R(S6) += 4u;
    if (R(S5) <= LAST_LIST_FRAME) GO(0xBFC00AE0);
    R(V0) = 1u;
    GO(0xBFC00BA0);
    B(0xBFC00B40, 3);
    R(A0) = R(S6);
    R(A1) = ENTRY_BYTES;
    CALL(ROM_CLEAR, 0xBFC00B4C);
    B(0xBFC00B4C, 24);
    R(S5) += 1u;
    R(S6) += ENTRY_BYTES;
    if (R(S5) < ENTRIES) GO(0xBFC00B40);
    R(T0) = NONE;
    for (u32 i = 0; i < SLOTS; ++i) psx_bh_sw(cpu, 0xBFC00B58 + 4u * i, R(S4) + 4u * i, T0, S4);
    R(V0) = 0;
    GO(0xBFC00BA0);
    B(0xBFC00BA0, 12);
    load10(cpu, 0x50u);
    R(SP) += 0x78u;
    RET();
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Refresh (a0 = unit): frame 0 read; v0 = 1 when the card's header is
// intact; a new card is loaded, a header without "MC" formatted when the
// auto-format word is set; 0 otherwise (a refused read zeroes the cache).
void VidaVIVO_func_1FC01830(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC01830);
    B(0xBFC01830, 14);
    if (unit_bad(R(A0))) {
        R(V0) = 0;
        RET();
    }
    R(SP) -= 0x28u;
    SW(0xBFC01834, R(SP) + 0x10u, S0, SP);
    SW(0xBFC01838, R(SP) + 0x14u, S1, SP);
    SW(0xBFC0183C, R(SP) + 0x18u, S2, SP);
    SW(0xBFC01840, R(SP) + 0x1Cu, S3, SP);
    SW(0xBFC01844, R(SP) + 0x20u, S4, SP);
    SW(0xBFC01848, R(SP) + 0x24u, RA, SP);
    R(S0) = R(A0);
    R(S1) = port_of(R(S0));
    R(S2) = buffer_of(R(S1));
    R(A1) = 0;
    R(A2) = R(S2);
    KB0(K_READ, 0xBFC01868);
    B(0xBFC01868, 3);
    if (R(V0) == 0) GO(0xBFC018A0);
    CALL(RC_POLL_WAIT, 0xBFC01874);
    B(0xBFC01874, 6);
    if (R(V0) == 0) GO(0xBFC01880);
    if (R(V0) == 3u) GO(0xBFC018E8);
    R(V0) = 0;
    GO(0xBFC01900);
    B(0xBFC01880, 8);
    LBU(R(S2), T0, S2);
    LBU(R(S2) + 1u, T1, S2);
    R(V0) = 1u;
    if (R(T0) == CH_M && R(T1) == CH_C) GO(0xBFC01900);
    psx_bh_lw(cpu, AUTO_FORMAT, T2, ZERO);
    R(V0) = 0;
    if (R(T2) == 0) GO(0xBFC01900);
    GO(0xBFC018C8);
    B(0xBFC018A0, 3);  // refused: the cache zeroed, the list -1
    R(S3) = cache_of(R(S1));
    R(S4) = 0;
    PSX_RUN_ON(cpu, 0xBFC018A8);
    B(0xBFC018A8, 3);
    R(A0) = R(S3);
    R(A1) = ENTRY_BYTES;
    CALL(ROM_CLEAR, 0xBFC018B4);
    B(0xBFC018B4, 4);
    R(S3) += ENTRY_BYTES;
    R(S4) += 1u;
    if (R(S4) < ENTRIES) GO(0xBFC018A8);
    GO(0xBFC018D4);
    B(0xBFC018C8, 3);  // to the format
    R(A0) = R(S0);
    R(T9) = RC_FORMAT;
    GO(0xBFC018F0);
    B(0xBFC018D4, 22);
    R(T0) = NONE;
    R(T1) = list_of(R(S1));
    for (u32 i = 0; i < SLOTS; ++i) psx_bh_sw(cpu, 0xBFC018D8 + 4u * i, R(T1) + 4u * i, T0, T1);
    R(V0) = 0;
    GO(0xBFC01900);
    B(0xBFC018E8, 2);  // a new card: the directory load
    R(A0) = R(S0);
    R(T9) = RC_LOAD;
    PSX_RUN_ON(cpu, 0xBFC018F0);
    B(0xBFC018F0, 8);  // tail jump to t9 with the frame closed
    LW(0xBFC018F0, R(SP) + 0x10u, S0, SP);
    LW(0xBFC018F4, R(SP) + 0x14u, S1, SP);
    LW(0xBFC018F8, R(SP) + 0x18u, S2, SP);
    LW(0xBFC018FC, R(SP) + 0x1Cu, S3, SP);
    LW(0xBFC018F0, R(SP) + 0x20u, S4, SP);
    LW(0xBFC018F0, R(SP) + 0x24u, RA, SP);
    R(SP) += 0x28u;
    PSX_JUMP_REG_BEGIN(R(T9))
    PSX_JUMP_REG_END(cpu)
    B(0xBFC01900, 8);
    LW(0xBFC01900, R(SP) + 0x10u, S0, SP);
    LW(0xBFC01904, R(SP) + 0x14u, S1, SP);
    LW(0xBFC01908, R(SP) + 0x18u, S2, SP);
    LW(0xBFC0190C, R(SP) + 0x1Cu, S3, SP);
    LW(0xBFC01910, R(SP) + 0x20u, S4, SP);
    LW(0xBFC01914, R(SP) + 0x24u, RA, SP);
    R(SP) += 0x28u;
    RET();
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Directory write-back (a0 = unit, a1 = write list): v0 = 0 when both
// passes completed, 1 after a pass escaped through the jump buffer.
void VidaVIVO_func_1FC0175C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0175C);
    B(0xBFC0175C, 6);
    R(SP) -= 80u;
    SW(0xBFC01760, R(SP) + 0x50u, A0, SP);
    SW(0xBFC01764, R(SP) + 0x4Cu, RA, SP);
    SW(0xBFC01768, R(SP) + 0x54u, A1, SP);
    R(A0) = R(SP) + 0x10u;
    CALL(ROM_SETJMP, 0xBFC01774);
    B(0xBFC01774, 8);
    if (R(V0) != 0) GO(0xBFC017B0);
    SW(0xBFC01778, R(SP) + 0x40u, V0, SP);
    LW(0xBFC0177C, R(SP) + 0x50u, A0, SP);
    R(A1) = R(SP) + 0x10u;
    R(A2) = RC_TEST_MIDDLE;
    LW(0xBFC01788, R(SP) + 0x54u, A3, SP);
    CALL(RC_PASS, 0xBFC01790);
    B(0xBFC01790, 6);
    LW(0xBFC01790, R(SP) + 0x50u, A0, SP);
    R(A1) = R(SP) + 0x10u;
    R(A2) = RC_TEST_FIRST;
    LW(0xBFC0179C, R(SP) + 0x54u, A3, SP);
    CALL(RC_PASS, 0xBFC017A8);
    B(0xBFC017A8, 2);
    LW(0xBFC017A8, R(SP) + 0x40u, V0, SP);
    PSX_RUN_ON(cpu, 0xBFC017B0);
    B(0xBFC017B0, 4);
    LW(0xBFC017B0, R(SP) + 0x4Cu, RA, SP);
    R(SP) += 80u;
    R(V0) = R(V0) != 0 ? 1u : 0u;
    RET();
    PSX_FN_END();
}

// Write-back pass (a0 = unit, a1 = jump buffer, a2 = list test, a3 = list):
// the frames of the entries the test picks, then a probe; v0 = 1, or a
// long-jump with 1 on the first failure.
void VidaVIVO_func_1FC00D60(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC00D60);
    B(0xBFC00D60, 18);
    R(SP) -= 56u;
    for (u32 i = 0; i < 8u; ++i) psx_bh_sw(cpu, 0xBFC00D64 + 4u * i, R(SP) + 0x14u + 4u * i, S0 + i, SP);
    SW(0xBFC00D84, R(SP) + 0x34u, RA, SP);
    SW(0xBFC00D88, R(SP) + 0x3Cu, A1, SP);
    R(S0) = R(A0);
    R(S4) = R(A2);
    R(S5) = R(A3);
    R(S1) = port_of(R(S0));
    R(S2) = buffer_of(R(S1));
    R(S3) = cache_of(R(S1));
    R(S6) = 0;
    GO(0xBFC00DE4);
    B(0xBFC00DE4, 3);
    LW(0xBFC00DE4, R(S5) + 4u * R(S6), A0, S5);
    PSX_CALL_REG(cpu, S4, 0xBFC00DF0);
    B(0xBFC00DF0, 5);
    if (R(V0) != 0) GO(0xBFC00E2C);
    R(A0) = R(S2);
    R(A1) = R(S3) + ENTRY_BYTES * R(S6);
    R(A2) = ENTRY_BYTES;
    CALL(ROM_MEMCPY, 0xBFC00E00);
    B(0xBFC00E00, 2);
    R(A0) = R(S2);
    CALL(RC_CHECKSUM, 0xBFC00E08);
    B(0xBFC00E08, 4);
    R(A0) = R(S0);
    R(A1) = R(S6) + 1u;
    R(A2) = R(S2);
    KB0(K_WRITE, 0xBFC00E18);
    B(0xBFC00E18, 2);
    if (R(V0) == 0) GO(0xBFC00E38);
    CALL(RC_FRAME_WAIT, 0xBFC00E20);
    B(0xBFC00E20, 2);
    if (R(V0) == 0) GO(0xBFC00E38);
    GO(0xBFC00E2C);
    B(0xBFC00E2C, 3);
    R(S6) += 1u;
    if (R(S6) < ENTRIES) GO(0xBFC00DE4);
    GO(0xBFC00E4C);
    B(0xBFC00E38, 3);  // escape
    LW(0xBFC00E38, R(SP) + 0x3Cu, A0, SP);
    R(A1) = 1u;
    CALL(ROM_LONGJMP, 0xBFC00E44);
    B(0xBFC00E44, 1);
    GO(0xBFC00E38);
    B(0xBFC00E4C, 2);
    R(A0) = R(S0);
    CALL(RC_PROBE, 0xBFC00E54);
    B(0xBFC00E54, 2);
    if (R(V0) == 0) GO(0xBFC00E38);
    CALL(RC_FRAME_WAIT, 0xBFC00E5C);
    B(0xBFC00E5C, 12);
    if (R(V0) == 0) GO(0xBFC00E38);
    for (u32 i = 0; i < 8u; ++i) psx_bh_lw(cpu, R(SP) + 0x14u + 4u * i, S0 + i, SP);
    LW(0xBFC00E80, R(SP) + 0x34u, RA, SP);
    R(SP) += 56u;
    RET();
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Format (a0 = unit): header, 15 free directory frames and an empty
// broken-frame list written and cached; v0 = 1, or 0 on a failed frame.
void VidaVIVO_func_1FC006C8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC006C8);
    B(0xBFC006C8, 16);
    if (unit_bad(R(A0))) {
        R(V0) = 0;
        RET();
    }
    R(SP) -= 56u;
    save10(cpu, 0xBFC006CC, 0x10u);
    R(S0) = R(A0);
    R(S1) = port_of(R(S0));
    R(S2) = buffer_of(R(S1));
    R(S3) = cache_of(R(S1));
    R(S4) = list_of(R(S1));
    R(A0) = R(S2);
    R(A1) = FRAME_BYTES;
    CALL(ROM_CLEAR, 0xBFC00708);
    B(0xBFC00708, 3);
    SHI(0xBFC00708, R(S2), T0, HEADER_HALF, S2);
    R(A0) = R(S2);
    CALL(RC_CHECKSUM, 0xBFC00714);
    B(0xBFC00714, 1);
    KB0(K_ACCEPT, 0xBFC0071C);
    B(0xBFC0071C, 4);
    R(A0) = R(S0);
    R(A1) = 0;
    R(A2) = R(S2);
    KB0(K_WRITE, 0xBFC0072C);
    B(0xBFC0072C, 2);
    if (R(V0) == 0) GO(0xBFC007F0);
    CALL(RC_FRAME_WAIT, 0xBFC00734);
    B(0xBFC00734, 3);
    if (R(V0) == 0) GO(0xBFC007F0);
    R(S5) = 0;
    R(S6) = R(S3);
    PSX_RUN_ON(cpu, 0xBFC00740);
    B(0xBFC00740, 3);  // directory frames 1-15
    R(A0) = R(S6);
    R(A1) = ENTRY_BYTES;
    CALL(ROM_CLEAR, 0xBFC0074C);
    B(0xBFC0074C, 8);
    SWI(0xBFC0074C, R(S6) + E_STATE, T0, ST_FREE, S6);
    SW(0xBFC00754, R(S6) + E_SIZE, ZERO, S6);
    SHI(0xBFC00758, R(S6) + E_NEXT, T0, NONE, S6);
    R(A0) = R(S2);
    R(A1) = R(S6);
    R(A2) = ENTRY_BYTES;
    CALL(ROM_MEMCPY, 0xBFC00768);
    B(0xBFC00768, 2);
    R(A0) = R(S2);
    CALL(RC_CHECKSUM, 0xBFC00770);
    B(0xBFC00770, 4);
    R(A0) = R(S0);
    R(A1) = R(S5) + 1u;
    R(A2) = R(S2);
    KB0(K_WRITE, 0xBFC00780);
    B(0xBFC00780, 2);
    if (R(V0) == 0) GO(0xBFC007F0);
    CALL(RC_POLL_WAIT, 0xBFC0078C);
    B(0xBFC0078C, 6);
    if (R(V0) != 0) GO(0xBFC007F0);
    R(S5) += 1u;
    R(S6) += ENTRY_BYTES;
    if (R(S5) < ENTRIES) GO(0xBFC00740);
    R(S5) = 0;
    R(S6) = R(S4);
    GO(0xBFC007A8);
    B(0xBFC007A8, 6);  // broken-frame list frames 16-35
    SWI(0xBFC007A8, R(S6), T0, NONE, S6);
    R(A0) = R(S2);
    R(A1) = R(S6);
    R(A2) = 4u;
    CALL(ROM_MEMCPY, 0xBFC007BC);
    B(0xBFC007BC, 2);
    R(A0) = R(S2);
    CALL(RC_CHECKSUM, 0xBFC007C4);
    B(0xBFC007C4, 4);
    R(A0) = R(S0);
    R(A1) = R(S5) + LIST_FRAME;
    R(A2) = R(S2);
    KB0(K_WRITE, 0xBFC007D4);
    B(0xBFC007D4, 2);
    if (R(V0) == 0) GO(0xBFC007F0);
    CALL(RC_POLL_WAIT, 0xBFC007E0);
    B(0xBFC007E0, 6);
    if (R(V0) != 0) GO(0xBFC007F0);
    R(S5) += 1u;
    R(S6) += 4u;
    if (R(S5) < SLOTS) GO(0xBFC007A8);
    R(V0) = 1u;
    GO(0xBFC00850);
    B(0xBFC007F0, 6);  // failed: the directory read again from the card, without a format
    psx_bh_lw(cpu, AUTO_FORMAT, S7, ZERO);
    psx_bh_sw(cpu, 0xBFC007F4, AUTO_FORMAT, ZERO, ZERO);
    R(A0) = R(S0);
    CALL(RC_LOAD, 0xBFC00808);
    B(0xBFC00808, 3);
    psx_bh_sw(cpu, 0xBFC00808, AUTO_FORMAT, S7, ZERO);
    R(V0) = 0;
    GO(0xBFC00850);
    B(0xBFC00850, 12);
    load10(cpu, 0x10u);
    R(SP) += 56u;
    RET();
    PSX_FN_END();
}

// Format slot (a0 = FCB): v0 = 0 formatted, 1 with FCB +0x18 = 0x10 when
// the port is busy or the format failed.
void VidaVIVO_func_1FC019B4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC019B4);
    B(0xBFC019B4, 12);
    R(SP) -= 40u;
    SW(0xBFC019B8, R(SP) + 0x1Cu, S0, SP);
    SW(0xBFC019BC, R(SP) + 0x20u, S1, SP);
    SW(0xBFC019C0, R(SP) + 0x24u, RA, SP);
    R(S0) = R(A0);
    LW(0xBFC019C8, R(S0) + FCB_UNIT, T0, S0);
    SW(0xBFC019CC, R(SP) + 0x10u, T0, SP);
    if (unit_bad(R(T0))) GO(0xBFC01A1C);
    R(S1) = port_of(R(T0));
    LW(0xBFC019D8, PORT_STATE + 4u * R(S1), T1, S1);
    if (R(T1) != 0) GO(0xBFC01A1C);
    CALL(RC_RESET, 0xBFC019F0);
    B(0xBFC019F0, 2);
    LW(0xBFC019F0, R(SP) + 0x10u, A0, SP);
    CALL(RC_FORMAT, 0xBFC019FC);
    B(0xBFC019FC, 4);
    if (R(V0) == 0) GO(0xBFC01A1C);
    SW(0xBFC01A00, R(S0) + FCB_ERROR, ZERO, S0);
    R(V0) = 0;
    GO(0xBFC01A2C);
    B(0xBFC01A1C, 3);
    SWI(0xBFC01A1C, R(S0) + FCB_ERROR, T0, CE_BUSY, S0);
    R(V0) = 1u;
    PSX_RUN_ON(cpu, 0xBFC01A2C);
    B(0xBFC01A2C, 5);
    LW(0xBFC01A2C, R(SP) + 0x1Cu, S0, SP);
    LW(0xBFC01A30, R(SP) + 0x20u, S1, SP);
    LW(0xBFC01A34, R(SP) + 0x24u, RA, SP);
    R(SP) += 40u;
    RET();
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Broken-frame relocation (a0 = unit, a1 = card frame, a2 = its 128 bytes):
// an empty slot reserved (-2), the data written to its replacement frame,
// the frame recorded and the slot's list frame written; v0 = the frame
// wait's result, or 0.
void VidaVIVO_func_1FC0052C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0052C);
    B(0xBFC0052C, 20);
    R(SP) -= 64u;
    save10(cpu, 0xBFC00530, 0x18u);
    SW(0xBFC00558, R(SP) + 0x10u, A1, SP);
    SW(0xBFC0055C, R(SP) + 0x14u, A2, SP);
    R(S0) = R(A0);
    R(S1) = port_of(R(S0));
    R(S2) = list_of(R(S1));
    R(S3) = buffer_of(R(S1));
    R(S4) = R(A1);
    R(S5) = R(A2);
    PSX_RUN_ON(cpu, 0xBFC00560);
    B(0xBFC00560, 2);  // the first empty slot
    R(S6) = 0;
    R(S7) = R(S2);
    PSX_RUN_ON(cpu, 0xBFC00568);
    B(0xBFC00568, 6);
    LW(0xBFC00568, R(S7), T0, S7);
    if (R(T0) == NONE) GO(0xBFC00588);
    R(S6) += 1u;
    R(S7) += 4u;
    if (R(S6) < SLOTS) GO(0xBFC00568);
    R(V0) = 0;
    GO(0xBFC005F0);
    B(0xBFC00588, 5);
    SWI(0xBFC00588, R(S7), T0, RESERVED, S7);
    R(A0) = R(S0);
    R(A1) = SPARE_FRAME + R(S6);
    R(A2) = R(S5);
    KB0(K_WRITE, 0xBFC0059C);
    B(0xBFC0059C, 2);
    if (R(V0) == 0) GO(0xBFC00560);
    CALL(RC_FRAME_WAIT, 0xBFC005A8);
    B(0xBFC005A8, 4);
    if (R(V0) == 0) GO(0xBFC00560);
    SW(0xBFC005AC, R(S7), S4, S7);
    R(A0) = R(S3);
    R(A1) = FRAME_BYTES;
    CALL(ROM_CLEAR, 0xBFC005B8);
    B(0xBFC005B8, 3);
    R(A0) = R(S3);
    R(A1) = R(S7);
    R(A2) = 4u;
    CALL(ROM_MEMCPY, 0xBFC005C4);
    B(0xBFC005C4, 2);
    R(A0) = R(S3);
    CALL(RC_CHECKSUM, 0xBFC005CC);
    B(0xBFC005CC, 4);
    R(A0) = R(S0);
    R(A1) = LIST_FRAME + R(S6);
    R(A2) = R(S3);
    KB0(K_WRITE, 0xBFC005D8);
    B(0xBFC005D8, 6);
    R(V0) = R(V0) != 0 ? 1u : 0u;
    if (R(V0) == 0) GO(0xBFC005F0);
    load10(cpu, 0x18u);
    R(SP) += 64u;
    JUMP(RC_FRAME_WAIT);  // its result returns to the caller
    B(0xBFC005F0, 12);
    load10(cpu, 0x18u);
    R(SP) += 64u;
    RET();
    PSX_FN_END();
}
