// The CD-ROM device's file operations: open (the name upper-cased, the
// version suffix added when it has none, looked up in the volume) and the
// direct read of whole sectors into the caller's buffer, which re-mounts
// the volume and refuses a changed disc.
#include "generated/bios/filesys/fs_common.h"
#include "runtime/core/memory.h"
#include "fs_cdfile_rows.h"

using namespace fs;

#define LW(pc, addr, rt, base) PSX_BH_LW_CHECKED(cpu, pc, addr, rt, base)
#define SW(pc, addr, rt, base) PSX_BH_SW_CHECKED(cpu, pc, addr, rt, base)

namespace {
constexpr u32 NEG1 = 0xFFFFFFFFu;
constexpr u32 ROM_STATUS_WAIT = 0xBFC03000u, ROM_SECTOR_READ = 0xBFC03A78u, ROM_STR_APPEND = 0xBFC030D0u,
              ROM_MOUNT = 0xBFC03404u, ROM_LOOKUP = 0xBFC0310Cu, ROM_VERSION = 0xBFC09700u;
constexpr u32 VOLUME_STAMP = 0x5E34u, DIR_ENTRIES = 0x52ACu, DIR_ENTRY_SIZE = 24u;
constexpr u32 STATUS_LID_OPEN = 0x10u;
constexpr u32 E_NOENT = 2u, E_BUSY = 16u;
constexpr u32 SECTOR = 2048u, SECTOR_SHIFT = 11u;
constexpr u32 NAME_BUF = 0x10u, NAME_MAX = 35u;
constexpr u32 SEMICOLON = 0x3Bu;
}  // namespace

