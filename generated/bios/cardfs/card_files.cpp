// The card device's file routines: the directory search with the first and
// next entry slots, open and close, delete and rename.
//
// Mends of the guest routines, for the data on the card:
// - the routines refuse unit numbers above 0x1F (error 0x10);
// - names are compared and copied within their 20-byte field, and the
//   first entry's pattern copy stops at the end of its area;
// - a create of 0 blocks needs one available entry like a create of 1;
// - the delete walk stops at a link outside 0-14 or one already walked;
// - after a failed write-back a delete puts the file's entries back in use
//   (the card may still hold them in use: freeing them in the cache would
//   let the next create take blocks of a file that still exists);
// - a rename copies at most the name field and, after a failed write-back,
//   puts back the entry's real old name.
#include "generated/bios/cardfs/card_common.h"
#include "card_files_rows.h"

using namespace card;

namespace {
inline u32 bit(u32 k) { return 1u << (k & 31u); }
// Write list in the open, delete and rename frames.
constexpr u32 LIST = 0x10u;
constexpr u32 BIG_FRAME = 0x78u, SAVES = 0x50u;
}  // namespace

// ---------------------------------------------------------------------------
// Search (a0 = unit, a1 = start index, a2 = pattern): the index of the
// first entry from the start whose state is the search mode's and whose
// name matches; stored in 0x51F0; -1 when none.
void VidaVIVO_func_1FC01A84(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC01A84);
    B(0xBFC01A84, 12);
    R(SP) -= 40u;
    SW(0xBFC01A88, R(SP) + 0x10u, S0, SP);
    SW(0xBFC01A8C, R(SP) + 0x14u, S1, SP);
    SW(0xBFC01A90, R(SP) + 0x18u, S2, SP);
    SW(0xBFC01A94, R(SP) + 0x1Cu, S3, SP);
    SW(0xBFC01A98, R(SP) + 0x24u, RA, SP);
    R(S0) = R(A0);
    R(S1) = R(A1);
    R(S2) = R(A2);
    R(S3) = DIR_CACHE + ENTRY_BYTES * (ENTRIES * port_of(R(A0)) + R(A1));
    PSX_RUN_ON(cpu, 0xBFC01AB4);
    B(0xBFC01AB4, 3);
    R(V0) = NONE;
    if (static_cast<i32>(R(S1)) >= static_cast<i32>(ENTRIES)) GO(0xBFC01B90);
    KC0(K_GET_MODE, 0xBFC01AC4);
    B(0xBFC01AC4, 10);
    R(T0) = R(V0) == 0 ? ST_FIRST : ST_DEL_FIRST;
    LW(0xBFC01AC8, R(S3) + E_STATE, T1, S3);
    if (R(T1) != R(T0)) GO(0xBFC01B78);
    LBU(R(S3) + E_NAME, T2, S3);
    if (R(T2) == 0) GO(0xBFC01B78);
    R(T1) = 0;
    GO(0xBFC01AE4);
    B(0xBFC01AE4, 10);  // name and pattern together
    LBU(R(S3) + E_NAME + R(T1), T2, S3);
    if (R(T2) == 0) GO(0xBFC01B10);
    LBU(R(S2) + R(T1), T3, S2);
    if (R(T3) != CH_ANY && R(T3) != R(T2)) GO(0xBFC01B78);
    R(T1) += 1u;
    if (R(T1) == NAME_BYTES) GO(0xBFC01B10);
    GO(0xBFC01AE4);
    B(0xBFC01B10, 6);  // the name's end: the pattern ends or holds '?'
    LBU(R(S2) + R(T1), T3, S2);
    if (R(T3) != 0 && R(T3) != CH_ANY) GO(0xBFC01B78);
    psx_bh_sw(cpu, 0xBFC01B18, SEARCH_INDEX, S1, ZERO);
    R(V0) = R(S1);
    GO(0xBFC01B90);
    B(0xBFC01B78, 3);
    R(S1) += 1u;
    R(S3) += ENTRY_BYTES;
    GO(0xBFC01AB4);
    B(0xBFC01B90, 6);
    LW(0xBFC01B90, R(SP) + 0x10u, S0, SP);
    LW(0xBFC01B94, R(SP) + 0x14u, S1, SP);
    LW(0xBFC01B98, R(SP) + 0x18u, S2, SP);
    LW(0xBFC01B9C, R(SP) + 0x1Cu, S3, SP);
    LW(0xBFC01BA0, R(SP) + 0x24u, RA, SP);
    R(SP) += 40u;
    RET();
    PSX_FN_END();
}

