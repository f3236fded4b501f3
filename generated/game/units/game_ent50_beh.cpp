// The game's object unit "game_ent", fragment "ent50_beh": the release of
// the current slot and the two countdown behaviours, the object system
// reset at room entry, the start-of-run type load, the type registration
// and the texture upload of the registered types. Behavioural form: rows
// the routines' descriptions give are given, the other block starts are
// chosen; blocks charge their given lengths or estimates.
#include "game_ent50_common.h"
#include "game_ent_rows.h"

using namespace gent50;

#define R(n) cpu->gpr[n]

// ---------------------------------------------------------------------------
// Slot release and countdown behaviours
// ---------------------------------------------------------------------------

// Release of the current slot: count + 1, byte +1, then byte +0 cleared; no
// test that the slot was in use.
void func_800202C0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800202C0);

    PSX_BH_BLOCK(cpu, 0x800202C0, 18);
    {
        Bh b(cpu, 0x800202C0u);
        b.lbu(V1, kFreeCount);
        const u32 s = cur_slot(b, A0);
        b.sb_v(V1, kFreeCount, (R(V1) + 1u) & 0xFFu);
        b.sb(ZR, s + kBeh2, A0);
        b.sb(ZR, s + kBeh, A0);
        PSX_CYC_ESTIMATE(11);
        PSX_JUMP_REG_BEGIN(R(RA))
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}

// Countdown on +6 (stored every run); the run that finds 0 releases.
void func_80020264(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80020264);

    PSX_BH_BLOCK(cpu, 0x80020264, 17);
    {
        Bh b(cpu, 0x80020264u);
        R(SP) = R(SP) - 24u;
        b.sw(RA, R(SP) + 16u, SP);
        const u32 s = cur_slot(b, V1);
        b.lbu(V0, s + kWait6, V1);
        b.sb_v(A0, s + kWait6, (R(V0) + 255u) & 0xFFu, V1);
        PSX_CYC_ESTIMATE(11);
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x800202B0, 0x800202A8)
    }

    PSX_BH_BLOCK(cpu, 0x800202A8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFreeSlot, 0x800202B0);

    PSX_BH_BLOCK(cpu, 0x800202B0, 4);
    {
        Bh b(cpu, 0x800202B0u);
        b.lw(RA, R(SP) + 16u, SP);
        PSX_CYC_ESTIMATE(2);
        PSX_JUMP_REG_BEGIN(R(RA))
            R(SP) = R(SP) + 24u;
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}

// Blink: flags +14 to 0x8006 when they were 6, else 6; then the countdown
// on +5 (stored every run); the run that finds 0 releases.
void func_80020308(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80020308);

    PSX_BH_BLOCK(cpu, 0x80020308, 13);
    {
        Bh b(cpu, 0x80020308u);
        R(SP) = R(SP) - 24u;
        b.sw(RA, R(SP) + 16u, SP);
        const u32 s = cur_slot(b, V1);
        b.lhu(A0, s + kFlags, V1);
        R(A1) = 6u;
        PSX_CYC_ESTIMATE(7);
        PSX_BRANCH_BEGIN(R(A0) != R(A1))
            R(V0) = 6u;
        PSX_BRANCH_END(cpu, 0x80020340, 0x8002033C)
    }

    PSX_BH_BLOCK(cpu, 0x8002033C, 1);
    R(V0) = 0x8006u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80020340);

    PSX_BH_BLOCK(cpu, 0x80020340, 19);
    {
        Bh b(cpu, 0x80020340u);
        b.sh(V0, R(V1) + kFlags, V1);
        const u32 s = cur_slot(b, V1);
        b.lbu(V0, s + kArg5, V1);
        b.sb_v(A0, s + kArg5, (R(V0) + 255u) & 0xFFu, V1);
        PSX_CYC_ESTIMATE(12);
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80020394, 0x8002038C)
    }

    PSX_BH_BLOCK(cpu, 0x8002038C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFreeSlot, 0x80020394);

    PSX_BH_BLOCK(cpu, 0x80020394, 4);
    {
        Bh b(cpu, 0x80020394u);
        b.lw(RA, R(SP) + 16u, SP);
        PSX_CYC_ESTIMATE(2);
        PSX_JUMP_REG_BEGIN(R(RA))
            R(SP) = R(SP) + 24u;
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Object system reset and type registration
// ---------------------------------------------------------------------------

namespace {
constexpr u32 kNoType = 0xFFFFFFFFu;
constexpr u32 kObjectImageArea = 0x80105400u;
constexpr u32 kFile6Size = kCdFileTable + 12u * 6u + 4u;  // u16, low half of the byte size
constexpr u32 kFile7Size = kCdFileTable + 12u * 7u + 4u;
}  // namespace

// Room reset: the ObjectTable zero-filled, the previous room's types
// forgotten (up to their 0xFF), the room's types registered at positions
// 8..15 and their eight image pointers set, then the upload from 8.
void func_800219E8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800219E8);

    PSX_BH_BLOCK(cpu, 0x800219E8, 9);
    {
        Bh b(cpu, 0x800219E8u);
        R(SP) = R(SP) - 24u;
        b.sw(RA, R(SP) + 16u, SP);
        b.sb_v(V0, kFreeCount, 64u);
        R(A0) = kObjectTable;
        R(A1) = 0x840u;
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnZeroFill, 0x80021A0C);

    PSX_BH_BLOCK(cpu, 0x80021A0C, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80021A14);

    PSX_BH_BLOCK(cpu, 0x80021A14, 5);
    {
        Bh b(cpu, 0x80021A14u);
        b.lbu(V1, kTypeList + 8u + R(A0), A0);
        R(V0) = 0xFFu;
        PSX_CYC_ESTIMATE(3);
        PSX_BRANCH_BEGIN(R(V1) == R(V0))
        PSX_BRANCH_END(cpu, 0x80021A64, 0x80021A28)
    }

    PSX_BH_BLOCK(cpu, 0x80021A28, 10);
    {
        Bh b(cpu, 0x80021A28u);
        b.sw_v(V0, kTypeRecords + 4u * R(V1), kNoType, V1);
        b.sw(V0, kStreamBlocks + 4u * R(V1), V1);
        b.sb_v(V0, kTypeList + 8u + R(A0), 0xFFu, A0);
        PSX_CYC_ESTIMATE(7);
    }
    PSX_RUN_ON(cpu, 0x80021A50);

    PSX_BH_BLOCK(cpu, 0x80021A50, 5);
    R(A0) = R(A0) + 1u;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(A0) < 8u)
    PSX_BRANCH_END(cpu, 0x80021A14, 0x80021A64)

    PSX_BH_BLOCK(cpu, 0x80021A64, 9);
    {
        Bh b(cpu, 0x80021A64u);
        const u32 room = b.lw(A2, kRoomData);
        b.lw(A0, room + 124u, A2);
        b.lw(A1, room + 128u, A2);
        R(A3) = 8u;
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnRegister, 0x80021A88);

    PSX_BH_BLOCK(cpu, 0x80021A88, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80021A90);

    PSX_BH_BLOCK(cpu, 0x80021A90, 14);
    {
        Bh b(cpu, 0x80021A90u);
        const u32 room = b.lw(V1, kRoomData);
        const u32 e = b.lw(V0, room + 132u, V1);
        b.lw(V0, e - 4u * R(A0), V0);
        b.sw_v(V0, kImagePointers + 4u * R(A0), room + R(V0), A0);
        PSX_CYC_ESTIMATE(10);
    }
    PSX_RUN_ON(cpu, 0x80021AC8);

    PSX_BH_BLOCK(cpu, 0x80021AC8, 3);
    R(A0) = R(A0) + 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(A0) < 8u)
    PSX_BRANCH_END(cpu, 0x80021A90, 0x80021AD4)

    PSX_BH_BLOCK(cpu, 0x80021AD4, 2);
    R(A0) = 8u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnUpload, 0x80021ADC);

    PSX_BH_BLOCK(cpu, 0x80021ADC, 4);
    {
        Bh b(cpu, 0x80021ADCu);
        b.lw(RA, R(SP) + 16u, SP);
        PSX_CYC_ESTIMATE(2);
        PSX_JUMP_REG_BEGIN(R(RA))
            R(SP) = R(SP) + 24u;
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}