// Open (a0 = control block, a1 = the path after "cdrom:"): 0, or -1 with
// the code in +0x18. A name of more than 35 characters with its suffix
// would run past the frame's name buffer over the saved registers: no
// disc file has such a name, so the open fails with code 2 instead.
void VidaVIVO_func_1FC035B4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC035B4);
    BOOT_BLOCK(cpu, 0xBFC035B4, 7);
    R(SP) -= 0x40u;
    SW(0xBFC035B8, R(SP) + 0x34u, S0, SP);
    SW(0xBFC035BC, R(SP) + 0x38u, S1, SP);
    SW(0xBFC035C0, R(SP) + 0x3Cu, RA, SP);
    R(S0) = R(A0);
    R(S1) = R(A1);
    PSX_CYC_ESTIMATE(7);
    PSX_CALL(cpu, ROM_STATUS_WAIT, 0xBFC035D0);
    BOOT_BLOCK(cpu, 0xBFC035D0, 2);
    R(T0) = R(V0) & STATUS_LID_OPEN;
    PSX_CYC_ESTIMATE(2);
    if (R(T0) == 0) PSX_GOTO(cpu, 0xBFC035FC);
    PSX_GOTO(cpu, 0xBFC035DC);
    BOOT_BLOCK(cpu, 0xBFC035DC, 2);  // the lid was open: mount again
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_MOUNT, 0xBFC035E4);
    BOOT_BLOCK(cpu, 0xBFC035E4, 2);
    R(T0) = E_BUSY;
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC036C8);
    PSX_GOTO(cpu, 0xBFC035FC);
    BOOT_BLOCK(cpu, 0xBFC035FC, 3);  // the name, upper-cased
    {
        u32 n = 0;
        while (n <= NAME_MAX && psx_read_byte(R(S1) + n) != 0) ++n;
        const bool has_version = [&] {
            for (u32 i = 0; i < n; ++i)
                if (psx_read_byte(R(S1) + i) == SEMICOLON) return true;
            return false;
        }();
        if (n + (has_version ? 0u : 2u) > NAME_MAX) {
            R(T0) = E_NOENT;
            PSX_GOTO(cpu, 0xBFC036C8);
        }
    }
    R(T2) = R(SP) + NAME_BUF;
    R(T3) = R(S1);
    R(T4) = 0;  // a ';' seen
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0xBFC03608);
    BOOT_BLOCK(cpu, 0xBFC03608, 8);
    psx_bh_lbu(cpu, R(T3), T0, T3);
    R(T1) = R(T0) - 0x61u;
    if (R(T1) < 26u) R(T0) -= 0x20u;
    if (R(T0) == SEMICOLON) R(T4) = 1u;
    psx_bh_sb(cpu, 0xBFC03618, R(T2), T0, T2);
    R(T2) += 1u;
    R(T3) += 1u;
    PSX_CYC_ESTIMATE(8);
    if (R(T0) != 0) PSX_GOTO(cpu, 0xBFC03608);
    PSX_GOTO(cpu, 0xBFC03630);
    BOOT_BLOCK(cpu, 0xBFC03630, 1);
    PSX_CYC_ESTIMATE(1);
    if (R(T4) != 0) PSX_GOTO(cpu, 0xBFC03658);
    PSX_GOTO(cpu, 0xBFC036CC);
    BOOT_BLOCK(cpu, 0xBFC036CC, 3);  // no version: the suffix
    R(A0) = R(SP) + NAME_BUF;
    R(A1) = ROM_VERSION;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_STR_APPEND, 0xBFC036D8);
    BOOT_BLOCK(cpu, 0xBFC036D8, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC03658);
    BOOT_BLOCK(cpu, 0xBFC03658, 3);  // the lookup from index 0
    R(A0) = 0;
    R(A1) = R(SP) + NAME_BUF;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_LOOKUP, 0xBFC0366C);
    BOOT_BLOCK(cpu, 0xBFC0366C, 2);
    R(T0) = E_NOENT;
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == NEG1) PSX_GOTO(cpu, 0xBFC036C8);
    PSX_GOTO(cpu, 0xBFC03674);
    BOOT_BLOCK(cpu, 0xBFC03674, 12);  // the entry into the block
    R(T1) = DIR_ENTRIES + DIR_ENTRY_SIZE * R(V0);
    LW(0xBFC0367C, R(T1) + 4u, T2, T1);
    SW(0xBFC03680, R(S0) + FCB_FIRST, T2, S0);
    SW(0xBFC03684, R(S0) + FCB_POS, ZERO, S0);
    LW(0xBFC03688, R(T1) + 8u, T3, T1);
    SW(0xBFC0368C, R(S0) + FCB_SIZE_WORD, T3, S0);
    SW(0xBFC03690, R(S0) + FCB_ERROR, ZERO, S0);
    psx_bh_lw(cpu, VOLUME_STAMP, T4, ZERO);
    SW(0xBFC03698, R(S0) + FCB_UNIT, T4, S0);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(12);
    PSX_GOTO(cpu, 0xBFC036A8);
    BOOT_BLOCK(cpu, 0xBFC036C8, 1);  // failed: the code in t0
    PSX_CYC_ESTIMATE(3);
    SW(0xBFC036C8, R(S0) + FCB_ERROR, T0, S0);
    R(V0) = NEG1;
    PSX_RUN_ON(cpu, 0xBFC036A8);
    BOOT_BLOCK(cpu, 0xBFC036A8, 5);
    LW(0xBFC036A8, R(SP) + 0x34u, S0, SP);
    LW(0xBFC036AC, R(SP) + 0x38u, S1, SP);
    LW(0xBFC036B0, R(SP) + 0x3Cu, RA, SP);
    PSX_CYC_ESTIMATE(5);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 0x40u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Read (a0 = control block, a1 = buffer, a2 = byte count): whole sectors
