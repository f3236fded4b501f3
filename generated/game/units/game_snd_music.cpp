// The game's music: loading a music file (bank and sequence), opening the
// sequence with its three parts paused, the room music that compares the
// room's music state with the one in force, the resume of the flagged
// parts, and the part controls of the screen module. The sequence slot
// passes to the library unchecked, also when it is -1.
#include "game_snd_frame.h"
#include "game_snd_rows.h"

using namespace gsnd;

namespace {

constexpr u32 kRoomMusicBanks = 0x801FEC04u, kMusicFiles = 0x80092558u, kMusicHome = 0x800F8400u;
constexpr u32 kMusicSize = 0x800AF0F8u, kMusicCursor = 0x800AF0FCu, kMusicSeqData = 0x800AF100u;
constexpr u32 kMusicDest = 0x800AF104u, kMusicBody = 0x800AF108u;
constexpr u32 kRoomByte = 0x800C8661u, kPrevRoom = 0x800C8663u, kMusicStates = 0x800CF870u;
constexpr u32 kNewMusic = 0x800CF630u, kOldMusic = 0x800CF631u;
constexpr u32 fnSeqOpen = 0x8007D6D8u, fnPartVol = 0x80081714u, fnPlayReq = 0x800814B8u;
constexpr u32 fnResume = 0x80081680u, fnMusicStop = 0x80052EB0u;

}  // namespace

// Load the music of a music state (a0, its bank choice in bits 0-2): the music
// file read whole to the work buffer, its kept block (bank header and sequence
// data) copied to 0x800F8400, the bank opened at sound RAM 0x408B0, its body
// transferred and waited for, then the sequence opened. A refused open or
// transfer starts the whole load again, without a bound.
void func_800518F4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800518F4);
    PSX_BH_BLOCK(cpu, 0x800518F4, 4);
    {
        Blk b(cpu, 0x800518F4u, 3);
        b.frame(32);
        b.save(S0, 16);
        b.save(S1, 20);
        b.save(RA, 24);
        b.set(S1, R(A0));
        PSX_RUN_ON(cpu, 0x80051904);
    }
    PSX_BH_BLOCK(cpu, 0x80051904, 3);
    {
        Blk b(cpu, 0x80051904u, 2);
        b.lb_g(A0, kSlot4);
        PSX_BRANCH_BEGIN(s32v(R(A0)) < 0)
        PSX_BRANCH_END(cpu, 0x80051920, 0x80051910)
    }
    PSX_BH_BLOCK(cpu, 0x80051910, 2);
    {
        Blk b(cpu, 0x80051910u, 2);
        PSX_CALL(cpu, fnBankClose, 0x80051918);
    }
    PSX_BH_BLOCK(cpu, 0x80051918, 2);
    {
        Blk b(cpu, 0x80051918u, 1);
        b.set(V0, 0xFFFFFFFFu);
        b.sb_g(V0, kSlot4);
        PSX_RUN_ON(cpu, 0x80051920);
    }
    PSX_BH_BLOCK(cpu, 0x80051920, 20);
    {
        Blk b(cpu, 0x80051920u, 10);
        b.set(V0, kMusicHome);
        b.sw_g(V0, kMusicDest);
        b.sw_g(V0, kMusicSeqData);
        b.sw_g(V0, kHeader4);
        b.lw_g(S0, kWorkBuffer);
        b.sw_g(S0, kMusicBody);
        b.sw_g(S0, kMusicCursor);
        b.lw_g(V0, kRoomMusicBanks);
        b.lbu_g(V1, kRoomByte);
        b.set(V0, R(V0) + (R(V1) << 2) + (R(S1) & 7u));
        b.lbu(V0, R(V0), V0);
        b.set(AT, hi_of(kMusicFiles) + (R(V0) << 1));
        b.lhu(A0, R(AT) + (kMusicFiles - hi_of(kMusicFiles)), AT);
        b.set(A1, R(S0));
        PSX_CALL(cpu, fnReadFile, 0x80051970);
    }
    PSX_BH_BLOCK(cpu, 0x80051970, 12);
    {
        Blk b(cpu, 0x80051970u, 6);
        b.lw_g(V0, kRoomMusicBanks);
        b.lbu_g(V1, kRoomByte);
        b.set(V0, R(V0) + (R(V1) << 2) + (R(S1) & 7u));
        b.lbu(V0, R(V0), V0);
        b.set(AT, hi_of(kMusicFiles) + (R(V0) << 1));
        b.lhu(A0, R(AT) + (kMusicFiles - hi_of(kMusicFiles)), AT);
        b.set(V0, R(A0) * 12u);
        b.set(AT, hi_of(kFileSizes) + R(V0));
        b.lw(V1, R(AT) + (kFileSizes - hi_of(kFileSizes)), AT);
        b.sw_g(V1, kMusicSize);
        b.set(T0, R(S0) + R(V1));
        PSX_RUN_ON(cpu, 0x800519A0);
    }
    PSX_BH_BLOCK(cpu, 0x800519A0, 12);
    {
        Blk b(cpu, 0x800519A0u, 6);
        b.set(V0, R(T0) - 8u);
        b.sw_g(V0, kMusicCursor);
        b.lw(T1, R(V0), V0);
        b.set(V0, R(T0) - 12u);
        b.sw_g(V0, kMusicCursor);
        b.lw_g(V1, kMusicSeqData);
        b.set(V1, R(V1) + R(T1));
        b.sw_g(V1, kMusicSeqData);
        b.lw_g(V0, kMusicCursor);
        b.lw(A2, R(V0), V0);
        b.lw_g(V1, kMusicBody);
        b.set(V1, R(V1) + R(A2));
        b.sw_g(V1, kMusicBody);
        b.lw_g(A0, kMusicDest);
        b.lw_g(A1, kWorkBuffer);
        PSX_CALL(cpu, fnCopy, 0x800519D0);
    }
    PSX_BH_BLOCK(cpu, 0x800519D0, 5);
    {
        Blk b(cpu, 0x800519D0u, 5);
        b.set(A0, kMusicHome);
        b.set(A1, 4);
        b.set(A2, 0x408B0u);
        PSX_CALL(cpu, fnBankOpen, 0x800519E4);
    }
    PSX_BH_BLOCK(cpu, 0x800519E4, 5);
    {
        Blk b(cpu, 0x800519E4u, 4);
        b.sb_g(V0, kSlot4);
        b.set(V0, psx_sext8(R(V0)));
        b.set(V1, 0xFFFFFFFFu);
        PSX_BRANCH_BEGIN(R(V0) == R(V1))
        PSX_BRANCH_END(cpu, 0x80051904, 0x800519F8)
    }
    PSX_BH_BLOCK(cpu, 0x800519F8, 4);
    {
        Blk b(cpu, 0x800519F8u, 2);
        b.lw_g(A0, kMusicBody);
        b.lb_g(A1, kSlot4);
        PSX_CALL(cpu, fnBankXfer, 0x80051A08);
    }
    PSX_BH_BLOCK(cpu, 0x80051A08, 4);
    {
        Blk b(cpu, 0x80051A08u, 4);
        b.set(V0, psx_sext16(R(V0)));
        b.set(V1, 0xFFFFFFFFu);
        PSX_BRANCH_BEGIN(R(V0) == R(V1))
        PSX_BRANCH_END(cpu, 0x80051904, 0x80051A18)
    }
    PSX_BH_BLOCK(cpu, 0x80051A18, 2);
    {
        Blk b(cpu, 0x80051A18u, 2);
        b.set(A0, 1);
        PSX_CALL(cpu, fnSleep, 0x80051A20);
    }
    PSX_BH_BLOCK(cpu, 0x80051A20, 2);
    {
        Blk b(cpu, 0x80051A20u, 2);
        b.set(A0, 0);
        PSX_CALL(cpu, fnXferDone, 0x80051A28);
    }
    PSX_BH_BLOCK(cpu, 0x80051A28, 3);
    {
        Blk b(cpu, 0x80051A28u, 3);
        b.set(V0, R(V0) & 0xFFFFu);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80051A18, 0x80051A34)
    }
    PSX_BH_BLOCK(cpu, 0x80051A34, 3);
    {
        Blk b(cpu, 0x80051A34u, 2);
        b.lw_g(A1, kMusicSeqData);
        PSX_CALL(cpu, 0x80051B18u, 0x80051A40);
    }
    PSX_BH_BLOCK(cpu, 0x80051A40, 5);
    {
        Blk b(cpu, 0x80051A40u, 2);
        b.restore(RA, 24);
        b.restore(S1, 20);
        b.restore(S0, 16);
        SND_RETURN(32u);
    }
    PSX_FN_END();
}