// First entry (a0 = FCB, a1 = name, a2 = record): the cache refreshed, the
// pattern built, then the next entry from the start.
void VidaVIVO_func_1FC02258(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC02258);
    B(0xBFC02258, 14);
    R(SP) -= 32u;
    SW(0xBFC0225C, R(SP) + 0x10u, S0, SP);
    SW(0xBFC02260, R(SP) + 0x14u, S1, SP);
    SW(0xBFC02264, R(SP) + 0x18u, S2, SP);
    SW(0xBFC02268, R(SP) + 0x1Cu, RA, SP);
    R(S0) = R(A0);
    R(S1) = R(A1);
    R(S2) = R(A2);
    SWI(0xBFC02278, R(S0) + FCB_ERROR, T0, CE_BUSY, S0);
    LW(0xBFC02280, R(S0) + FCB_UNIT, T1, S0);
    R(V0) = 0;
    if (unit_bad(R(T1))) GO(0xBFC023B0);
    LW(0xBFC0228C, PORT_STATE + 4u * port_of(R(T1)), T2, T1);
    if (R(T2) != 0) GO(0xBFC023B0);
    CALL(RC_RESET, 0xBFC022A0);
    B(0xBFC022A0, 2);
    LW(0xBFC022A0, R(S0) + FCB_UNIT, A0, S0);
    CALL(RC_REFRESH, 0xBFC022AC);
    B(0xBFC022AC, 24);
    if (R(V0) == 0) GO(0xBFC023B0);
    R(T0) = CH_ANY;
    for (u32 i = 0; i < NAME_BYTES - 1u; ++i) psx_bh_sb(cpu, 0xBFC022B0 + 4u * i, SEARCH_PATTERN + i, T0, ZERO);
    LBU(R(S1), T0, S1);
    if (R(T0) == 0) GO(0xBFC022F8);
    R(T1) = SEARCH_PATTERN;
    R(A3) = R(S1);
    GO(0xBFC02300);
    B(0xBFC022F8, 2);  // an empty name: 19 '?'
    SB(0xBFC022F8, PATTERN_LAST, ZERO, ZERO);
    GO(0xBFC02390);
    B(0xBFC02300, 10);  // the name copied up to its end or a '*'
    if (R(T1) >= PATTERN_END) GO(0xBFC02360);
    LBU(R(A3), T0, A3);
    if (R(T0) == 0) GO(0xBFC02360);
    if (R(T0) == CH_STAR) GO(0xBFC02340);
    SB(0xBFC02318, R(T1), T0, T1);
    R(T1) += 1u;
    R(A3) += 1u;
    GO(0xBFC02300);
    B(0xBFC02340, 5);  // '*': '?' up to the area's end
    if (R(T1) >= PATTERN_END) GO(0xBFC02360);
    SBI(0xBFC02344, R(T1), T0, CH_ANY, T1);
    R(T1) += 1u;
    GO(0xBFC02340);
    B(0xBFC02360, 2);
    SB(0xBFC02360, R(T1), ZERO, T1);
    PSX_RUN_ON(cpu, 0xBFC02390);
    B(0xBFC02390, 10);  // the listing from the start, in the next entry
    SWI(0xBFC02390, SEARCH_INDEX, T0, NONE, ZERO);
    R(A0) = R(S0);
    R(A1) = R(S2);
    LW(0xBFC023A0, R(SP) + 0x10u, S0, SP);
    LW(0xBFC023A4, R(SP) + 0x14u, S1, SP);
    LW(0xBFC023A8, R(SP) + 0x18u, S2, SP);
    LW(0xBFC023AC, R(SP) + 0x1Cu, RA, SP);
    R(SP) += 32u;
    JUMP(RC_NEXT);
    B(0xBFC023B0, 6);
    LW(0xBFC023B0, R(SP) + 0x10u, S0, SP);
    LW(0xBFC023B4, R(SP) + 0x14u, S1, SP);
    LW(0xBFC023B8, R(SP) + 0x18u, S2, SP);
    LW(0xBFC023BC, R(SP) + 0x1Cu, RA, SP);
    R(SP) += 32u;
    RET();
    PSX_FN_END();
}

