// The game unit "game_task", fragment "program": program files loaded into
// tasks. The header sector goes to the module area (the file's row set to
// 2,048 bytes, the loader's check skipped), its execution record is copied
// into the task record, the text is read from the next sector (the row's
// 24-bit start sector one higher, its size less the header) to the text
// address, and the row gets its start sector and size back. The reads
// retry until they succeed; nothing in the header is checked.
#include "game_task_frame.h"
#include "game_task_rows.h"

using namespace gtask;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kCdFileTable = 0x80092B44u, kCdRowBytes = 12u;
constexpr u32 kRowSectorLo = 0u, kRowSize = 4u, kRowSectorHi = 8u;
constexpr u32 kFileCheckSkip = 0x800C8459u;
constexpr u32 kModuleArea = 0x801D08ECu;
constexpr u32 kModuleExecRecord = kModuleArea + 16u;
constexpr u32 kExecRecordBytes = 60u;
constexpr u32 kHeaderBytes = 2048u;
constexpr u32 kExecPc = 0u, kExecText = 8u;
constexpr u32 kFnReadSleeping = 0x8002ADB8u, kFnReadVblank = 0x8002AE94u, kFnCopy = 0x800580BCu;
constexpr u32 kFnStartTask = 0x80036878u, kFnRestartTask = 0x80036990u;

// Row s1 for the header read: size kept in s2, set to 2,048; the check
// skipped; a0/a1 = file s4, the module area.
inline void header_read_args(CPUState* cpu, u32 pc) {
    psx_bh_lw(cpu, R(S1) + kRowSize, S2, S1);
    R(V0) = kHeaderBytes;
    psx_bh_sw(cpu, pc, R(S1) + kRowSize, V0, S1);
    R(V0) = 1;
    R(AT) = hi16(kFileCheckSkip);
    psx_bh_sb(cpu, pc + 12u, kFileCheckSkip, V0, AT);
    R(A0) = R(S4);
    R(A1) = kModuleArea;
}

// The check back on; the execution record copied into the record s0 at +20.
inline void copy_args(CPUState* cpu, u32 pc) {
    R(AT) = hi16(kFileCheckSkip);
    psx_bh_sb(cpu, pc, kFileCheckSkip, ZR, AT);
    R(A0) = R(S0) + kTaskExec;
    R(A1) = kModuleExecRecord;
    R(A2) = kExecRecordBytes;
}

// The row for the text: the start sector (kept in s3) one higher, the size
// less the header; a0/a1 = file s4, the text address of the record.
inline void text_read_args(CPUState* cpu, u32 pc) {
    psx_bh_lhu(cpu, R(S1) + kRowSectorLo, V0, S1);
    psx_bh_lbu(cpu, R(S1) + kRowSectorHi, V1, S1);
    R(S3) = (R(V1) << 16) | R(V0);
    R(V0) = R(S3) + 1u;
    psx_bh_sh(cpu, pc + 20u, R(S1) + kRowSectorLo, V0, S1);
    R(V0) = R(V0) >> 16;
    psx_bh_sb(cpu, pc + 28u, R(S1) + kRowSectorHi, V0, S1);
    R(V0) = R(S2) - kHeaderBytes;
    psx_bh_sw(cpu, pc + 36u, R(S1) + kRowSize, V0, S1);
    R(A0) = R(S4);
    psx_bh_lw(cpu, R(S0) + kTaskExec + kExecText, A1, S0);
}

// The row's former start sector and size.
inline void restore_row(CPUState* cpu, u32 pc) {
    psx_bh_sh(cpu, pc, R(S1) + kRowSectorLo, S3, S1);
    R(V0) = R(S3) >> 16;
    psx_bh_sb(cpu, pc + 8u, R(S1) + kRowSectorHi, V0, S1);
    psx_bh_sw(cpu, pc + 12u, R(S1) + kRowSize, S2, S1);
}

}  // namespace