// from the position into the buffer; the bytes up to the file's end, or -1
// with the code in +0x18.
void VidaVIVO_func_1FC036E0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC036E0);
    BOOT_BLOCK(cpu, 0xBFC036E0, 7);
    R(SP) -= 0x28u;
    SW(0xBFC036E4, R(SP) + 0x18u, S0, SP);
    SW(0xBFC036E8, R(SP) + 0x1Cu, S1, SP);
    SW(0xBFC036EC, R(SP) + 0x20u, RA, SP);
    SW(0xBFC036F0, R(SP) + 0x2Cu, A1, SP);
    R(S0) = R(A0);
    R(S1) = R(A2);
    PSX_CYC_ESTIMATE(7);
    PSX_RUN_ON(cpu, 0xBFC036FC);
    BOOT_BLOCK(cpu, 0xBFC036FC, 10);  // the argument checks
    LW(0xBFC036FC, R(S0) + FCB_POS, T1, S0);
    LW(0xBFC03700, R(S0) + FCB_SIZE_WORD, T2, S0);
    R(T0) = E_INVAL;
    PSX_CYC_ESTIMATE(10);
    if ((R(S1) & (SECTOR - 1u)) != 0 || (R(T1) & (SECTOR - 1u)) != 0 || static_cast<i32>(R(S1)) < 0 ||
        R(T1) >= R(T2))
        PSX_GOTO(cpu, 0xBFC037D8);
    PSX_GOTO(cpu, 0xBFC03750);
    BOOT_BLOCK(cpu, 0xBFC03750, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_STATUS_WAIT, 0xBFC03758);
    BOOT_BLOCK(cpu, 0xBFC03758, 3);
    R(T1) = R(V0) & STATUS_LID_OPEN;
    R(T0) = E_BUSY;
    PSX_CYC_ESTIMATE(3);
    if (R(T1) != 0) PSX_GOTO(cpu, 0xBFC037D8);
    PSX_GOTO(cpu, 0xBFC0376C);
    BOOT_BLOCK(cpu, 0xBFC0376C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_MOUNT, 0xBFC03774);
    BOOT_BLOCK(cpu, 0xBFC03774, 5);  // mounted, and the same volume as at open
    R(T0) = E_BUSY;
    LW(0xBFC03778, R(S0) + FCB_UNIT, T1, S0);
    psx_bh_lw(cpu, VOLUME_STAMP, T2, ZERO);
    PSX_CYC_ESTIMATE(5);
    if (R(V0) == 0 || R(T1) != R(T2)) PSX_GOTO(cpu, 0xBFC037D8);
    PSX_GOTO(cpu, 0xBFC03788);
    BOOT_BLOCK(cpu, 0xBFC03788, 9);  // the sectors straight into the buffer
    R(A0) = R(S1) >> SECTOR_SHIFT;
    SW(0xBFC0378C, R(SP) + 0x10u, A0, SP);
    LW(0xBFC03790, R(S0) + FCB_FIRST, T1, S0);
    LW(0xBFC03794, R(S0) + FCB_POS, T2, S0);
    R(A1) = R(T1) + (R(T2) >> SECTOR_SHIFT);
    LW(0xBFC0379C, R(SP) + 0x2Cu, A2, SP);
    PSX_CYC_ESTIMATE(9);
    PSX_CALL(cpu, ROM_SECTOR_READ, 0xBFC037B0);
    BOOT_BLOCK(cpu, 0xBFC037B0, 3);
    LW(0xBFC037B0, R(SP) + 0x10u, T1, SP);
    R(T0) = E_BUSY;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) != R(T1)) PSX_GOTO(cpu, 0xBFC037D8);
    PSX_GOTO(cpu, 0xBFC037BC);
    BOOT_BLOCK(cpu, 0xBFC037BC, 8);  // the count, cut at the file's end; the position advances
    LW(0xBFC037BC, R(S0) + FCB_POS, T1, S0);
    LW(0xBFC037C0, R(S0) + FCB_SIZE_WORD, T2, S0);
    R(V0) = R(T1) + R(S1) > R(T2) ? R(T2) - R(T1) : R(S1);
    R(T1) += R(V0);
    SW(0xBFC037D0, R(S0) + FCB_POS, T1, S0);
    PSX_CYC_ESTIMATE(8);
    PSX_GOTO(cpu, 0xBFC037E0);
    BOOT_BLOCK(cpu, 0xBFC037D8, 2);  // failed: the code in t0
    SW(0xBFC037D8, R(S0) + FCB_ERROR, T0, S0);
    R(V0) = NEG1;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0xBFC037E0);
    BOOT_BLOCK(cpu, 0xBFC037E0, 4);
    LW(0xBFC037E0, R(SP) + 0x18u, S0, SP);
    LW(0xBFC037E4, R(SP) + 0x1Cu, S1, SP);
    LW(0xBFC037E8, R(SP) + 0x20u, RA, SP);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 0x28u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