// Next entry (a0 = FCB, a1 = record): the next match after the search
// index fills the record; v0 = the record, or 0 (error 2 or 0x10).
void VidaVIVO_func_1FC02144(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC02144);
    B(0xBFC02144, 12);
    R(SP) -= 32u;
    SW(0xBFC02148, R(SP) + 0x10u, S0, SP);
    SW(0xBFC0214C, R(SP) + 0x14u, S1, SP);
    SW(0xBFC02150, R(SP) + 0x1Cu, RA, SP);
    R(S0) = R(A0);
    R(S1) = R(A1);
    LW(0xBFC0215C, R(S0) + FCB_UNIT, T1, S0);
    R(V0) = 0;
    if (unit_bad(R(T1))) GO(0xBFC021F0);
    LW(0xBFC02168, PORT_STATE + 4u * port_of(R(T1)), T2, T1);
    if (R(T2) != 0) GO(0xBFC021F0);
    CALL(RC_RESET, 0xBFC02180);
    B(0xBFC02180, 6);
    LW(0xBFC02180, R(S0) + FCB_UNIT, A0, S0);
    psx_bh_lw(cpu, SEARCH_INDEX, A1, ZERO);
    R(A1) += 1u;
    R(A2) = SEARCH_PATTERN;
    CALL(RC_SEARCH, 0xBFC02198);
    B(0xBFC02198, 20);
    if (R(V0) == NONE) GO(0xBFC021FC);
    LW(0xBFC0219C, R(S0) + FCB_UNIT, T0, S0);
    R(T4) = cache_of(port_of(R(T0))) + ENTRY_BYTES * R(V0);
    LW(0xBFC021A8, R(T4) + E_STATE, T1, T4);
    R(T1) &= ST_CLASS;
    SW(0xBFC021B0, R(S1) + 0x14u, T1, S1);
    R(T1) = FRAMES_PER_BLOCK * (R(V0) + 1u);
    SW(0xBFC021B8, R(S1) + 0x20u, T1, S1);
    LW(0xBFC021BC, R(T4) + E_SIZE, T1, T4);
    SW(0xBFC021C0, R(S1) + 0x18u, T1, S1);
    R(T3) = R(S1);
    R(A3) = R(T4) + E_NAME;
    R(V1) = 0;
    GO(0xBFC021D0);
    B(0xBFC021D0, 8);  // the name with its zero byte
    if (R(V1) == NAME_BYTES) GO(0xBFC021E8);
    LBU(R(A3), T0, A3);
    SB(0xBFC021D8, R(T3), T0, T3);
    if (R(T0) == 0) GO(0xBFC02210);
    R(A3) += 1u;
    R(T3) += 1u;
    R(V1) += 1u;
    GO(0xBFC021D0);
    B(0xBFC021E8, 2);
    SB(0xBFC021E8, R(T3), ZERO, T3);
    GO(0xBFC02210);
    B(0xBFC021F0, 3);  // busy
    SWI(0xBFC021F0, R(S0) + FCB_ERROR, T0, CE_BUSY, S0);
    R(V0) = 0;
    GO(0xBFC02228);
    B(0xBFC021FC, 3);  // no further match
    SWI(0xBFC021FC, R(S0) + FCB_ERROR, T0, CE_NOENT, S0);
    R(V0) = 0;
    GO(0xBFC02228);
    B(0xBFC02210, 2);
    SW(0xBFC02210, R(S0) + FCB_ERROR, ZERO, S0);
    R(V0) = R(S1);
    PSX_RUN_ON(cpu, 0xBFC02228);
    B(0xBFC02228, 5);
    LW(0xBFC02228, R(SP) + 0x10u, S0, SP);
    LW(0xBFC0222C, R(SP) + 0x14u, S1, SP);
    LW(0xBFC02230, R(SP) + 0x1Cu, RA, SP);
    R(SP) += 32u;
    RET();
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Close (a0 = FCB): v0 = 1 on a busy port, else 0 after the result reset.
void VidaVIVO_func_1FC017D0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC017D0);
    B(0xBFC017D0, 8);
    LW(0xBFC017D0, R(A0) + FCB_UNIT, T0, A0);
    R(V0) = 1u;
    if (unit_bad(R(T0))) RET();
    LW(0xBFC017D8, PORT_STATE + 4u * port_of(R(T0)), T1, T0);
    if (R(T1) != 0) RET();
    R(SP) -= 24u;
    SW(0xBFC017E4, R(SP) + 0x14u, RA, SP);
    CALL(RC_RESET, 0xBFC01800);
    B(0xBFC01800, 4);
    LW(0xBFC01800, R(SP) + 0x14u, RA, SP);
    R(SP) += 24u;
    R(V0) = 0;
    RET();
    PSX_FN_END();
}