// Program file a1 loaded for task a0 (reads that sleep the calling task),
// then the task's start requested at the program's entry with the game's
// gp. s0 = record, s1 = row, s2 = size, s3 = start sector, s4 = file.
void func_800365F4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800365F4);

    PSX_BH_BLOCK(cpu, 0x800365F4, 16);
    R(SP) = R(SP) - 40u;
    psx_bh_sw(cpu, 0x800365F8, R(SP) + 36u, RA, SP);
    for (u32 i = 0; i < 5; ++i) psx_bh_sw(cpu, 0x800365FCu + 4u * i, R(SP) + 16u + 4u * i, S0 + i, SP);
    R(S0) = kTaskRecord0 + (R(A0) << 7);
    R(S4) = R(A1);
    R(S1) = kCdFileTable + R(A1) * kCdRowBytes;
    header_read_args(cpu, 0x80036618);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnReadSleeping, 0x80036634);

    PSX_BH_BLOCK(cpu, 0x80036634, 12);
    copy_args(cpu, 0x80036634);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnCopy, 0x80036664);

    PSX_BH_BLOCK(cpu, 0x80036664, 20);
    text_read_args(cpu, 0x80036664);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnReadSleeping, 0x800366B4);

    PSX_BH_BLOCK(cpu, 0x800366B4, 16);
    restore_row(cpu, 0x800366B4);
    R(AT) = hi16(kSavedGlobalPointer);
    psx_bh_lw(cpu, kSavedGlobalPointer, V0, AT);
    psx_bh_sw(cpu, 0x800366CC, R(S0) + kTaskGp, V0, S0);
    psx_bh_lw(cpu, R(S0) + kTaskExec + kExecPc, A1, S0);
    R(A0) = (R(S0) - kTaskRecord0) >> 7;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnStartTask, 0x800366F4);

    PSX_BH_BLOCK(cpu, 0x800366F4, 19);
    psx_bh_lw(cpu, R(SP) + 36u, RA, SP);
    for (u32 i = 0; i < 5; ++i) psx_bh_lw(cpu, R(SP) + 16u + 4u * i, S0 + i, SP);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 40u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The calling task chained into program file a0 (reads that wait by
// vertical blanks, never leaving the task), its gp word kept, then
// restarted at the program's entry; does not return. s0 = record, s1 = row,
// s2 = size, s3 = start sector, s4 = file, s5 = the record's gp word.
void func_80036740(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80036740);

    PSX_BH_BLOCK(cpu, 0x80036740, 18);
    R(SP) = R(SP) - 48u;
    psx_bh_sw(cpu, 0x80036744, R(SP) + 40u, RA, SP);
    for (u32 i = 0; i < 6; ++i) psx_bh_sw(cpu, 0x80036748u + 4u * i, R(SP) + 16u + 4u * i, S0 + i, SP);
    R(S4) = R(A0);
    R(AT) = hi16(kCurrentTaskPointer);
    psx_bh_lw(cpu, kCurrentTaskPointer, S0, AT);
    R(S1) = kCdFileTable + R(A0) * kCdRowBytes;
    psx_bh_lw(cpu, R(S0) + kTaskGp, S5, S0);
    header_read_args(cpu, 0x8003676C);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnReadVblank, 0x80036788);

    PSX_BH_BLOCK(cpu, 0x80036788, 10);
    copy_args(cpu, 0x80036788);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnCopy, 0x800367B0);

    PSX_BH_BLOCK(cpu, 0x800367B0, 20);
    text_read_args(cpu, 0x800367B0);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnReadVblank, 0x80036800);

    PSX_BH_BLOCK(cpu, 0x80036800, 14);
    restore_row(cpu, 0x80036800);
    psx_bh_sw(cpu, 0x80036814, R(S0) + kTaskGp, S5, S0);
    psx_bh_lw(cpu, R(S0) + kTaskExec + kExecPc, A0, S0);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnRestartTask, 0x80036838);

    PSX_BH_BLOCK(cpu, 0x80036838, 16);
    psx_bh_lw(cpu, R(SP) + 40u, RA, SP);
    for (u32 i = 0; i < 6; ++i) psx_bh_lw(cpu, R(SP) + 16u + 4u * i, S0 + i, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 48u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
