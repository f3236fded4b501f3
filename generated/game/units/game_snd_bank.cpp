// The game's sound-bank loaders: banks 0, 1 and 3 from a pair of disc
// files per set (the open and the transfer retried by reading the file
// again, without a bound), the room bank from the loaded room block (its
// open and transfer retried at once, without yielding), bank 1 reopened
// from the image staged at room entry, and the staging of that image.
// Every loader but the staged reopen waits for the transfer one task
// sleep at a time.
#include "game_snd_frame.h"
#include "game_snd_rows.h"

using namespace gsnd;

// Bank 0: set a0 (low byte) from its header and body files; the body through 0x801C10EC.
void func_80051428(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80051428);
    PSX_BH_BLOCK(cpu, 0x80051428, 5);
    {
        Blk b(cpu, 0x80051428u, 1);
        b.frame(32);
        b.save(S0, 16);
        b.save(S1, 20);
        b.save(RA, 24);
        PSX_RUN_ON(cpu, 0x8005143C);
    }
    PSX_BH_BLOCK(cpu, 0x8005143C, 4);
    {
        Blk b(cpu, 0x8005143Cu, 3);
        b.set(S1, R(A0) & 0xFFu);
        b.lb_g(A0, kSlot0);
        PSX_BRANCH_BEGIN(s32v(R(A0)) < 0)
        PSX_BRANCH_END(cpu, 0x80051458, 0x8005144C)
    }
    PSX_BH_BLOCK(cpu, 0x8005144C, 2);
    {
        Blk b(cpu, 0x8005144Cu, 2);
        PSX_CALL(cpu, fnBankClose, 0x80051454);
    }
    PSX_BH_BLOCK(cpu, 0x80051454, 1);
    {
        Blk b(cpu, 0x80051454u, 1);
        b.set(V0, 0xFFFFFFFFu);
        b.sb_g(V0, kSlot0);
        PSX_RUN_ON(cpu, 0x80051458);
    }
    // The header file, read again after a refused open.
    PSX_BH_BLOCK(cpu, 0x80051458, 6);
    {
        Blk b(cpu, 0x80051458u, 5);
        b.set(V0, R(S1) << 1);
        b.set(AT, hi_of(0x800925CCu) + R(V0));
        b.lhu(A0, R(AT) + (0x800925CCu - hi_of(0x800925CCu)), AT);
        b.set(A1, 0x800F6400u);
        PSX_CALL(cpu, fnReadFile, 0x80051470);
    }
    // Locate the header: the word at L - 8 of the file is its offset.
    PSX_BH_BLOCK(cpu, 0x80051470, 8);
    {
        Blk b(cpu, 0x80051470u, 6);
        b.set(V0, R(S1) << 1);
        b.set(AT, hi_of(0x800925CCu) + R(V0));
        b.lhu(V0, R(AT) + (0x800925CCu - hi_of(0x800925CCu)), AT);
        b.set(V1, R(V0) * 12u);
        b.set(AT, hi_of(kFileSizes) + R(V1));
        b.lhu(V1, R(AT) + (kFileSizes - hi_of(kFileSizes)), AT);
        b.set(V0, 0x800F6400u + R(V1));
        b.lw(V0, R(V0) - 8u, V0);
        b.set(A0, 0x800F6400u + R(V0));
        b.sw_g(A0, kHeader0);
        PSX_RUN_ON(cpu, 0x80051490);
    }
    PSX_BH_BLOCK(cpu, 0x80051490, 7);
    {
        Blk b(cpu, 0x80051490u, 7);
        b.set(A1, 0);
        b.set(A2, 0x1020);
        PSX_CALL(cpu, fnBankOpen, 0x800514AC);
    }
    PSX_BH_BLOCK(cpu, 0x800514AC, 5);
    {
        Blk b(cpu, 0x800514ACu, 4);
        b.sb_g(V0, kSlot0);
        b.set(V0, psx_sext8(R(V0)));
        b.set(V1, 0xFFFFFFFFu);
        PSX_BRANCH_BEGIN(R(V0) == R(V1))
        PSX_BRANCH_END(cpu, 0x80051458, 0x800514C0)
    }
    // The body file, read again after a refused transfer.
    PSX_BH_BLOCK(cpu, 0x800514C0, 6);
    {
        Blk b(cpu, 0x800514C0u, 5);
        b.set(V0, R(S1) << 1);
        b.set(AT, hi_of(0x800925ECu) + R(V0));
        b.lhu(A0, R(AT) + (0x800925ECu - hi_of(0x800925ECu)), AT);
        b.set(A1, 0x801C10ECu);
        PSX_CALL(cpu, fnReadFile, 0x800514D8);
    }
    PSX_BH_BLOCK(cpu, 0x800514D8, 5);
    {
        Blk b(cpu, 0x800514D8u, 4);
        b.set(A0, 0x801C10ECu);
        b.lb_g(A1, kSlot0);
        PSX_CALL(cpu, fnBankXfer, 0x800514EC);
    }
    PSX_BH_BLOCK(cpu, 0x800514EC, 4);
    {
        Blk b(cpu, 0x800514ECu, 4);
        b.set(V0, psx_sext16(R(V0)));
        b.set(V1, 0xFFFFFFFFu);
        PSX_BRANCH_BEGIN(R(V0) == R(V1))
        PSX_BRANCH_END(cpu, 0x800514C0, 0x800514FC)
    }
    // One frame of task sleep, then ask once whether the transfer is done.
    PSX_BH_BLOCK(cpu, 0x800514FC, 2);
    {
        Blk b(cpu, 0x800514FCu, 2);
        b.set(A0, 1);
        PSX_CALL(cpu, fnSleep, 0x80051504);
    }
    PSX_BH_BLOCK(cpu, 0x80051504, 2);
    {
        Blk b(cpu, 0x80051504u, 2);
        b.set(A0, 0);
        PSX_CALL(cpu, fnXferDone, 0x8005150C);
    }
    PSX_BH_BLOCK(cpu, 0x8005150C, 3);
    {
        Blk b(cpu, 0x8005150Cu, 3);
        b.set(V0, R(V0) & 0xFFFFu);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x800514FC, 0x80051518)
    }
    PSX_BH_BLOCK(cpu, 0x80051518, 6);
    {
        Blk b(cpu, 0x80051518u, 2);
        b.restore(RA, 24);
        b.restore(S1, 20);
        b.restore(S0, 16);
        SND_RETURN(32u);
    }
    PSX_FN_END();
}