// Open the music sequence (a1 = its data) on the music bank, retried at once
// while refused, then parts 2, 1, 0: each its volume, then a paused start.
void func_80051B18(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80051B18);
    PSX_BH_BLOCK(cpu, 0x80051B18, 7);
    {
        Blk b(cpu, 0x80051B18u, 4);
        b.frame(32);
        b.save(S1, 16);
        b.save(RA, 20);
        b.set(S1, R(A1));
        b.lb_g(A0, kSeqSlot);
        PSX_BRANCH_BEGIN(s32v(R(A0)) < 0)
        PSX_BRANCH_END(cpu, 0x80051B44, 0x80051B34)
    }
    PSX_BH_BLOCK(cpu, 0x80051B34, 2);
    {
        Blk b(cpu, 0x80051B34u, 2);
        PSX_CALL(cpu, fnSeqClose, 0x80051B3C);
    }
    PSX_BH_BLOCK(cpu, 0x80051B3C, 2);
    {
        Blk b(cpu, 0x80051B3Cu, 1);
        b.set(V0, 0xFFFFFFFFu);
        b.sb_g(V0, kSeqSlot);
        PSX_RUN_ON(cpu, 0x80051B44);
    }
    PSX_BH_BLOCK(cpu, 0x80051B44, 5);
    {
        Blk b(cpu, 0x80051B44u, 3);
        b.set(A0, R(S1));
        b.lb_g(A1, kSlot4);
        b.set(A2, 3);
        PSX_CALL(cpu, fnSeqOpen, 0x80051B58);
    }
    PSX_BH_BLOCK(cpu, 0x80051B58, 4);
    {
        Blk b(cpu, 0x80051B58u, 3);
        b.sb_g(V0, kSeqSlot);
        b.set(V0, psx_sext8(R(V0)));
        b.set(V1, 0xFFFFFFFFu);
        PSX_BRANCH_BEGIN(R(V0) == R(V1))
        PSX_BRANCH_END(cpu, 0x80051B44, 0x80051B68)
    }
    PSX_BH_BLOCK(cpu, 0x80051B68, 6);
    {
        Blk b(cpu, 0x80051B68u, 2);
        b.lb_g(A0, kSeqSlot);
        b.set(A1, 2);
        b.lh_g(A2, kPartVolumes + 8u);
        b.lh_g(A3, kPartVolumes + 10u);
        PSX_CALL(cpu, fnPartVol, 0x80051B80);
    }
    PSX_BH_BLOCK(cpu, 0x80051B80, 5);
    {
        Blk b(cpu, 0x80051B80u, 4);
        b.lb_g(A0, kSeqSlot);
        b.set(A1, 2);
        b.set(A2, 0);
        b.set(A3, 1);
        PSX_CALL(cpu, fnPlayReq, 0x80051B94);
    }
    PSX_BH_BLOCK(cpu, 0x80051B94, 6);
    {
        Blk b(cpu, 0x80051B94u, 2);
        b.lb_g(A0, kSeqSlot);
        b.set(A1, 1);
        b.lh_g(A2, kPartVolumes + 4u);
        b.lh_g(A3, kPartVolumes + 6u);
        PSX_CALL(cpu, fnPartVol, 0x80051BAC);
    }
    PSX_BH_BLOCK(cpu, 0x80051BAC, 5);
    {
        Blk b(cpu, 0x80051BACu, 4);
        b.lb_g(A0, kSeqSlot);
        b.set(A1, 1);
        b.set(A2, 0);
        b.set(A3, 1);
        PSX_CALL(cpu, fnPlayReq, 0x80051BC0);
    }
    PSX_BH_BLOCK(cpu, 0x80051BC0, 6);
    {
        Blk b(cpu, 0x80051BC0u, 2);
        b.lb_g(A0, kSeqSlot);
        b.set(A1, 0);
        b.lh_g(A2, kPartVolumes + 0u);
        b.lh_g(A3, kPartVolumes + 2u);
        PSX_CALL(cpu, fnPartVol, 0x80051BD8);
    }
    PSX_BH_BLOCK(cpu, 0x80051BD8, 5);
    {
        Blk b(cpu, 0x80051BD8u, 4);
        b.lb_g(A0, kSeqSlot);
        b.set(A1, 0);
        b.set(A2, 0);
        b.set(A3, 1);
        PSX_CALL(cpu, fnPlayReq, 0x80051BEC);
    }
    PSX_BH_BLOCK(cpu, 0x80051BEC, 5);
    {
        Blk b(cpu, 0x80051BECu, 2);
        b.restore(RA, 20);
        b.restore(S1, 16);
        SND_RETURN(32u);
    }
    PSX_FN_END();
}