// Open (a0 = FCB, a1 = name, a2 = flags): a file in use found, or with the
// create flag a new chain of flags >> 16 blocks written to the directory;
// v0 = 0, or 1 with the reason in FCB +0x18.
void VidaVIVO_func_1FC01BC4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC01BC4);
    B(0xBFC01BC4, 20);
    R(SP) -= BIG_FRAME;
    save10(cpu, 0xBFC01BC8, SAVES);
    R(S0) = R(A0);
    R(S1) = R(A1);
    R(S2) = R(A2);
    SWI(0xBFC01BF4, R(S0) + FCB_ERROR, T0, CE_BUSY, S0);
    LW(0xBFC01BFC, R(S0) + FCB_UNIT, S3, S0);
    R(V0) = 1u;
    if (unit_bad(R(S3))) GO(0xBFC01EC0);
    R(S4) = port_of(R(S3));
    R(S5) = cache_of(R(S4));
    LW(0xBFC01C0C, PORT_STATE + 4u * R(S4), T1, S4);
    if (R(T1) != 0) GO(0xBFC01EC0);
    CALL(RC_RESET, 0xBFC01C1C);
    B(0xBFC01C1C, 3);
    if ((R(S2) & OF_ASYNC) != 0) GO(0xBFC01C38);
    R(A0) = R(S3);
    CALL(RC_REFRESH, 0xBFC01C2C);
    B(0xBFC01C2C, 3);
    R(T0) = R(V0);
    R(V0) = 1u;
    if (R(T0) == 0) GO(0xBFC01EC0);
    PSX_RUN_ON(cpu, 0xBFC01C38);
    B(0xBFC01C38, 2);
    R(A0) = 0;
    KC0(K_SET_MODE, 0xBFC01C44);
    B(0xBFC01C44, 4);
    R(A0) = R(S3);
    R(A1) = 0;
    R(A2) = R(S1);
    CALL(RC_SEARCH, 0xBFC01C54);
    B(0xBFC01C54, 14);
    if ((R(S2) & OF_CREATE) != 0) GO(0xBFC01C90);
    if (R(V0) == NONE) GO(0xBFC01E90);
    R(T4) = R(S5) + ENTRY_BYTES * R(V0);
    SW(0xBFC01C64, R(S0) + FCB_FIRST, V0, S0);
    SW(0xBFC01C68, R(S0) + FCB_POS, ZERO, S0);
    SW(0xBFC01C6C, R(S0) + FCB_ERROR, ZERO, S0);
    LW(0xBFC01C70, R(T4) + E_SIZE, T0, T4);
    SW(0xBFC01C74, R(S0) + FCB_SIZE_WORD, T0, S0);
    R(V0) = 0;
    GO(0xBFC01EC0);
    B(0xBFC01C90, 20);  // create
    if (R(V0) != NONE) GO(0xBFC01EA0);
    for (u32 i = 0; i < ENTRIES; ++i) psx_bh_sw(cpu, 0xBFC01C94 + 4u * i, R(SP) + LIST + 4u * i, ZERO, SP);
    R(S6) = 0;
    R(S7) = 0;
    GO(0xBFC01CD0);
    B(0xBFC01CD0, 6);  // available entries counted
    LW(0xBFC01CD0, R(S5) + ENTRY_BYTES * R(S6), T0, S5);
    if ((R(T0) & ST_CLASS) == ST_FREE) R(S7) += 1u;
    R(S6) += 1u;
    if (R(S6) < ENTRIES) GO(0xBFC01CD0);
    GO(0xBFC01CE8);
    B(0xBFC01CE8, 8);
    R(FP) = R(S2) >> 16;
    R(T2) = R(FP) << BLOCK_SHIFT;
    SW(0xBFC01CF0, R(S0) + FCB_SIZE_WORD, T2, S0);
    if (R(S7) < R(FP) || R(S7) == 0) GO(0xBFC01EB0);
    R(S6) = 0;
    R(S7) = 0;
    GO(0xBFC01D00);
    B(0xBFC01D00, 8);  // the available entries taken in index order
    R(T7) = R(S5) + ENTRY_BYTES * R(S6);
    LW(0xBFC01D04, R(T7) + E_STATE, T0, T7);
    if ((R(T0) & ST_CLASS) != ST_FREE) GO(0xBFC01D80);
    R(S7) += 1u;
    if (R(S7) != 1u) GO(0xBFC01D68);
    SWI(0xBFC01D14, R(T7) + E_STATE, T0, ST_FIRST, T7);
    LW(0xBFC01D1C, R(S0) + FCB_SIZE_WORD, T2, S0);
    SW(0xBFC01D20, R(T7) + E_SIZE, T2, T7);
    R(A3) = R(S1);
    R(T3) = R(T7) + E_NAME;
    R(V1) = 0;
    R(T6) = 0;
    GO(0xBFC01D30);
    B(0xBFC01D30, 9);  // the name, then zeros, over the 20 bytes
    if (R(V1) == NAME_BYTES) GO(0xBFC01D58);
    R(T0) = 0;
    if (R(T6) == 0) {
        LBU(R(A3), T0, A3);
        R(A3) += 1u;
        if (R(T0) == 0) R(T6) = 1u;
    }
    SB(0xBFC01D44, R(T3), T0, T3);
    R(T3) += 1u;
    R(V1) += 1u;
    GO(0xBFC01D30);
    B(0xBFC01D58, 4);
    SWI(0xBFC01D58, R(SP) + LIST + 4u * R(S6), T0, ST_FIRST, SP);
    R(T5) = R(S6);
    R(T4) = R(S6);
    GO(0xBFC01D78);
    B(0xBFC01D68, 4);  // a further block: linked from the one before
    R(T8) = R(S5) + ENTRY_BYTES * R(T4);
    SH(0xBFC01D68, R(T8) + E_NEXT, S6, T8);
    SWI(0xBFC01D6C, R(T7) + E_STATE, T0, ST_MIDDLE, T7);
    SWI(0xBFC01D70, R(SP) + LIST + 4u * R(S6), T0, ST_MIDDLE, SP);
    R(T4) = R(S6);
    PSX_RUN_ON(cpu, 0xBFC01D78);
    B(0xBFC01D78, 2);
    if (R(S7) < R(FP)) GO(0xBFC01D80);
    SHI(0xBFC01D78, R(T7) + E_NEXT, T0, NONE, T7);
    if (R(S7) >= 2u) SWI(0xBFC01D7C, R(T7) + E_STATE, T0, ST_LAST, T7);
    GO(0xBFC01DA0);
    B(0xBFC01D80, 3);
    R(S6) += 1u;
    if (R(S6) < ENTRIES) GO(0xBFC01D00);
    GO(0xBFC01DA0);
    B(0xBFC01DA0, 4);  // the directory written
    R(S6) = R(T5);
    R(A0) = R(S3);
    R(A1) = R(SP) + LIST;
    CALL(RC_WRITE_BACK, 0xBFC01DB0);
    B(0xBFC01DB0, 10);
    if (R(V0) != 0) GO(0xBFC01DD8);
    SW(0xBFC01DB4, R(S0) + FCB_FIRST, S6, S0);
    SW(0xBFC01DB8, R(S0) + FCB_POS, ZERO, S0);
    SW(0xBFC01DBC, R(S0) + FCB_ERROR, ZERO, S0);
    LW(0xBFC01DC0, R(S5) + ENTRY_BYTES * R(S6) + E_SIZE, T0, S5);
    SW(0xBFC01DC4, R(S0) + FCB_SIZE_WORD, T0, S0);
    R(V0) = 0;
    GO(0xBFC01EC0);
    B(0xBFC01DD8, 1);
    R(S7) = 0;
    PSX_RUN_ON(cpu, 0xBFC01DE0);
    B(0xBFC01DE0, 8);  // failed: the entries taken are free again
    LW(0xBFC01DE0, R(SP) + LIST + 4u * R(S7), T0, SP);
    if (R(T0) != 0) {
        R(T7) = R(S5) + ENTRY_BYTES * R(S7);
        SW(0xBFC01DE8, R(T7) + E_SIZE, ZERO, T7);
        SHI(0xBFC01DEC, R(T7) + E_NEXT, T1, NONE, T7);
        SWI(0xBFC01DF0, R(T7) + E_STATE, T1, ST_FREE, T7);
    }
    R(S7) += 1u;
    if (R(S7) < ENTRIES) GO(0xBFC01DE0);
    GO(0xBFC01E20);
    B(0xBFC01E20, 3);
    SWI(0xBFC01E20, R(S0) + FCB_ERROR, T0, CE_BUSY, S0);
    R(V0) = 1u;
    GO(0xBFC01EC0);
    B(0xBFC01E90, 3);
    SWI(0xBFC01E90, R(S0) + FCB_ERROR, T0, CE_NOENT, S0);
    R(V0) = 1u;
    GO(0xBFC01EC0);
    B(0xBFC01EA0, 3);
    SWI(0xBFC01EA0, R(S0) + FCB_ERROR, T0, CE_EXIST, S0);
    R(V0) = 1u;
    GO(0xBFC01EC0);
    B(0xBFC01EB0, 3);
    SWI(0xBFC01EB0, R(S0) + FCB_ERROR, T0, CE_NOSPC, S0);
    R(V0) = 1u;
    PSX_RUN_ON(cpu, 0xBFC01EC0);
    B(0xBFC01EC0, 12);
    load10(cpu, SAVES);
    R(SP) += BIG_FRAME;
    RET();
    PSX_FN_END();
}

