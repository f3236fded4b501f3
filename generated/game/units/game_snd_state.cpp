// The game's sound bookkeeping: the reset and start-up of the sound
// library, the mixer defaults, closing everything, stereo and mono output,
// the bank loaders (banks 0, 1, 3 from disc files, the room bank from the
// room block, bank 1 again from its staged image) and the staging of that
// image, the effect voice mask's refresh and stop, and the master-volume
// fade with the music stop.
#include "game_snd_frame.h"
#include "game_snd_rows.h"

using namespace gsnd;

// Sound reset and start-up: everything marked closed, the library started
// with its sequence area, tick mode 4, reverb type 1 (its work area cleared,
// retried without a bound), reverb on at depth 30, then the mixer defaults.
void func_800510A4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800510A4);
    PSX_BH_BLOCK(cpu, 0x800510A4, 28);
    {
        Blk b(cpu, 0x800510A4u, 14);
        b.frame(24);
        b.save(S0, 16);
        b.save(RA, 20);
        b.set(V0, 255);
        b.sw_g(V0, kMusicWord);
        b.sw_g(ZR, kVoiceMask);
        b.set(S0, 0xFFFFFFFFu);
        for (u32 k = 0; k < 5; ++k) b.sb_g(S0, kSlot0 + k);
        b.sb_g(S0, kSeqSlot);
        b.set(V0, 95);
        for (u32 k = 0; k < 6; ++k) b.sh_g(V0, kPartVolumes + 2u * k);
        PSX_CALL(cpu, fnSndInit, 0x80051114);
    }
    PSX_BH_BLOCK(cpu, 0x80051114, 5);
    {
        Blk b(cpu, 0x80051114u, 5);
        b.set(A0, kSeqArea);
        b.set(A1, 1);
        b.set(A2, 3);
        PSX_CALL(cpu, fnSeqArea, 0x80051128);
    }
    PSX_BH_BLOCK(cpu, 0x80051128, 2);
    {
        Blk b(cpu, 0x80051128u, 2);
        b.set(A0, 4);
        PSX_CALL(cpu, fnTickMode, 0x80051130);
    }
    PSX_BH_BLOCK(cpu, 0x80051130, 2);
    {
        Blk b(cpu, 0x80051130u, 2);
        b.set(A0, 1);
        PSX_CALL(cpu, fnRevType, 0x80051138);
    }
    PSX_BH_BLOCK(cpu, 0x80051138, 2);
    {
        Blk b(cpu, 0x80051138u, 2);
        b.set(A0, 1);
        PSX_CALL(cpu, fnRevClear, 0x80051140);
    }
    PSX_BH_BLOCK(cpu, 0x80051140, 2);
    {
        Blk b(cpu, 0x80051140u, 2);
        PSX_BRANCH_BEGIN(R(V0) == R(S0))
        PSX_BRANCH_END(cpu, 0x80051138, 0x80051148)
    }
    PSX_BH_BLOCK(cpu, 0x80051148, 2);
    {
        Blk b(cpu, 0x80051148u, 2);
        PSX_CALL(cpu, fnRevOn, 0x80051150);
    }
    PSX_BH_BLOCK(cpu, 0x80051150, 3);
    {
        Blk b(cpu, 0x80051150u, 3);
        b.set(A0, 30);
        b.set(A1, 30);
        PSX_CALL(cpu, fnRevDepth, 0x8005115C);
    }
    PSX_BH_BLOCK(cpu, 0x8005115C, 2);
    {
        Blk b(cpu, 0x8005115Cu, 2);
        PSX_CALL(cpu, 0x80051198u, 0x80051164);
    }
    PSX_BH_BLOCK(cpu, 0x80051164, 4);
    {
        Blk b(cpu, 0x80051164u, 2);
        b.restore(RA, 20);
        b.restore(S0, 16);
        SND_RETURN(24u);
    }
    PSX_FN_END();
}