// Start of a run: every type forgotten, file 6 read to the work buffer and
// its common types registered at positions 0..7, file 7 read to 0x80105400
// and its image pointers set (entry 0 at least), then the upload from 0.
// s0: file 6's start, then file 7's last word; s1: the number registered.
void func_80021AEC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80021AEC);

    PSX_BH_BLOCK(cpu, 0x80021AEC, 8);
    {
        Bh b(cpu, 0x80021AECu);
        R(SP) = R(SP) - 32u;
        b.sw(RA, R(SP) + 24u, SP);
        b.sw(S1, R(SP) + 20u, SP);
        b.sw(S0, R(SP) + 16u, SP);
        b.sb_v(V0, kFreeCount, 64u);
        R(V1) = 0;
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x80021B0C);

    PSX_BH_BLOCK(cpu, 0x80021B0C, 6);
    {
        Bh b(cpu, 0x80021B0Cu);
        b.sb_v(V0, kTypeList + R(V1), 0xFFu, V1);
        R(V1) = R(V1) + 1u;
        PSX_CYC_ESTIMATE(4);
        PSX_BRANCH_BEGIN(R(V1) < 16u)
        PSX_BRANCH_END(cpu, 0x80021B0C, 0x80021B24)
    }

    PSX_BH_BLOCK(cpu, 0x80021B24, 2);
    R(V1) = 0;
    R(A0) = kNoType;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80021B2C);

    PSX_BH_BLOCK(cpu, 0x80021B2C, 9);
    {
        Bh b(cpu, 0x80021B2Cu);
        b.sw(A0, kTypeRecords + 4u * R(V1), V1);
        b.sw(A0, kStreamBlocks + 4u * R(V1), V1);
        R(V1) = R(V1) + 1u;
        PSX_CYC_ESTIMATE(7);
        PSX_BRANCH_BEGIN(R(V1) < 50u)
        PSX_BRANCH_END(cpu, 0x80021B2C, 0x80021B50)
    }

    PSX_BH_BLOCK(cpu, 0x80021B50, 14);
    {
        Bh b(cpu, 0x80021B50u);
        b.lw(S0, kWorkBuffer);
        R(A0) = 6u;
        R(A1) = R(S0);
        PSX_CYC_ESTIMATE(12);
    }
    PSX_CALL(cpu, kFnFileRead, 0x80021B88);

    PSX_BH_BLOCK(cpu, 0x80021B88, 6);
    {
        Bh b(cpu, 0x80021B88u);
        b.lhu(V1, kFile6Size);
        b.lw(V0, kWorkBuffer);
        b.sw_v(V0, kWorkBuffer, R(V0) + (R(V1) & 0xFFFCu));
        PSX_CYC_ESTIMATE(2);
        PSX_BRANCH_BEGIN((R(V1) & 3u) == 0)
        PSX_BRANCH_END(cpu, 0x80021BB0, 0x80021BA0)
    }

    PSX_BH_BLOCK(cpu, 0x80021BA0, 4);
    {
        Bh b(cpu, 0x80021BA0u);
        b.sw_v(V0, kWorkBuffer, R(V0) + 4u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x80021BB0);

    PSX_BH_BLOCK(cpu, 0x80021BB0, 8);
    {
        Bh b(cpu, 0x80021BB0u);
        b.lw(V0, kWorkBuffer);
        b.sw_v(A1, kWorkBuffer, R(V0) - 4u);
        R(A0) = R(S0);
        R(A2) = R(S0);
        R(A3) = 0;
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnRegister, 0x80021BD0);

    PSX_BH_BLOCK(cpu, 0x80021BD0, 8);
    {
        Bh b(cpu, 0x80021BD0u);
        R(S1) = R(V0);
        b.sw_v(A1, kWorkBuffer, kObjectImageArea);
        R(A0) = 7u;
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnFileRead, 0x80021BF0);

    PSX_BH_BLOCK(cpu, 0x80021BF0, 8);
    {
        Bh b(cpu, 0x80021BF0u);
        b.lhu(V1, kFile7Size);
        R(S0) = kObjectImageArea + (R(V1) & 0xFFFCu);
        PSX_CYC_ESTIMATE(7);
        PSX_BRANCH_BEGIN((R(V1) & 3u) == 0)
        PSX_BRANCH_END(cpu, 0x80021C18, 0x80021C10)
    }

    PSX_BH_BLOCK(cpu, 0x80021C10, 2);
    R(S0) = R(S0) + 4u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80021C18);

    PSX_BH_BLOCK(cpu, 0x80021C18, 2);
    R(S0) = R(S0) - 4u;
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80021C20);

    PSX_BH_BLOCK(cpu, 0x80021C20, 16);
    {
        Bh b(cpu, 0x80021C20u);
        b.lw(V0, kWorkBuffer);
        b.lw(V1, R(S0) - 4u * R(A0), S0);
        b.sw_v(V0, kImagePointers + 4u * (R(A0) & 0xFFu), R(V0) + R(V1), A0);
        R(A0) = R(A0) + 1u;
        PSX_CYC_ESTIMATE(11);
        PSX_BRANCH_BEGIN((R(A0) & 0xFFu) < (R(S1) & 0xFFu))
        PSX_BRANCH_END(cpu, 0x80021C20, 0x80021C60)
    }

    PSX_BH_BLOCK(cpu, 0x80021C60, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnUpload, 0x80021C68);

    PSX_BH_BLOCK(cpu, 0x80021C68, 6);
    {
        Bh b(cpu, 0x80021C68u);
        b.lw(RA, R(SP) + 24u, SP);
        b.lw(S1, R(SP) + 20u, SP);
        b.lw(S0, R(SP) + 16u, SP);
        PSX_CYC_ESTIMATE(2);
        PSX_JUMP_REG_BEGIN(R(RA))
            R(SP) = R(SP) + 32u;
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}

