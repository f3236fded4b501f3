// The game's sound-voice unit "snd_voice", fragment "bank": the sixteen
// sound-bank slots. A bank's header part is read in place in guest RAM
// (programs numbered into their tone blocks, the sample address table
// written into the program records), its sample body is copied into sound
// RAM by the SPU library's DMA transfer, and one open or transfer is
// pending at a time (the library's transfer-done flag is the interlock).
#include "runtime/core/compiled_unit.h"
#include "snd_voice_rows.h"
#include "snd_voice_common.h"

using namespace sndv;

#define R(n) cpu->gpr[n]

namespace {
// The reader's stack frame: the work table of 256 byte counts at +0x10,
// saved registers s0..s6 and ra at the top.
constexpr u32 kReaderFrame = 0x438u;
constexpr u32 kWorkTable = 0x10u;
constexpr u32 kFnReader = 0x800820C4u, kFnOpenAlloc = 0x80082028u, kFnTransfer = 0x8008250Cu;
constexpr u32 kStateTaken = 1u, kStateHeaderRead = 2u;
constexpr u32 kTransferSlotBound = 17u;  // the transfer admits slot 16
}  // namespace

// Close a slot (a0): frees its sound-RAM block and the slot when it is open.
void func_80081F3C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80081F3C);

    PSX_BH_BLOCK(cpu, 0x80081F3C, 6);
    {
        Blk B(cpu, 0x80081F3Cu, 6);
        B.set(SP, R(SP) - 24u, PSX_RM(SP));
        B.save(S0, 16);
        B.set(S0, R(A0) & 0xFFFFu, PSX_RM(A0));
        B.set(V0, R(S0) < kSlotCount ? 1u : 0u, PSX_RM(S0));
        const bool out = R(V0) == 0;
        B.op(PSX_RM(V0));
        B.save(RA, 20);
        B.pad();
        PSX_BRANCH_BEGIN(out)
        PSX_BRANCH_END(cpu, 0x80081FB8, 0x80081F54)
    }

    PSX_BH_BLOCK(cpu, 0x80081F54, 9);
    {
        Blk B(cpu, 0x80081F54u, 9);
        B.set(AT, psx_lui(0x800C), 0);
        B.set(AT, R(AT) + R(S0), PSX_RM(AT) | PSX_RM(S0));
        B.lbu(V1, kSlotState + R(S0));
        B.set(V0, kStateTaken);
        const bool other = R(V1) != kStateTaken;
        B.op(PSX_RM(V1) | PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(other)
        PSX_BRANCH_END(cpu, 0x80081FB8, 0x80081F78)
    }

    PSX_BH_BLOCK(cpu, 0x80081F78, 6);
    {
        Blk B(cpu, 0x80081F78u, 6);
        B.set(V0, R(S0) << 2, PSX_RM(S0));
        B.set(AT, psx_lui(0x800C), 0);
        B.set(AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
        B.lw(A0, kSlotSoundRam + 4u * R(S0));
        B.pad();
    }
    PSX_CALL(cpu, kFnFree, 0x80081F90);

    PSX_BH_BLOCK(cpu, 0x80081F90, 10);
    {
        Blk B(cpu, 0x80081F90u, 10);
        B.set(AT, psx_lui(0x800C), 0);
        B.set(AT, R(AT) + R(S0), PSX_RM(AT) | PSX_RM(S0));
        B.sb(ZR, kSlotState + R(S0));
        B.set(V1, psx_lui(0x800C), 0);
        B.lhu(V0, kOpenSlotCount, V1);
        B.op(0);
        B.set(V0, R(V0) - 1u, PSX_RM(V0));
        B.sh(V0, kOpenSlotCount, V1);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80081FB8);

    PSX_BH_BLOCK(cpu, 0x80081FB8, 5);
    {
        Blk B(cpu, 0x80081FB8u, 5);
        B.restore(RA, 20);
        B.restore(S0, 16);
        B.set(SP, R(SP) + 24u, PSX_RM(SP));
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.pad();
        PSX_LEAVE(cpu, ret);
    }

    PSX_FN_END();
}

// Whole-bank open (a0 = header part followed by the body): open in the
// first free slot with sound RAM from the allocator, then start the copy of
// the body that follows the sample-size table.
void func_80081FCC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80081FCC);

    PSX_BH_BLOCK(cpu, 0x80081FCC, 4);
    {
        Blk B(cpu, 0x80081FCCu, 4);
        B.set(SP, R(SP) - 24u, PSX_RM(SP));
        B.save(RA, 16);
        B.op(PSX_RM(RA));
        B.set(A1, 0xFFFFFFFFu);
    }
    PSX_CALL(cpu, kFnOpenAlloc, 0x80081FDC);

    PSX_BH_BLOCK(cpu, 0x80081FDC, 6);
    {
        Blk B(cpu, 0x80081FDCu, 6);
        B.set(A1, R(V0) << 16, PSX_RM(V0));
        B.set(A1, sext16(R(A1) >> 16), PSX_RM(A1));
        B.set(V1, 0xFFFFFFFFu);
        const bool failed = R(A1) == R(V1);
        B.op(PSX_RM(A1) | PSX_RM(V1));
        B.set(V0, 0xFFFFFFFFu);
        B.pad();
        PSX_BRANCH_BEGIN(failed)
        PSX_BRANCH_END(cpu, 0x80082010, 0x80081FF4)
    }

    PSX_BH_BLOCK(cpu, 0x80081FF4, 6);
    {
        Blk B(cpu, 0x80081FF4u, 6);
        B.set(V0, R(A1) << 2, PSX_RM(A1));
        B.set(AT, psx_lui(0x800C), 0);
        B.set(AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
        B.lw(A0, kSlotBody + 4u * R(A1));
        B.pad();
    }
    PSX_CALL(cpu, kFnTransfer, 0x8008200C);

    PSX_BH_BLOCK(cpu, 0x8008200C, 1);
    {
        Blk B(cpu, 0x8008200Cu, 1);
        B.set(V0, R(V0) << 16, PSX_RM(V0));
    }
    PSX_RUN_ON(cpu, 0x80082010);

    PSX_BH_BLOCK(cpu, 0x80082010, 6);
    {
        Blk B(cpu, 0x80082010u, 6);
        B.set(V0, psx_sra(R(V0), 16), PSX_RM(V0));
        B.restore(RA, 16);
        B.op(0);
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 24u, PSX_RM(SP));
        B.pad();
        PSX_LEAVE(cpu, ret);
    }

    PSX_FN_END();
}