// Mixer defaults and the sequencer tick's start.
void func_80051198(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80051198);
    PSX_BH_BLOCK(cpu, 0x80051198, 4);
    {
        Blk b(cpu, 0x80051198u, 3);
        b.frame(24);
        b.save(RA, 16);
        PSX_CALL(cpu, fnTickStart, 0x800511A8);
    }
    PSX_BH_BLOCK(cpu, 0x800511A8, 3);
    {
        Blk b(cpu, 0x800511A8u, 3);
        b.set(A0, 127);
        b.set(A1, 127);
        PSX_CALL(cpu, fnMasterVol, 0x800511B4);
    }
    PSX_BH_BLOCK(cpu, 0x800511B4, 3);
    {
        Blk b(cpu, 0x800511B4u, 3);
        b.set(A0, 80);
        b.set(A1, 80);
        PSX_CALL(cpu, fnRevOut, 0x800511C0);
    }
    PSX_BH_BLOCK(cpu, 0x800511C0, 4);
    {
        Blk b(cpu, 0x800511C0u, 4);
        b.set(A0, 0);
        b.set(A1, 0);
        b.set(A2, 0);
        PSX_CALL(cpu, fnCdInput, 0x800511D0);
    }
    PSX_BH_BLOCK(cpu, 0x800511D0, 4);
    {
        Blk b(cpu, 0x800511D0u, 4);
        b.set(A0, 0);
        b.set(A1, 127);
        b.set(A2, 127);
        PSX_CALL(cpu, fnCdVolume, 0x800511E0);
    }
    PSX_BH_BLOCK(cpu, 0x800511E0, 3);
    {
        Blk b(cpu, 0x800511E0u, 2);
        b.restore(RA, 16);
        SND_RETURN(24u);
    }
    PSX_FN_END();
}

