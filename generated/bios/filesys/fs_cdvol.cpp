// The CD-ROM device's volume code: the string append the path code uses,
// the mount (primary volume descriptor, the first path-table sector, the
// volume stamp) and the path lookup into the one-directory entry cache,
// with '?' wildcards in the final component.
#include "generated/bios/filesys/fs_common.h"
#include "runtime/core/icache.h"
#include "runtime/core/memory.h"
#include "fs_cdvol_rows.h"

using namespace fs;

#define LW(pc, addr, rt, base) PSX_BH_LW_CHECKED(cpu, pc, addr, rt, base)
#define SW(pc, addr, rt, base) PSX_BH_SW_CHECKED(cpu, pc, addr, rt, base)

namespace {
constexpr u32 NEG1 = 0xFFFFFFFFu;
constexpr u32 ROM_SECTOR_READ = 0xBFC03A78u, ROM_STR_APPEND = 0xBFC030D0u;
constexpr u32 ROM_SEPARATOR = 0xBFC096F4u, ROM_ISO_ID = 0xBFC096F8u;
constexpr u32 SECTOR_BUF = 0x8598u, SECTOR_END = 0x8D98u, SECTOR_WORDS = 512u;
constexpr u32 PATH_BUF = 0x5208u, PATH_MAX = 127u;
constexpr u32 SEARCH_INDEX = 0x52A8u;
constexpr u32 DIR_ENTRIES = 0x52ACu, DIR_ENTRY_SIZE = 24u, DIR_ENTRY_MAX = 40u;
constexpr u32 DIR_COUNT = 0x566Cu, CACHED_DIR = 0x5670u;
constexpr u32 PATH_RECORDS = 0x5674u, PATH_RECORD_SIZE = 44u, PATH_RECORD_MAX = 45u;
constexpr u32 PATH_COUNT = 0x5E30u, VOLUME_STAMP = 0x5E34u, CURRENT_DIR = 0x5E38u;
constexpr u32 PVD_SECTOR = 16u, PVD_SIZE_AT = 80u, PVD_TABLE_AT = 140u, ISO_ID_LEN = 5u;
constexpr u32 BACKSLASH = 0x5Cu, WILDCARD = 0x3Fu;
constexpr u32 COMPONENT = 0x10u, COMPONENT_MAX = 43u, TEMP_WORD = 0x3Cu, SAVED_LEN = 0x40u;
constexpr u32 MAX_DEPTH = 8u;

// The length of the guest text at addr, at most limit + 1 (read through the
// memory map, untimed: a bound the guest code does not have).
u32 text_length(u32 addr, u32 limit) {
    u32 n = 0;
    while (n <= limit && psx_read_byte(addr + n) != 0) ++n;
    return n;
}
}  // namespace

// String append (a0 = destination, a1 = source): no frame, changes only v0, a0 and a1.
void VidaVIVO_func_1FC030D0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC030D0);
    BOOT_BLOCK(cpu, 0xBFC030D0, 2);  // to the destination's terminator
    psx_bh_lb(cpu, R(A0), V0, A0);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC030E4);
    PSX_GOTO(cpu, 0xBFC030D8);
    BOOT_BLOCK(cpu, 0xBFC030D8, 2);
    R(A0) += 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC030D0);
    BOOT_BLOCK(cpu, 0xBFC030E4, 5);  // copy the source, its terminator last
    psx_bh_lb(cpu, R(A1), V0, A1);
    R(A1) += 1u;
    psx_bh_sb(cpu, 0xBFC030EC, R(A0), V0, A0);
    PSX_CYC_ESTIMATE(5);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC03104);
    PSX_GOTO(cpu, 0xBFC030F8);
    BOOT_BLOCK(cpu, 0xBFC030F8, 2);
    R(A0) += 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC030E4);
    BOOT_BLOCK(cpu, 0xBFC03104, 2);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Mount: 1 when sector 16 carries the ISO 9660 identifier and the first