// Bank 1: set a0 (low byte); the body read into the caller's buffer a1, kept in s2.
void func_80051570(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80051570);
    PSX_BH_BLOCK(cpu, 0x80051570, 5);
    {
        Blk b(cpu, 0x80051570u, 1);
        b.frame(32);
        b.save(S0, 16);
        b.save(S1, 20);
        b.save(RA, 24);
        b.save(S2, 28);
        PSX_RUN_ON(cpu, 0x80051584);
    }
    PSX_BH_BLOCK(cpu, 0x80051584, 4);
    {
        Blk b(cpu, 0x80051584u, 3);
        b.set(S1, R(A0) & 0xFFu);
        b.set(S2, R(A1));
        b.lb_g(A0, kSlot1);
        PSX_BRANCH_BEGIN(s32v(R(A0)) < 0)
        PSX_BRANCH_END(cpu, 0x800515A0, 0x80051594)
    }
    PSX_BH_BLOCK(cpu, 0x80051594, 2);
    {
        Blk b(cpu, 0x80051594u, 2);
        PSX_CALL(cpu, fnBankClose, 0x8005159C);
    }
    PSX_BH_BLOCK(cpu, 0x8005159C, 1);
    {
        Blk b(cpu, 0x8005159Cu, 1);
        b.set(V0, 0xFFFFFFFFu);
        b.sb_g(V0, kSlot1);
        PSX_RUN_ON(cpu, 0x800515A0);
    }
    // The header file, read again after a refused open.
    PSX_BH_BLOCK(cpu, 0x800515A0, 6);
    {
        Blk b(cpu, 0x800515A0u, 5);
        b.set(V0, R(S1) << 1);
        b.set(AT, hi_of(0x8009260Cu) + R(V0));
        b.lhu(A0, R(AT) + (0x8009260Cu - hi_of(0x8009260Cu)), AT);
        b.set(A1, 0x800F5400u);
        PSX_CALL(cpu, fnReadFile, 0x800515B8);
    }
    // Locate the header: the word at L - 8 of the file is its offset.
    PSX_BH_BLOCK(cpu, 0x800515B8, 8);
    {
        Blk b(cpu, 0x800515B8u, 6);
        b.set(V0, R(S1) << 1);
        b.set(AT, hi_of(0x8009260Cu) + R(V0));
        b.lhu(V0, R(AT) + (0x8009260Cu - hi_of(0x8009260Cu)), AT);
        b.set(V1, R(V0) * 12u);
        b.set(AT, hi_of(kFileSizes) + R(V1));
        b.lhu(V1, R(AT) + (kFileSizes - hi_of(kFileSizes)), AT);
        b.set(V0, 0x800F5400u + R(V1));
        b.lw(V0, R(V0) - 8u, V0);
        b.set(A0, 0x800F5400u + R(V0));
        b.sw_g(A0, kHeader1);
        PSX_RUN_ON(cpu, 0x800515D8);
    }
    PSX_BH_BLOCK(cpu, 0x800515D8, 7);
    {
        Blk b(cpu, 0x800515D8u, 7);
        b.set(A1, 1);
        b.set(A2, 0x7300);
        PSX_CALL(cpu, fnBankOpen, 0x800515F4);
    }
    PSX_BH_BLOCK(cpu, 0x800515F4, 5);
    {
        Blk b(cpu, 0x800515F4u, 4);
        b.sb_g(V0, kSlot1);
        b.set(V0, psx_sext8(R(V0)));
        b.set(V1, 0xFFFFFFFFu);
        PSX_BRANCH_BEGIN(R(V0) == R(V1))
        PSX_BRANCH_END(cpu, 0x800515A0, 0x80051608)
    }
    // The body file, read again after a refused transfer.
    PSX_BH_BLOCK(cpu, 0x80051608, 6);
    {
        Blk b(cpu, 0x80051608u, 5);
        b.set(V0, R(S1) << 1);
        b.set(AT, hi_of(0x8009262Cu) + R(V0));
        b.lhu(A0, R(AT) + (0x8009262Cu - hi_of(0x8009262Cu)), AT);
        b.set(A1, R(S2));
        PSX_CALL(cpu, fnReadFile, 0x80051620);
    }
    PSX_BH_BLOCK(cpu, 0x80051620, 5);
    {
        Blk b(cpu, 0x80051620u, 4);
        b.set(A0, R(S2));
        b.lb_g(A1, kSlot1);
        PSX_CALL(cpu, fnBankXfer, 0x80051634);
    }
    PSX_BH_BLOCK(cpu, 0x80051634, 4);
    {
        Blk b(cpu, 0x80051634u, 4);
        b.set(V0, psx_sext16(R(V0)));
        b.set(V1, 0xFFFFFFFFu);
        PSX_BRANCH_BEGIN(R(V0) == R(V1))
        PSX_BRANCH_END(cpu, 0x80051608, 0x80051644)
    }
    // One frame of task sleep, then ask once whether the transfer is done.
    PSX_BH_BLOCK(cpu, 0x80051644, 2);
    {
        Blk b(cpu, 0x80051644u, 2);
        b.set(A0, 1);
        PSX_CALL(cpu, fnSleep, 0x8005164C);
    }
    PSX_BH_BLOCK(cpu, 0x8005164C, 2);
    {
        Blk b(cpu, 0x8005164Cu, 2);
        b.set(A0, 0);
        PSX_CALL(cpu, fnXferDone, 0x80051654);
    }
    PSX_BH_BLOCK(cpu, 0x80051654, 3);
    {
        Blk b(cpu, 0x80051654u, 3);
        b.set(V0, R(V0) & 0xFFFFu);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80051644, 0x80051660)
    }
    PSX_BH_BLOCK(cpu, 0x80051660, 6);
    {
        Blk b(cpu, 0x80051660u, 2);
        b.restore(RA, 24);
        b.restore(S2, 28);
        b.restore(S1, 20);
        b.restore(S0, 16);
        SND_RETURN(32u);
    }
    PSX_FN_END();
}