// Delete (a0 = FCB, a1 = name): the first file in use that matches turned
// into a deleted chain on the card; v0 = 0, or 1 with the reason.
void VidaVIVO_func_1FC01EEC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC01EEC);
    B(0xBFC01EEC, 20);
    R(SP) -= BIG_FRAME;
    save10(cpu, 0xBFC01EF0, SAVES);
    R(S0) = R(A0);
    R(S1) = R(A1);
    SWI(0xBFC01F18, R(S0) + FCB_ERROR, T0, CE_BUSY, S0);
    LW(0xBFC01F20, R(S0) + FCB_UNIT, S3, S0);
    R(V0) = 1u;
    if (unit_bad(R(S3))) GO(0xBFC02120);
    R(S4) = port_of(R(S3));
    R(S5) = cache_of(R(S4));
    LW(0xBFC01F30, PORT_STATE + 4u * R(S4), T1, S4);
    if (R(T1) != 0) GO(0xBFC02120);
    CALL(RC_RESET, 0xBFC01F3C);
    B(0xBFC01F3C, 2);
    R(A0) = R(S3);
    CALL(RC_REFRESH, 0xBFC01F48);
    B(0xBFC01F48, 4);
    R(T0) = R(V0);
    R(V0) = 1u;
    if (R(T0) == 0) GO(0xBFC02120);
    R(A0) = 0;
    KC0(K_SET_MODE, 0xBFC01F5C);
    B(0xBFC01F5C, 4);
    R(A0) = R(S3);
    R(A1) = 0;
    R(A2) = R(S1);
    CALL(RC_SEARCH, 0xBFC01F6C);
    B(0xBFC01F6C, 28);
    if (R(V0) == NONE) GO(0xBFC02100);
    R(S6) = R(V0);
    for (u32 i = 0; i < ENTRIES; ++i) psx_bh_sw(cpu, 0xBFC01F70 + 4u * i, R(SP) + LIST + 4u * i, ZERO, SP);
    R(T7) = R(S5) + ENTRY_BYTES * R(S6);
    SWI(0xBFC01FAC, R(T7) + E_STATE, T0, ST_DEL_FIRST, T7);
    SWI(0xBFC01FB0, R(SP) + LIST + 4u * R(S6), T0, ST_FIRST, SP);
    LW(0xBFC01FB4, R(T7) + E_SIZE, T0, T7);
    R(S7) = blocks_of(R(T0)) - 1u;
    if (neg(R(S7)) || R(S7) == 0) GO(0xBFC02000);
    LH(0xBFC01FB8, R(T7) + E_NEXT, S2, T7);
    R(FP) = bit(R(S6));
    GO(0xBFC01FC0);
    B(0xBFC01FC0, 16);  // the chain walked
    if (R(S2) >= ENTRIES || (R(FP) & bit(R(S2))) != 0) GO(0xBFC02000);
    R(FP) |= bit(R(S2));
    R(T7) = R(S5) + ENTRY_BYTES * R(S2);
    LH(0xBFC01FCC, R(T7) + E_NEXT, T1, T7);
    LW(0xBFC01FD0, R(T7) + E_STATE, T2, T7);
    if (R(T1) != NONE && R(T2) == ST_MIDDLE) {
        SWI(0xBFC01FD8, R(T7) + E_STATE, T0, ST_DEL_MIDDLE, T7);
        SWI(0xBFC01FDC, R(SP) + LIST + 4u * R(S2), T0, ST_MIDDLE, SP);
        R(S7) -= 1u;
        if (R(S7) == 0) GO(0xBFC02000);
        R(S2) = R(T1);
        GO(0xBFC01FC0);
    }
    if (R(T1) == NONE && R(T2) == ST_LAST) {
        SWI(0xBFC01FF0, R(T7) + E_STATE, T0, ST_DEL_LAST, T7);
        SWI(0xBFC01FF4, R(SP) + LIST + 4u * R(S2), T0, ST_MIDDLE, SP);
    }
    GO(0xBFC02000);
    B(0xBFC02000, 3);
    R(A0) = R(S3);
    R(A1) = R(SP) + LIST;
    CALL(RC_WRITE_BACK, 0xBFC02010);
    B(0xBFC02010, 4);
    if (R(V0) != 0) GO(0xBFC02028);
    SW(0xBFC02014, R(S0) + FCB_ERROR, ZERO, S0);
    R(V0) = 0;
    GO(0xBFC02120);
    B(0xBFC02028, 1);
    R(S7) = 0;
    PSX_RUN_ON(cpu, 0xBFC02030);
    B(0xBFC02030, 8);  // failed: the file's entries back in use
    LW(0xBFC02030, R(SP) + LIST + 4u * R(S7), T0, SP);
    if (R(T0) != 0) {
        R(T7) = R(S5) + ENTRY_BYTES * R(S7);
        LW(0xBFC02038, R(T7) + E_STATE, T1, T7);
        R(T1) -= ST_DEL_FIRST - ST_FIRST;
        SW(0xBFC02040, R(T7) + E_STATE, T1, T7);
    }
    R(S7) += 1u;
    if (R(S7) < ENTRIES) GO(0xBFC02030);
    GO(0xBFC020F0);
    B(0xBFC020F0, 3);
    SWI(0xBFC020F0, R(S0) + FCB_ERROR, T0, CE_BUSY, S0);
    R(V0) = 1u;
    GO(0xBFC02120);
    B(0xBFC02100, 3);
    SWI(0xBFC02100, R(S0) + FCB_ERROR, T0, CE_NOENT, S0);
    R(V0) = 1u;
    PSX_RUN_ON(cpu, 0xBFC02120);
    B(0xBFC02120, 12);
    load10(cpu, SAVES);
    R(SP) += BIG_FRAME;
    RET();
    PSX_FN_END();
}