// Close everything and shut down: the music sequence, banks 0 to 4 (each
// only when open), reverb off, tick stopped, the SPU library shut down and
// the sound library initialised again.
void func_800511F0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800511F0);
    PSX_BH_BLOCK(cpu, 0x800511F0, 6);
    {
        Blk b(cpu, 0x800511F0u, 4);
        b.frame(24);
        b.save(S0, 16);
        b.save(RA, 20);
        b.lb_g(A0, kSeqSlot);
        PSX_BRANCH_BEGIN(s32v(R(A0)) < 0)
        PSX_BRANCH_END(cpu, 0x80051220, 0x80051208)
    }
    PSX_BH_BLOCK(cpu, 0x80051208, 2);
    {
        Blk b(cpu, 0x80051208u, 2);
        PSX_CALL(cpu, fnSeqClose, 0x80051210);
    }
    PSX_BH_BLOCK(cpu, 0x80051210, 3);
    {
        Blk b(cpu, 0x80051210u, 2);
        b.set(V0, 0xFFFFFFFFu);
        b.sb_g(V0, kSeqSlot);
        PSX_RUN_ON(cpu, 0x80051220);
    }
    // Bank 0.
    PSX_BH_BLOCK(cpu, 0x80051220, 4);
    {
        Blk b(cpu, 0x80051220u, 3);
        b.set(S0, kSlot0);
        b.lb(A0, R(S0), S0);
        PSX_BRANCH_BEGIN(s32v(R(A0)) < 0)
        PSX_BRANCH_END(cpu, 0x80051240, 0x80051230)
    }
    PSX_BH_BLOCK(cpu, 0x80051230, 2);
    {
        Blk b(cpu, 0x80051230u, 2);
        PSX_CALL(cpu, fnBankClose, 0x80051238);
    }
    PSX_BH_BLOCK(cpu, 0x80051238, 2);
    {
        Blk b(cpu, 0x80051238u, 1);
        b.set(V0, 0xFFFFFFFFu);
        b.sb(V0, R(S0), S0);
        PSX_RUN_ON(cpu, 0x80051240);
    }
    // Bank 1.
    PSX_BH_BLOCK(cpu, 0x80051240, 3);
    {
        Blk b(cpu, 0x80051240u, 2);
        b.lb(A0, R(S0) + 1u, S0);
        PSX_BRANCH_BEGIN(s32v(R(A0)) < 0)
        PSX_BRANCH_END(cpu, 0x8005125C, 0x8005124C)
    }
    PSX_BH_BLOCK(cpu, 0x8005124C, 2);
    {
        Blk b(cpu, 0x8005124Cu, 2);
        PSX_CALL(cpu, fnBankClose, 0x80051254);
    }
    PSX_BH_BLOCK(cpu, 0x80051254, 2);
    {
        Blk b(cpu, 0x80051254u, 1);
        b.set(V0, 0xFFFFFFFFu);
        b.sb(V0, R(S0) + 1u, S0);
        PSX_RUN_ON(cpu, 0x8005125C);
    }
    // Bank 2.
    PSX_BH_BLOCK(cpu, 0x8005125C, 3);
    {
        Blk b(cpu, 0x8005125Cu, 2);
        b.lb(A0, R(S0) + 2u, S0);
        PSX_BRANCH_BEGIN(s32v(R(A0)) < 0)
        PSX_BRANCH_END(cpu, 0x80051278, 0x80051268)
    }
    PSX_BH_BLOCK(cpu, 0x80051268, 2);
    {
        Blk b(cpu, 0x80051268u, 2);
        PSX_CALL(cpu, fnBankClose, 0x80051270);
    }
    PSX_BH_BLOCK(cpu, 0x80051270, 2);
    {
        Blk b(cpu, 0x80051270u, 1);
        b.set(V0, 0xFFFFFFFFu);
        b.sb(V0, R(S0) + 2u, S0);
        PSX_RUN_ON(cpu, 0x80051278);
    }
    // Bank 3.
    PSX_BH_BLOCK(cpu, 0x80051278, 3);
    {
        Blk b(cpu, 0x80051278u, 2);
        b.lb(A0, R(S0) + 3u, S0);
        PSX_BRANCH_BEGIN(s32v(R(A0)) < 0)
        PSX_BRANCH_END(cpu, 0x80051294, 0x80051284)
    }
    PSX_BH_BLOCK(cpu, 0x80051284, 2);
    {
        Blk b(cpu, 0x80051284u, 2);
        PSX_CALL(cpu, fnBankClose, 0x8005128C);
    }
    PSX_BH_BLOCK(cpu, 0x8005128C, 2);
    {
        Blk b(cpu, 0x8005128Cu, 1);
        b.set(V0, 0xFFFFFFFFu);
        b.sb(V0, R(S0) + 3u, S0);
        PSX_RUN_ON(cpu, 0x80051294);
    }
    // Bank 4, the music bank.
    PSX_BH_BLOCK(cpu, 0x80051294, 3);
    {
        Blk b(cpu, 0x80051294u, 2);
        b.lb(A0, R(S0) + 4u, S0);
        PSX_BRANCH_BEGIN(s32v(R(A0)) < 0)
        PSX_BRANCH_END(cpu, 0x800512B0, 0x800512A0)
    }
    PSX_BH_BLOCK(cpu, 0x800512A0, 2);
    {
        Blk b(cpu, 0x800512A0u, 2);
        PSX_CALL(cpu, fnBankClose, 0x800512A8);
    }
    PSX_BH_BLOCK(cpu, 0x800512A8, 2);
    {
        Blk b(cpu, 0x800512A8u, 1);
        b.set(V0, 0xFFFFFFFFu);
        b.sb(V0, R(S0) + 4u, S0);
        PSX_RUN_ON(cpu, 0x800512B0);
    }
    PSX_BH_BLOCK(cpu, 0x800512B0, 2);
    {
        Blk b(cpu, 0x800512B0u, 2);
        PSX_CALL(cpu, fnRevOff, 0x800512B8);
    }
    PSX_BH_BLOCK(cpu, 0x800512B8, 2);
    {
        Blk b(cpu, 0x800512B8u, 2);
        b.set(A0, 0);
        PSX_CALL(cpu, fnRevType, 0x800512C0);
    }
    PSX_BH_BLOCK(cpu, 0x800512C0, 3);
    {
        Blk b(cpu, 0x800512C0u, 3);
        b.set(A0, 0);
        b.set(A1, 0);
        PSX_CALL(cpu, fnRevDepth, 0x800512CC);
    }
    PSX_BH_BLOCK(cpu, 0x800512CC, 2);
    {
        Blk b(cpu, 0x800512CCu, 2);
        PSX_CALL(cpu, fnTickStop, 0x800512D4);
    }
    PSX_BH_BLOCK(cpu, 0x800512D4, 2);
    {
        Blk b(cpu, 0x800512D4u, 2);
        PSX_CALL(cpu, fnSpuQuit, 0x800512DC);
    }
    PSX_BH_BLOCK(cpu, 0x800512DC, 2);
    {
        Blk b(cpu, 0x800512DCu, 2);
        PSX_CALL(cpu, fnSndInit, 0x800512E4);
    }
    PSX_BH_BLOCK(cpu, 0x800512E4, 4);
    {
        Blk b(cpu, 0x800512E4u, 2);
        b.restore(RA, 20);
        b.restore(S0, 16);
        SND_RETURN(24u);
    }
    PSX_FN_END();
}

// The reset again, by way of a wrapper.
void func_80051334(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80051334);
    PSX_BH_BLOCK(cpu, 0x80051334, 4);
    {
        Blk b(cpu, 0x80051334u, 3);
        b.frame(24);
        b.save(RA, 16);
        PSX_CALL(cpu, 0x800510A4u, 0x80051344);
    }
    PSX_BH_BLOCK(cpu, 0x80051344, 4);
    {
        Blk b(cpu, 0x80051344u, 3);
        b.restore(RA, 16);
        SND_RETURN(24u);
    }
    PSX_FN_END();
}