// Bank 3: set a0 (low byte); the body read to the work buffer's address, read
// again before every read and every transfer.
void func_800517A4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800517A4);
    PSX_BH_BLOCK(cpu, 0x800517A4, 5);
    {
        Blk b(cpu, 0x800517A4u, 1);
        b.frame(32);
        b.save(S0, 16);
        b.save(S1, 20);
        b.save(RA, 24);
        PSX_RUN_ON(cpu, 0x800517B8);
    }
    PSX_BH_BLOCK(cpu, 0x800517B8, 4);
    {
        Blk b(cpu, 0x800517B8u, 3);
        b.set(S1, R(A0) & 0xFFu);
        b.lb_g(A0, kSlot3);
        PSX_BRANCH_BEGIN(s32v(R(A0)) < 0)
        PSX_BRANCH_END(cpu, 0x800517D4, 0x800517C8)
    }
    PSX_BH_BLOCK(cpu, 0x800517C8, 2);
    {
        Blk b(cpu, 0x800517C8u, 2);
        PSX_CALL(cpu, fnBankClose, 0x800517D0);
    }
    PSX_BH_BLOCK(cpu, 0x800517D0, 1);
    {
        Blk b(cpu, 0x800517D0u, 1);
        b.set(V0, 0xFFFFFFFFu);
        b.sb_g(V0, kSlot3);
        PSX_RUN_ON(cpu, 0x800517D4);
    }
    // The header file, read again after a refused open.
    PSX_BH_BLOCK(cpu, 0x800517D4, 6);
    {
        Blk b(cpu, 0x800517D4u, 5);
        b.set(V0, R(S1) << 1);
        b.set(AT, hi_of(0x8009264Cu) + R(V0));
        b.lhu(A0, R(AT) + (0x8009264Cu - hi_of(0x8009264Cu)), AT);
        b.set(A1, 0x800F7400u);
        PSX_CALL(cpu, fnReadFile, 0x800517EC);
    }
    // Locate the header: the word at L - 8 of the file is its offset.
    PSX_BH_BLOCK(cpu, 0x800517EC, 8);
    {
        Blk b(cpu, 0x800517ECu, 6);
        b.set(V0, R(S1) << 1);
        b.set(AT, hi_of(0x8009264Cu) + R(V0));
        b.lhu(V0, R(AT) + (0x8009264Cu - hi_of(0x8009264Cu)), AT);
        b.set(V1, R(V0) * 12u);
        b.set(AT, hi_of(kFileSizes) + R(V1));
        b.lhu(V1, R(AT) + (kFileSizes - hi_of(kFileSizes)), AT);
        b.set(V0, 0x800F7400u + R(V1));
        b.lw(V0, R(V0) - 8u, V0);
        b.set(A0, 0x800F7400u + R(V0));
        b.sw_g(A0, kHeader3);
        PSX_RUN_ON(cpu, 0x8005180C);
    }
    PSX_BH_BLOCK(cpu, 0x8005180C, 7);
    {
        Blk b(cpu, 0x8005180Cu, 7);
        b.set(A1, 3);
        b.set(A2, 0x37800);
        PSX_CALL(cpu, fnBankOpen, 0x80051828);
    }
    PSX_BH_BLOCK(cpu, 0x80051828, 5);
    {
        Blk b(cpu, 0x80051828u, 4);
        b.sb_g(V0, kSlot3);
        b.set(V0, psx_sext8(R(V0)));
        b.set(V1, 0xFFFFFFFFu);
        PSX_BRANCH_BEGIN(R(V0) == R(V1))
        PSX_BRANCH_END(cpu, 0x800517D4, 0x8005183C)
    }
    // The body file, read again after a refused transfer.
    PSX_BH_BLOCK(cpu, 0x8005183C, 6);
    {
        Blk b(cpu, 0x8005183Cu, 5);
        b.set(V0, R(S1) << 1);
        b.set(AT, hi_of(0x8009265Cu) + R(V0));
        b.lhu(A0, R(AT) + (0x8009265Cu - hi_of(0x8009265Cu)), AT);
        b.lw_g(A1, kWorkBuffer);
        PSX_CALL(cpu, fnReadFile, 0x80051854);
    }
    PSX_BH_BLOCK(cpu, 0x80051854, 5);
    {
        Blk b(cpu, 0x80051854u, 4);
        b.lw_g(A0, kWorkBuffer);
        b.lb_g(A1, kSlot3);
        PSX_CALL(cpu, fnBankXfer, 0x80051868);
    }
    PSX_BH_BLOCK(cpu, 0x80051868, 4);
    {
        Blk b(cpu, 0x80051868u, 4);
        b.set(V0, psx_sext16(R(V0)));
        b.set(V1, 0xFFFFFFFFu);
        PSX_BRANCH_BEGIN(R(V0) == R(V1))
        PSX_BRANCH_END(cpu, 0x8005183C, 0x80051878)
    }
    // One frame of task sleep, then ask once whether the transfer is done.
    PSX_BH_BLOCK(cpu, 0x80051878, 2);
    {
        Blk b(cpu, 0x80051878u, 2);
        b.set(A0, 1);
        PSX_CALL(cpu, fnSleep, 0x80051880);
    }
    PSX_BH_BLOCK(cpu, 0x80051880, 2);
    {
        Blk b(cpu, 0x80051880u, 2);
        b.set(A0, 0);
        PSX_CALL(cpu, fnXferDone, 0x80051888);
    }
    PSX_BH_BLOCK(cpu, 0x80051888, 3);
    {
        Blk b(cpu, 0x80051888u, 3);
        b.set(V0, R(V0) & 0xFFFFu);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80051878, 0x80051894)
    }
    PSX_BH_BLOCK(cpu, 0x80051894, 6);
    {
        Blk b(cpu, 0x80051894u, 2);
        b.restore(RA, 24);
        b.restore(S1, 20);
        b.restore(S0, 16);
        SND_RETURN(32u);
    }
    PSX_FN_END();
}