// Rename (a0 = old FCB, a1 = old name, a2 = new FCB, a3 = new name): the
// first file in use matching the old name takes the new one, unless a file
// in use matches it; v0 = 0, or 1 with the reason.
namespace {
constexpr u32 RN_FRAME = 0x90u, RN_OLD_NAME = 0x4Cu, RN_SAVES = 0x60u;
}  // namespace
void VidaVIVO_func_1FC023C8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC023C8);
    B(0xBFC023C8, 20);
    R(SP) -= RN_FRAME;
    save10(cpu, 0xBFC023CC, RN_SAVES);
    R(S0) = R(A0);
    R(S1) = R(A1);
    R(S2) = R(A3);
    SWI(0xBFC023F8, R(S0) + FCB_ERROR, T0, CE_BUSY, S0);
    LW(0xBFC02400, R(S0) + FCB_UNIT, S3, S0);
    R(V0) = 1u;
    if (unit_bad(R(S3))) GO(0xBFC02524);
    R(S4) = port_of(R(S3));
    R(S5) = cache_of(R(S4));
    LW(0xBFC02410, PORT_STATE + 4u * R(S4), T1, S4);
    if (R(T1) != 0) GO(0xBFC02524);
    CALL(RC_RESET, 0xBFC0241C);
    B(0xBFC0241C, 2);
    R(A0) = R(S3);
    CALL(RC_REFRESH, 0xBFC02424);
    B(0xBFC02424, 4);
    R(T0) = R(V0);
    R(V0) = 1u;
    if (R(T0) == 0) GO(0xBFC02524);
    R(A0) = 0;
    KC0(K_SET_MODE, 0xBFC02438);
    B(0xBFC02438, 4);
    R(A0) = R(S3);
    R(A1) = 0;
    R(A2) = R(S2);
    CALL(RC_SEARCH, 0xBFC02448);
    B(0xBFC02448, 5);
    if (R(V0) != NONE) GO(0xBFC02504);
    R(A0) = R(S3);
    R(A1) = 0;
    R(A2) = R(S1);
    CALL(RC_SEARCH, 0xBFC0245C);
    B(0xBFC0245C, 20);
    if (R(V0) == NONE) GO(0xBFC02514);
    R(S6) = R(V0);
    R(S7) = R(S5) + ENTRY_BYTES * R(S6) + E_NAME;
    for (u32 i = 0; i < ENTRIES; ++i) psx_bh_sw(cpu, 0xBFC02460 + 4u * i, R(SP) + LIST + 4u * i, ZERO, SP);
    R(V1) = 0;
    GO(0xBFC024A0);
    B(0xBFC024A0, 6);  // the real old name kept
    LBU(R(S7) + R(V1), T0, S7);
    SB(0xBFC024A4, R(SP) + RN_OLD_NAME + R(V1), T0, SP);
    R(V1) += 1u;
    if (R(V1) < NAME_BYTES) GO(0xBFC024A0);
    R(V1) = 0;
    GO(0xBFC024B8);
    B(0xBFC024B8, 6);  // the new name, at most the field
    LBU(R(S2) + R(V1), T0, S2);
    SB(0xBFC024BC, R(S7) + R(V1), T0, S7);
    R(V1) += 1u;
    if (R(T0) != 0 && R(V1) < NAME_BYTES) GO(0xBFC024B8);
    GO(0xBFC024D0);
    B(0xBFC024D0, 4);
    SWI(0xBFC024D0, R(SP) + LIST + 4u * R(S6), T0, ST_FIRST, SP);
    R(A0) = R(S3);
    R(A1) = R(SP) + LIST;
    CALL(RC_WRITE_BACK, 0xBFC024E0);
    B(0xBFC024E0, 4);
    if (R(V0) != 0) GO(0xBFC024F0);
    SW(0xBFC024E4, R(S0) + FCB_ERROR, ZERO, S0);
    R(V0) = 0;
    GO(0xBFC02524);
    B(0xBFC024F0, 1);
    R(V1) = 0;
    PSX_RUN_ON(cpu, 0xBFC024F4);
    B(0xBFC024F4, 6);  // failed: the old name back
    LBU(R(SP) + RN_OLD_NAME + R(V1), T0, SP);
    SB(0xBFC024F8, R(S7) + R(V1), T0, S7);
    R(V1) += 1u;
    if (R(V1) < NAME_BYTES) GO(0xBFC024F4);
    GO(0xBFC0250C);
    B(0xBFC02504, 2);
    SWI(0xBFC02504, R(S0) + FCB_ERROR, T0, CE_EXIST, S0);
    GO(0xBFC0251C);
    B(0xBFC0250C, 2);
    SWI(0xBFC0250C, R(S0) + FCB_ERROR, T0, CE_BUSY, S0);
    GO(0xBFC0251C);
    B(0xBFC02514, 2);
    SWI(0xBFC02514, R(S0) + FCB_ERROR, T0, CE_NOENT, S0);
    PSX_RUN_ON(cpu, 0xBFC0251C);
    B(0xBFC0251C, 1);
    R(V0) = 1u;
    PSX_RUN_ON(cpu, 0xBFC02524);
    B(0xBFC02524, 12);
    load10(cpu, RN_SAVES);
    R(SP) += RN_FRAME;
    RET();
    PSX_FN_END();
}