// Resume the parts the room's music state flags, each recorded in the music
// state word.
void func_80051C0C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80051C0C);
    PSX_BH_BLOCK(cpu, 0x80051C0C, 6);
    {
        Blk b(cpu, 0x80051C0Cu, 4);
        b.frame(24);
        b.save(RA, 16);
        b.lbu_g(V1, kNewMusic);
        b.set(V0, 255);
        PSX_BRANCH_BEGIN(R(V1) == R(V0))
        PSX_BRANCH_END(cpu, 0x80051CA8, 0x80051C24)
    }
    PSX_BH_BLOCK(cpu, 0x80051C24, 3);
    {
        Blk b(cpu, 0x80051C24u, 2);
        b.lbu_g(V0, kNewMusic);
        b.set(V0, R(V0) & 0x08u);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80051C50, 0x80051C30)
    }
    PSX_BH_BLOCK(cpu, 0x80051C30, 4);
    {
        Blk b(cpu, 0x80051C30u, 3);
        b.lb_g(A0, kSeqSlot);
        b.set(A1, 0);
        PSX_CALL(cpu, fnResume, 0x80051C40);
    }
    PSX_BH_BLOCK(cpu, 0x80051C40, 4);
    {
        Blk b(cpu, 0x80051C40u, 2);
        b.lw_g(V0, kMusicWord);
        b.set(V0, R(V0) | 0x08u);
        b.sw_g(V0, kMusicWord);
        PSX_RUN_ON(cpu, 0x80051C50);
    }
    PSX_BH_BLOCK(cpu, 0x80051C50, 3);
    {
        Blk b(cpu, 0x80051C50u, 2);
        b.lbu_g(V0, kNewMusic);
        b.set(V0, R(V0) & 0x10u);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80051C7C, 0x80051C5C)
    }
    PSX_BH_BLOCK(cpu, 0x80051C5C, 4);
    {
        Blk b(cpu, 0x80051C5Cu, 3);
        b.lb_g(A0, kSeqSlot);
        b.set(A1, 1);
        PSX_CALL(cpu, fnResume, 0x80051C6C);
    }
    PSX_BH_BLOCK(cpu, 0x80051C6C, 4);
    {
        Blk b(cpu, 0x80051C6Cu, 2);
        b.lw_g(V0, kMusicWord);
        b.set(V0, R(V0) | 0x10u);
        b.sw_g(V0, kMusicWord);
        PSX_RUN_ON(cpu, 0x80051C7C);
    }
    PSX_BH_BLOCK(cpu, 0x80051C7C, 3);
    {
        Blk b(cpu, 0x80051C7Cu, 2);
        b.lbu_g(V0, kNewMusic);
        b.set(V0, R(V0) & 0x20u);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80051CA8, 0x80051C88)
    }
    PSX_BH_BLOCK(cpu, 0x80051C88, 4);
    {
        Blk b(cpu, 0x80051C88u, 3);
        b.lb_g(A0, kSeqSlot);
        b.set(A1, 2);
        PSX_CALL(cpu, fnResume, 0x80051C98);
    }
    PSX_BH_BLOCK(cpu, 0x80051C98, 4);
    {
        Blk b(cpu, 0x80051C98u, 2);
        b.lw_g(V0, kMusicWord);
        b.set(V0, R(V0) | 0x20u);
        b.sw_g(V0, kMusicWord);
        PSX_RUN_ON(cpu, 0x80051CA8);
    }
    PSX_BH_BLOCK(cpu, 0x80051CA8, 4);
    {
        Blk b(cpu, 0x80051CA8u, 3);
        b.restore(RA, 16);
        SND_RETURN(24u);
    }
    PSX_FN_END();
}