// The room bank (bank 2): the header word first, then the old bank closed;
// a room whose header begins with 0 has no bank.
void func_800516B8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800516B8);
    PSX_BH_BLOCK(cpu, 0x800516B8, 6);
    {
        Blk b(cpu, 0x800516B8u, 1);
        b.frame(24);
        b.save(S0, 16);
        b.save(RA, 20);
        b.lw_g(V0, kRoomData);
        b.lw(V0, R(V0) + 140u, V0);
        b.sw_g(V0, kHeader2);
        PSX_RUN_ON(cpu, 0x800516D8);
    }
    PSX_BH_BLOCK(cpu, 0x800516D8, 5);
    {
        Blk b(cpu, 0x800516D8u, 4);
        b.set(S0, kSlot2);
        b.lb(A0, R(S0), S0);
        PSX_BRANCH_BEGIN(s32v(R(A0)) < 0)
        PSX_BRANCH_END(cpu, 0x800516F0, 0x800516E0)
    }
    PSX_BH_BLOCK(cpu, 0x800516E0, 2);
    {
        Blk b(cpu, 0x800516E0u, 2);
        PSX_CALL(cpu, fnBankClose, 0x800516E8);
    }
    PSX_BH_BLOCK(cpu, 0x800516E8, 2);
    {
        Blk b(cpu, 0x800516E8u, 1);
        b.set(V0, 0xFFFFFFFFu);
        b.sb(V0, R(S0), S0);
        PSX_RUN_ON(cpu, 0x800516F0);
    }
    PSX_BH_BLOCK(cpu, 0x800516F0, 5);
    {
        Blk b(cpu, 0x800516F0u, 3);
        b.lw_g(V0, kHeader2);
        b.lw(V0, R(V0), V0);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x8005176C, 0x80051704)
    }
    // The open, repeated at once while it is refused.
    PSX_BH_BLOCK(cpu, 0x80051704, 5);
    {
        Blk b(cpu, 0x80051704u, 4);
        b.lw_g(A0, kHeader2);
        b.set(A1, 2);
        b.set(A2, 0xE800u);
        PSX_CALL(cpu, fnBankOpen, 0x80051718);
    }
    PSX_BH_BLOCK(cpu, 0x80051718, 4);
    {
        Blk b(cpu, 0x80051718u, 3);
        b.sb(V0, R(S0), S0);
        b.set(V0, psx_sext8(R(V0)));
        b.set(V1, 0xFFFFFFFFu);
        PSX_BRANCH_BEGIN(R(V0) == R(V1))
        PSX_BRANCH_END(cpu, 0x80051704, 0x80051728)
    }
    // The transfer, repeated at once while it is refused.
    PSX_BH_BLOCK(cpu, 0x80051728, 3);
    {
        Blk b(cpu, 0x80051728u, 1);
        b.lw_g(V0, kRoomData);
        b.lw(A0, R(V0) + 144u, V0);
        PSX_RUN_ON(cpu, 0x80051734);
    }
    PSX_BH_BLOCK(cpu, 0x80051734, 3);
    {
        Blk b(cpu, 0x80051734u, 2);
        b.lb(A1, R(S0), S0);
        PSX_CALL(cpu, fnBankXfer, 0x80051740);
    }
    PSX_BH_BLOCK(cpu, 0x80051740, 4);
    {
        Blk b(cpu, 0x80051740u, 4);
        b.set(V0, psx_sext16(R(V0)));
        b.set(V1, 0xFFFFFFFFu);
        PSX_BRANCH_BEGIN(R(V0) == R(V1))
        PSX_BRANCH_END(cpu, 0x80051728, 0x80051750)
    }
    PSX_BH_BLOCK(cpu, 0x80051750, 2);
    {
        Blk b(cpu, 0x80051750u, 2);
        b.set(A0, 1);
        PSX_CALL(cpu, fnSleep, 0x80051758);
    }
    PSX_BH_BLOCK(cpu, 0x80051758, 2);
    {
        Blk b(cpu, 0x80051758u, 2);
        b.set(A0, 0);
        PSX_CALL(cpu, fnXferDone, 0x80051760);
    }
    PSX_BH_BLOCK(cpu, 0x80051760, 3);
    {
        Blk b(cpu, 0x80051760u, 3);
        b.set(V0, R(V0) & 0xFFFFu);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80051750, 0x8005176C)
    }
    PSX_BH_BLOCK(cpu, 0x8005176C, 5);
    {
        Blk b(cpu, 0x8005176Cu, 2);
        b.restore(RA, 20);
        b.restore(S0, 16);
        SND_RETURN(24u);
    }
    PSX_FN_END();
}