namespace {
constexpr u32 SEARCH_PATTERN = 0x5288u, SEARCH_PATTERN_MAX = 20u, SEARCH_DIR = 0x52A0u, SEARCH_FIRST = 0x52A4u,
              SEARCH_INDEX = 0x52A8u, CACHED_DIR = 0x5670u, CURRENT_DIR = 0x5E38u, CURRENT_DIR_MAX = 127u;
constexpr u32 ROM_NEXT_ENTRY = 0xBFC037F0u;
constexpr u32 STAR = 0x2Au, WILDCARD = 0x3Fu;
constexpr u32 REC_ATTR = 0x14u, REC_SIZE = 0x18u, REC_FIRST = 0x20u;
}  // namespace

// Next entry (a0 = search block, not used; a1 = directory-entry record):
// the next cache entry the search pattern matches, filled into the record;
// non-zero when one was found, 0 when the listing is over.
void VidaVIVO_func_1FC037F0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC037F0);
    BOOT_BLOCK(cpu, 0xBFC037F0, 6);
    R(SP) -= 0x20u;
    SW(0xBFC037F4, R(SP) + 0x10u, S0, SP);
    SW(0xBFC037F8, R(SP) + 0x18u, S2, SP);
    SW(0xBFC037FC, R(SP) + 0x1Cu, RA, SP);
    R(S0) = R(A1);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, ROM_STATUS_WAIT, 0xBFC0380C);
    BOOT_BLOCK(cpu, 0xBFC0380C, 2);
    R(T0) = R(V0) & STATUS_LID_OPEN;
    PSX_CYC_ESTIMATE(2);
    if (R(T0) == 0) PSX_GOTO(cpu, 0xBFC03848);
    PSX_GOTO(cpu, 0xBFC03814);
    BOOT_BLOCK(cpu, 0xBFC03814, 3);  // the lid was open: mount, keeping the stamp
    psx_bh_lw(cpu, VOLUME_STAMP, S2, ZERO);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_MOUNT, 0xBFC03824);
    BOOT_BLOCK(cpu, 0xBFC03824, 3);
    psx_bh_lw(cpu, VOLUME_STAMP, T0, ZERO);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC038D8);
    if (R(T0) == R(S2)) PSX_GOTO(cpu, 0xBFC03848);
    PSX_GOTO(cpu, 0xBFC03838);
    BOOT_BLOCK(cpu, 0xBFC03838, 2);  // another disc: the old stamp back, the listing over
    psx_bh_sw(cpu, 0xBFC03838, VOLUME_STAMP, S2, ZERO);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC038D8);
    BOOT_BLOCK(cpu, 0xBFC03848, 5);  // the search still on its directory?
    psx_bh_lw(cpu, SEARCH_FIRST, T0, ZERO);
    psx_bh_lw(cpu, CACHED_DIR, T1, ZERO);
    psx_bh_lw(cpu, SEARCH_DIR, T2, ZERO);
    PSX_CYC_ESTIMATE(5);
    if (R(T0) == 0 && R(T1) != R(T2)) PSX_GOTO(cpu, 0xBFC038D8);
    PSX_GOTO(cpu, 0xBFC0387C);
    BOOT_BLOCK(cpu, 0xBFC0387C, 5);
    psx_bh_sw(cpu, 0xBFC0387C, SEARCH_FIRST, ZERO, ZERO);
    psx_bh_lw(cpu, SEARCH_INDEX, A0, ZERO);
    R(A0) += 1u;
    R(A1) = SEARCH_PATTERN;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, ROM_LOOKUP, 0xBFC03890);
    BOOT_BLOCK(cpu, 0xBFC03890, 1);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == NEG1) PSX_GOTO(cpu, 0xBFC038D8);
    PSX_GOTO(cpu, 0xBFC03898);
    BOOT_BLOCK(cpu, 0xBFC03898, 10);  // the record: attribute, first sector, size
    psx_bh_sw(cpu, 0xBFC03898, SEARCH_INDEX, V0, ZERO);
    R(T1) = DIR_ENTRIES + DIR_ENTRY_SIZE * R(V0);
    SW(0xBFC038A0, R(S0) + REC_ATTR, ZERO, S0);
    LW(0xBFC038A4, R(T1) + 4u, T2, T1);
    SW(0xBFC038A8, R(S0) + REC_FIRST, T2, S0);
    LW(0xBFC038AC, R(T1) + 8u, T3, T1);
    SW(0xBFC038B0, R(S0) + REC_SIZE, T3, S0);
    R(T1) += 12u;
    R(T4) = R(S0);
    PSX_CYC_ESTIMATE(10);
    PSX_RUN_ON(cpu, 0xBFC038BC);
    BOOT_BLOCK(cpu, 0xBFC038BC, 5);  // the identifier with its terminator
    psx_bh_lb(cpu, R(T1), T0, T1);
    psx_bh_sb(cpu, 0xBFC038C0, R(T4), T0, T4);
    R(T1) += 1u;
    R(T4) += 1u;
    PSX_CYC_ESTIMATE(5);
    if (R(T0) != 0) PSX_GOTO(cpu, 0xBFC038BC);
    PSX_GOTO(cpu, 0xBFC038D0);
    BOOT_BLOCK(cpu, 0xBFC038D0, 1);
    R(V0) = R(T1);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC038DC);
    BOOT_BLOCK(cpu, 0xBFC038D8, 1);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC038DC);
    BOOT_BLOCK(cpu, 0xBFC038DC, 4);
    LW(0xBFC038DC, R(SP) + 0x10u, S0, SP);
    LW(0xBFC038E0, R(SP) + 0x18u, S2, SP);
    LW(0xBFC038E4, R(SP) + 0x1Cu, RA, SP);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 0x20u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// First entry (a0 = search block, a1 = pattern, a2 = record): mounts, keeps
