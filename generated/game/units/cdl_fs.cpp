// The CD-ROM library's ISO 9660 file system: the path search and its
// 12-byte name test, the path-table and directory caches with their loads,
// the directory lookup, the one-sector read, the byte copy and the counted
// compare.
#include "cdl_common.h"
#include "unit_d_rows.h"

using namespace cdl;

namespace {
constexpr u32 kDirCache = 0x800B3850u;     // 64 records of 24 bytes
constexpr u32 kPathCache = 0x800B3E50u;    // 128 entries of 44 bytes
constexpr u32 kSectorBuf = 0x800B5450u;
constexpr u32 kSectorBufEnd = 0x800B5C50u;
constexpr u32 kRecordSize = 24u, kDirRecords = 64u;
constexpr u32 kEntrySize = 44u, kPathEntries = 128u;
constexpr u32 kVolumeSector = 16u;
constexpr u32 kIsoIdentifier = 0x80011720u;
constexpr u32 kFirstName = 0x80011810u, kSecondName = 0x80011814u;
constexpr u32 kBackslash = 0x5Cu;
constexpr u32 kMaxLookups = 8u;
constexpr u32 kNameCompare = 12u;
constexpr u32 kModeDoubleSpeed = 0x80u;
// Formats.
constexpr u32 kFmtTooDeep = 0x80011668u, kFmtNoDir = 0x80011684u, kFmtScan = 0x800116B8u;
constexpr u32 kFmtFound = 0x800116D8u, kFmtNoFile = 0x800116E4u;
constexpr u32 kFmtVolRead = 0x800116F4u, kFmtVolId = 0x80011728u, kFmtPtRead = 0x80011758u;
constexpr u32 kFmtPtLoaded = 0x8001177Cu, kFmtPtEntry = 0x8001179Cu, kFmtPtDone = 0x800117B0u;
constexpr u32 kFmtDirRead = 0x800117D4u, kFmtDirLoaded = 0x800117F4u, kFmtDirRecord = 0x80011818u;
constexpr u32 kFmtDirDone = 0x80011834u;
// Routines.
constexpr u32 kPathTableLoad = 0x8007A2C8u, kDirLookup = 0x8007A5A8u, kDirLoad = 0x8007A650u;
constexpr u32 kNameTest = 0x8007A2A8u, kFsRead = 0x8007A8FCu, kByteCopy = 0x8007A968u;
constexpr u32 kCountedCompare = 0x8007A99Cu, kStrcmp = 0x8005FD68u;

// lw v0 of the diagnostic level; true when it is below `level`.
bool level_below(Blk& b, i32 level) {
    b.lwa(V0, kDiagLevel);
    b.op(0);
    b.set(V0, static_cast<i32>(b.r(V0)) < level ? 1u : 0u, PSX_RM(V0));
    b.op(PSX_RM(V0));
    const bool below = b.r(V0) != 0;
    b.op(0);
    return below;
}
// a0 := a constant address.
void la(Blk& b, u32 rd, u32 addr) {
    b.set(rd, hi(addr));
    b.set(rd, addr, PSX_RM(rd));
}
// The address of entry `index_reg` of a table of `size`-byte entries at
// `base_reg` into rd (multiplied by shifts and adds).
void element(Blk& b, u32 rd, u32 base_reg, u32 index_reg, u32 size) {
    b.set(rd, b.r(index_reg) * size, PSX_RM(index_reg));
    b.op(PSX_RM(rd));
    b.set(rd, b.r(rd) + b.r(base_reg), PSX_RM(rd) | PSX_RM(base_reg));
}
}  // namespace