// Open with sound RAM from the allocator (a0 header, a1 slot).
void func_80082028(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80082028);
    PSX_BH_BLOCK(cpu, 0x80082028, 7);
    {
        Blk B(cpu, 0x80082028u, 7);
        B.set(SP, R(SP) - 24u, PSX_RM(SP));
        B.save(RA, 16);
        B.set(A1, R(A1) << 16, PSX_RM(A1));
        B.set(A1, psx_sra(R(A1), 16), PSX_RM(A1));
        B.set(A2, 0);
        B.op(PSX_RM(RA));
        B.set(A3, 0);
    }
    PSX_CALL(cpu, kFnReader, 0x80082044);
    PSX_BH_BLOCK(cpu, 0x80082044, 6);
    {
        Blk B(cpu, 0x80082044u, 6);
        B.set(V0, R(V0) << 16, PSX_RM(V0));
        B.set(V0, psx_sra(R(V0), 16), PSX_RM(V0));
        B.restore(RA, 16);
        B.op(0);
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 24u, PSX_RM(SP));
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}

// Open at the caller's sound-RAM address (a0 header, a1 slot, a2 address).
void func_8008205C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8008205C);
    PSX_BH_BLOCK(cpu, 0x8008205C, 7);
    {
        Blk B(cpu, 0x8008205Cu, 7);
        B.set(SP, R(SP) - 24u, PSX_RM(SP));
        B.save(RA, 16);
        B.set(A3, R(A2), PSX_RM(A2));
        B.set(A1, R(A1) << 16, PSX_RM(A1));
        B.set(A1, psx_sra(R(A1), 16), PSX_RM(A1));
        B.op(PSX_RM(RA));
        B.set(A2, 1);
    }
    PSX_CALL(cpu, kFnReader, 0x80082078);
    PSX_BH_BLOCK(cpu, 0x80082078, 6);
    {
        Blk B(cpu, 0x80082078u, 6);
        B.set(V0, R(V0) << 16, PSX_RM(V0));
        B.set(V0, psx_sra(R(V0), 16), PSX_RM(V0));
        B.restore(RA, 16);
        B.op(0);
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 24u, PSX_RM(SP));
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}

// The second entry with the same behaviour.
void func_80082090(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80082090);
    PSX_BH_BLOCK(cpu, 0x80082090, 7);
    {
        Blk B(cpu, 0x80082090u, 7);
        B.set(SP, R(SP) - 24u, PSX_RM(SP));
        B.save(RA, 16);
        B.set(A3, R(A2), PSX_RM(A2));
        B.set(A1, R(A1) << 16, PSX_RM(A1));
        B.set(A1, psx_sra(R(A1), 16), PSX_RM(A1));
        B.op(PSX_RM(RA));
        B.set(A2, 1);
    }
    PSX_CALL(cpu, kFnReader, 0x800820AC);
    PSX_BH_BLOCK(cpu, 0x800820AC, 6);
    {
        Blk B(cpu, 0x800820ACu, 6);
        B.set(V0, R(V0) << 16, PSX_RM(V0));
        B.set(V0, psx_sra(R(V0), 16), PSX_RM(V0));
        B.restore(RA, 16);
        B.op(0);
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 24u, PSX_RM(SP));
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}