// Registration of one type list (a0) at list position a3: each type's data
// and spawn group pointers from the backwards offset table a1 plus base
// a2; v0 = the number registered (the index of the 0xFF, else 8).
// Registers: t0 position, t1 index, t2 result.
void func_80021C80(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80021C80);

    PSX_BH_BLOCK(cpu, 0x80021C80, 4);
    R(T0) = R(A3) & 0xFFu;
    R(T2) = 8u;
    R(T1) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x80021C90);

    PSX_BH_BLOCK(cpu, 0x80021C90, 8);
    {
        Bh b(cpu, 0x80021C90u);
        b.lbu(V1, R(A0) + R(T1), A0);
        b.sb(V1, kTypeList + R(T0) + R(T1), T0);
        R(V0) = 0xFFu;
        PSX_CYC_ESTIMATE(5);
        PSX_BRANCH_BEGIN(R(V1) == R(V0))
        PSX_BRANCH_END(cpu, 0x80021D20, 0x80021CB0)
    }

    PSX_BH_BLOCK(cpu, 0x80021CB0, 26);
    {
        Bh b(cpu, 0x80021CB0u);
        b.lw(V0, R(A1) - 4u * R(T1), A1);
        const u32 d = R(A2) + R(V0);
        psx_cu_set(cpu, T3, d);
        b.sw(T3, kTypeRecords + 4u * R(V1), V1);
        b.sw(T3, kStreamBlocks + 4u * R(V1), V1);
        b.lbu(T4, d + 2u, T3);
        b.lbu(T5, d + 0u, T3);
        b.sw_v(T4, kStreamBlocks + 4u * R(V1), d + 8u + 4u * (R(T4) + R(T5)), V1);
        R(T1) = R(T1) + 1u;
        PSX_CYC_ESTIMATE(17);
        PSX_BRANCH_BEGIN(R(T1) < 8u)
        PSX_BRANCH_END(cpu, 0x80021C90, 0x80021D18)
    }

    PSX_BH_BLOCK(cpu, 0x80021D18, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80021D24);

    PSX_BH_BLOCK(cpu, 0x80021D20, 1);
    R(T2) = R(T1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80021D24);

    PSX_BH_BLOCK(cpu, 0x80021D24, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = R(T2) & 0xFFu;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Texture upload of the registered types
// ---------------------------------------------------------------------------

namespace {
// The placement registers: s0 start position S, s1 page P, s2 column X,
// s3 row Y, s4 CLUT column C, s5 CLUT row R, s6 image k, s7 pixel height
// H, fp CLUT height K.
constexpr u32 kInfo = 16u, kRect = 48u, kTypeByte = 56u;
}  // namespace

// Uploads the images of the types listed from position S (a0): pixel blocks
// stacked in 64-unit columns from (512, 256), CLUTs in 16-unit columns from
// (256, 484); each type's palette word, page and part v coordinates are
// written. With S = 0 the placement starts fresh and the end is saved; with
// S = 8 it continues from the saved one.
void func_80021D2C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80021D2C);

    PSX_BH_BLOCK(cpu, 0x80021D2C, 13);
    {
        Bh b(cpu, 0x80021D2Cu);
        R(SP) = R(SP) - 104u;
        b.sw(S7, R(SP) + 92u, SP);
        b.sw(RA, R(SP) + 100u, SP);
        b.sw(FP, R(SP) + 96u, SP);
        b.sw(S6, R(SP) + 88u, SP);
        b.sw(S5, R(SP) + 84u, SP);
        b.sw(S4, R(SP) + 80u, SP);
        b.sw(S3, R(SP) + 76u, SP);
        b.sw(S2, R(SP) + 72u, SP);
        b.sw(S1, R(SP) + 68u, SP);
        b.sw(S0, R(SP) + 64u, SP);
        R(S0) = R(A0) & 0xFFu;
        PSX_CYC_ESTIMATE(2);
        PSX_BRANCH_BEGIN(R(S0) == 8u)
        PSX_BRANCH_END(cpu, 0x80021D9C, 0x80021D60)
    }

    PSX_BH_BLOCK(cpu, 0x80021D60, 15);
    {
        Bh b(cpu, 0x80021D60u);
        R(S1) = 24u;
        R(S2) = 0;
        R(S3) = 0;
        R(S4) = 0;
        R(S5) = 4u;
        b.sw(S1, kTexCursor);
        b.sh(ZR, kTexCursor + 4u);
        b.sh(ZR, kTexCursor + 6u);
        b.sh(ZR, kTexCursor + 8u);
        b.sh(S5, kTexCursor + 10u);
        PSX_CYC_ESTIMATE(8);
        PSX_GOTO(cpu, 0x80021DC4);
    }

    PSX_BH_BLOCK(cpu, 0x80021D9C, 10);
    {
        Bh b(cpu, 0x80021D9Cu);
        b.lbu(S1, kTexCursor);
        b.lhu(S2, kTexCursor + 4u);
        b.lhu(S3, kTexCursor + 6u);
        b.lhu(S4, kTexCursor + 8u);
        b.lhu(S5, kTexCursor + 10u);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_RUN_ON(cpu, 0x80021DC4);

    PSX_BH_BLOCK(cpu, 0x80021DC4, 1);
    R(S6) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80021DC8);

    PSX_BH_BLOCK(cpu, 0x80021DC8, 6);
    {
        Bh b(cpu, 0x80021DC8u);
        b.lbu(V1, kTypeList + R(S0) + R(S6), S6);
        R(V0) = 0xFFu;
        PSX_CYC_ESTIMATE(4);
        PSX_BRANCH_BEGIN(R(V1) == R(V0))
        PSX_BRANCH_END(cpu, 0x80021FA0, 0x80021DE0)
    }

    PSX_BH_BLOCK(cpu, 0x80021DE0, 15);
    {
        Bh b(cpu, 0x80021DE0u);
        b.lw(A0, kImagePointers + 4u * R(S6), S6);
        b.lbu(V1, kTypeList + R(S0) + R(S6), S6);
        b.sb(V1, R(SP) + kTypeByte, SP);
        R(A0) = R(A0) + 4u;
        R(A1) = R(SP) + kInfo;
        PSX_CYC_ESTIMATE(11);
    }
    PSX_CALL(cpu, kFnImageInfo, 0x80021E1C);

    PSX_BH_BLOCK(cpu, 0x80021E1C, 6);
    {
        Bh b(cpu, 0x80021E1Cu);
        b.lhu(S7, R(SP) + kInfo + 10u, SP);
        PSX_CYC_ESTIMATE(5);
        PSX_BRANCH_BEGIN(static_cast<i32>(R(S7) + (R(S3) & 0xFFFFu)) < 257)
        PSX_BRANCH_END(cpu, 0x80021E40, 0x80021E34)
    }

    PSX_BH_BLOCK(cpu, 0x80021E34, 3);
    R(S2) = R(S2) + 64u;
    R(S3) = 3u;
    R(S1) = R(S1) + 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x80021E40);

    PSX_BH_BLOCK(cpu, 0x80021E40, 4);
    {
        Bh b(cpu, 0x80021E40u);
        b.lhu(FP, R(SP) + kInfo + 22u, SP);
        PSX_CYC_ESTIMATE(3);
        PSX_BRANCH_BEGIN(static_cast<i32>(R(FP) + (R(S5) & 0xFFFFu)) < 32)
        PSX_BRANCH_END(cpu, 0x80021E58, 0x80021E50)
    }

    PSX_BH_BLOCK(cpu, 0x80021E50, 2);
    R(S4) = R(S4) + 1u;
    R(S5) = 4u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80021E58);

    PSX_BH_BLOCK(cpu, 0x80021E58, 13);
    {
        Bh b(cpu, 0x80021E58u);
        b.sh_v(V0, R(SP) + kRect + 0u, R(S2) + 512u, SP);
        b.sh_v(V0, R(SP) + kRect + 2u, R(S3) + 256u, SP);
        b.sh(S7, R(SP) + kRect + 6u, SP);
        b.lhu(V0, R(SP) + kInfo + 8u, SP);
        b.sh(V0, R(SP) + kRect + 4u, SP);
        b.lw(A1, R(SP) + kInfo + 12u, SP);
        R(A0) = R(SP) + kRect;
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnLoadImage, 0x80021E8C);

    PSX_BH_BLOCK(cpu, 0x80021E8C, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnDrawSync, 0x80021E94);

    PSX_BH_BLOCK(cpu, 0x80021E94, 4);
    {
        Bh b(cpu, 0x80021E94u);
        b.lw(V0, R(SP) + kInfo, SP);
        PSX_CYC_ESTIMATE(3);
        PSX_BRANCH_BEGIN((R(V0) & 8u) == 0)
        PSX_BRANCH_END(cpu, 0x80021EE4, 0x80021EA4)
    }

    PSX_BH_BLOCK(cpu, 0x80021EA4, 14);
    {
        Bh b(cpu, 0x80021EA4u);
        b.sh_v(V0, R(SP) + kRect + 0u, 256u + 16u * (R(S4) & 0xFFFFu), SP);
        b.sh_v(V0, R(SP) + kRect + 2u, R(S5) + 480u, SP);
        b.lhu(V0, R(SP) + kInfo + 20u, SP);
        b.sh(V0, R(SP) + kRect + 4u, SP);
        b.sh(FP, R(SP) + kRect + 6u, SP);
        b.lw(A1, R(SP) + kInfo + 24u, SP);
        R(A0) = R(SP) + kRect;
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnLoadImage, 0x80021EDC);

    PSX_BH_BLOCK(cpu, 0x80021EDC, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnDrawSync, 0x80021EE4);

    // The type's palette word and page, then its part entries' v.
    PSX_BH_BLOCK(cpu, 0x80021EE4, 15);
    {
        Bh b(cpu, 0x80021EE4u);
        b.lbu(V0, R(SP) + kTypeByte, SP);
        const u32 d = b.lw(T0, kTypeRecords + 4u * R(V0), V0);
        b.sh_v(V1, d + 4u, ((R(S5) + 480u) << 6) + 16u + R(S4), T0);
        b.sb(S1, d + 6u, T0);
        b.lhu(V1, d + 2u, T0);
        R(T1) = d + 4u * R(V1) + 9u;
        R(T2) = 0;
        PSX_CYC_ESTIMATE(8);
    }
    PSX_RUN_ON(cpu, 0x80021F20);

    PSX_BH_BLOCK(cpu, 0x80021F20, 12);
    {
        Bh b(cpu, 0x80021F20u);
        b.lbu(V0, R(T1), T1);
        b.sb_v(V0, R(T1), (R(V0) + R(S3)) & 0xFFu, T1);
        R(T2) = R(T2) + 1u;
        R(T1) = R(T1) + 4u;
        b.lhu(V1, R(T0), T0);
        PSX_CYC_ESTIMATE(7);
        PSX_BRANCH_BEGIN((R(T2) & 0xFFu) < R(V1))
        PSX_BRANCH_END(cpu, 0x80021F20, 0x80021F50)
    }

    PSX_BH_BLOCK(cpu, 0x80021F50, 14);
    {
        Bh b(cpu, 0x80021F50u);
        R(S5) = R(S5) + (R(FP) & 0xFFu);
        b.lhu(V0, R(SP) + kInfo + 10u, SP);
        R(S3) = R(S3) + R(V0);
        R(S6) = R(S6) + 1u;
        PSX_CYC_ESTIMATE(12);
    }
    PSX_RUN_ON(cpu, 0x80021F88);

    PSX_BH_BLOCK(cpu, 0x80021F88, 6);
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN((R(S6) & 0xFFu) < 8u)
    PSX_BRANCH_END(cpu, 0x80021DC8, 0x80021FA0)

    PSX_BH_BLOCK(cpu, 0x80021FA0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S0) != 0)
    PSX_BRANCH_END(cpu, 0x80021FC4, 0x80021FA8)

    PSX_BH_BLOCK(cpu, 0x80021FA8, 7);
    {
        Bh b(cpu, 0x80021FA8u);
        b.sw_v(V0, kTexCursor, R(S1) & 0xFFu);
        b.sh(S2, kTexCursor + 4u);
        b.sh(S3, kTexCursor + 6u);
        b.sh(S4, kTexCursor + 8u);
        b.sh(S5, kTexCursor + 10u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80021FC4);

    PSX_BH_BLOCK(cpu, 0x80021FC4, 12);
    {
        Bh b(cpu, 0x80021FC4u);
        b.lw(RA, R(SP) + 100u, SP);
        b.lw(FP, R(SP) + 96u, SP);
        b.lw(S7, R(SP) + 92u, SP);
        b.lw(S6, R(SP) + 88u, SP);
        b.lw(S5, R(SP) + 84u, SP);
        b.lw(S4, R(SP) + 80u, SP);
        b.lw(S3, R(SP) + 76u, SP);
        b.lw(S2, R(SP) + 72u, SP);
        b.lw(S1, R(SP) + 68u, SP);
        b.lw(S0, R(SP) + 64u, SP);
        PSX_CYC_ESTIMATE(1);
        PSX_JUMP_REG_BEGIN(R(RA))
            R(SP) = R(SP) + 104u;
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Flash and frame-repeat routines
// ---------------------------------------------------------------------------

namespace {
constexpr u32 kFnRandomNumber = 0x8005FD28u;

// Selects frame entry n of slot s: +112, +30, then (when given) the store
// of +5 that comes between, then +120 from the entry read back.
inline void select_entry(Bh& b, u32 s, u32 n, bool count5 = false, u32 count = 0) {
    const u32 first = b.lw(T0, s + kSeqFirst, V1);
    b.sw_v(T1, s + kSeqCur, first + 4u * n, V1);
    b.lbu(T2, first + 4u * n + 1u, T0);
    b.sb(T2, s + kHold, V1);
    const u32 cur = b.lw(T1, s + kSeqCur, V1);
    b.lbu(T2, cur, T1);
    if (count5) b.sb_v(T3, s + kArg5, count, V1);
    const u32 parts = b.lw(T3, s + kFrameFirst, V1);
    b.sw_v(T3, s + kFrameCur, parts + 4u * b.r(T2), V1);
}
}  // namespace

// Flash cycle on state +4: frame entry 5 shown at scale +6 with flags 0x4003
// for ten calls, then hidden (flags and scale 0) for two calls and a random
// pause of 100..140 calls. s0: the slot.
void func_800210CC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800210CC);

    PSX_BH_BLOCK(cpu, 0x800210CC, 13);
    {
        Bh b(cpu, 0x800210CCu);
        R(SP) = R(SP) - 24u;
        b.sw(S0, R(SP) + 16u, SP);
        b.sw(RA, R(SP) + 20u, SP);
        const u32 s = cur_slot(b, S0);
        R(V1) = s;
        b.lbu(A0, s + kArg4, S0);
        R(V0) = 1u;
        PSX_CYC_ESTIMATE(6);
        PSX_BRANCH_BEGIN(R(A0) == R(V0))
        PSX_BRANCH_END(cpu, 0x8002117C, 0x80021100)
    }

    PSX_BH_BLOCK(cpu, 0x80021100, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(A0) == 0)
    PSX_BRANCH_END(cpu, 0x8002111C, 0x8002110C)

    PSX_BH_BLOCK(cpu, 0x8002110C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(A0) == 2u)
    PSX_BRANCH_END(cpu, 0x800212B8, 0x80021114)

    PSX_BH_BLOCK(cpu, 0x80021114, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(A0) == 3u)
    PSX_BRANCH_END(cpu, 0x80021390, 0x80021480)

    // State 0: frame entry 5, +5 = 11, state 1; on as state 1.
    PSX_BH_BLOCK(cpu, 0x8002111C, 24);
    {
        Bh b(cpu, 0x8002111Cu);
        const u32 s = cur_slot(b, S0);
        R(V1) = s;
        select_entry(b, s, 5u, true, 11u);
        b.sb_v(T3, s + kArg4, 1u, V1);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_RUN_ON(cpu, 0x8002117C);

    PSX_BH_BLOCK(cpu, 0x8002117C, 12);
    {
        Bh b(cpu, 0x8002117Cu);
        const u32 s = cur_slot(b, S0);
        R(V1) = s;
        b.sh_v(V0, s + kFlags, 0x4003u, V1);
        b.lbu(V0, s + kWait6, V1);
        b.sb(V0, s + kSize, V1);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_RUN_ON(cpu, 0x800211AC);

    PSX_BH_BLOCK(cpu, 0x800211AC, 13);
    {
        Bh b(cpu, 0x800211ACu);
        const u32 s = R(V1);
        b.lbu(V0, s + kArg5, V1);
        b.sb_v(V0, s + kArg5, (R(V0) - 1u) & 0xFFu, V1);
        PSX_CYC_ESTIMATE(9);
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80021480, 0x800211E0)
    }

    PSX_BH_BLOCK(cpu, 0x800211E0, 12);
    {
        Bh b(cpu, 0x800211E0u);
        const u32 s = R(V1);
        b.sb_v(V0, s + kArg4, 2u, V1);
        b.sh(ZR, s + kFlags, V1);
        b.sb(ZR, s + kSize, V1);
        PSX_CYC_ESTIMATE(8);
        PSX_GOTO(cpu, 0x80021480);
    }

    // State 2: frame entry 5 again, then the pause from the random number.
    PSX_BH_BLOCK(cpu, 0x800212B8, 14);
    {
        Bh b(cpu, 0x800212B8u);
        const u32 s = cur_slot(b, S0);
        R(V1) = s;
        select_entry(b, s, 5u);
    }
    PSX_RUN_ON(cpu, 0x800212F0);

    PSX_BH_BLOCK(cpu, 0x800212F0, 14);
    PSX_CYC_ESTIMATE(14);
    PSX_CALL(cpu, kFnRandomNumber, 0x80021328);

    PSX_BH_BLOCK(cpu, 0x80021328, 13);
    {
        const PsxHiLo q = psx_div(R(V0), 5u);
        cpu->hi = q.hi;
        cpu->lo = q.lo;
        psx_muldiv_set(cpu, 37u);
        psx_muldiv_stall(cpu);
        R(A0) = R(V0) - 5u * q.lo;
        PSX_CYC_ESTIMATE(13);
    }
    PSX_RUN_ON(cpu, 0x8002135C);

    PSX_BH_BLOCK(cpu, 0x8002135C, 13);
    {
        Bh b(cpu, 0x8002135Cu);
        const u32 rem = R(A0);
        const u32 s = cur_slot(b, S0);
        R(V1) = s;
        b.sb_v(V0, s + kArg5, (10u * rem + 100u) & 0xFFu, V1);
        b.sb_v(V0, s + kArg4, 3u, V1);
        b.sh(ZR, s + kFlags, V1);
        b.sb(ZR, s + kSize, V1);
        PSX_CYC_ESTIMATE(4);
        PSX_GOTO(cpu, 0x80021480);
    }

    // State 3: the pause; at its end state 0 with +5 = 11.
    PSX_BH_BLOCK(cpu, 0x80021390, 14);
    {
        Bh b(cpu, 0x80021390u);
        const u32 s = cur_slot(b, S0);
        R(V1) = s;
        b.sh(ZR, s + kFlags, V1);
        b.sb(ZR, s + kSize, V1);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_RUN_ON(cpu, 0x800213C8);

    PSX_BH_BLOCK(cpu, 0x800213C8, 14);
    {
        Bh b(cpu, 0x800213C8u);
        const u32 s = R(V1);
        b.lbu(V0, s + kArg5, V1);
        b.sb_v(V0, s + kArg5, (R(V0) - 1u) & 0xFFu, V1);
        PSX_CYC_ESTIMATE(10);
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80021480, 0x80021400)
    }

    PSX_BH_BLOCK(cpu, 0x80021400, 8);
    {
        Bh b(cpu, 0x80021400u);
        b.sb(ZR, R(V1) + kArg4, V1);
        b.sb_v(V0, R(V1) + kArg5, 11u, V1);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_RUN_ON(cpu, 0x80021480);

    PSX_BH_BLOCK(cpu, 0x80021480, 5);
    {
        Bh b(cpu, 0x80021480u);
        b.lw(RA, R(SP) + 20u, SP);
        b.lw(S0, R(SP) + 16u, SP);
        PSX_CYC_ESTIMATE(3);
        PSX_JUMP_REG_BEGIN(R(RA))
            R(SP) = R(SP) + 24u;
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}

// Frame-repeat cycle on state +4: one call of delay, one copy of the
// reference matrix (follow flag 2), then frame entry 4 restarted every fifth
// call, +6 times, then state 3.
void func_80021494(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80021494);

    PSX_BH_BLOCK(cpu, 0x80021494, 13);
    {
        Bh b(cpu, 0x80021494u);
        const u32 s = cur_slot(b, V1);
        b.lbu(A0, s + kArg4, V1);
        R(V0) = 1u;
        PSX_CYC_ESTIMATE(7);
        PSX_BRANCH_BEGIN(R(A0) == R(V0))
        PSX_BRANCH_END(cpu, 0x80021528, 0x800214C8)
    }

    PSX_BH_BLOCK(cpu, 0x800214C8, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(A0) == 0)
    PSX_BRANCH_END(cpu, 0x800214E0, 0x800214D4)

    PSX_BH_BLOCK(cpu, 0x800214D4, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(A0) == 2u)
    PSX_BRANCH_END(cpu, 0x800215E0, 0x80021754)

    PSX_BH_BLOCK(cpu, 0x800214E0, 9);
    {
        Bh b(cpu, 0x800214E0u);
        b.sb_v(V0, R(V1) + kArg5, 1u, V1);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_RUN_ON(cpu, 0x80021504);

    PSX_BH_BLOCK(cpu, 0x80021504, 9);
    {
        Bh b(cpu, 0x80021504u);
        b.sb(V0, R(V1) + kArg4, V1);
        PSX_CYC_ESTIMATE(8);
        PSX_GOTO(cpu, 0x80021754);
    }

    PSX_BH_BLOCK(cpu, 0x80021528, 24);
    {
        Bh b(cpu, 0x80021528u);
        const u32 s = cur_slot(b, V1);
        const u32 m = b.lw(T0, s + kSrcMatrix, V1);
        for (u32 k = 0; k < 4u; ++k) b.lw(T1 + k, m + 4u * k, T0);
        for (u32 k = 0; k < 4u; ++k) b.sw(T1 + k, s + kMatrix + 4u * k, V1);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_RUN_ON(cpu, 0x80021588);

    PSX_BH_BLOCK(cpu, 0x80021588, 22);
    {
        Bh b(cpu, 0x80021588u);
        const u32 s = R(V1);
        const u32 m = R(T0);
        for (u32 k = 0; k < 4u; ++k) b.lw(T1 + k, m + 16u + 4u * k, T0);
        for (u32 k = 0; k < 4u; ++k) b.sw(T1 + k, s + kMatrix + 16u + 4u * k, V1);
        b.sb_v(V0, s + kMatMode, 2u, V1);
        b.sb(V0, s + kArg5, V1);
        b.sb(V0, s + kArg4, V1);
        PSX_CYC_ESTIMATE(8);
        PSX_GOTO(cpu, 0x80021754);
    }

    PSX_BH_BLOCK(cpu, 0x800215E0, 12);
    {
        Bh b(cpu, 0x800215E0u);
        const u32 s = cur_slot(b, V1);
        b.lbu(V0, s + kArg5, V1);
        b.sb_v(V0, s + kArg5, (R(V0) + 1u) & 0xFFu, V1);
        R(A0) = 9u;
        PSX_CYC_ESTIMATE(5);
        PSX_BRANCH_BEGIN(R(V0) != R(A0))
        PSX_BRANCH_END(cpu, 0x800216F0, 0x80021610)
    }

    PSX_BH_BLOCK(cpu, 0x80021610, 16);
    {
        Bh b(cpu, 0x80021610u);
        const u32 s = R(V1);
        b.lbu(V0, s + kWait6, V1);
        b.sb_v(V0, s + kWait6, (R(V0) - 1u) & 0xFFu, V1);
        b.sb_v(V0, s + kArg5, 4u, V1);
        PSX_CYC_ESTIMATE(13);
    }
    PSX_RUN_ON(cpu, 0x80021650);

    PSX_BH_BLOCK(cpu, 0x80021650, 24);
    {
        Bh b(cpu, 0x80021650u);
        select_entry(b, R(V1), 4u);
        PSX_CYC_ESTIMATE(17);
    }
    PSX_RUN_ON(cpu, 0x800216F0);

    PSX_BH_BLOCK(cpu, 0x800216F0, 5);
    {
        Bh b(cpu, 0x800216F0u);
        cur_slot(b, V1);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_RUN_ON(cpu, 0x80021704);

    PSX_BH_BLOCK(cpu, 0x80021704, 5);
    {
        Bh b(cpu, 0x80021704u);
        b.lbu(V0, R(V1) + kWait6, V1);
        PSX_CYC_ESTIMATE(3);
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80021754, 0x80021740)
    }

    PSX_BH_BLOCK(cpu, 0x80021740, 5);
    {
        Bh b(cpu, 0x80021740u);
        b.sb_v(V0, R(V1) + kArg4, 3u, V1);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_RUN_ON(cpu, 0x80021754);

    PSX_BH_BLOCK(cpu, 0x80021754, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Twin spawn and item-count routines
// ---------------------------------------------------------------------------

namespace {
constexpr u32 kFnItemCount = 0x80042838u;
constexpr u32 kPlayerByte2 = 0x800C5126u;
}  // namespace

// Item-count step: the command countdown, then +6 = the selected item's
// count AND 3.
void func_8002175C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002175C);

    PSX_BH_BLOCK(cpu, 0x8002175C, 4);
    {
        Bh b(cpu, 0x8002175Cu);
        R(SP) = R(SP) - 24u;
        b.sw(RA, R(SP) + 16u, SP);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnTimedMatrix, 0x8002176C);

    PSX_BH_BLOCK(cpu, 0x8002176C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnItemCount, 0x80021774);

    PSX_BH_BLOCK(cpu, 0x80021774, 13);
    {
        Bh b(cpu, 0x80021774u);
        R(A0) = R(V0) & 3u;
        b.lbu(V1, kCurrentIndex);
        const u32 s = kObjectTable + kSlotSize * R(V1);
        b.sb(A0, s + kWait6, V1);
        b.lw(RA, R(SP) + 16u, SP);
        PSX_CYC_ESTIMATE(7);
        PSX_JUMP_REG_BEGIN(R(RA))
            R(SP) = R(SP) + 24u;
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}

namespace {
// The allocator's arguments of the twin spawner: type 5, variant 3, the
// facing, the reference matrix, the vector and the slot's scale byte.
inline void twin_args(Bh& b, u32 s) {
    b.sw_v(V0, b.r(SP) + 16u, kLongVec, SP);
    b.lbu(V0, s + kSize, V1);
    b.sw(V0, b.r(SP) + 20u, SP);
    b.lh(A2, s + kHeading, V1);
    b.lw(A3, s + kSrcMatrix, V1);
    psx_cu_set(b.cpu, A0, 5u);
    psx_cu_set(b.cpu, A1, 3u);
}
// The result r: the scratchpad word, and byte +7 of slot r = the player's
// byte +2 minus 2 (r unchecked).
inline void twin_result(Bh& b) {
    const u32 r = b.r(V0);
    b.sw(V0, kResultWord);
    b.lbu(V1, kPlayerByte2);
    b.sb_v(V1, kObjectTable + kSlotSize * r + kWait7, (b.r(V1) - 2u) & 0xFFu, V0);
}
}  // namespace

// Twin spawner: counts +4 down; on the call that finds it 0, a mirrored
// object (when +5 is set) and the object at the offset (+6, +7), then the
// next command. s0: CurrentObjectIndex's address.
void func_800217A8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800217A8);

    PSX_BH_BLOCK(cpu, 0x800217A8, 17);
    {
        Bh b(cpu, 0x800217A8u);
        R(SP) = R(SP) - 32u;
        b.sw(S0, R(SP) + 24u, SP);
        b.sw(RA, R(SP) + 28u, SP);
        R(S0) = kCurrentIndex;
        const u32 s = cur_slot(b, V1);
        b.lbu(V0, s + kArg4, V1);
        b.sb_v(A0, s + kArg4, (R(V0) + 255u) & 0xFFu, V1);
        PSX_CYC_ESTIMATE(9);
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x800219D4, 0x800217EC)
    }

    PSX_BH_BLOCK(cpu, 0x800217EC, 5);
    {
        Bh b(cpu, 0x800217ECu);
        b.lbu(V0, R(V1) + kArg5, V1);
        PSX_CYC_ESTIMATE(4);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x800218E4, 0x80021800)
    }

    // The mirrored object: x - dx, y + 10, z + dz.
    PSX_BH_BLOCK(cpu, 0x80021800, 50);
    {
        Bh b(cpu, 0x80021800u);
        const u32 s = cur_slot(b, V1);
        b.lh(V0, s + kBase, V1);
        b.lb(A0, s + kWait6, V1);
        b.sw_v(V0, kLongVec, R(V0) - R(A0));
        b.lh(V0, s + kBase + 2u, V1);
        b.sw_v(V0, kLongVec + 4u, R(V0) + 10u);
        b.lh(V0, s + kBase + 4u, V1);
        b.lb(A0, s + kWait7, V1);
        b.sw_v(V0, kLongVec + 8u, R(V0) + R(A0));
        twin_args(b, s);
        PSX_CYC_ESTIMATE(20);
    }
    PSX_CALL(cpu, kFnAllocate, 0x800218C8);

    PSX_BH_BLOCK(cpu, 0x800218C8, 7);
    {
        Bh b(cpu, 0x800218C8u);
        twin_result(b);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x800218E4);

    // The object at the offset.
    PSX_BH_BLOCK(cpu, 0x800218E4, 47);
    {
        Bh b(cpu, 0x800218E4u);
        const u32 s = cur_slot(b, V1);
        b.lh(V0, s + kBase, V1);
        b.lb(A0, s + kWait6, V1);
        b.sw_v(V0, kLongVec, R(V0) + R(A0));
        b.lh(V0, s + kBase + 2u, V1);
        b.sw(V0, kLongVec + 4u);
        b.lh(V0, s + kBase + 4u, V1);
        b.lb(A0, s + kWait7, V1);
        b.sw_v(V0, kLongVec + 8u, R(V0) + R(A0));
        twin_args(b, s);
        PSX_CYC_ESTIMATE(19);
    }
    PSX_CALL(cpu, kFnAllocate, 0x800219A0);

    PSX_BH_BLOCK(cpu, 0x800219A0, 13);
    {
        Bh b(cpu, 0x800219A0u);
        twin_result(b);
        PSX_CYC_ESTIMATE(9);
    }
    PSX_CALL(cpu, kFnReadCommand, 0x800219D4);

    PSX_BH_BLOCK(cpu, 0x800219D4, 5);
    {
        Bh b(cpu, 0x800219D4u);
        b.lw(RA, R(SP) + 28u, SP);
        b.lw(S0, R(SP) + 24u, SP);
        PSX_CYC_ESTIMATE(3);
        PSX_JUMP_REG_BEGIN(R(RA))
            R(SP) = R(SP) + 32u;
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}