// the upper-cased pattern ('*' filling the rest of its 20 places with '?',
// an empty pattern all '?'), and returns the next entry's result. A pattern
// of more than 20 characters without '*' fits no place and finds nothing.
void VidaVIVO_func_1FC038FC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC038FC);
    BOOT_BLOCK(cpu, 0xBFC038FC, 7);
    R(SP) -= 0x18u;
    SW(0xBFC03900, R(SP) + 0x10u, S0, SP);
    SW(0xBFC03904, R(SP) + 0x14u, RA, SP);
    SW(0xBFC03908, R(SP) + 0x18u, A0, SP);
    SW(0xBFC0390C, R(SP) + 0x20u, A2, SP);
    R(S0) = R(A1);
    PSX_CYC_ESTIMATE(7);
    PSX_CALL(cpu, ROM_MOUNT, 0xBFC03918);
    BOOT_BLOCK(cpu, 0xBFC03918, 3);
    R(T2) = SEARCH_PATTERN;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC039F4);
    {
        u32 n = 0;
        bool star = false;
        while (n <= SEARCH_PATTERN_MAX) {
            const u8 c = psx_read_byte(R(S0) + n);
            if (c == 0 || c == STAR) {
                star = c == STAR;
                break;
            }
            ++n;
        }
        if (!star && n > SEARCH_PATTERN_MAX) {
            R(V0) = 0;
            PSX_GOTO(cpu, 0xBFC039F4);
        }
    }
    PSX_GOTO(cpu, 0xBFC03924);
    BOOT_BLOCK(cpu, 0xBFC03924, 2);  // an empty pattern: all '?'
    psx_bh_lb(cpu, R(S0), T0, S0);
    PSX_CYC_ESTIMATE(2);
    if (R(T0) == 0) PSX_GOTO(cpu, 0xBFC0395C);
    PSX_GOTO(cpu, 0xBFC0392C);
    BOOT_BLOCK(cpu, 0xBFC0392C, 8);  // copy, upper-cased, up to a '*' or the terminator
    psx_bh_lbu(cpu, R(S0), T0, S0);
    R(T1) = R(T0) - 0x61u;
    if (R(T1) < 26u) R(T0) -= 0x20u;
    PSX_CYC_ESTIMATE(8);
    if (R(T0) == STAR) PSX_GOTO(cpu, 0xBFC0395C);
    PSX_GOTO(cpu, 0xBFC03940);
    BOOT_BLOCK(cpu, 0xBFC03940, 4);
    psx_bh_sb(cpu, 0xBFC03940, R(T2), T0, T2);
    R(T2) += 1u;
    R(S0) += 1u;
    PSX_CYC_ESTIMATE(4);
    if (R(T0) != 0) PSX_GOTO(cpu, 0xBFC0392C);
    PSX_GOTO(cpu, 0xBFC03968);
    BOOT_BLOCK(cpu, 0xBFC0395C, 3);  // '?' up to the 20th place, the terminator at 0x529C
    R(T0) = WILDCARD;
    PSX_CYC_ESTIMATE(3);
    if (R(T2) < SEARCH_PATTERN + SEARCH_PATTERN_MAX) {
        psx_bh_sb(cpu, 0xBFC03960, R(T2), T0, T2);
        R(T2) += 1u;
        PSX_GOTO(cpu, 0xBFC0395C);
    }
    psx_bh_sb(cpu, 0xBFC03964, SEARCH_PATTERN + SEARCH_PATTERN_MAX, ZERO, ZERO);
    PSX_RUN_ON(cpu, 0xBFC03968);
    BOOT_BLOCK(cpu, 0xBFC03968, 6);  // the search from the start, through next
    psx_bh_sw(cpu, 0xBFC03968, SEARCH_INDEX, ZERO, ZERO);
    R(T0) = 1u;
    psx_bh_sw(cpu, 0xBFC03970, SEARCH_FIRST, T0, ZERO);
    LW(0xBFC03974, R(SP) + 0x18u, A0, SP);
    LW(0xBFC03978, R(SP) + 0x20u, A1, SP);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, ROM_NEXT_ENTRY, 0xBFC03980);
    BOOT_BLOCK(cpu, 0xBFC03980, 2);
    psx_bh_lw(cpu, CACHED_DIR, T0, ZERO);
    psx_bh_sw(cpu, 0xBFC03984, SEARCH_DIR, T0, ZERO);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0xBFC039F4);
    BOOT_BLOCK(cpu, 0xBFC039F4, 4);
    LW(0xBFC039F4, R(SP) + 0x10u, S0, SP);
    LW(0xBFC039F8, R(SP) + 0x14u, RA, SP);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 0x18u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Change directory (a1 = path): the upper-cased path becomes the current