// The staged image of bank 1's set 10 at the staging pointer: its header
// file's length (low 16 bits), the header file, the body file; v0 = the
// image's length (low 16 bits).
void func_8005307C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005307C);
    PSX_BH_BLOCK(cpu, 0x8005307C, 12);
    {
        Blk b(cpu, 0x8005307Cu, 6);
        b.frame(32);
        b.save(S0, 16);
        b.save(S1, 20);
        b.save(S2, 24);
        b.save(RA, 28);
        b.lw_g(S1, kStagingPtr);
        b.set(S2, 0x80092640u);
        b.lhu_g(A0, 0x80092620u);
        b.set(A1, R(S1) + 4u);
        PSX_CALL(cpu, fnReadFile, 0x800530B4);
    }
    PSX_BH_BLOCK(cpu, 0x800530B4, 14);
    {
        Blk b(cpu, 0x800530B4u, 9);
        b.lhu_g(V0, 0x80092620u);
        b.set(V0, R(V0) * 12u);
        b.set(AT, hi_of(kFileSizes) + R(V0));
        b.lw(S0, R(AT) + (kFileSizes - hi_of(kFileSizes)), AT);
        b.set(V0, R(S0) & 0xFFFFu);
        b.sw(V0, R(S1), S1);
        b.lhu(A0, R(S2), S2);
        b.set(V0, (R(S0) + 4u) & 0xFFFFu);
        b.set(A1, R(S1) + R(V0));
        PSX_CALL(cpu, fnReadFile, 0x800530EC);
    }
    PSX_BH_BLOCK(cpu, 0x800530EC, 18);
    {
        Blk b(cpu, 0x800530ECu, 10);
        b.lhu(V0, R(S2), S2);
        b.set(V0, R(V0) * 12u);
        b.set(AT, hi_of(kFileSizes) + R(V0));
        b.lw(V1, R(AT) + (kFileSizes - hi_of(kFileSizes)), AT);
        b.set(V0, (R(S0) + 4u + R(V1)) & 0xFFFFu);
        b.restore(RA, 28);
        b.restore(S2, 24);
        b.restore(S1, 20);
        b.restore(S0, 16);
        SND_RETURN(32u);
    }
    PSX_FN_END();
}