// Room music: the room's state N against the state in force O. No music
// stops what plays; a bank change with flagged old parts stops first; then by
// N's change mode: 0 keeps the music on the same bank (parts started or
// stopped by their flags) or stops and loads, 1 reloads with the parts paused,
// 2 reloads and resumes (bit 7 cleared), 3 only records. Flag 40 is cleared on
// every path.
void func_80051CF0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80051CF0);
    PSX_BH_BLOCK(cpu, 0x80051CF0, 12);
    {
        Blk b(cpu, 0x80051CF0u, 6);
        b.frame(32);
        b.save(S0, 16);
        b.save(S1, 20);
        b.save(RA, 24);
        b.lbu_g(V1, kRoomByte);
        b.lw_g(V0, kMusicStates);
        b.set(V0, R(V0) + R(V1));
        b.lbu(S0, R(V0), V0);
        b.lw_g(V0, kMusicWord);
        b.set(S1, R(V0) & 0xFFu);
        b.sb_g(S1, kOldMusic);
        b.sb_g(S0, kNewMusic);
        b.set(V0, 255);
        PSX_RUN_ON(cpu, 0x80051D20);
    }
    PSX_BH_BLOCK(cpu, 0x80051D20, 2);
    {
        Blk b(cpu, 0x80051D20u, 2);
        PSX_BRANCH_BEGIN(R(S0) != R(V0))
        PSX_BRANCH_END(cpu, 0x80051D5C, 0x80051D28)
    }
    PSX_BH_BLOCK(cpu, 0x80051D28, 3);
    {
        Blk b(cpu, 0x80051D28u, 3);
        b.set(V0, 255);
        PSX_BRANCH_BEGIN(R(S1) == R(V0))
        PSX_BRANCH_END(cpu, 0x80051D48, 0x80051D34)
    }
    PSX_BH_BLOCK(cpu, 0x80051D34, 2);
    {
        Blk b(cpu, 0x80051D34u, 2);
        PSX_CALL(cpu, fnMusicStop, 0x80051D3C);
    }
    PSX_BH_BLOCK(cpu, 0x80051D3C, 3);
    {
        Blk b(cpu, 0x80051D3Cu, 2);
        b.set(V0, 255);
        b.sw_g(V0, kMusicWord);
        PSX_RUN_ON(cpu, 0x80051D48);
    }
    PSX_BH_BLOCK(cpu, 0x80051D48, 5);
    {
        Blk b(cpu, 0x80051D48u, 2);
        b.lw_g(V0, kFlags1);
        b.set(V0, R(V0) & 0xFF7FFFFFu);
        b.sw_g(V0, kFlags1);
        PSX_GOTO(cpu, 0x80052148);
    }
    PSX_BH_BLOCK(cpu, 0x80051D5C, 12);
    {
        Blk b(cpu, 0x80051D5Cu, 6);
        b.lw_g(V0, kRoomMusicBanks);
        b.lbu_g(V1, kRoomByte);
        b.set(A0, R(V0) + (R(V1) << 2) + (R(S0) & 7u));
        b.lbu(A0, R(A0), A0);
        b.lw_g(V0, kRoomMusicBanks);
        b.lbu_g(V1, kPrevRoom);
        b.set(A1, R(V0) + (R(V1) << 2) + (R(S1) & 7u));
        b.lbu(A1, R(A1), A1);
        PSX_RUN_ON(cpu, 0x80051D8C);
    }
    PSX_BH_BLOCK(cpu, 0x80051D8C, 2);
    {
        Blk b(cpu, 0x80051D8Cu, 2);
        PSX_BRANCH_BEGIN(R(A0) == R(A1))
        PSX_BRANCH_END(cpu, 0x80051DC0, 0x80051D94)
    }
    PSX_BH_BLOCK(cpu, 0x80051D94, 3);
    {
        Blk b(cpu, 0x80051D94u, 3);
        b.set(V0, 255);
        PSX_BRANCH_BEGIN(R(S1) == R(V0))
        PSX_BRANCH_END(cpu, 0x80051DC0, 0x80051DA0)
    }
    PSX_BH_BLOCK(cpu, 0x80051DA0, 3);
    {
        Blk b(cpu, 0x80051DA0u, 3);
        b.set(V0, R(S1) & 0x38u);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80051DC0, 0x80051DAC)
    }
    PSX_BH_BLOCK(cpu, 0x80051DAC, 2);
    {
        Blk b(cpu, 0x80051DACu, 2);
        PSX_CALL(cpu, fnMusicStop, 0x80051DB4);
    }
    PSX_BH_BLOCK(cpu, 0x80051DB4, 3);
    {
        Blk b(cpu, 0x80051DB4u, 1);
        b.lw_g(V0, kFlags1);
        b.set(V0, R(V0) & 0xFF7FFFFFu);
        b.sw_g(V0, kFlags1);
        PSX_RUN_ON(cpu, 0x80051DC0);
    }
    PSX_BH_BLOCK(cpu, 0x80051DC0, 4);
    {
        Blk b(cpu, 0x80051DC0u, 3);
        b.lbu_g(S0, kNewMusic);
        b.set(V0, R(S0) >> 6);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80051E10, 0x80051DD0)
    }
    PSX_BH_BLOCK(cpu, 0x80051DD0, 3);
    {
        Blk b(cpu, 0x80051DD0u, 3);
        b.set(V1, 1);
        PSX_BRANCH_BEGIN(R(V0) == R(V1))
        PSX_BRANCH_END(cpu, 0x80051FF4, 0x80051DDC)
    }
    PSX_BH_BLOCK(cpu, 0x80051DDC, 3);
    {
        Blk b(cpu, 0x80051DDCu, 3);
        b.set(V1, 2);
        PSX_BRANCH_BEGIN(R(V0) == R(V1))
        PSX_BRANCH_END(cpu, 0x80052014, 0x80051DE8)
    }
    PSX_BH_BLOCK(cpu, 0x80051DE8, 2);
    {
        Blk b(cpu, 0x80051DE8u, 2);
        PSX_GOTO(cpu, 0x80052128);
    }
    PSX_BH_BLOCK(cpu, 0x80051E10, 4);
    {
        Blk b(cpu, 0x80051E10u, 3);
        b.lbu_g(S1, kOldMusic);
        b.set(V0, 255);
        PSX_BRANCH_BEGIN(R(S1) != R(V0))
        PSX_BRANCH_END(cpu, 0x80051E40, 0x80051E20)
    }
    PSX_BH_BLOCK(cpu, 0x80051E20, 4);
    {
        Blk b(cpu, 0x80051E20u, 1);
        b.lw_g(V0, kFlags1);
        b.set(V0, R(V0) & 0xFF7FFFFFu);
        b.sw_g(V0, kFlags1);
        b.set(A0, R(S0));
        PSX_CALL(cpu, 0x800518F4u, 0x80051E30);
    }
    PSX_BH_BLOCK(cpu, 0x80051E30, 2);
    {
        Blk b(cpu, 0x80051E30u, 2);
        PSX_CALL(cpu, 0x80051C0Cu, 0x80051E38);
    }
    PSX_BH_BLOCK(cpu, 0x80051E38, 2);
    {
        Blk b(cpu, 0x80051E38u, 2);
        PSX_GOTO(cpu, 0x80052128);
    }
    PSX_BH_BLOCK(cpu, 0x80051E40, 12);
    {
        Blk b(cpu, 0x80051E40u, 6);
        b.lw_g(V0, kRoomMusicBanks);
        b.lbu_g(V1, kRoomByte);
        b.set(A0, R(V0) + (R(V1) << 2) + (R(S0) & 7u));
        b.lbu(A0, R(A0), A0);
        b.lw_g(V0, kRoomMusicBanks);
        b.lbu_g(V1, kPrevRoom);
        b.set(A1, R(V0) + (R(V1) << 2) + (R(S1) & 7u));
        b.lbu(A1, R(A1), A1);
        PSX_RUN_ON(cpu, 0x80051E70);
    }
    PSX_BH_BLOCK(cpu, 0x80051E70, 2);
    {
        Blk b(cpu, 0x80051E70u, 2);
        PSX_BRANCH_BEGIN(R(A0) == R(A1))
        PSX_BRANCH_END(cpu, 0x80051EA0, 0x80051E78)
    }
    PSX_BH_BLOCK(cpu, 0x80051E78, 2);
    {
        Blk b(cpu, 0x80051E78u, 2);
        PSX_CALL(cpu, fnMusicStop, 0x80051E80);
    }
    PSX_BH_BLOCK(cpu, 0x80051E80, 6);
    {
        Blk b(cpu, 0x80051E80u, 2);
        b.lw_g(V0, kFlags1);
        b.set(V0, R(V0) & 0xFF7FFFFFu);
        b.sw_g(V0, kFlags1);
        b.lbu_g(A0, kNewMusic);
        PSX_CALL(cpu, 0x800518F4u, 0x80051E90);
    }
    PSX_BH_BLOCK(cpu, 0x80051E90, 2);
    {
        Blk b(cpu, 0x80051E90u, 2);
        PSX_CALL(cpu, 0x80051C0Cu, 0x80051E98);
    }
    PSX_BH_BLOCK(cpu, 0x80051E98, 2);
    {
        Blk b(cpu, 0x80051E98u, 2);
        PSX_GOTO(cpu, 0x80052128);
    }
    PSX_BH_BLOCK(cpu, 0x80051EA0, 2);
    {
        Blk b(cpu, 0x80051EA0u, 1);
        b.lw_g(V0, kFlags1);
        b.set(V0, R(V0) & 0xFF7FFFFFu);
        b.sw_g(V0, kFlags1);
        PSX_RUN_ON(cpu, 0x80051EA8);
    }
    PSX_BH_BLOCK(cpu, 0x80051EA8, 3);
    {
        Blk b(cpu, 0x80051EA8u, 3);
        b.lbu_g(V0, kNewMusic);
        b.lbu_g(V1, kOldMusic);
        b.set(V0, R(V0) & 0x08u);
        b.set(V1, R(V1) & 0x08u);
        PSX_RUN_ON(cpu, 0x80051EB4);
    }
    PSX_BH_BLOCK(cpu, 0x80051EB4, 2);
    {
        Blk b(cpu, 0x80051EB4u, 2);
        PSX_BRANCH_BEGIN(R(V0) == R(V1))
        PSX_BRANCH_END(cpu, 0x80051F14, 0x80051EBC)
    }
    PSX_BH_BLOCK(cpu, 0x80051EBC, 2);
    {
        Blk b(cpu, 0x80051EBCu, 2);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80051EF0, 0x80051EC4)
    }
    PSX_BH_BLOCK(cpu, 0x80051EC4, 3);
    {
        Blk b(cpu, 0x80051EC4u, 2);
        b.lb_g(A0, kSeqSlot);
        b.set(A1, 0);
        PSX_CALL(cpu, fnPlayState, 0x80051ED0);
    }
    PSX_BH_BLOCK(cpu, 0x80051ED0, 3);
    {
        Blk b(cpu, 0x80051ED0u, 3);
        b.set(V0, R(V0) & 0xFFFFu);
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80051F14, 0x80051EDC)
    }
    PSX_BH_BLOCK(cpu, 0x80051EDC, 5);
    {
        Blk b(cpu, 0x80051EDCu, 3);
        b.lb_g(A0, kSeqSlot);
        b.set(A1, 0);
        b.set(A2, 1);
        b.set(A3, 1);
        PSX_CALL(cpu, fnPlayReq, 0x80051F14);
    }
    PSX_BH_BLOCK(cpu, 0x80051EF0, 3);
    {
        Blk b(cpu, 0x80051EF0u, 2);
        b.lb_g(A0, kSeqSlot);
        b.set(A1, 0);
        PSX_CALL(cpu, fnPlayState, 0x80051EFC);
    }
    PSX_BH_BLOCK(cpu, 0x80051EFC, 3);
    {
        Blk b(cpu, 0x80051EFCu, 3);
        b.set(V0, R(V0) & 0xFFFFu);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80051F14, 0x80051F08)
    }
    PSX_BH_BLOCK(cpu, 0x80051F08, 3);
    {
        Blk b(cpu, 0x80051F08u, 2);
        b.lb_g(A0, kSeqSlot);
        b.set(A1, 0);
        PSX_CALL(cpu, fnPartStop, 0x80051F14);
    }
    PSX_BH_BLOCK(cpu, 0x80051F14, 5);
    {
        Blk b(cpu, 0x80051F14u, 3);
        b.lbu_g(V0, kNewMusic);
        b.lbu_g(V1, kOldMusic);
        b.set(V0, R(V0) & 0x10u);
        b.set(V1, R(V1) & 0x10u);
        PSX_BRANCH_BEGIN(R(V0) == R(V1))
        PSX_BRANCH_END(cpu, 0x80051F80, 0x80051F28)
    }
    PSX_BH_BLOCK(cpu, 0x80051F28, 2);
    {
        Blk b(cpu, 0x80051F28u, 2);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80051F5C, 0x80051F30)
    }
    PSX_BH_BLOCK(cpu, 0x80051F30, 3);
    {
        Blk b(cpu, 0x80051F30u, 2);
        b.lb_g(A0, kSeqSlot);
        b.set(A1, 1);
        PSX_CALL(cpu, fnPlayState, 0x80051F3C);
    }
    PSX_BH_BLOCK(cpu, 0x80051F3C, 3);
    {
        Blk b(cpu, 0x80051F3Cu, 3);
        b.set(V0, R(V0) & 0xFFFFu);
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80051F80, 0x80051F48)
    }
    PSX_BH_BLOCK(cpu, 0x80051F48, 5);
    {
        Blk b(cpu, 0x80051F48u, 3);
        b.lb_g(A0, kSeqSlot);
        b.set(A1, 1);
        b.set(A2, 1);
        b.set(A3, 1);
        PSX_CALL(cpu, fnPlayReq, 0x80051F80);
    }
    PSX_BH_BLOCK(cpu, 0x80051F5C, 3);
    {
        Blk b(cpu, 0x80051F5Cu, 2);
        b.lb_g(A0, kSeqSlot);
        b.set(A1, 1);
        PSX_CALL(cpu, fnPlayState, 0x80051F68);
    }
    PSX_BH_BLOCK(cpu, 0x80051F68, 3);
    {
        Blk b(cpu, 0x80051F68u, 3);
        b.set(V0, R(V0) & 0xFFFFu);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80051F80, 0x80051F74)
    }
    PSX_BH_BLOCK(cpu, 0x80051F74, 3);
    {
        Blk b(cpu, 0x80051F74u, 2);
        b.lb_g(A0, kSeqSlot);
        b.set(A1, 1);
        PSX_CALL(cpu, fnPartStop, 0x80051F80);
    }
    PSX_BH_BLOCK(cpu, 0x80051F80, 5);
    {
        Blk b(cpu, 0x80051F80u, 3);
        b.lbu_g(V0, kNewMusic);
        b.lbu_g(V1, kOldMusic);
        b.set(V0, R(V0) & 0x20u);
        b.set(V1, R(V1) & 0x20u);
        PSX_BRANCH_BEGIN(R(V0) == R(V1))
        PSX_BRANCH_END(cpu, 0x80052128, 0x80051F94)
    }
    PSX_BH_BLOCK(cpu, 0x80051F94, 2);
    {
        Blk b(cpu, 0x80051F94u, 2);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80051FC8, 0x80051F9C)
    }
    PSX_BH_BLOCK(cpu, 0x80051F9C, 3);
    {
        Blk b(cpu, 0x80051F9Cu, 2);
        b.lb_g(A0, kSeqSlot);
        b.set(A1, 2);
        PSX_CALL(cpu, fnPlayState, 0x80051FA8);
    }
    PSX_BH_BLOCK(cpu, 0x80051FA8, 3);
    {
        Blk b(cpu, 0x80051FA8u, 3);
        b.set(V0, R(V0) & 0xFFFFu);
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80052128, 0x80051FB4)
    }
    PSX_BH_BLOCK(cpu, 0x80051FB4, 5);
    {
        Blk b(cpu, 0x80051FB4u, 3);
        b.lb_g(A0, kSeqSlot);
        b.set(A1, 2);
        b.set(A2, 1);
        b.set(A3, 1);
        PSX_CALL(cpu, fnPlayReq, 0x80051FEC);
    }
    PSX_BH_BLOCK(cpu, 0x80051FC8, 3);
    {
        Blk b(cpu, 0x80051FC8u, 2);
        b.lb_g(A0, kSeqSlot);
        b.set(A1, 2);
        PSX_CALL(cpu, fnPlayState, 0x80051FD4);
    }
    PSX_BH_BLOCK(cpu, 0x80051FD4, 3);
    {
        Blk b(cpu, 0x80051FD4u, 3);
        b.set(V0, R(V0) & 0xFFFFu);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80052128, 0x80051FE0)
    }
    PSX_BH_BLOCK(cpu, 0x80051FE0, 3);
    {
        Blk b(cpu, 0x80051FE0u, 2);
        b.lb_g(A0, kSeqSlot);
        b.set(A1, 2);
        PSX_CALL(cpu, fnPartStop, 0x80051FEC);
    }
    PSX_BH_BLOCK(cpu, 0x80051FEC, 2);
    {
        Blk b(cpu, 0x80051FECu, 2);
        PSX_GOTO(cpu, 0x80052128);
    }
    PSX_BH_BLOCK(cpu, 0x80051FF4, 2);
    {
        Blk b(cpu, 0x80051FF4u, 2);
        PSX_CALL(cpu, fnMusicStop, 0x80051FFC);
    }
    PSX_BH_BLOCK(cpu, 0x80051FFC, 4);
    {
        Blk b(cpu, 0x80051FFCu, 1);
        b.lw_g(V0, kFlags1);
        b.set(V0, R(V0) & 0xFF7FFFFFu);
        b.sw_g(V0, kFlags1);
        b.set(A0, R(S0));
        PSX_CALL(cpu, 0x800518F4u, 0x8005200C);
    }
    PSX_BH_BLOCK(cpu, 0x8005200C, 2);
    {
        Blk b(cpu, 0x8005200Cu, 2);
        PSX_GOTO(cpu, 0x80052128);
    }
    PSX_BH_BLOCK(cpu, 0x80052014, 4);
    {
        Blk b(cpu, 0x80052014u, 3);
        b.set(V0, R(S0) & 0x7Fu);
        b.sb_g(V0, kNewMusic);
        PSX_CALL(cpu, fnMusicStop, 0x80052024);
    }
    PSX_BH_BLOCK(cpu, 0x80052024, 5);
    {
        Blk b(cpu, 0x80052024u, 1);
        b.lw_g(V0, kFlags1);
        b.set(V0, R(V0) & 0xFF7FFFFFu);
        b.sw_g(V0, kFlags1);
        b.lbu_g(A0, kNewMusic);
        PSX_CALL(cpu, 0x800518F4u, 0x80052038);
    }
    PSX_BH_BLOCK(cpu, 0x80052038, 4);
    {
        Blk b(cpu, 0x80052038u, 3);
        b.lbu_g(V0, kNewMusic);
        b.set(V0, R(V0) >> 6);
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80052128, 0x80052048)
    }
    PSX_BH_BLOCK(cpu, 0x80052048, 2);
    {
        Blk b(cpu, 0x80052048u, 2);
        PSX_CALL(cpu, 0x80051C0Cu, 0x80052050);
    }
    PSX_BH_BLOCK(cpu, 0x80052050, 2);
    {
        Blk b(cpu, 0x80052050u, 2);
        PSX_GOTO(cpu, 0x80052128);
    }
    PSX_BH_BLOCK(cpu, 0x80052128, 8);
    {
        Blk b(cpu, 0x80052128u, 2);
        b.lw_g(V0, kFlags1);
        b.set(V0, R(V0) & 0xFF7FFFFFu);
        b.sw_g(V0, kFlags1);
        b.lbu_g(V0, kNewMusic);
        b.sw_g(V0, kMusicWord);
        PSX_RUN_ON(cpu, 0x80052148);
    }
    PSX_BH_BLOCK(cpu, 0x80052148, 5);
    {
        Blk b(cpu, 0x80052148u, 2);
        b.restore(RA, 24);
        b.restore(S1, 20);
        b.restore(S0, 16);
        SND_RETURN(32u);
    }
    PSX_FN_END();
}