// Close bank 3 when it is open.
void func_80051354(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80051354);
    PSX_BH_BLOCK(cpu, 0x80051354, 7);
    {
        Blk b(cpu, 0x80051354u, 5);
        b.frame(24);
        b.save(S0, 16);
        b.save(RA, 20);
        b.set(S0, kSlot3);
        b.lb(A0, R(S0), S0);
        PSX_BRANCH_BEGIN(s32v(R(A0)) < 0)
        PSX_BRANCH_END(cpu, 0x80051380, 0x80051370)
    }
    PSX_BH_BLOCK(cpu, 0x80051370, 2);
    {
        Blk b(cpu, 0x80051370u, 2);
        PSX_CALL(cpu, fnBankClose, 0x80051378);
    }
    PSX_BH_BLOCK(cpu, 0x80051378, 2);
    {
        Blk b(cpu, 0x80051378u, 1);
        b.set(V0, 0xFFFFFFFFu);
        b.sb(V0, R(S0), S0);
        PSX_RUN_ON(cpu, 0x80051380);
    }
    PSX_BH_BLOCK(cpu, 0x80051380, 5);
    {
        Blk b(cpu, 0x80051380u, 3);
        b.restore(RA, 20);
        b.restore(S0, 16);
        SND_RETURN(24u);
    }
    PSX_FN_END();
}

// Stop the sequencer tick and shut the SPU library down.
void func_8005139C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005139C);
    PSX_BH_BLOCK(cpu, 0x8005139C, 4);
    {
        Blk b(cpu, 0x8005139Cu, 3);
        b.frame(24);
        b.save(RA, 16);
        PSX_CALL(cpu, fnTickStop, 0x800513AC);
    }
    PSX_BH_BLOCK(cpu, 0x800513AC, 2);
    {
        Blk b(cpu, 0x800513ACu, 2);
        PSX_CALL(cpu, fnSpuQuit, 0x800513B4);
    }
    PSX_BH_BLOCK(cpu, 0x800513B4, 4);
    {
        Blk b(cpu, 0x800513B4u, 3);
        b.restore(RA, 16);
        SND_RETURN(24u);
    }
    PSX_FN_END();
}

// Stereo (a0 low byte not 0) or mono output: the library's pan mode, then
// the CD audio mixer record by address.
void func_800513C4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800513C4);
    PSX_BH_BLOCK(cpu, 0x800513C4, 5);
    {
        Blk b(cpu, 0x800513C4u, 4);
        b.frame(32);
        b.save(RA, 24);
        b.set(A0, R(A0) & 0xFFu);
        PSX_BRANCH_BEGIN(R(A0) == 0)
        PSX_BRANCH_END(cpu, 0x800513F8, 0x800513D8)
    }
    PSX_BH_BLOCK(cpu, 0x800513D8, 2);
    {
        Blk b(cpu, 0x800513D8u, 2);
        PSX_CALL(cpu, fnStereo, 0x800513E0);
    }
    PSX_BH_BLOCK(cpu, 0x800513E0, 6);
    {
        Blk b(cpu, 0x800513E0u, 2);
        b.set(V0, 127);
        b.sb(V0, R(SP) + 16u, SP);
        b.sb(ZR, R(SP) + 17u, SP);
        b.sb(V0, R(SP) + 18u, SP);
        b.sb(ZR, R(SP) + 19u, SP);
        PSX_GOTO(cpu, 0x80051414);
    }
    PSX_BH_BLOCK(cpu, 0x800513F8, 2);
    {
        Blk b(cpu, 0x800513F8u, 2);
        PSX_CALL(cpu, fnMono, 0x80051400);
    }
    PSX_BH_BLOCK(cpu, 0x80051400, 5);
    {
        Blk b(cpu, 0x80051400u, 1);
        b.set(V0, 63);
        for (u32 k = 0; k < 4; ++k) b.sb(V0, R(SP) + 16u + k, SP);
        PSX_RUN_ON(cpu, 0x80051414);
    }
    PSX_BH_BLOCK(cpu, 0x80051414, 2);
    {
        Blk b(cpu, 0x80051414u, 2);
        b.set(A0, R(SP) + 16u);
        PSX_CALL(cpu, fnCdMix, 0x8005141C);
    }
    PSX_BH_BLOCK(cpu, 0x8005141C, 3);
    {
        Blk b(cpu, 0x8005141Cu, 2);
        b.restore(RA, 24);
        SND_RETURN(32u);
    }
    PSX_FN_END();
}