// Bank 1 again from the staged image, without reading the disc: the header
// copied into bank 1's header buffer, opened, the body transferred from the
// image and waited for in the library. Nothing is checked.
void func_80053138(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80053138);
    PSX_BH_BLOCK(cpu, 0x80053138, 7);
    {
        Blk b(cpu, 0x80053138u, 4);
        b.frame(24);
        b.save(S0, 16);
        b.save(RA, 20);
        b.lb_g(A0, kSlot1);
        PSX_BRANCH_BEGIN(s32v(R(A0)) < 0)
        PSX_BRANCH_END(cpu, 0x80053168, 0x80053154)
    }
    PSX_BH_BLOCK(cpu, 0x80053154, 2);
    {
        Blk b(cpu, 0x80053154u, 2);
        PSX_CALL(cpu, fnBankClose, 0x8005315C);
    }
    PSX_BH_BLOCK(cpu, 0x8005315C, 3);
    {
        Blk b(cpu, 0x8005315Cu, 2);
        b.set(V0, 0xFFFFFFFFu);
        b.sb_g(V0, kSlot1);
        PSX_RUN_ON(cpu, 0x80053168);
    }
    PSX_BH_BLOCK(cpu, 0x80053168, 10);
    {
        Blk b(cpu, 0x80053168u, 6);
        b.lw_g(V1, kStagingPtr);
        b.lhu(S0, R(V1), V1);
        b.set(A1, R(V1) + 4u);
        b.sw_g(A1, kStagingPtr);
        b.set(A0, 0x800F5400u);
        b.set(A2, R(S0));
        PSX_CALL(cpu, fnCopy, 0x80053190);
    }
    PSX_BH_BLOCK(cpu, 0x80053190, 10);
    {
        Blk b(cpu, 0x80053190u, 8);
        b.set(V0, 0x800F5400u + R(S0));
        b.lw(V0, R(V0) - 8u, V0);
        b.set(A0, 0x800F5400u + R(V0));
        b.sw_g(A0, kHeader1);
        b.set(A1, 1);
        b.set(A2, 0x7300u);
        PSX_CALL(cpu, fnBankOpen, 0x800531B8);
    }
    PSX_BH_BLOCK(cpu, 0x800531B8, 10);
    {
        Blk b(cpu, 0x800531B8u, 6);
        b.sb_g(V0, kSlot1);
        b.lw_g(V1, kStagingPtr);
        b.set(V1, R(V1) + R(S0));
        b.sw_g(V1, kStagingPtr);
        b.set(A0, R(V1));
        b.set(A1, psx_sext8(R(V0)));
        PSX_CALL(cpu, fnBankXfer, 0x800531E0);
    }
    PSX_BH_BLOCK(cpu, 0x800531E0, 2);
    {
        Blk b(cpu, 0x800531E0u, 2);
        b.set(A0, 1);
        PSX_CALL(cpu, fnXferDone, 0x800531E8);
    }
    PSX_BH_BLOCK(cpu, 0x800531E8, 5);
    {
        Blk b(cpu, 0x800531E8u, 3);
        b.restore(RA, 20);
        b.restore(S0, 16);
        SND_RETURN(24u);
    }
    PSX_FN_END();
}