// path-table sector was read into the path records, else 0.
void VidaVIVO_func_1FC03404(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC03404);
    BOOT_BLOCK(cpu, 0xBFC03404, 13);
    R(SP) -= 0x38u;
    SW(0xBFC03408, R(SP) + 0x14u, S0, SP);
    SW(0xBFC0340C, R(SP) + 0x18u, S1, SP);
    SW(0xBFC03410, R(SP) + 0x1Cu, S2, SP);
    SW(0xBFC03414, R(SP) + 0x20u, S3, SP);
    SW(0xBFC03418, R(SP) + 0x24u, S4, SP);
    SW(0xBFC0341C, R(SP) + 0x28u, S5, SP);
    SW(0xBFC03420, R(SP) + 0x2Cu, S6, SP);
    SW(0xBFC03424, R(SP) + 0x30u, RA, SP);
    R(A0) = 1u;
    R(A1) = PVD_SECTOR;
    R(A2) = SECTOR_BUF;
    PSX_CYC_ESTIMATE(13);
    PSX_CALL(cpu, ROM_SECTOR_READ, 0xBFC0343C);
    BOOT_BLOCK(cpu, 0xBFC0343C, 4);
    R(T0) = 1u;
    R(S0) = SECTOR_BUF + 1u;
    R(S1) = ROM_ISO_ID;
    PSX_CYC_ESTIMATE(4);
    if (R(V0) != R(T0)) PSX_GOTO(cpu, 0xBFC035A0);
    PSX_GOTO(cpu, 0xBFC0344C);
    BOOT_BLOCK(cpu, 0xBFC0344C, 6);  // the standard identifier, byte by byte
    psx_bh_lbu(cpu, R(S0), T0, S0);
    psx_bh_lbu(cpu, R(S1), T1, S1);
    R(S0) += 1u;
    R(S1) += 1u;
    PSX_CYC_ESTIMATE(6);
    if (R(T0) != R(T1)) PSX_GOTO(cpu, 0xBFC035A0);
    PSX_GOTO(cpu, 0xBFC03464);
    BOOT_BLOCK(cpu, 0xBFC03464, 2);
    R(T2) = SECTOR_BUF + 1u + ISO_ID_LEN;
    PSX_CYC_ESTIMATE(2);
    if (R(S0) != R(T2)) PSX_GOTO(cpu, 0xBFC0344C);
    PSX_GOTO(cpu, 0xBFC0346C);
    BOOT_BLOCK(cpu, 0xBFC0346C, 6);  // volume size as the stamp; the path table
    psx_bh_lw(cpu, SECTOR_BUF + PVD_SIZE_AT, T0, ZERO);
    psx_bh_lw(cpu, SECTOR_BUF + PVD_TABLE_AT, A1, ZERO);
    psx_bh_sw(cpu, 0xBFC03474, VOLUME_STAMP, T0, ZERO);
    R(A0) = 1u;
    R(A2) = SECTOR_BUF;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, ROM_SECTOR_READ, 0xBFC034DC);
    BOOT_BLOCK(cpu, 0xBFC034DC, 5);
    R(T0) = 1u;
    psx_bh_lw(cpu, VOLUME_STAMP, S2, ZERO);
    R(S0) = SECTOR_BUF;
    PSX_CYC_ESTIMATE(5);
    if (R(V0) != R(T0)) PSX_GOTO(cpu, 0xBFC035A0);
    PSX_GOTO(cpu, 0xBFC034F0);
    BOOT_BLOCK(cpu, 0xBFC034F0, 5);  // XOR every word of the sector into the stamp
    psx_bh_lw(cpu, R(S0), T0, S0);
    R(S2) ^= R(T0);
    R(S0) += 4u;
    PSX_CYC_ESTIMATE(5);
    if (R(S0) != SECTOR_BUF + 4u * SECTOR_WORDS) PSX_GOTO(cpu, 0xBFC034F0);
    PSX_GOTO(cpu, 0xBFC03504);
    BOOT_BLOCK(cpu, 0xBFC03504, 5);
    psx_bh_sw(cpu, 0xBFC03504, VOLUME_STAMP, S2, ZERO);
    R(S0) = SECTOR_BUF;
    R(S1) = 1u;
    R(S2) = PATH_RECORDS;
    R(S3) = SECTOR_END;
    PSX_CYC_ESTIMATE(5);
    PSX_RUN_ON(cpu, 0xBFC03518);
    BOOT_BLOCK(cpu, 0xBFC03518, 2);  // one path-table record
    psx_bh_lbu(cpu, R(S0), S4, S0);
    PSX_CYC_ESTIMATE(2);
    if (R(S4) == 0) PSX_GOTO(cpu, 0xBFC03588);
    PSX_GOTO(cpu, 0xBFC03524);
    BOOT_BLOCK(cpu, 0xBFC03524, 5);
    R(A0) = R(SP) + 0x10u;
    R(A1) = R(S0) + 2u;
    R(A2) = 4u;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, ROM_MEMCPY, 0xBFC03538);
    BOOT_BLOCK(cpu, 0xBFC03538, 12);
    LW(0xBFC03538, R(SP) + 0x10u, T0, SP);
    SW(0xBFC0353C, R(S2) + 8u, T0, S2);
    SW(0xBFC03540, R(S2) + 0u, S1, S2);
    psx_bh_lbu(cpu, R(S0) + 6u, T1, S0);
    psx_bh_lbu(cpu, R(S0) + 7u, T2, S0);
    R(T1) += R(T2);
    SW(0xBFC0354C, R(S2) + 4u, T1, S2);
    R(A0) = R(S2) + 12u;
    R(A1) = R(S0) + 8u;
    R(A2) = R(S4);
    PSX_CYC_ESTIMATE(12);
    PSX_CALL(cpu, ROM_MEMCPY, 0xBFC03564);
    BOOT_BLOCK(cpu, 0xBFC03564, 8);  // the next record
    R(S0) += 8u + R(S4) + (R(S4) & 1u);
    R(S1) += 1u;
    R(S2) += PATH_RECORD_SIZE;
    R(T0) = R(S0) < R(S3) ? 1u : 0u;
    R(T1) = R(S1) <= PATH_RECORD_MAX ? 1u : 0u;
    PSX_CYC_ESTIMATE(8);
    if (R(T0) != 0 && R(T1) != 0) PSX_GOTO(cpu, 0xBFC03518);
    PSX_GOTO(cpu, 0xBFC03588);
    BOOT_BLOCK(cpu, 0xBFC03588, 5);  // the cache invalid, the count, mounted
    psx_bh_sw(cpu, 0xBFC03588, CACHED_DIR, ZERO, ZERO);
    R(S1) -= 1u;
    psx_bh_sw(cpu, 0xBFC03590, PATH_COUNT, S1, ZERO);
    R(V0) = 1u;
    PSX_CYC_ESTIMATE(5);
    PSX_GOTO(cpu, 0xBFC035A4);
    BOOT_BLOCK(cpu, 0xBFC035A0, 1);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC035A4);
    BOOT_BLOCK(cpu, 0xBFC035A4, 9);
    LW(0xBFC035A4, R(SP) + 0x14u, S0, SP);
    LW(0xBFC035A8, R(SP) + 0x18u, S1, SP);
    LW(0xBFC035AC, R(SP) + 0x1Cu, S2, SP);
    LW(0xBFC035A4, R(SP) + 0x20u, S3, SP);
    LW(0xBFC035A8, R(SP) + 0x24u, S4, SP);
    LW(0xBFC035AC, R(SP) + 0x28u, S5, SP);
    LW(0xBFC035A4, R(SP) + 0x2Cu, S6, SP);
    LW(0xBFC035A8, R(SP) + 0x30u, RA, SP);
    PSX_CYC_ESTIMATE(9);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 0x38u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Path lookup (a0 = first cache index to test, a1 = path): the cache index