// Start music part a0 (low 16 bits, sign-extended): play mode 1, one loop.
void func_80052164(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80052164);
    PSX_BH_BLOCK(cpu, 0x80052164, 9);
    {
        Blk b(cpu, 0x80052164u, 6);
        b.frame(24);
        b.save(RA, 16);
        b.set(A1, psx_sext16(R(A0)));
        b.lb_g(A0, kSeqSlot);
        b.set(A2, 1);
        b.set(A3, 1);
        PSX_CALL(cpu, fnPlayReq, 0x80052188);
    }
    PSX_BH_BLOCK(cpu, 0x80052188, 4);
    {
        Blk b(cpu, 0x80052188u, 3);
        b.restore(RA, 16);
        SND_RETURN(24u);
    }
    PSX_FN_END();
}

// Stop music part a0 while the room has music.
void func_80052198(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80052198);
    PSX_BH_BLOCK(cpu, 0x80052198, 6);
    {
        Blk b(cpu, 0x80052198u, 4);
        b.frame(24);
        b.save(RA, 16);
        b.lbu_g(V1, kNewMusic);
        b.set(V0, 255);
        PSX_BRANCH_BEGIN(R(V1) == R(V0))
        PSX_BRANCH_END(cpu, 0x800521C4, 0x800521B0)
    }
    PSX_BH_BLOCK(cpu, 0x800521B0, 5);
    {
        Blk b(cpu, 0x800521B0u, 3);
        b.set(A1, psx_sext16(R(A0)));
        b.lb_g(A0, kSeqSlot);
        PSX_CALL(cpu, fnPartStop, 0x800521C4);
    }
    PSX_BH_BLOCK(cpu, 0x800521C4, 4);
    {
        Blk b(cpu, 0x800521C4u, 3);
        b.restore(RA, 16);
        SND_RETURN(24u);
    }
    PSX_FN_END();
}

// Music part a0's volume: a1 left, a2 right (each low 16 bits, sign-extended).
void func_800521D4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800521D4);
    PSX_BH_BLOCK(cpu, 0x800521D4, 11);
    {
        Blk b(cpu, 0x800521D4u, 8);
        b.frame(24);
        b.save(RA, 16);
        b.set(A3, psx_sext16(R(A2)));
        b.set(A2, psx_sext16(R(A1)));
        b.set(A1, psx_sext16(R(A0)));
        b.lb_g(A0, kSeqSlot);
        PSX_CALL(cpu, fnPartVol, 0x80052200);
    }
    PSX_BH_BLOCK(cpu, 0x80052200, 4);
    {
        Blk b(cpu, 0x80052200u, 3);
        b.restore(RA, 16);
        SND_RETURN(24u);
    }
    PSX_FN_END();
}