// directory, then a jump to the mount, which returns to the caller. A path
// of more than 127 characters would run past the current directory into
// the driver's words: the run ends in the fatal halt instead.
void VidaVIVO_func_1FC03A30(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC03A30);
    BOOT_BLOCK(cpu, 0xBFC03A30, 2);
    {
        u32 n = 0;
        while (n <= CURRENT_DIR_MAX && psx_read_byte(R(A1) + n) != 0) ++n;
        if (n > CURRENT_DIR_MAX) {
            psx_fatal_halt("The CD-ROM device was given a current directory longer than 127 characters");
            PSX_FN_EXIT();
        }
    }
    R(T2) = CURRENT_DIR;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0xBFC03A38);
    BOOT_BLOCK(cpu, 0xBFC03A38, 8);
    psx_bh_lbu(cpu, R(A1), T0, A1);
    R(T1) = R(T0) - 0x61u;
    if (R(T1) < 26u) R(T0) -= 0x20u;
    psx_bh_sb(cpu, 0xBFC03A48, R(T2), T0, T2);
    R(T2) += 1u;
    R(A1) += 1u;
    PSX_CYC_ESTIMATE(8);
    if (R(T0) != 0) PSX_GOTO(cpu, 0xBFC03A38);
    PSX_GOTO(cpu, 0xBFC03A60);
    BOOT_BLOCK(cpu, 0xBFC03A60, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, ROM_MOUNT);
    PSX_FN_END();
}