// of the first entry at or after a0 that the path's final component
// matches, or -1. A joined path of more than 127 characters or a component
// of more than 43 would run past the kernel's path buffer or the frame's
// component buffer: the run ends in the fatal halt instead.
void VidaVIVO_func_1FC0310C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0310C);
    BOOT_BLOCK(cpu, 0xBFC0310C, 14);
    R(SP) -= 0x70u;
    SW(0xBFC03110, R(SP) + 0x44u, S0, SP);
    SW(0xBFC03114, R(SP) + 0x48u, S1, SP);
    SW(0xBFC03118, R(SP) + 0x4Cu, S2, SP);
    SW(0xBFC0311C, R(SP) + 0x50u, S3, SP);
    SW(0xBFC03120, R(SP) + 0x54u, S4, SP);
    SW(0xBFC03124, R(SP) + 0x58u, S5, SP);
    SW(0xBFC03128, R(SP) + 0x5Cu, S6, SP);
    SW(0xBFC0312C, R(SP) + 0x60u, S7, SP);
    SW(0xBFC03130, R(SP) + 0x64u, FP, SP);
    SW(0xBFC03134, R(SP) + 0x68u, RA, SP);
    R(S3) = R(A0);
    R(A2) = R(A1);
    R(V1) = 0;
    PSX_CYC_ESTIMATE(14);
    {
        const bool absolute = psx_read_byte(R(A2)) == BACKSLASH;
        const u32 joined = absolute ? text_length(R(A2), PATH_MAX)
                                    : text_length(CURRENT_DIR, PATH_MAX) + 1u + text_length(R(A2), PATH_MAX);
        if (joined > PATH_MAX) {
            psx_fatal_halt("The CD-ROM path lookup was given a path longer than 127 characters");
            PSX_FN_EXIT();
        }
    }
    psx_bh_lb(cpu, R(A2), T0, A2);
    R(T1) = BACKSLASH;
    if (R(T0) != R(T1)) PSX_GOTO(cpu, 0xBFC031B4);
    PSX_GOTO(cpu, 0xBFC03144);
    BOOT_BLOCK(cpu, 0xBFC03144, 2);  // absolute: the path as it is
    R(T2) = PATH_BUF;
    R(T3) = R(A2);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0xBFC0314C);
    BOOT_BLOCK(cpu, 0xBFC0314C, 5);
    psx_bh_lb(cpu, R(T3), T0, T3);
    psx_bh_sb(cpu, 0xBFC03150, R(T2), T0, T2);
    R(T2) += 1u;
    R(T3) += 1u;
    PSX_CYC_ESTIMATE(5);
    if (R(T0) != 0) PSX_GOTO(cpu, 0xBFC0314C);
    PSX_GOTO(cpu, 0xBFC031F0);
    BOOT_BLOCK(cpu, 0xBFC031B4, 2);  // relative: the current directory first
    R(T2) = PATH_BUF;
    R(T3) = CURRENT_DIR;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0xBFC031BC);
    BOOT_BLOCK(cpu, 0xBFC031BC, 5);
    psx_bh_lb(cpu, R(T3) + R(V1), T0, T3);
    psx_bh_sb(cpu, 0xBFC031C0, R(T2), T0, T2);
    R(T2) += 1u;
    R(T3) += 1u;
    PSX_CYC_ESTIMATE(5);
    if (R(T0) != 0) PSX_GOTO(cpu, 0xBFC031BC);
    PSX_GOTO(cpu, 0xBFC031D4);
    BOOT_BLOCK(cpu, 0xBFC031D4, 4);
    R(A0) = PATH_BUF;
    R(A1) = ROM_SEPARATOR;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_STR_APPEND, 0xBFC031E4);
    BOOT_BLOCK(cpu, 0xBFC031E4, 3);
    R(A0) = PATH_BUF + R(V1);
    R(A1) = R(A2);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_STR_APPEND, 0xBFC031F0);
    BOOT_BLOCK(cpu, 0xBFC031F0, 5);  // root, depth, the cursor past the leading separator
    psx_bh_lw(cpu, PATH_COUNT, S4, ZERO);
    R(S0) = 1u;
    R(S1) = MAX_DEPTH;
    R(S2) = PATH_BUF;
    PSX_CYC_ESTIMATE(5);
    PSX_RUN_ON(cpu, 0xBFC03204);
    BOOT_BLOCK(cpu, 0xBFC03204, 3);  // a component
    R(S2) += 1u;
    R(S5) = R(SP) + COMPONENT;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0xBFC03210);
    BOOT_BLOCK(cpu, 0xBFC03210, 4);
    psx_bh_lb(cpu, R(S2), T0, S2);
    R(T1) = BACKSLASH;
    PSX_CYC_ESTIMATE(4);
    if (R(T0) == 0 || R(T0) == R(T1)) PSX_GOTO(cpu, 0xBFC03230);
    PSX_GOTO(cpu, 0xBFC0321C);
    BOOT_BLOCK(cpu, 0xBFC0321C, 4);
    if (R(S5) - R(SP) >= COMPONENT + COMPONENT_MAX) {
        psx_fatal_halt("The CD-ROM path lookup was given a path component longer than 43 characters");
        PSX_FN_EXIT();
    }
    psx_bh_sb(cpu, 0xBFC0321C, R(S5), T0, S5);
    R(S5) += 1u;
    R(S2) += 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC03210);
    BOOT_BLOCK(cpu, 0xBFC03230, 3);
    psx_bh_sb(cpu, 0xBFC03230, R(S5), ZERO, S5);
    PSX_CYC_ESTIMATE(3);
    if (R(T0) == 0) PSX_GOTO(cpu, 0xBFC032D8);
    PSX_GOTO(cpu, 0xBFC0323C);
    BOOT_BLOCK(cpu, 0xBFC0323C, 3);  // a directory: its path record under the current one
    R(S6) = PATH_RECORDS;
    R(S7) = 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0xBFC03250);
    BOOT_BLOCK(cpu, 0xBFC03250, 3);
    R(T0) = static_cast<i32>(R(S4)) < static_cast<i32>(R(S7)) ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    if (R(T0) != 0) PSX_GOTO(cpu, 0xBFC033E0);
    PSX_GOTO(cpu, 0xBFC0325C);
    BOOT_BLOCK(cpu, 0xBFC0325C, 4);
    LW(0xBFC0325C, R(S6) + 4u, T0, S6);
    R(FP) = 0;
    PSX_CYC_ESTIMATE(4);
    if (R(T0) != R(S0)) PSX_GOTO(cpu, 0xBFC032C8);
    PSX_GOTO(cpu, 0xBFC03268);
    BOOT_BLOCK(cpu, 0xBFC03268, 6);  // the identifier, byte for byte with the terminator
    psx_bh_lbu(cpu, R(SP) + COMPONENT + R(FP), T1, SP);
    psx_bh_lbu(cpu, R(S6) + 12u + R(FP), T2, S6);
    R(FP) += 1u;
    PSX_CYC_ESTIMATE(6);
    if (R(T1) != R(T2)) PSX_GOTO(cpu, 0xBFC032C8);
    if (R(T1) != 0) PSX_GOTO(cpu, 0xBFC03268);
    PSX_GOTO(cpu, 0xBFC032A0);
    BOOT_BLOCK(cpu, 0xBFC032A0, 3);  // found: one level deeper
    R(S1) -= 1u;
    PSX_CYC_ESTIMATE(3);
    if (R(S1) == 0) PSX_GOTO(cpu, 0xBFC033E0);
    PSX_GOTO(cpu, 0xBFC032AC);
    BOOT_BLOCK(cpu, 0xBFC032AC, 2);
    R(S0) = R(S7);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC03204);
    BOOT_BLOCK(cpu, 0xBFC032C8, 3);
    R(S6) += PATH_RECORD_SIZE;
    R(S7) += 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC03250);
    BOOT_BLOCK(cpu, 0xBFC032D8, 3);  // the final component: the directory in the cache?
    psx_bh_lw(cpu, CACHED_DIR, T0, ZERO);
    PSX_CYC_ESTIMATE(3);
    if (R(T0) == R(S0)) PSX_GOTO(cpu, 0xBFC03388);
    PSX_GOTO(cpu, 0xBFC032E4);
    BOOT_BLOCK(cpu, 0xBFC032E4, 8);
    R(T1) = R(S0) - 1u;
    R(T2) = PATH_RECORD_SIZE;
    cpu->lo = R(T1) * R(T2);
    cpu->hi = static_cast<u32>((static_cast<i64>(static_cast<i32>(R(T1))) * static_cast<i32>(R(T2))) >> 32);
    psx_muldiv_set(cpu, psx_mult_latency_s(static_cast<i32>(R(T1))));
    psx_muldiv_stall(cpu);
    R(T3) = PATH_RECORDS + cpu->lo;
    LW(0xBFC032F4, R(T3) + 8u, A1, T3);
    R(A0) = 1u;
    R(A2) = SECTOR_BUF;
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, ROM_SECTOR_READ, 0xBFC03248);
    BOOT_BLOCK(cpu, 0xBFC03248, 2);
    R(T0) = 1u;
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != R(T0)) PSX_GOTO(cpu, 0xBFC03388);
    PSX_GOTO(cpu, 0xBFC03304);
    BOOT_BLOCK(cpu, 0xBFC03304, 3);  // refill the cache from the directory's first sector
    R(S7) = SECTOR_BUF;
    R(S6) = DIR_ENTRIES;
    R(S5) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0xBFC03310);
    BOOT_BLOCK(cpu, 0xBFC03310, 5);
    R(T0) = R(S7) < SECTOR_END ? 1u : 0u;
    R(T1) = R(S5) < DIR_ENTRY_MAX ? 1u : 0u;
    PSX_CYC_ESTIMATE(5);
    if (R(T0) == 0 || R(T1) == 0) PSX_GOTO(cpu, 0xBFC03378);
    PSX_GOTO(cpu, 0xBFC03324);
    BOOT_BLOCK(cpu, 0xBFC03324, 5);
    psx_bh_lbu(cpu, R(S7), T0, S7);
    R(A0) = R(S6) + 4u;
    R(A1) = R(S7) + 2u;
    R(A2) = 4u;
    PSX_CYC_ESTIMATE(5);
    if (R(T0) == 0) PSX_GOTO(cpu, 0xBFC03378);
    PSX_CALL(cpu, ROM_MEMCPY, 0xBFC03280);
    BOOT_BLOCK(cpu, 0xBFC03280, 4);
    R(A0) = R(S6) + 8u;
    R(A1) = R(S7) + 10u;
    R(A2) = 4u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_MEMCPY, 0xBFC03298);
    BOOT_BLOCK(cpu, 0xBFC03298, 6);
    psx_bh_lbu(cpu, R(S7) + 32u, A2, S7);
    SW(0xBFC0329C, R(SP) + SAVED_LEN, A2, SP);
    R(A0) = R(S6) + 12u;
    R(A1) = R(S7) + 33u;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, ROM_MEMCPY, 0xBFC032B4);
    BOOT_BLOCK(cpu, 0xBFC032B4, 9);  // the terminator; the next record
    LW(0xBFC032B4, R(SP) + SAVED_LEN, T0, SP);
    psx_bh_sb(cpu, 0xBFC032B8, R(S6) + 12u + R(T0), ZERO, S6);
    psx_bh_lbu(cpu, R(S7), T1, S7);
    R(S7) += R(T1);
    R(S6) += DIR_ENTRY_SIZE;
    R(S5) += 1u;
    PSX_CYC_ESTIMATE(9);
    PSX_GOTO(cpu, 0xBFC03310);
    BOOT_BLOCK(cpu, 0xBFC03378, 3);
    psx_bh_sw(cpu, 0xBFC03378, DIR_COUNT, S5, ZERO);
    psx_bh_sw(cpu, 0xBFC0337C, CACHED_DIR, S0, ZERO);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0xBFC03388);
    BOOT_BLOCK(cpu, 0xBFC03388, 3);  // match the entries from a0 on
    psx_bh_lw(cpu, DIR_COUNT, S4, ZERO);
    R(S5) = R(S3);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0xBFC03394);
    BOOT_BLOCK(cpu, 0xBFC03394, 4);
    R(T0) = static_cast<i32>(R(S5)) < static_cast<i32>(R(S4)) ? 1u : 0u;
    R(S6) = DIR_ENTRIES + DIR_ENTRY_SIZE * R(S5) + 12u;
    R(FP) = 0;
    PSX_CYC_ESTIMATE(4);
    if (R(T0) == 0) PSX_GOTO(cpu, 0xBFC033E0);
    PSX_GOTO(cpu, 0xBFC033A4);
    BOOT_BLOCK(cpu, 0xBFC033A4, 6);
    psx_bh_lbu(cpu, R(S6) + R(FP), T1, S6);
    psx_bh_lbu(cpu, R(SP) + COMPONENT + R(FP), T2, SP);
    R(T3) = WILDCARD;
    PSX_CYC_ESTIMATE(6);
    if (R(T1) == 0) PSX_GOTO(cpu, 0xBFC033C8);
    if (R(T2) != R(T3) && R(T2) != R(T1)) PSX_GOTO(cpu, 0xBFC033D4);
    PSX_GOTO(cpu, 0xBFC033BC);
    BOOT_BLOCK(cpu, 0xBFC033BC, 2);
    R(FP) += 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC033A4);
    BOOT_BLOCK(cpu, 0xBFC033C8, 2);  // the identifier ended: the pattern must too, or hold '?'
    PSX_CYC_ESTIMATE(2);
    if (R(T2) == 0 || R(T2) == R(T3)) PSX_GOTO(cpu, 0xBFC033F0);
    PSX_GOTO(cpu, 0xBFC033D4);
    BOOT_BLOCK(cpu, 0xBFC033D4, 2);
    R(S5) += 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC03394);
    BOOT_BLOCK(cpu, 0xBFC033E0, 2);  // none
    R(V0) = NEG1;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC033F8);
    BOOT_BLOCK(cpu, 0xBFC033F0, 2);  // the match
    psx_bh_sw(cpu, 0xBFC033F0, SEARCH_INDEX, S5, ZERO);
    R(V0) = R(S5);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0xBFC033F8);
    BOOT_BLOCK(cpu, 0xBFC033F8, 12);
    LW(0xBFC033F8, R(SP) + 0x44u, S0, SP);
    LW(0xBFC033F8, R(SP) + 0x48u, S1, SP);
    LW(0xBFC033F8, R(SP) + 0x4Cu, S2, SP);
    LW(0xBFC033F8, R(SP) + 0x50u, S3, SP);
    LW(0xBFC033F8, R(SP) + 0x54u, S4, SP);
    LW(0xBFC033F8, R(SP) + 0x58u, S5, SP);
    LW(0xBFC033F8, R(SP) + 0x5Cu, S6, SP);
    LW(0xBFC033F8, R(SP) + 0x60u, S7, SP);
    LW(0xBFC033F8, R(SP) + 0x64u, FP, SP);
    LW(0xBFC033F8, R(SP) + 0x68u, RA, SP);
    PSX_CYC_ESTIMATE(12);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 0x70u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