// The bank-header reader: a0 header, a1 slot (-1 = first free), a2 mode
// (0 = sound RAM from the allocator), a3 sound-RAM address (mode not 0).
// Registers: s0 header, s1 slot, s2 mode, s3 sound-RAM address, s4 the
// program capacity, s5 the tone table, s6 the body size.
void func_800820C4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800820C4);

    PSX_BH_BLOCK(cpu, 0x800820C4, 15);
    {
        Blk B(cpu, 0x800820C4u, 15);
        B.set(SP, R(SP) - kReaderFrame, PSX_RM(SP));
        B.save(S6, 0x430);
        B.save(S5, 0x42C);
        B.save(S4, 0x428);
        B.save(S3, 0x424);
        B.save(S2, 0x420);
        B.save(S1, 0x41C);
        B.save(S0, 0x418);
        B.set(S0, R(A0), PSX_RM(A0));
        B.set(S1, R(A1) << 16, PSX_RM(A1));
        B.set(S1, psx_sra(R(S1), 16), PSX_RM(S1));
        B.set(S2, R(A2) & 0xFFFFu, PSX_RM(A2));
        B.set(S3, R(A3), PSX_RM(A3));
        B.op(PSX_RM(RA));
        B.save(RA, 0x434);
    }
    PSX_CALL(cpu, kFnBusy, 0x80082100);

    // A transfer pending: -1 at once.
    PSX_BH_BLOCK(cpu, 0x80082100, 3);
    {
        Blk B(cpu, 0x80082100u, 3);
        B.set(V1, 1);
        const bool busy = R(V0) == R(V1);
        B.op(PSX_RM(V0) | PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(busy)
        PSX_BRANCH_END(cpu, 0x80082130, 0x8008210C)
    }

    PSX_BH_BLOCK(cpu, 0x8008210C, 2);
    {
        Blk B(cpu, 0x8008210Cu, 2);
        B.op(0);
        B.set(A0, 1);
    }
    PSX_CALL(cpu, kFnLock, 0x80082114);

    PSX_BH_BLOCK(cpu, 0x80082114, 2);
    {
        Blk B(cpu, 0x80082114u, 2);
        const bool in_range = lt(R(S1), kSlotCount);
        B.op(PSX_RM(S1));
        B.set(V0, in_range ? 1u : 0u, PSX_RM(S1));
        PSX_BRANCH_BEGIN(in_range)
        PSX_BRANCH_END(cpu, 0x80082138, 0x8008211C)
    }

    // Slot 16 or more: the pending mark cleared, -1.
    PSX_BH_BLOCK(cpu, 0x8008211C, 5);
    {
        Blk B(cpu, 0x8008211Cu, 5);
        B.op(0);
        B.op(0);
        B.op(0);
        B.op(0);
        B.set(A0, 0);
    }
    PSX_CALL(cpu, kFnLock, 0x80082130);

    PSX_BH_BLOCK(cpu, 0x80082130, 2);
    {
        Blk B(cpu, 0x80082130u, 2);
        B.op(0);
        B.set(V0, 0xFFFFFFFFu);
    }
    PSX_GOTO(cpu, 0x800824E0);

    PSX_BH_BLOCK(cpu, 0x80082138, 2);
    {
        Blk B(cpu, 0x80082138u, 2);
        const bool named = R(S1) != 0xFFFFFFFFu;
        B.op(PSX_RM(S1));
        B.set(A0, 0);
        PSX_BRANCH_BEGIN(named)
        PSX_BRANCH_END(cpu, 0x8008217C, 0x80082140)
    }

    // The first free slot.
    PSX_BH_BLOCK(cpu, 0x80082140, 2);
    {
        Blk B(cpu, 0x80082140u, 2);
        B.set(A0, 0);
        B.set(A1, psx_lui(0x800C));
    }
    PSX_RUN_ON(cpu, 0x80082148);

    PSX_BH_BLOCK(cpu, 0x80082148, 7);
    {
        Blk B(cpu, 0x80082148u, 7);
        B.set(AT, R(A1) + R(A0), PSX_RM(A1) | PSX_RM(A0));
        B.lbu(V0, kSlotState + R(A0));
        B.op(0);
        const bool free_slot = R(V0) == 0;
        B.op(PSX_RM(V0));
        B.set(S1, R(A0), PSX_RM(A0));
        B.pad();
        PSX_BRANCH_BEGIN(free_slot)
        PSX_BRANCH_END(cpu, 0x8008219C, 0x80082164)
    }

    PSX_BH_BLOCK(cpu, 0x80082164, 4);
    {
        Blk B(cpu, 0x80082164u, 4);
        B.set(A0, R(A0) + 1u, PSX_RM(A0));
        B.set(V0, psx_slt(R(A0), kSlotCount), PSX_RM(A0));
        const bool more = R(V0) != 0;
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(more)
        PSX_BRANCH_END(cpu, 0x80082148, 0x80082174)
    }

    // No free slot.
    PSX_BH_BLOCK(cpu, 0x80082174, 2);
    {
        Blk B(cpu, 0x80082174u, 2);
        B.pad();
    }
    PSX_GOTO(cpu, 0x800824A0);

    // The named slot (a negative one names bytes in front of the table).
    PSX_BH_BLOCK(cpu, 0x8008217C, 8);
    {
        Blk B(cpu, 0x8008217Cu, 8);
        B.set(AT, psx_lui(0x800C), 0);
        B.set(AT, R(AT) + R(S1), PSX_RM(AT) | PSX_RM(S1));
        B.lbu(V0, kSlotState + R(S1));
        B.op(0);
        const bool taken = R(V0) != 0;
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(taken)
        PSX_BRANCH_END(cpu, 0x800824A0, 0x8008219C)
    }

    // Take the slot: state 1, one more open slot.
    PSX_BH_BLOCK(cpu, 0x8008219C, 7);
    {
        Blk B(cpu, 0x8008219Cu, 7);
        B.set(AT, psx_lui(0x800C), 0);
        B.set(AT, R(AT) + R(S1), PSX_RM(AT) | PSX_RM(S1));
        B.set(V0, kStateTaken);
        B.sb(V0, kSlotState + R(S1));
        B.set(V1, psx_lui(0x800C));
        B.lhu(V0, kOpenSlotCount, V1);
        B.op(0);
    }
    PSX_RUN_ON(cpu, 0x800821B8);

    PSX_BH_BLOCK(cpu, 0x800821B8, 8);
    {
        Blk B(cpu, 0x800821B8u, 8);
        B.set(V0, R(V0) + 1u, PSX_RM(V0));
        B.sh(V0, kOpenSlotCount, V1);
        B.set(V0, R(S1) << 2, PSX_RM(S1));
        B.set(AT, psx_lui(0x800B), 0);
        B.set(AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
        B.sw(S0, kSlotHeader + 4u * R(S1));
        B.lw(V1, R(S0), S0);
        B.set(V0, psx_lui(0x0056));
    }
    PSX_RUN_ON(cpu, 0x800821D8);

    PSX_BH_BLOCK(cpu, 0x800821D8, 4);
    {
        Blk B(cpu, 0x800821D8u, 4);
        B.set(V0, kBankMagic, PSX_RM(V0));
        B.set(A0, R(V1) >> 8, PSX_RM(V1));
        const bool bad = R(A0) != R(V0);
        B.op(PSX_RM(A0) | PSX_RM(V0));
        B.lw(A1, R(S0) + 4u, S0);
        PSX_BRANCH_BEGIN(bad)
        PSX_BRANCH_END(cpu, 0x80082484, 0x800821E8)
    }

    // The capacity: 128 programs for magic byte 0x70 and version 5 or more.
    PSX_BH_BLOCK(cpu, 0x800821E8, 4);
    {
        Blk B(cpu, 0x800821E8u, 4);
        B.set(V1, R(V1) & 0xFFu, PSX_RM(V1));
        B.set(V0, kMagicWide);
        const bool narrow = R(V1) != R(V0);
        B.op(PSX_RM(V1) | PSX_RM(V0));
        B.set(V0, psx_slt(R(A1), kWideVersion), PSX_RM(A1));
        PSX_BRANCH_BEGIN(narrow)
        PSX_BRANCH_END(cpu, 0x80082230, 0x800821F8)
    }

    PSX_BH_BLOCK(cpu, 0x800821F8, 2);
    {
        Blk B(cpu, 0x800821F8u, 2);
        const bool old = R(V0) != 0;
        B.op(PSX_RM(V0));
        B.op(0);
        PSX_BRANCH_BEGIN(old)
        PSX_BRANCH_END(cpu, 0x80082230, 0x80082200)
    }

    PSX_BH_BLOCK(cpu, 0x80082200, 12);
    {
        Blk B(cpu, 0x80082200u, 12);
        B.set(S4, 128);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80082248);

    PSX_BH_BLOCK(cpu, 0x80082230, 6);
    {
        Blk B(cpu, 0x80082230u, 6);
        B.set(S4, 64);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80082248);

    PSX_BH_BLOCK(cpu, 0x80082248, 4);
    {
        Blk B(cpu, 0x80082248u, 4);
        B.set(AT, psx_lui(0x800B), 0);
        B.sh(S4, kProgramLimit);
        B.lhu(V0, R(S0) + 0x12u, S0);
        B.op(0);
    }
    PSX_RUN_ON(cpu, 0x80082258);

    PSX_BH_BLOCK(cpu, 0x80082258, 5);
    {
        Blk B(cpu, 0x80082258u, 5);
        B.set(V0, psx_slt(R(S4), R(V0)), PSX_RM(S4) | PSX_RM(V0));
        const bool too_many = R(V0) != 0;
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(too_many)
        PSX_BRANCH_END(cpu, 0x80082484, 0x8008226C)
    }

    PSX_BH_BLOCK(cpu, 0x8008226C, 1);
    {
        Blk B(cpu, 0x8008226Cu, 1);
        B.set(V0, R(S1) << 2, PSX_RM(S1));
    }
    PSX_RUN_ON(cpu, 0x80082270);

    // The program table's address; the programs numbered into tone blocks.
    PSX_BH_BLOCK(cpu, 0x80082270, 9);
    {
        Blk B(cpu, 0x80082270u, 9);
        B.set(AT, psx_lui(0x800B), 0);
        B.set(AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
        B.set(V1, R(S0) + kHeaderBytes, PSX_RM(S0));
        B.sw(V1, kSlotProgramTable + 4u * R(S1));
        B.set(V0, R(S4) << 4, PSX_RM(S4));
        B.set(S5, R(V1) + R(V0), PSX_RM(V1) | PSX_RM(V0));
        B.set(A1, 0);
        B.set(A0, 0);
        B.set(A2, R(V1), PSX_RM(V1));
    }
    PSX_RUN_ON(cpu, 0x80082294);

    PSX_BH_BLOCK(cpu, 0x80082294, 11);
    {
        Blk B(cpu, 0x80082294u, 11);
        B.sw(A1, R(A2) + 8u, A2);
        B.lbu(V0, R(A2), A2);
        B.set(A0, R(A0) + 1u, PSX_RM(A0));
        B.set(V0, R(V0) != 0 ? 1u : 0u, PSX_RM(V0));
        B.set(A1, R(A1) + R(V0), PSX_RM(A1) | PSX_RM(V0));
        B.set(V1, psx_slt(R(A0), R(S4)), PSX_RM(A0) | PSX_RM(S4));
        const bool more = R(V1) != 0;
        B.op(PSX_RM(V1));
        B.set(A2, R(A2) + kProgramBytes, PSX_RM(A2));
        B.pad();
        PSX_BRANCH_BEGIN(more)
        PSX_BRANCH_END(cpu, 0x80082294, 0x800822C0)
    }

    PSX_BH_BLOCK(cpu, 0x800822C0, 2);
    {
        Blk B(cpu, 0x800822C0u, 2);
        B.set(V0, R(S1) << 2, PSX_RM(S1));
        B.set(AT, psx_lui(0x800B), 0);
    }
    PSX_RUN_ON(cpu, 0x800822C8);

    PSX_BH_BLOCK(cpu, 0x800822C8, 4);
    {
        Blk B(cpu, 0x800822C8u, 4);
        B.set(AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
        B.sw(S5, kSlotToneTable + 4u * R(S1));
        B.lhu(V0, R(S0) + 0x12u, S0);
        B.op(0);
    }
    PSX_RUN_ON(cpu, 0x800822D8);

    PSX_BH_BLOCK(cpu, 0x800822D8, 1);
    {
        Blk B(cpu, 0x800822D8u, 1);
        B.set(V0, R(V0) << 9, PSX_RM(V0));
    }
    PSX_RUN_ON(cpu, 0x800822DC);

    // The size table: entries 0..n summed into s6, each into the work table.
    PSX_BH_BLOCK(cpu, 0x800822DC, 4);
    {
        Blk B(cpu, 0x800822DCu, 4);
        B.set(A2, R(S5) + R(V0), PSX_RM(S5) | PSX_RM(V0));
        B.lbu(A3, R(S0) + 0x16u, S0);
        B.set(T0, 0);
        B.set(S6, 0);
    }
    PSX_RUN_ON(cpu, 0x800822EC);

    PSX_BH_BLOCK(cpu, 0x800822EC, 15);
    {
        Blk B(cpu, 0x800822ECu, 15);
        B.set(V0, R(T0) << 1, PSX_RM(T0));
        B.set(V0, R(V0) + R(A2), PSX_RM(V0) | PSX_RM(A2));
        B.lhu(V1, R(V0), V0);
        B.lw(V0, R(S0) + 4u, S0);
        B.op(0);
        B.set(V0, psx_slt(R(V0), kWideVersion), PSX_RM(V0));
        const bool wide = R(V0) == 0;
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(wide)
        PSX_BRANCH_END(cpu, 0x80082334, 0x80082328)
    }

    PSX_BH_BLOCK(cpu, 0x80082328, 3);
    {
        Blk B(cpu, 0x80082328u, 3);
        B.set(V1, R(V1) << 2, PSX_RM(V1));
        B.pad();
    }
    PSX_GOTO(cpu, 0x80082348);

    PSX_BH_BLOCK(cpu, 0x80082334, 5);
    {
        Blk B(cpu, 0x80082334u, 5);
        B.set(V1, R(V1) << 3, PSX_RM(V1));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80082348);

    PSX_BH_BLOCK(cpu, 0x80082348, 1);
    {
        Blk B(cpu, 0x80082348u, 1);
        B.set(S6, R(S6) + R(V1), PSX_RM(S6) | PSX_RM(V1));
    }
    PSX_RUN_ON(cpu, 0x8008234C);

    PSX_BH_BLOCK(cpu, 0x8008234C, 4);
    {
        Blk B(cpu, 0x8008234Cu, 4);
        B.set(V0, R(T0) << 2, PSX_RM(T0));
        B.set(V0, R(V0) + R(SP), PSX_RM(V0) | PSX_RM(SP));
        B.sw(V1, R(V0) + kWorkTable, V0);
        B.set(T0, R(T0) + 1u, PSX_RM(T0));
    }
    PSX_RUN_ON(cpu, 0x8008235C);

    PSX_BH_BLOCK(cpu, 0x8008235C, 4);
    {
        Blk B(cpu, 0x8008235Cu, 4);
        B.set(V0, psx_slt(R(A3), R(T0)), PSX_RM(A3) | PSX_RM(T0));
        const bool more = R(V0) == 0;
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(more)
        PSX_BRANCH_END(cpu, 0x800822EC, 0x8008236C)
    }

    // The body's guest address; the sound-RAM address by mode.
    PSX_BH_BLOCK(cpu, 0x8008236C, 10);
    {
        Blk B(cpu, 0x8008236Cu, 10);
        B.set(V1, R(A2) + kSizeTableBytes, PSX_RM(A2));
        B.set(V0, R(S1) << 2, PSX_RM(S1));
        B.set(AT, psx_lui(0x800C), 0);
        B.set(AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
        B.sw(V1, kSlotBody + 4u * R(S1));
        const bool caller_address = R(S2) != 0;
        B.op(PSX_RM(S2));
        B.pad();
        PSX_BRANCH_BEGIN(caller_address)
        PSX_BRANCH_END(cpu, 0x800823AC, 0x80082394)
    }

    PSX_BH_BLOCK(cpu, 0x80082394, 2);
    {
        Blk B(cpu, 0x80082394u, 2);
        B.op(0);
        B.set(A0, R(S6), PSX_RM(S6));
    }
    PSX_CALL(cpu, kFnAlloc, 0x8008239C);

    PSX_BH_BLOCK(cpu, 0x8008239C, 4);
    {
        Blk B(cpu, 0x8008239Cu, 4);
        B.set(V1, 0xFFFFFFFFu);
        const bool none = R(V0) == R(V1);
        B.op(PSX_RM(V0) | PSX_RM(V1));
        B.set(S3, R(V0), PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(none)
        PSX_BRANCH_END(cpu, 0x80082484, 0x800823AC)
    }

    // The body must end at or below the end of sound RAM.
    PSX_BH_BLOCK(cpu, 0x800823AC, 6);
    {
        Blk B(cpu, 0x800823ACu, 6);
        B.set(V0, R(S3) + R(S6), PSX_RM(S3) | PSX_RM(S6));
        B.set(V1, psx_lui(0x0008));
        B.set(V1, R(V1) < R(V0) ? 1u : 0u, PSX_RM(V1) | PSX_RM(V0));
        const bool past_end = R(V1) != 0;
        B.op(PSX_RM(V1));
        B.set(A1, 0);
        B.pad();
        PSX_BRANCH_BEGIN(past_end)
        PSX_BRANCH_END(cpu, 0x80082484, 0x800823C4)
    }

    PSX_BH_BLOCK(cpu, 0x800823C4, 1);
    {
        Blk B(cpu, 0x800823C4u, 1);
        B.set(V0, R(S1) << 2, PSX_RM(S1));
    }
    PSX_RUN_ON(cpu, 0x800823C8);

    PSX_BH_BLOCK(cpu, 0x800823C8, 4);
    {
        Blk B(cpu, 0x800823C8u, 4);
        B.set(AT, psx_lui(0x800C), 0);
        B.set(AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
        B.sw(S3, kSlotSoundRam + 4u * R(S1));
        B.set(A0, 0);
    }
    PSX_RUN_ON(cpu, 0x800823D8);

    // The sample address table: entry k = (A + counts 0..k) / 8.
    PSX_BH_BLOCK(cpu, 0x800823D8, 7);
    {
        Blk B(cpu, 0x800823D8u, 7);
        B.set(V0, R(A0) << 2, PSX_RM(A0));
        B.set(V0, R(V0) + R(SP), PSX_RM(V0) | PSX_RM(SP));
        B.lw(V0, R(V0) + kWorkTable, V0);
        B.set(A1, R(A1) + R(V0), PSX_RM(A1) | PSX_RM(V0));
        B.set(V1, R(A0) & 1u, PSX_RM(A0));
        const bool odd = R(V1) != 0;
        B.op(PSX_RM(V1));
        B.set(V0, R(S3) + R(A1), PSX_RM(S3) | PSX_RM(A1));
        PSX_BRANCH_BEGIN(odd)
        PSX_BRANCH_END(cpu, 0x800823FC, 0x800823F4)
    }

    PSX_BH_BLOCK(cpu, 0x800823F4, 2);
    {
        Blk B(cpu, 0x800823F4u, 2);
        B.op(0);
        B.set(T1, 0x0Cu);
    }
    PSX_GOTO(cpu, 0x8008241C);

    PSX_BH_BLOCK(cpu, 0x800823FC, 8);
    {
        Blk B(cpu, 0x800823FCu, 8);
        B.set(T1, 0x0Eu);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8008241C);

    PSX_BH_BLOCK(cpu, 0x8008241C, 10);
    {
        Blk B(cpu, 0x8008241Cu, 10);
        B.set(V0, R(V0) >> 3, PSX_RM(V0));
        B.set(V1, (R(A0) >> 1) << 4, PSX_RM(A0));
        B.set(V1, R(V1) + R(S0), PSX_RM(V1) | PSX_RM(S0));
        B.set(V1, R(V1) + R(T1), PSX_RM(V1) | PSX_RM(T1));
        B.sh(V0, R(V1) + kHeaderBytes, V1);
        B.set(A0, R(A0) + 1u, PSX_RM(A0));
        B.set(V1, psx_slt(R(A3), R(A0)), PSX_RM(A3) | PSX_RM(A0));
        const bool more = R(V1) == 0;
        B.op(PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(more)
        PSX_BRANCH_END(cpu, 0x800823D8, 0x80082444)
    }

    PSX_BH_BLOCK(cpu, 0x80082444, 2);
    {
        Blk B(cpu, 0x80082444u, 2);
        B.set(V0, R(S1) << 2, PSX_RM(S1));
        B.set(AT, psx_lui(0x800C), 0);
    }
    PSX_RUN_ON(cpu, 0x8008244C);

    PSX_BH_BLOCK(cpu, 0x8008244C, 6);
    {
        Blk B(cpu, 0x8008244Cu, 6);
        B.set(AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
        B.sw(A1, kSlotBodySize + 4u * R(S1));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80082464);

    // Header read: state 2, the slot returned.
    PSX_BH_BLOCK(cpu, 0x80082464, 8);
    {
        Blk B(cpu, 0x80082464u, 8);
        B.set(AT, psx_lui(0x800C), 0);
        B.set(AT, R(AT) + R(S1), PSX_RM(AT) | PSX_RM(S1));
        B.set(V0, kStateHeaderRead);
        B.sb(V0, kSlotState + R(S1));
        B.set(V0, R(S1), PSX_RM(S1));
        B.pad();
    }
    PSX_GOTO(cpu, 0x800824E0);

    // Release the taken slot, then the failure tail.
    PSX_BH_BLOCK(cpu, 0x80082484, 7);
    {
        Blk B(cpu, 0x80082484u, 7);
        B.set(AT, psx_lui(0x800C), 0);
        B.set(AT, R(AT) + R(S1), PSX_RM(AT) | PSX_RM(S1));
        B.sb(ZR, kSlotState + R(S1));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800824A0);

    PSX_BH_BLOCK(cpu, 0x800824A0, 4);
    {
        Blk B(cpu, 0x800824A0u, 4);
        B.op(0);
        B.op(0);
        B.op(0);
        B.set(A0, 0);
    }
    PSX_CALL(cpu, kFnLock, 0x800824B0);

    PSX_BH_BLOCK(cpu, 0x800824B0, 12);
    {
        Blk B(cpu, 0x800824B0u, 12);
        B.set(V1, psx_lui(0x800C));
        B.lhu(V0, kOpenSlotCount, V1);
        B.op(0);
        B.set(V0, R(V0) - 1u, PSX_RM(V0));
        B.sh(V0, kOpenSlotCount, V1);
        B.set(V0, 0xFFFFFFFFu);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800824E0);

    PSX_BH_BLOCK(cpu, 0x800824E0, 11);
    {
        Blk B(cpu, 0x800824E0u, 11);
        B.restore(RA, 0x434);
        B.restore(S6, 0x430);
        B.restore(S5, 0x42C);
        B.restore(S4, 0x428);
        B.restore(S3, 0x424);
        B.restore(S2, 0x420);
        B.restore(S1, 0x41C);
        B.restore(S0, 0x418);
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + kReaderFrame, PSX_RM(SP));
        B.pad();
        PSX_LEAVE(cpu, ret);
    }

    PSX_FN_END();
}

// Sample transfer (a0 body in guest RAM, a1 slot): DMA to the slot's
// sound-RAM address, slot state 1. The bound admits slot 16.
void func_8008250C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8008250C);

    PSX_BH_BLOCK(cpu, 0x8008250C, 10);
    {
        Blk B(cpu, 0x8008250Cu, 10);
        B.set(SP, R(SP) - 32u, PSX_RM(SP));
        B.save(S0, 16);
        B.save(S1, 20);
        B.set(S1, R(A0), PSX_RM(A0));
        B.set(S0, R(A1) << 16, PSX_RM(A1));
        B.set(S0, psx_sra(R(S0), 16), PSX_RM(S0));
        B.set(V0, R(A1) & 0xFFFFu, PSX_RM(A1));
        B.set(V0, R(V0) < kTransferSlotBound ? 1u : 0u, PSX_RM(V0));
        const bool out = R(V0) == 0;
        B.op(PSX_RM(V0));
        B.save(RA, 24);
        PSX_BRANCH_BEGIN(out)
        PSX_BRANCH_END(cpu, 0x800825B0, 0x80082534)
    }

    PSX_BH_BLOCK(cpu, 0x80082534, 9);
    {
        Blk B(cpu, 0x80082534u, 9);
        B.set(AT, psx_lui(0x800C), 0);
        B.set(AT, R(AT) + R(S0), PSX_RM(AT) | PSX_RM(S0));
        B.lbu(V1, kSlotState + R(S0));
        B.set(V0, kStateHeaderRead);
        const bool other = R(V1) != R(V0);
        B.op(PSX_RM(V1) | PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(other)
        PSX_BRANCH_END(cpu, 0x800825B0, 0x80082558)
    }

    PSX_BH_BLOCK(cpu, 0x80082558, 6);
    {
        Blk B(cpu, 0x80082558u, 6);
        B.set(V0, R(S0) << 2, PSX_RM(S0));
        B.op(0);
        B.op(0);
        B.op(0);
        B.op(0);
        B.set(A0, 0);
    }
    PSX_CALL(cpu, kFnMethod, 0x80082570);

    PSX_BH_BLOCK(cpu, 0x80082570, 2);
    {
        Blk B(cpu, 0x80082570u, 2);
        B.op(0);
        B.lw(A0, kSlotSoundRam + 4u * R(S0), S0);
    }
    PSX_CALL(cpu, kFnStartAddr, 0x80082578);

    PSX_BH_BLOCK(cpu, 0x80082578, 6);
    {
        Blk B(cpu, 0x80082578u, 6);
        B.set(V0, R(S0) << 2, PSX_RM(S0));
        B.set(AT, psx_lui(0x800C), 0);
        B.set(AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
        B.lw(A1, kSlotBodySize + 4u * R(S0));
        B.op(0);
        B.set(A0, R(S1), PSX_RM(S1));
    }
    PSX_CALL(cpu, kFnWrite, 0x80082590);

    PSX_BH_BLOCK(cpu, 0x80082590, 8);
    {
        Blk B(cpu, 0x80082590u, 8);
        B.set(AT, psx_lui(0x800C), 0);
        B.set(AT, R(AT) + R(S0), PSX_RM(AT) | PSX_RM(S0));
        B.set(V0, kStateTaken);
        B.sb(V0, kSlotState + R(S0));
        B.set(V0, R(S0), PSX_RM(S0));
        B.pad();
    }
    PSX_GOTO(cpu, 0x800825BC);

    PSX_BH_BLOCK(cpu, 0x800825B0, 2);
    {
        Blk B(cpu, 0x800825B0u, 2);
        B.op(0);
        B.set(A0, 0);
    }
    PSX_CALL(cpu, kFnLock, 0x800825B8);

    PSX_BH_BLOCK(cpu, 0x800825B8, 1);
    {
        Blk B(cpu, 0x800825B8u, 1);
        B.set(V0, 0xFFFFFFFFu);
    }
    PSX_RUN_ON(cpu, 0x800825BC);

    PSX_BH_BLOCK(cpu, 0x800825BC, 8);
    {
        Blk B(cpu, 0x800825BCu, 8);
        B.restore(RA, 24);
        B.restore(S1, 20);
        B.restore(S0, 16);
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 32u, PSX_RM(SP));
        B.pad();
        PSX_LEAVE(cpu, ret);
    }

    PSX_FN_END();
}

// Completion of the sample transfer: a0 1 = wait, 0 = check once.
void func_800825DC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800825DC);

    PSX_BH_BLOCK(cpu, 0x800825DC, 5);
    {
        Blk B(cpu, 0x800825DCu, 5);
        B.set(SP, R(SP) - 24u, PSX_RM(SP));
        B.save(RA, 16);
        B.set(A0, R(A0) << 16, PSX_RM(A0));
        B.op(PSX_RM(RA));
        B.set(A0, psx_sra(R(A0), 16), PSX_RM(A0));
    }
    PSX_CALL(cpu, kFnCheck, 0x800825F0);

    PSX_BH_BLOCK(cpu, 0x800825F0, 6);
    {
        Blk B(cpu, 0x800825F0u, 6);
        B.set(V0, R(V0) << 16, PSX_RM(V0));
        B.set(V0, psx_sra(R(V0), 16), PSX_RM(V0));
        B.restore(RA, 16);
        B.op(0);
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 24u, PSX_RM(SP));
        PSX_LEAVE(cpu, ret);
    }

    PSX_FN_END();
}