// ---------------------------------------------------------------------------
// Path search: a0 the caller's record, a1 the path. a0 when found, else 0.
// Frame 80: the component buffer at sp+16, s0..s4 at sp+48.., ra sp+68.
// s0 record, s1 path, s2 cursor / cache record, s3 parent, s4 count / k.
// ---------------------------------------------------------------------------
void func_80079FDC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80079FDC);
    PSX_BH_BLOCK(cpu, 0x80079FDC, 13);
    {
        Blk b(cpu, 0x80079FDC, 13);
        b.sp_add(0u - 80u);
        for (u32 i = 0; i < 5; ++i) b.sw(S0 + i, R(SP) + 48u + 4u * i, SP);
        b.sw(RA, R(SP) + 68u, SP);
        b.set(S1, R(A1), PSX_RM(A1));
        b.lwa(V1, kSavedShellCount);
        b.lwa(V0, kShellCount);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        const bool current = R(V0) == R(V1);
        b.set(S0, R(A0), PSX_RM(A0));
        if (current) PSX_GOTO(cpu, 0x8007A034);
        PSX_GOTO(cpu, 0x8007A010);
    }
    PSX_BH_BLOCK(cpu, 0x8007A010, 3);
    {
        Blk b(cpu, 0x8007A010, 3);
        b.op(0);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kPathTableLoad, 0x8007A01C);
    PSX_BH_BLOCK(cpu, 0x8007A01C, 2);
    {
        Blk b(cpu, 0x8007A01C, 2);
        b.op(PSX_RM(V0));
        const bool failed = R(V0) == 0;
        b.op(0);
        if (failed) PSX_GOTO(cpu, 0x8007A280);
        PSX_GOTO(cpu, 0x8007A024);
    }
    PSX_BH_BLOCK(cpu, 0x8007A024, 4);
    {
        Blk b(cpu, 0x8007A024, 4);
        b.lwa(V0, kShellCount);
        b.swa(V0, kSavedShellCount);
    }
    PSX_RUN_ON(cpu, 0x8007A034);
    PSX_BH_BLOCK(cpu, 0x8007A034, 4);
    {
        Blk b(cpu, 0x8007A034, 4);
        b.lbu(V0, R(S1), S1);
        b.set(V1, kBackslash);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        const bool bad = R(V0) != R(V1);
        b.op(0);
        if (bad) PSX_GOTO(cpu, 0x8007A280);
        PSX_GOTO(cpu, 0x8007A044);
    }
    PSX_BH_BLOCK(cpu, 0x8007A044, 3);
    {
        Blk b(cpu, 0x8007A044, 3);
        b.set(S3, 1u);
        b.set(S4, 0);
        b.set(S2, R(S1), PSX_RM(S1));
    }
    PSX_RUN_ON(cpu, 0x8007A050);
    // One component into the buffer (v1 the write pointer).
    PSX_BH_BLOCK(cpu, 0x8007A050, 1);
    {
        Blk b(cpu, 0x8007A050, 1);
        b.set(V1, R(SP) + 16u, PSX_RM(SP));
    }
    PSX_RUN_ON(cpu, 0x8007A054);
    PSX_BH_BLOCK(cpu, 0x8007A054, 4);
    {
        Blk b(cpu, 0x8007A054, 4);
        b.lbu(V0, R(S2), S2);
        b.op(0);
        b.op(PSX_RM(V0));
        const bool end = R(V0) == 0;
        b.set(A0, kBackslash);
        if (end) PSX_GOTO(cpu, 0x8007A110);
        PSX_GOTO(cpu, 0x8007A064);
    }
    PSX_BH_BLOCK(cpu, 0x8007A064, 2);
    {
        Blk b(cpu, 0x8007A064, 2);
        b.op(PSX_RM(V0) | PSX_RM(A0));
        const bool sep = R(V0) == R(A0);
        b.op(0);
        if (sep) PSX_GOTO(cpu, 0x8007A07C);
        PSX_GOTO(cpu, 0x8007A06C);
    }
    PSX_BH_BLOCK(cpu, 0x8007A06C, 4);
    {
        Blk b(cpu, 0x8007A06C, 4);
        b.sb(V0, R(V1), V1);
        b.set(S2, R(S2) + 1u, PSX_RM(S2));
        b.op(0);
        b.set(V1, R(V1) + 1u, PSX_RM(V1));
    }
    PSX_GOTO(cpu, 0x8007A054);
    // A directory name: over the backslash, terminated, looked up.
    PSX_BH_BLOCK(cpu, 0x8007A07C, 14);
    {
        Blk b(cpu, 0x8007A07C, 14);
        b.set(S2, R(S2) + 1u, PSX_RM(S2));
        b.sb(ZR, R(V1), V1);
        b.set(A0, R(S3), PSX_RM(S3));
        b.pad(2);
        b.jal();
        b.set(A1, R(SP) + 16u, PSX_RM(SP));
    }
    PSX_CALL(cpu, kDirLookup, 0x8007A0B4);
    PSX_BH_BLOCK(cpu, 0x8007A0B4, 3);
    {
        Blk b(cpu, 0x8007A0B4, 3);
        b.set(V1, 0xFFFFFFFFu);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        const bool missing = R(V0) == R(V1);
        b.op(0);
        if (missing) PSX_GOTO(cpu, 0x8007A10C);
        PSX_GOTO(cpu, 0x8007A0C0);
    }
    PSX_BH_BLOCK(cpu, 0x8007A0C0, 5);
    {
        Blk b(cpu, 0x8007A0C0, 5);
        b.set(S3, R(V0), PSX_RM(V0));
        b.set(S4, R(S4) + 1u, PSX_RM(S4));
        b.set(V0, kMaxLookups);
        b.op(PSX_RM(S4) | PSX_RM(V0));
        const bool more = R(S4) != R(V0);
        b.op(0);
        if (more) PSX_GOTO(cpu, 0x8007A050);
        PSX_GOTO(cpu, 0x8007A0D4);
    }
    PSX_BH_BLOCK(cpu, 0x8007A0D4, 5);
    {
        Blk b(cpu, 0x8007A0D4, 5);
        if (level_below(b, 1)) PSX_GOTO(cpu, 0x8007A280);
        PSX_GOTO(cpu, 0x8007A0E8);
    }
    PSX_BH_BLOCK(cpu, 0x8007A0E8, 7);
    {
        Blk b(cpu, 0x8007A0E8, 7);
        la(b, A0, kFmtTooDeep);
        b.set(A1, R(S1), PSX_RM(S1));
        b.set(A2, kMaxLookups);
        b.pad(2);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kPrintf, 0x8007A104);
    PSX_BH_BLOCK(cpu, 0x8007A104, 2);
    {
        Blk b(cpu, 0x8007A104, 2);
        b.op(0);
        b.op(0);
    }
    PSX_GOTO(cpu, 0x8007A280);
    PSX_BH_BLOCK(cpu, 0x8007A10C, 1);
    {
        Blk b(cpu, 0x8007A10C, 1);
        b.sb(ZR, R(SP) + 16u, SP);
    }
    PSX_RUN_ON(cpu, 0x8007A110);
    // The file name: the buffer's first byte before its terminator.
    PSX_BH_BLOCK(cpu, 0x8007A110, 4);
    {
        Blk b(cpu, 0x8007A110, 4);
        b.lbu(V0, R(SP) + 16u, SP);
        b.op(0);
        b.op(PSX_RM(V0));
        const bool named = R(V0) != 0;
        b.op(0);
        if (named) PSX_GOTO(cpu, 0x8007A138);
        PSX_GOTO(cpu, 0x8007A120);
    }
    PSX_BH_BLOCK(cpu, 0x8007A120, 4);
    {
        Blk b(cpu, 0x8007A120, 4);
        b.lwa(V0, kDiagLevel);
        b.op(PSX_RM(V0));
        const bool quiet = static_cast<i32>(R(V0)) <= 0;
        b.op(0);
        if (quiet) PSX_GOTO(cpu, 0x8007A280);
        PSX_GOTO(cpu, 0x8007A130);
    }
    PSX_BH_BLOCK(cpu, 0x8007A130, 2);
    {
        Blk b(cpu, 0x8007A130, 2);
        b.op(0);
        b.op(0);
    }
    PSX_GOTO(cpu, 0x8007A188);
    PSX_BH_BLOCK(cpu, 0x8007A138, 4);
    {
        Blk b(cpu, 0x8007A138, 4);
        b.sb(ZR, R(V1), V1);
        b.set(A0, R(S3), PSX_RM(S3));
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kDirLoad, 0x8007A148);
    PSX_BH_BLOCK(cpu, 0x8007A148, 2);
    {
        Blk b(cpu, 0x8007A148, 2);
        b.op(PSX_RM(V0));
        const bool failed = R(V0) == 0;
        b.op(0);
        if (failed) PSX_GOTO(cpu, 0x8007A280);
        PSX_GOTO(cpu, 0x8007A150);
    }
    PSX_BH_BLOCK(cpu, 0x8007A150, 5);
    {
        Blk b(cpu, 0x8007A150, 5);
        if (!level_below(b, 2)) PSX_GOTO(cpu, 0x8007A198);
        PSX_GOTO(cpu, 0x8007A164);
    }
    PSX_BH_BLOCK(cpu, 0x8007A164, 2);
    {
        Blk b(cpu, 0x8007A164, 2);
        b.op(0);
        b.op(0);
    }
    PSX_GOTO(cpu, 0x8007A1A4);
    // Found: the progress print at level 2.
    PSX_BH_BLOCK(cpu, 0x8007A16C, 5);
    {
        Blk b(cpu, 0x8007A16C, 5);
        if (level_below(b, 2)) PSX_GOTO(cpu, 0x8007A20C);
        PSX_GOTO(cpu, 0x8007A180);
    }
    PSX_BH_BLOCK(cpu, 0x8007A180, 2);
    {
        Blk b(cpu, 0x8007A180, 2);
        b.op(0);
        b.op(0);
    }
    PSX_GOTO(cpu, 0x8007A200);
    // A directory that is not there: the path.
    PSX_BH_BLOCK(cpu, 0x8007A188, 4);
    {
        Blk b(cpu, 0x8007A188, 4);
        la(b, A0, kFmtNoDir);
        b.op(0);
        b.set(A1, R(S1), PSX_RM(S1));
    }
    PSX_GOTO(cpu, 0x8007A268);
    PSX_BH_BLOCK(cpu, 0x8007A198, 3);
    {
        Blk b(cpu, 0x8007A198, 3);
        b.set(A0, hi(kFmtScan));
        b.jal();
        b.set(A0, kFmtScan, PSX_RM(A0));
    }
    PSX_CALL(cpu, kPrintf, 0x8007A1A4);
    // The scan of the directory cache.
    PSX_BH_BLOCK(cpu, 0x8007A1A4, 3);
    {
        Blk b(cpu, 0x8007A1A4, 3);
        b.set(S4, 0);
        la(b, S2, kDirCache);
    }
    PSX_RUN_ON(cpu, 0x8007A1B0);
    PSX_BH_BLOCK(cpu, 0x8007A1B0, 4);
    {
        Blk b(cpu, 0x8007A1B0, 4);
        b.lbu(V0, R(S2) + 8u, S2);
        b.op(0);
        b.op(PSX_RM(V0));
        const bool end = R(V0) == 0;
        b.op(0);
        if (end) PSX_GOTO(cpu, 0x8007A244);
        PSX_GOTO(cpu, 0x8007A1C0);
    }
    PSX_BH_BLOCK(cpu, 0x8007A1C0, 7);
    {
        Blk b(cpu, 0x8007A1C0, 7);
        b.set(A0, R(S2) + 8u, PSX_RM(S2));
        b.pad(2);
        b.jal();
        b.set(A1, R(SP) + 16u, PSX_RM(SP));
    }
    PSX_CALL(cpu, kNameTest, 0x8007A1DC);
    PSX_BH_BLOCK(cpu, 0x8007A1DC, 2);
    {
        Blk b(cpu, 0x8007A1DC, 2);
        b.op(PSX_RM(V0));
        const bool match = R(V0) != 0;
        b.op(0);
        if (match) PSX_GOTO(cpu, 0x8007A16C);
        PSX_GOTO(cpu, 0x8007A1E4);
    }
    PSX_BH_BLOCK(cpu, 0x8007A1E4, 5);
    {
        Blk b(cpu, 0x8007A1E4, 5);
        b.set(S4, R(S4) + 1u, PSX_RM(S4));
        b.set(S2, R(S2) + kRecordSize, PSX_RM(S2));
        b.set(V0, R(S4) < kDirRecords ? 1u : 0u, PSX_RM(S4));
        b.op(PSX_RM(V0));
        const bool done = R(V0) == 0;
        b.op(0);
        if (done) PSX_GOTO(cpu, 0x8007A244);
        PSX_GOTO(cpu, 0x8007A1F8);
    }
    PSX_BH_BLOCK(cpu, 0x8007A1F8, 2);
    {
        Blk b(cpu, 0x8007A1F8, 2);
        b.op(0);
        b.op(0);
    }
    PSX_GOTO(cpu, 0x8007A1B0);
    PSX_BH_BLOCK(cpu, 0x8007A200, 3);
    {
        Blk b(cpu, 0x8007A200, 3);
        b.set(A0, hi(kFmtFound));
        b.jal();
        b.set(A0, kFmtFound, PSX_RM(A0));
    }
    PSX_CALL(cpu, kPrintf, 0x8007A20C);
    // The record's six words to the caller's record; a0.
    PSX_BH_BLOCK(cpu, 0x8007A20C, 14);
    {
        Blk b(cpu, 0x8007A20C, 14);
        for (u32 i = 0; i < 6; ++i) {
            b.lw(V0, R(S2) + 4u * i, S2);
            b.sw(V0, R(S0) + 4u * i, S0);
        }
        b.op(0);
        b.set(V0, R(S0), PSX_RM(S0));
    }
    PSX_GOTO(cpu, 0x8007A284);
    // No record matches: the file name.
    PSX_BH_BLOCK(cpu, 0x8007A244, 4);
    {
        Blk b(cpu, 0x8007A244, 4);
        b.lwa(V0, kDiagLevel);
        b.op(PSX_RM(V0));
        const bool quiet = static_cast<i32>(R(V0)) <= 0;
        b.op(0);
        if (quiet) PSX_GOTO(cpu, 0x8007A280);
        PSX_GOTO(cpu, 0x8007A254);
    }
    PSX_BH_BLOCK(cpu, 0x8007A254, 5);
    {
        Blk b(cpu, 0x8007A254, 5);
        la(b, A0, kFmtNoFile);
        b.set(A1, R(SP) + 16u, PSX_RM(SP));
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x8007A268);
    PSX_BH_BLOCK(cpu, 0x8007A268, 6);
    {
        Blk b(cpu, 0x8007A268, 6);
        b.pad(2);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kPrintf, 0x8007A280);
    PSX_BH_BLOCK(cpu, 0x8007A280, 1);
    {
        Blk b(cpu, 0x8007A280, 1);
        b.set(V0, 0);
    }
    PSX_RUN_ON(cpu, 0x8007A284);
    PSX_BH_BLOCK(cpu, 0x8007A284, 8);
    {
        Blk b(cpu, 0x8007A284, 8);
        b.lw(RA, R(SP) + 68u, SP);
        for (u32 i = 5; i-- > 0;) b.lw(S0 + i, R(SP) + 48u + 4u * i, SP);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + 80u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// 12-byte name test: 1 when the counted compare over 12 bytes gives 0.
void func_8007A2A8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007A2A8);
    PSX_BH_BLOCK(cpu, 0x8007A2A8, 4);
    {
        Blk b(cpu, 0x8007A2A8, 4);
        b.sp_add(0u - 24u);
        b.sw(RA, R(SP) + 16u, SP);
        b.jal();
        b.set(A2, kNameCompare);
    }
    PSX_CALL(cpu, kCountedCompare, 0x8007A2B8);
    PSX_BH_BLOCK(cpu, 0x8007A2B8, 4);
    {
        Blk b(cpu, 0x8007A2B8, 4);
        b.set(V0, R(V0) == 0 ? 1u : 0u, PSX_RM(V0));
        b.lw(RA, R(SP) + 16u, SP);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Path-table load. 1 on success, 0 on failure. Frame 48: s0 the entry
// index, s1 the sector buffer, s2 the path-table cache, s3 the path-table
// sector / the record pointer, s4 the identifier length; ra sp+40.
// ---------------------------------------------------------------------------
void func_8007A2C8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007A2C8);
    PSX_BH_BLOCK(cpu, 0x8007A2C8, 14);
    {
        Blk b(cpu, 0x8007A2C8, 14);
        b.sp_add(0u - 48u);
        for (u32 i = 0; i < 5; ++i) b.sw(S0 + i, R(SP) + 20u + 4u * i, SP);
        b.sw(RA, R(SP) + 40u, SP);
        la(b, S1, kSectorBuf);
        b.set(A0, 1u);
        b.set(A1, kVolumeSector);
        b.set(A2, R(S1), PSX_RM(S1));
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kFsRead, 0x8007A300);
    PSX_BH_BLOCK(cpu, 0x8007A300, 2);
    {
        Blk b(cpu, 0x8007A300, 2);
        b.op(PSX_RM(V0));
        const bool ok = R(V0) != 0;
        b.set(A2, 5u);
        if (ok) PSX_GOTO(cpu, 0x8007A33C);
        PSX_GOTO(cpu, 0x8007A308);
    }
    PSX_BH_BLOCK(cpu, 0x8007A308, 5);
    {
        Blk b(cpu, 0x8007A308, 5);
        if (level_below(b, 1)) PSX_GOTO(cpu, 0x8007A584);
        PSX_GOTO(cpu, 0x8007A31C);
    }
    PSX_BH_BLOCK(cpu, 0x8007A31C, 6);
    {
        Blk b(cpu, 0x8007A31C, 6);
        la(b, A0, kFmtVolRead);
        b.pad(2);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kPrintf, 0x8007A334);
    PSX_BH_BLOCK(cpu, 0x8007A334, 2);
    {
        Blk b(cpu, 0x8007A334, 2);
        b.op(0);
        b.op(0);
    }
    PSX_GOTO(cpu, 0x8007A584);
    // The standard identifier.
    PSX_BH_BLOCK(cpu, 0x8007A33C, 4);
    {
        Blk b(cpu, 0x8007A33C, 4);
        b.set(A0, R(S1) + 1u, PSX_RM(S1));
        b.set(A1, hi(kIsoIdentifier));
        b.jal();
        b.set(A1, kIsoIdentifier, PSX_RM(A1));
    }
    PSX_CALL(cpu, kCountedCompare, 0x8007A34C);
    PSX_BH_BLOCK(cpu, 0x8007A34C, 2);
    {
        Blk b(cpu, 0x8007A34C, 2);
        b.op(PSX_RM(V0));
        const bool same = R(V0) == 0;
        b.op(0);
        if (same) PSX_GOTO(cpu, 0x8007A380);
        PSX_GOTO(cpu, 0x8007A354);
    }
    PSX_BH_BLOCK(cpu, 0x8007A354, 5);
    {
        Blk b(cpu, 0x8007A354, 5);
        if (level_below(b, 1)) PSX_GOTO(cpu, 0x8007A584);
        PSX_GOTO(cpu, 0x8007A368);
    }
    PSX_BH_BLOCK(cpu, 0x8007A368, 4);
    {
        Blk b(cpu, 0x8007A368, 4);
        b.set(A0, hi(kFmtVolId));
        b.op(0);
        b.jal();
        b.set(A0, kFmtVolId, PSX_RM(A0));
    }
    PSX_CALL(cpu, kPrintf, 0x8007A378);
    PSX_BH_BLOCK(cpu, 0x8007A378, 2);
    {
        Blk b(cpu, 0x8007A378, 2);
        b.op(0);
        b.op(0);
    }
    PSX_GOTO(cpu, 0x8007A584);
    // The path table's first sector.
    PSX_BH_BLOCK(cpu, 0x8007A380, 11);
    {
        Blk b(cpu, 0x8007A380, 11);
        b.lw(A1, R(S1) + 140u, S1);
        b.op(0);
        b.set(S3, R(A1), PSX_RM(A1));
        b.set(A0, 1u);
        b.set(A2, R(S1), PSX_RM(S1));
        b.pad(2);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kFsRead, 0x8007A3AC);
    PSX_BH_BLOCK(cpu, 0x8007A3AC, 2);
    {
        Blk b(cpu, 0x8007A3AC, 2);
        b.op(PSX_RM(V0));
        const bool ok = R(V0) != 0;
        b.op(0);
        if (ok) PSX_GOTO(cpu, 0x8007A3E4);
        PSX_GOTO(cpu, 0x8007A3B4);
    }
    PSX_BH_BLOCK(cpu, 0x8007A3B4, 5);
    {
        Blk b(cpu, 0x8007A3B4, 5);
        if (level_below(b, 1)) PSX_GOTO(cpu, 0x8007A584);
        PSX_GOTO(cpu, 0x8007A3C8);
    }
    PSX_BH_BLOCK(cpu, 0x8007A3C8, 5);
    {
        Blk b(cpu, 0x8007A3C8, 5);
        la(b, A0, kFmtPtRead);
        b.set(A1, R(S3), PSX_RM(S3));
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kPrintf, 0x8007A3DC);
    PSX_BH_BLOCK(cpu, 0x8007A3DC, 2);
    {
        Blk b(cpu, 0x8007A3DC, 2);
        b.op(0);
        b.op(0);
    }
    PSX_GOTO(cpu, 0x8007A584);
    PSX_BH_BLOCK(cpu, 0x8007A3E4, 5);
    {
        Blk b(cpu, 0x8007A3E4, 5);
        if (level_below(b, 2)) PSX_GOTO(cpu, 0x8007A40C);
        PSX_GOTO(cpu, 0x8007A3F8);
    }
    PSX_BH_BLOCK(cpu, 0x8007A3F8, 5);
    {
        Blk b(cpu, 0x8007A3F8, 5);
        la(b, A0, kFmtPtLoaded);
        b.op(0);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kPrintf, 0x8007A40C);
    // The records into the entries.
    PSX_BH_BLOCK(cpu, 0x8007A40C, 4);
    {
        Blk b(cpu, 0x8007A40C, 4);
        b.set(S0, 0);
        b.set(S3, R(S1), PSX_RM(S1));
        la(b, S2, kPathCache);
    }
    PSX_RUN_ON(cpu, 0x8007A41C);
    PSX_BH_BLOCK(cpu, 0x8007A41C, 4);
    {
        Blk b(cpu, 0x8007A41C, 4);
        b.lbu(S4, R(S3), S3);
        b.op(0);
        b.op(PSX_RM(S4));
        const bool end = R(S4) == 0;
        b.op(0);
        if (end) PSX_GOTO(cpu, 0x8007A528);
        PSX_GOTO(cpu, 0x8007A42C);
    }
    PSX_BH_BLOCK(cpu, 0x8007A42C, 24);
    {
        Blk b(cpu, 0x8007A42C, 24);
        element(b, T0, S2, S0, kEntrySize);
        b.ulw(V0, S3, 2u);
        b.sw(V0, R(T0) + 8u, T0);
        b.set(V0, R(S0) + 1u, PSX_RM(S0));
        b.sw(V0, R(T0), T0);
        b.lbu(V0, R(S3) + 6u, S3);
        b.op(0);
        b.sw(V0, R(T0) + 4u, T0);
        b.set(A0, R(T0) + 12u, PSX_RM(T0));
        b.set(A1, R(S3) + 8u, PSX_RM(S3));
        b.pad(2);
        b.jal();
        b.set(A2, R(S4), PSX_RM(S4));
    }
    PSX_CALL(cpu, kByteCopy, 0x8007A494);
    PSX_BH_BLOCK(cpu, 0x8007A494, 18);
    {
        Blk b(cpu, 0x8007A494, 18);
        element(b, V1, S2, S0, kEntrySize);
        b.set(V0, R(V1) + R(S4), PSX_RM(V1) | PSX_RM(S4));
        b.sb(ZR, R(V0) + 12u, V0);
        b.set(V0, R(S4) & 1u, PSX_RM(S4));
        b.set(V0, R(V0) + R(S4), PSX_RM(V0) | PSX_RM(S4));
        b.set(V0, R(V0) + 8u, PSX_RM(V0));
        b.set(S3, R(S3) + R(V0), PSX_RM(S3) | PSX_RM(V0));
        if (level_below(b, 2)) PSX_GOTO(cpu, 0x8007A504);
        PSX_GOTO(cpu, 0x8007A4DC);
    }
    PSX_BH_BLOCK(cpu, 0x8007A4DC, 10);
    {
        Blk b(cpu, 0x8007A4DC, 10);
        element(b, V1, S2, S0, kEntrySize);
        b.lw(A1, R(V1) + 8u, V1);
        b.lw(A2, R(V1), V1);
        b.lw(A3, R(V1) + 4u, V1);
        b.set(V0, R(V1) + 12u, PSX_RM(V1));
        b.sw(V0, R(SP) + 16u, SP);
        la(b, A0, kFmtPtEntry);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kPrintf, 0x8007A504);
    PSX_BH_BLOCK(cpu, 0x8007A504, 4);
    {
        Blk b(cpu, 0x8007A504, 4);
        b.set(S0, R(S0) + 1u, PSX_RM(S0));
        b.set(V0, R(S0) < kPathEntries ? 1u : 0u, PSX_RM(S0));
        b.op(PSX_RM(V0));
        const bool full = R(V0) == 0;
        b.op(0);
        if (full) PSX_GOTO(cpu, 0x8007A528);
        PSX_GOTO(cpu, 0x8007A514);
    }
    PSX_BH_BLOCK(cpu, 0x8007A514, 5);
    {
        Blk b(cpu, 0x8007A514, 5);
        la(b, V0, kSectorBufEnd);
        b.set(V0, R(S3) < R(V0) ? 1u : 0u, PSX_RM(S3) | PSX_RM(V0));
        b.op(PSX_RM(V0));
        const bool inside = R(V0) != 0;
        b.op(0);
        if (inside) PSX_GOTO(cpu, 0x8007A41C);
        PSX_GOTO(cpu, 0x8007A528);
    }
    // The end mark when there is room, the directory cache invalid.
    PSX_BH_BLOCK(cpu, 0x8007A528, 3);
    {
        Blk b(cpu, 0x8007A528, 3);
        b.set(V0, R(S0) < kPathEntries ? 1u : 0u, PSX_RM(S0));
        b.op(PSX_RM(V0));
        const bool full = R(V0) == 0;
        b.op(0);
        if (full) PSX_GOTO(cpu, 0x8007A544);
        PSX_GOTO(cpu, 0x8007A534);
    }
    PSX_BH_BLOCK(cpu, 0x8007A534, 4);
    {
        Blk b(cpu, 0x8007A534, 4);
        element(b, V1, S2, S0, kEntrySize);
        b.sw(ZR, R(V1) + 4u, V1);
    }
    PSX_RUN_ON(cpu, 0x8007A544);
    PSX_BH_BLOCK(cpu, 0x8007A544, 9);
    {
        Blk b(cpu, 0x8007A544, 9);
        b.swa(ZR, kCachedDirectory);
        if (level_below(b, 2)) PSX_GOTO(cpu, 0x8007A57C);
        PSX_GOTO(cpu, 0x8007A568);
    }
    PSX_BH_BLOCK(cpu, 0x8007A568, 5);
    {
        Blk b(cpu, 0x8007A568, 5);
        la(b, A0, kFmtPtDone);
        b.set(A1, R(S0), PSX_RM(S0));
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kPrintf, 0x8007A57C);
    PSX_BH_BLOCK(cpu, 0x8007A57C, 2);
    {
        Blk b(cpu, 0x8007A57C, 2);
        b.op(0);
        b.set(V0, 1u);
    }
    PSX_GOTO(cpu, 0x8007A588);
    PSX_BH_BLOCK(cpu, 0x8007A584, 1);
    {
        Blk b(cpu, 0x8007A584, 1);
        b.set(V0, 0);
    }
    PSX_RUN_ON(cpu, 0x8007A588);
    PSX_BH_BLOCK(cpu, 0x8007A588, 8);
    {
        Blk b(cpu, 0x8007A588, 8);
        b.lw(RA, R(SP) + 40u, SP);
        for (u32 i = 5; i-- > 0;) b.lw(S0 + i, R(SP) + 20u + 4u * i, SP);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + 48u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Directory lookup: a0 parent, a1 name. The entry's number, or -1.
// s0 parent, s1 name, s2 entry, s3 index.
// ---------------------------------------------------------------------------
void func_8007A5A8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007A5A8);
    PSX_BH_BLOCK(cpu, 0x8007A5A8, 12);
    {
        Blk b(cpu, 0x8007A5A8, 12);
        b.sp_add(0u - 40u);
        for (u32 i = 0; i < 4; ++i) b.sw(S0 + i, R(SP) + 16u + 4u * i, SP);
        b.sw(RA, R(SP) + 32u, SP);
        b.set(S0, R(A0), PSX_RM(A0));
        b.set(S1, R(A1), PSX_RM(A1));
        b.set(S3, 0);
        la(b, S2, kPathCache);
    }
    PSX_RUN_ON(cpu, 0x8007A5D8);
    PSX_BH_BLOCK(cpu, 0x8007A5D8, 4);
    {
        Blk b(cpu, 0x8007A5D8, 4);
        b.lw(V0, R(S2) + 4u, S2);
        b.op(0);
        b.op(PSX_RM(V0));
        const bool end = R(V0) == 0;
        b.op(0);
        if (end) PSX_GOTO(cpu, 0x8007A628);
        PSX_GOTO(cpu, 0x8007A5E8);
    }
    PSX_BH_BLOCK(cpu, 0x8007A5E8, 2);
    {
        Blk b(cpu, 0x8007A5E8, 2);
        b.op(PSX_RM(V0) | PSX_RM(S0));
        const bool other = R(V0) != R(S0);
        b.op(0);
        if (other) PSX_GOTO(cpu, 0x8007A614);
        PSX_GOTO(cpu, 0x8007A5F0);
    }
    PSX_BH_BLOCK(cpu, 0x8007A5F0, 5);
    {
        Blk b(cpu, 0x8007A5F0, 5);
        b.set(A0, R(S1), PSX_RM(S1));
        b.set(A1, R(S2) + 12u, PSX_RM(S2));
        b.op(0);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kStrcmp, 0x8007A604);
    PSX_BH_BLOCK(cpu, 0x8007A604, 2);
    {
        Blk b(cpu, 0x8007A604, 2);
        b.op(PSX_RM(V0));
        const bool differ = R(V0) != 0;
        b.op(0);
        if (differ) PSX_GOTO(cpu, 0x8007A614);
        PSX_GOTO(cpu, 0x8007A60C);
    }
    PSX_BH_BLOCK(cpu, 0x8007A60C, 2);
    {
        Blk b(cpu, 0x8007A60C, 2);
        b.op(0);
        b.set(V0, R(S3) + 1u, PSX_RM(S3));
    }
    PSX_GOTO(cpu, 0x8007A62C);
    PSX_BH_BLOCK(cpu, 0x8007A614, 5);
    {
        Blk b(cpu, 0x8007A614, 5);
        b.set(S3, R(S3) + 1u, PSX_RM(S3));
        b.set(S2, R(S2) + kEntrySize, PSX_RM(S2));
        b.set(V0, R(S3) < kPathEntries ? 1u : 0u, PSX_RM(S3));
        b.op(PSX_RM(V0));
        const bool more = R(V0) != 0;
        b.op(0);
        if (more) PSX_GOTO(cpu, 0x8007A5D8);
        PSX_GOTO(cpu, 0x8007A628);
    }
    PSX_BH_BLOCK(cpu, 0x8007A628, 1);
    {
        Blk b(cpu, 0x8007A628, 1);
        b.set(V0, 0xFFFFFFFFu);
    }
    PSX_RUN_ON(cpu, 0x8007A62C);
    PSX_BH_BLOCK(cpu, 0x8007A62C, 7);
    {
        Blk b(cpu, 0x8007A62C, 7);
        b.lw(RA, R(SP) + 32u, SP);
        for (u32 i = 4; i-- > 0;) b.lw(S0 + i, R(SP) + 16u + 4u * i, SP);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + 40u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Directory load: a0 the directory number. 1 when cached, -1 when its
// sector could not be read. Frame 56: print arguments at sp+16/20, s0..s4
// at sp+24.., ra sp+44. s0 the number, s1 the record pointer in the sector,
// s2 k, s3 the cache record, s4 the identifier length.
// ---------------------------------------------------------------------------
void func_8007A650(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007A650);
    PSX_BH_BLOCK(cpu, 0x8007A650, 13);
    {
        Blk b(cpu, 0x8007A650, 13);
        b.sp_add(0u - 56u);
        for (u32 i = 0; i < 5; ++i) b.sw(S0 + i, R(SP) + 24u + 4u * i, SP);
        b.sw(RA, R(SP) + 44u, SP);
        b.set(S0, R(A0), PSX_RM(A0));
        b.lwa(V0, kCachedDirectory);
        b.op(0);
        b.op(PSX_RM(V0) | PSX_RM(S0));
        const bool other = R(V0) != R(S0);
        b.op(0);
        if (other) PSX_GOTO(cpu, 0x8007A68C);
        PSX_GOTO(cpu, 0x8007A684);
    }
    PSX_BH_BLOCK(cpu, 0x8007A684, 2);
    {
        Blk b(cpu, 0x8007A684, 2);
        b.op(0);
        b.set(V0, 1u);
    }
    PSX_GOTO(cpu, 0x8007A8D0);
    PSX_BH_BLOCK(cpu, 0x8007A68C, 11);
    {
        Blk b(cpu, 0x8007A68C, 11);
        // The location of entry d - 1: the word at 0x800B3E2C + 44 d.
        b.set(V0, R(S0) * kEntrySize, PSX_RM(S0));
        b.op(PSX_RM(V0));
        b.lui_at(kPathCache - kEntrySize + 8u);
        b.set(AT, R(AT) + R(V0), PSX_RM(V0));
        b.lw(A1, R(AT) + ((kPathCache - kEntrySize + 8u) - hi(kPathCache - kEntrySize + 8u)), AT);
        b.set(A0, 1u);
        la(b, S1, kSectorBuf);
        b.jal();
        b.set(A2, R(S1), PSX_RM(S1));
    }
    PSX_CALL(cpu, kFsRead, 0x8007A6B8);
    PSX_BH_BLOCK(cpu, 0x8007A6B8, 2);
    {
        Blk b(cpu, 0x8007A6B8, 2);
        b.op(PSX_RM(V0));
        const bool ok = R(V0) != 0;
        b.op(0);
        if (ok) PSX_GOTO(cpu, 0x8007A6F0);
        PSX_GOTO(cpu, 0x8007A6C0);
    }
    PSX_BH_BLOCK(cpu, 0x8007A6C0, 5);
    {
        Blk b(cpu, 0x8007A6C0, 5);
        if (level_below(b, 1)) PSX_GOTO(cpu, 0x8007A6E8);
        PSX_GOTO(cpu, 0x8007A6D4);
    }
    PSX_BH_BLOCK(cpu, 0x8007A6D4, 5);
    {
        Blk b(cpu, 0x8007A6D4, 5);
        la(b, A0, kFmtDirRead);
        b.op(0);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kPrintf, 0x8007A6E8);
    PSX_BH_BLOCK(cpu, 0x8007A6E8, 2);
    {
        Blk b(cpu, 0x8007A6E8, 2);
        b.op(0);
        b.set(V0, 0xFFFFFFFFu);
    }
    PSX_GOTO(cpu, 0x8007A8D0);
    PSX_BH_BLOCK(cpu, 0x8007A6F0, 5);
    {
        Blk b(cpu, 0x8007A6F0, 5);
        if (level_below(b, 2)) PSX_GOTO(cpu, 0x8007A718);
        PSX_GOTO(cpu, 0x8007A704);
    }
    PSX_BH_BLOCK(cpu, 0x8007A704, 5);
    {
        Blk b(cpu, 0x8007A704, 5);
        la(b, A0, kFmtDirLoaded);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kPrintf, 0x8007A718);
    PSX_BH_BLOCK(cpu, 0x8007A718, 3);
    {
        Blk b(cpu, 0x8007A718, 3);
        b.set(S2, 0);
        la(b, S3, kDirCache);
    }
    PSX_RUN_ON(cpu, 0x8007A724);
    PSX_BH_BLOCK(cpu, 0x8007A724, 4);
    {
        Blk b(cpu, 0x8007A724, 4);
        b.lbu(V0, R(S1), S1);
        b.op(0);
        b.op(PSX_RM(V0));
        const bool end = R(V0) == 0;
        b.op(0);
        if (end) PSX_GOTO(cpu, 0x8007A878);
        PSX_GOTO(cpu, 0x8007A734);
    }
    // The position straight into the cache record.
    PSX_BH_BLOCK(cpu, 0x8007A734, 12);
    {
        Blk b(cpu, 0x8007A734, 12);
        b.ulw(A0, S1, 2u);
        b.set(A1, R(S3), PSX_RM(S3));
        b.pad(2);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kSectorToPosition, 0x8007A76C);
    PSX_BH_BLOCK(cpu, 0x8007A76C, 6);
    {
        Blk b(cpu, 0x8007A76C, 6);
        b.ulw(V0, S1, 10u);
        b.sw(V0, R(S3) + 4u, S3);
        b.op(PSX_RM(S2));
        const bool first = R(S2) == 0;
        b.op(0);
        if (first) PSX_GOTO(cpu, 0x8007A7E8);
        PSX_GOTO(cpu, 0x8007A784);
    }
    PSX_BH_BLOCK(cpu, 0x8007A784, 3);
    {
        Blk b(cpu, 0x8007A784, 3);
        b.set(V0, 1u);
        b.op(PSX_RM(S2) | PSX_RM(V0));
        const bool second = R(S2) == R(V0);
        b.set(A1, R(S1) + 33u, PSX_RM(S1));
        if (second) PSX_GOTO(cpu, 0x8007A804);
        PSX_GOTO(cpu, 0x8007A790);
    }
    // The identifier (length at byte 32) and its terminator.
    PSX_BH_BLOCK(cpu, 0x8007A790, 17);
    {
        Blk b(cpu, 0x8007A790, 17);
        b.lbu(S4, R(S1) + 32u, S1);
        b.set(A0, R(S3) + 8u, PSX_RM(S3));
        b.pad(2);
        b.jal();
        b.set(A2, R(S4), PSX_RM(S4));
    }
    PSX_CALL(cpu, kByteCopy, 0x8007A7DC);
    PSX_BH_BLOCK(cpu, 0x8007A7DC, 3);
    {
        Blk b(cpu, 0x8007A7DC, 3);
        b.set(V0, R(S3) + R(S4), PSX_RM(S3) | PSX_RM(S4));
        b.op(0);
        b.sb(ZR, R(V0) + 8u, V0);
    }
    PSX_GOTO(cpu, 0x8007A808);
    // The fixed names of the first two records.
    PSX_BH_BLOCK(cpu, 0x8007A7E8, 7);
    {
        Blk b(cpu, 0x8007A7E8, 7);
        b.lui_at(kFirstName);
        for (u32 i = 0; i < 2; ++i) {
            b.lbu(V0, R(AT) + (kFirstName - hi(kFirstName)) + i, AT);
            b.sb(V0, R(S3) + 8u + i, S3);
        }
        b.op(0);
        b.op(0);
    }
    PSX_GOTO(cpu, 0x8007A808);
    PSX_BH_BLOCK(cpu, 0x8007A804, 1);
    {
        Blk b(cpu, 0x8007A804, 1);
        b.lui_at(kSecondName);
        for (u32 i = 0; i < 3; ++i) {
            b.lbu(V0, R(AT) + (kSecondName - hi(kSecondName)) + i, AT);
            b.sb(V0, R(S3) + 8u + i, S3);
        }
    }
    PSX_RUN_ON(cpu, 0x8007A808);
    PSX_BH_BLOCK(cpu, 0x8007A808, 5);
    {
        Blk b(cpu, 0x8007A808, 5);
        if (level_below(b, 2)) PSX_GOTO(cpu, 0x8007A848);
        PSX_GOTO(cpu, 0x8007A81C);
    }
    PSX_BH_BLOCK(cpu, 0x8007A81C, 11);
    {
        Blk b(cpu, 0x8007A81C, 11);
        b.lbu(A1, R(S3), S3);
        b.lbu(A2, R(S3) + 1u, S3);
        b.lbu(A3, R(S3) + 2u, S3);
        b.lw(V0, R(S3) + 4u, S3);
        b.set(V1, R(S3) + 8u, PSX_RM(S3));
        b.sw(V0, R(SP) + 16u, SP);
        b.sw(V1, R(SP) + 20u, SP);
        b.set(A0, hi(kFmtDirRecord));
        b.pad(2);
        b.jal();
        b.set(A0, kFmtDirRecord, PSX_RM(A0));
    }
    PSX_CALL(cpu, kPrintf, 0x8007A848);
    PSX_BH_BLOCK(cpu, 0x8007A848, 7);
    {
        Blk b(cpu, 0x8007A848, 7);
        b.lbu(V0, R(S1), S1);
        b.set(S2, R(S2) + 1u, PSX_RM(S2));
        b.set(S1, R(S1) + R(V0), PSX_RM(S1) | PSX_RM(V0));
        b.set(S3, R(S3) + kRecordSize, PSX_RM(S3));
        b.set(V0, R(S2) < kDirRecords ? 1u : 0u, PSX_RM(S2));
        b.op(PSX_RM(V0));
        const bool full = R(V0) == 0;
        b.op(0);
        if (full) PSX_GOTO(cpu, 0x8007A878);
        PSX_GOTO(cpu, 0x8007A864);
    }
    PSX_BH_BLOCK(cpu, 0x8007A864, 5);
    {
        Blk b(cpu, 0x8007A864, 5);
        la(b, V0, kSectorBufEnd);
        b.set(V0, R(S1) < R(V0) ? 1u : 0u, PSX_RM(S1) | PSX_RM(V0));
        b.op(PSX_RM(V0));
        const bool inside = R(V0) != 0;
        b.op(0);
        if (inside) PSX_GOTO(cpu, 0x8007A724);
        PSX_GOTO(cpu, 0x8007A878);
    }
    // The directory is cached; the end mark when there is room.
    PSX_BH_BLOCK(cpu, 0x8007A878, 5);
    {
        Blk b(cpu, 0x8007A878, 5);
        b.swa(S0, kCachedDirectory);
        b.set(V0, R(S2) < kDirRecords ? 1u : 0u, PSX_RM(S2));
        b.op(PSX_RM(V0));
        const bool full = R(V0) == 0;
        b.op(0);
        if (full) PSX_GOTO(cpu, 0x8007A890);
        PSX_GOTO(cpu, 0x8007A88C);
    }
    PSX_BH_BLOCK(cpu, 0x8007A88C, 1);
    {
        Blk b(cpu, 0x8007A88C, 1);
        b.sb(ZR, R(S3) + 8u, S3);
    }
    PSX_RUN_ON(cpu, 0x8007A890);
    PSX_BH_BLOCK(cpu, 0x8007A890, 5);
    {
        Blk b(cpu, 0x8007A890, 5);
        if (level_below(b, 2)) PSX_GOTO(cpu, 0x8007A8CC);
        PSX_GOTO(cpu, 0x8007A8A4);
    }
    PSX_BH_BLOCK(cpu, 0x8007A8A4, 10);
    {
        Blk b(cpu, 0x8007A8A4, 10);
        la(b, A0, kFmtDirDone);
        b.set(A1, R(S2), PSX_RM(S2));
        b.pad(2);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kPrintf, 0x8007A8CC);
    PSX_BH_BLOCK(cpu, 0x8007A8CC, 1);
    {
        Blk b(cpu, 0x8007A8CC, 1);
        b.set(V0, 1u);
    }
    PSX_RUN_ON(cpu, 0x8007A8D0);
    PSX_BH_BLOCK(cpu, 0x8007A8D0, 8);
    {
        Blk b(cpu, 0x8007A8D0, 8);
        b.lw(RA, R(SP) + 44u, SP);
        for (u32 i = 5; i-- > 0;) b.lw(S0 + i, R(SP) + 24u + 4u * i, SP);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + 56u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// One-sector read: a0 count, a1 sector number, a2 destination. 1 when all
// arrived. Frame 40: the position at sp+16, s0 count, s1 destination, ra.
// ---------------------------------------------------------------------------
void func_8007A8FC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007A8FC);
    PSX_BH_BLOCK(cpu, 0x8007A8FC, 9);
    {
        Blk b(cpu, 0x8007A8FC, 9);
        b.sp_add(0u - 40u);
        b.sw(S0, R(SP) + 24u, SP);
        b.sw(S1, R(SP) + 28u, SP);
        b.sw(RA, R(SP) + 32u, SP);
        b.set(S0, R(A0), PSX_RM(A0));
        b.set(S1, R(A2), PSX_RM(A2));
        b.set(A0, R(A1), PSX_RM(A1));
        b.jal();
        b.set(A1, R(SP) + 16u, PSX_RM(SP));
    }
    PSX_CALL(cpu, kSectorToPosition, 0x8007A920);
    PSX_BH_BLOCK(cpu, 0x8007A920, 4);
    {
        Blk b(cpu, 0x8007A920, 4);
        b.set(A0, 2u);
        b.set(A1, R(SP) + 16u, PSX_RM(SP));
        b.jal();
        b.set(A2, 0);
    }
    PSX_CALL(cpu, kIssueWait, 0x8007A930);
    PSX_BH_BLOCK(cpu, 0x8007A930, 4);
    {
        Blk b(cpu, 0x8007A930, 4);
        b.set(A0, R(S0), PSX_RM(S0));
        b.set(A1, R(S1), PSX_RM(S1));
        b.jal();
        b.set(A2, kModeDoubleSpeed);
    }
    PSX_CALL(cpu, kReadStartFn, 0x8007A940);
    PSX_BH_BLOCK(cpu, 0x8007A940, 3);
    {
        Blk b(cpu, 0x8007A940, 3);
        b.set(A0, 0);
        b.jal();
        b.set(A1, 0);
    }
    PSX_CALL(cpu, kReadSync, 0x8007A94C);
    PSX_BH_BLOCK(cpu, 0x8007A94C, 7);
    {
        Blk b(cpu, 0x8007A94C, 7);
        b.set(V0, R(V0) == 0 ? 1u : 0u, PSX_RM(V0));
        b.lw(RA, R(SP) + 32u, SP);
        b.lw(S1, R(SP) + 28u, SP);
        b.lw(S0, R(SP) + 24u, SP);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + 40u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Byte copy: a2 bytes from a1 to a0, ascending.
void func_8007A968(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007A968);
    PSX_BH_BLOCK(cpu, 0x8007A968, 2);
    {
        Blk b(cpu, 0x8007A968, 2);
        b.op(PSX_RM(A2));
        const bool none = R(A2) == 0;
        b.op(0);
        if (none) PSX_GOTO(cpu, 0x8007A988);
        PSX_GOTO(cpu, 0x8007A970);
    }
    PSX_BH_BLOCK(cpu, 0x8007A970, 6);
    {
        Blk b(cpu, 0x8007A970, 6);
        b.lbu(V0, R(A1), A1);
        b.set(A1, R(A1) + 1u, PSX_RM(A1));
        b.set(A2, R(A2) - 1u, PSX_RM(A2));
        b.sb(V0, R(A0), A0);
        b.op(PSX_RM(A2));
        const bool more = R(A2) != 0;
        b.set(A0, R(A0) + 1u, PSX_RM(A0));
        if (more) PSX_GOTO(cpu, 0x8007A970);
        PSX_GOTO(cpu, 0x8007A988);
    }
    PSX_BH_BLOCK(cpu, 0x8007A988, 2);
    {
        Blk b(cpu, 0x8007A988, 2);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Counted compare: null addresses first, then at most a2 bytes; the
// difference of the first differing pair as unsigned bytes, else 0.
void func_8007A99C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007A99C);
    PSX_BH_BLOCK(cpu, 0x8007A99C, 2);
    {
        Blk b(cpu, 0x8007A99C, 2);
        b.op(PSX_RM(A0));
        const bool first = R(A0) != 0;
        b.op(0);
        if (first) PSX_GOTO(cpu, 0x8007A9B4);
        PSX_GOTO(cpu, 0x8007A9A4);
    }
    PSX_BH_BLOCK(cpu, 0x8007A9A4, 2);
    {
        Blk b(cpu, 0x8007A9A4, 2);
        b.op(PSX_RM(A1));
        const bool both_null = R(A1) == 0;
        b.set(V0, 0);
        if (both_null) PSX_GOTO(cpu, 0x8007A9FC);
        PSX_GOTO(cpu, 0x8007A9AC);
    }
    PSX_BH_BLOCK(cpu, 0x8007A9AC, 2);
    {
        Blk b(cpu, 0x8007A9AC, 2);
        b.op(0);
        b.set(V0, 0xFFFFFFFFu);
    }
    PSX_GOTO(cpu, 0x8007A9FC);
    PSX_BH_BLOCK(cpu, 0x8007A9B4, 2);
    {
        Blk b(cpu, 0x8007A9B4, 2);
        b.op(PSX_RM(A1));
        const bool second = R(A1) != 0;
        b.op(0);
        if (second) PSX_GOTO(cpu, 0x8007A9C4);
        PSX_GOTO(cpu, 0x8007A9BC);
    }
    PSX_BH_BLOCK(cpu, 0x8007A9BC, 2);
    {
        Blk b(cpu, 0x8007A9BC, 2);
        b.op(0);
        b.set(V0, 1u);
    }
    PSX_GOTO(cpu, 0x8007A9FC);
    PSX_BH_BLOCK(cpu, 0x8007A9C4, 2);
    {
        Blk b(cpu, 0x8007A9C4, 2);
        b.op(PSX_RM(A2));
        const bool none = static_cast<i32>(R(A2)) <= 0;
        b.set(V0, 0);
        if (none) PSX_GOTO(cpu, 0x8007A9FC);
        PSX_GOTO(cpu, 0x8007A9CC);
    }
    PSX_BH_BLOCK(cpu, 0x8007A9CC, 5);
    {
        Blk b(cpu, 0x8007A9CC, 5);
        b.lbu(V0, R(A0), A0);
        b.lbu(V1, R(A1), A1);
        b.set(A2, R(A2) - 1u, PSX_RM(A2));
        b.op(PSX_RM(V0) | PSX_RM(V1));
        const bool differ = R(V0) != R(V1);
        b.op(0);
        if (differ) PSX_GOTO(cpu, 0x8007A9F8);
        PSX_GOTO(cpu, 0x8007A9E0);
    }
    PSX_BH_BLOCK(cpu, 0x8007A9E0, 2);
    {
        Blk b(cpu, 0x8007A9E0, 2);
        b.op(PSX_RM(V0));
        const bool end = R(V0) == 0;
        b.set(A0, R(A0) + 1u, PSX_RM(A0));
        if (end) PSX_GOTO(cpu, 0x8007A9F0);
        PSX_GOTO(cpu, 0x8007A9E8);
    }
    PSX_BH_BLOCK(cpu, 0x8007A9E8, 2);
    {
        Blk b(cpu, 0x8007A9E8, 2);
        b.op(PSX_RM(A2));
        const bool more = static_cast<i32>(R(A2)) > 0;
        b.set(A1, R(A1) + 1u, PSX_RM(A1));
        if (more) PSX_GOTO(cpu, 0x8007A9CC);
        PSX_GOTO(cpu, 0x8007A9F0);
    }
    PSX_BH_BLOCK(cpu, 0x8007A9F0, 2);
    {
        Blk b(cpu, 0x8007A9F0, 2);
        b.op(0);
        b.set(V0, 0);
    }
    PSX_GOTO(cpu, 0x8007A9FC);
    PSX_BH_BLOCK(cpu, 0x8007A9F8, 1);
    {
        Blk b(cpu, 0x8007A9F8, 1);
        b.set(V0, R(V0) - R(V1), PSX_RM(V0) | PSX_RM(V1));
    }
    PSX_RUN_ON(cpu, 0x8007A9FC);
    PSX_BH_BLOCK(cpu, 0x8007A9FC, 2);
    {
        Blk b(cpu, 0x8007A9FC, 2);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
