// The game's sound levels: the attenuation of an effect toward the current
// view's eye point (pan from the angle off the line of sight, level from
// the distance), the effect voice mask's per-frame refresh and its stop,
// and the master-volume fade with its countdown and the music stop that
// runs inside a task.
#include "game_snd_frame.h"
#include "game_snd_rows.h"

using namespace gsnd;

namespace {

// The current view record: room block + 156 + 44 * view index.
inline void view_record(Blk& b, u32 rd) {
    CPUState* cpu = b.cpu;
    b.lw_g(V0, kRoomData);
    b.lbu_g(V1, kViewIndex);
    b.set(V1, R(V1) * 44u);
    b.set(rd, R(V0) + R(V1) + 156u);
}

// dist / 2^k * 0x10624DD3 high word: truncating division by 500 (k = 5)
// or 2000 (k = 7), one added for a negative dividend.
inline u32 div_by_magic(Blk& b, u32 rd, u32 dist, u32 shift) {
    b.mul_hi(rd, dist, 0x10624DD3u);
    return b.set(rd, psx_sra(b.r(rd), shift) - psx_sra(dist, 31));
}

}  // namespace

// Attenuation: a0 = source position; writes SoundEffectVolumes (left,
// right in 30..127) and returns them in v0 and v1.
void func_80052890(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80052890);
    PSX_BH_BLOCK(cpu, 0x80052890, 34);
    {
        Blk b(cpu, 0x80052890u, 20);
        b.frame(40);
        b.save(S0, 16);
        b.save(S1, 20);
        b.save(S2, 24);
        b.save(S3, 28);
        b.save(RA, 32);
        b.set(S3, R(A0));
        view_record(b, S2);
        b.lw(V0, R(S2), S2);
        b.lw(V1, R(S3), S3);
        b.set(V0, R(V0) - R(V1));
        b.sh_g(V0, kSpVec);
        b.set(A1, psx_sext16(R(V0)));
        b.lw(V0, R(S2) + 8u, S2);
        b.lw(V1, R(S3) + 8u, S3);
        b.set(V0, R(V0) - R(V1));
        b.sh_g(V0, kSpVec + 4u);
        b.set(A2, psx_sext16(R(V0)));
        b.mul(V0, R(A1), R(A1));
        b.mul(V1, R(A2), R(A2));
        b.set(A0, R(V0) + R(V1));
        PSX_RUN_ON(cpu, 0x80052918);
    }
    PSX_BH_BLOCK(cpu, 0x80052918, 2);
    {
        Blk b(cpu, 0x80052918u, 2);
        PSX_CALL(cpu, fnIsqrt, 0x80052920);
    }
    PSX_BH_BLOCK(cpu, 0x80052920, 8);
    {
        Blk b(cpu, 0x80052920u, 6);
        b.set(S0, R(V0));
        b.lh_g(V0, kSpVec);
        b.lh_g(V1, kSpVec + 4u);
        b.mul(V0, R(V0), R(V0));
        b.mul(V1, R(V1), R(V1));
        b.set(A0, R(V0) + R(V1));
        PSX_RUN_ON(cpu, 0x80052940);
    }
    PSX_BH_BLOCK(cpu, 0x80052940, 2);
    {
        Blk b(cpu, 0x80052940u, 2);
        PSX_CALL(cpu, fnIsqrt, 0x80052948);
    }
    PSX_BH_BLOCK(cpu, 0x80052948, 10);
    {
        Blk b(cpu, 0x80052948u, 8);
        b.set(S1, R(V0));
        b.lw_g(V0, kAuxEyeY);
        b.lh_g(V1, kSpVec + 2u);
        b.set(V0, R(V0) - R(V1));
        b.mul(V0, R(V0), R(V0));
        b.mul(V1, R(S0), R(S1));
        b.set(A0, R(V0) + R(V1));
        PSX_RUN_ON(cpu, 0x80052970);
    }
    PSX_BH_BLOCK(cpu, 0x80052970, 2);
    {
        Blk b(cpu, 0x80052970u, 2);
        PSX_CALL(cpu, fnIsqrt, 0x80052978);
    }
    PSX_BH_BLOCK(cpu, 0x80052978, 14);
    {
        Blk b(cpu, 0x80052978u, 8);
        b.set(S1, R(V0));
        view_record(b, V0);
        b.lw(A0, R(V0), V0);
        b.lw(A1, R(V0) + 8u, V0);
        b.lw(A2, R(S3), S3);
        b.lw(A3, R(S3) + 8u, S3);
        PSX_RUN_ON(cpu, 0x800529B0);
    }
    PSX_BH_BLOCK(cpu, 0x800529B0, 2);
    {
        Blk b(cpu, 0x800529B0u, 2);
        PSX_CALL(cpu, fnAngle, 0x800529B8);
    }
    PSX_BH_BLOCK(cpu, 0x800529B8, 14);
    {
        Blk b(cpu, 0x800529B8u, 8);
        b.set(S0, R(V0));
        view_record(b, V0);
        b.lw(A0, R(V0), V0);
        b.lw(A1, R(V0) + 8u, V0);
        b.lw(A2, R(V0) + 12u, V0);
        b.lw(A3, R(V0) + 20u, V0);
        PSX_RUN_ON(cpu, 0x800529F0);
    }
    PSX_BH_BLOCK(cpu, 0x800529F0, 2);
    {
        Blk b(cpu, 0x800529F0u, 2);
        PSX_CALL(cpu, fnAngle, 0x800529F8);
    }
    // diff = (source angle - facing) & 0xFFF; on the line of sight: no pan.
    PSX_BH_BLOCK(cpu, 0x800529F8, 2);
    {
        Blk b(cpu, 0x800529F8u, 4);
        b.set(V1, (R(S0) - R(V0)) & 0xFFFu);
        PSX_RUN_ON(cpu, 0x80052A00);
    }
    PSX_BH_BLOCK(cpu, 0x80052A00, 2);
    {
        Blk b(cpu, 0x80052A00u, 2);
        PSX_BRANCH_BEGIN(R(V1) == 0)
        PSX_BRANCH_END(cpu, 0x80052B40, 0x80052A08)
    }
    PSX_BH_BLOCK(cpu, 0x80052A08, 3);
    {
        Blk b(cpu, 0x80052A08u, 3);
        b.set(V0, 0x800u);
        PSX_BRANCH_BEGIN(R(V1) == R(V0))
        PSX_BRANCH_END(cpu, 0x80052B40, 0x80052A14)
    }
    PSX_BH_BLOCK(cpu, 0x80052A14, 3);
    {
        Blk b(cpu, 0x80052A14u, 3);
        b.set(V0, psx_sltu(R(V1), 0x800u));
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80052A30, 0x80052A20)
    }
    // 0x001..0x7FF: the left side is lowered.
    PSX_BH_BLOCK(cpu, 0x80052A20, 4);
    {
        Blk b(cpu, 0x80052A20u, 4);
        b.set(A1, 0);
        b.set(A0, R(V1));
        PSX_GOTO(cpu, 0x80052A3C);
    }
    // 0x801..0xFFF: the right side is lowered.
    PSX_BH_BLOCK(cpu, 0x80052A30, 3);
    {
        Blk b(cpu, 0x80052A30u, 3);
        b.set(A1, 1);
        b.set(A0, ~R(V1) & 0x7FFu);
        PSX_RUN_ON(cpu, 0x80052A3C);
    }
    PSX_BH_BLOCK(cpu, 0x80052A3C, 3);
    {
        Blk b(cpu, 0x80052A3Cu, 3);
        b.set(V0, psx_sltu(R(A0), 0x401u));
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80052A50, 0x80052A48)
    }
    PSX_BH_BLOCK(cpu, 0x80052A48, 2);
    {
        Blk b(cpu, 0x80052A48u, 2);
        b.set(A0, ~R(A0) & 0x7FFu);
        PSX_RUN_ON(cpu, 0x80052A50);
    }
    PSX_BH_BLOCK(cpu, 0x80052A50, 3);
    {
        Blk b(cpu, 0x80052A50u, 3);
        b.set(V0, psx_sltu(R(A0), 0x41u));
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80052B40, 0x80052A5C)
    }
    // q = f / (dist / 2000 + 24); near = 127 + q (at most 127), far =
    // 127 - q (at least 30).
    PSX_BH_BLOCK(cpu, 0x80052A5C, 9);
    {
        Blk b(cpu, 0x80052A5Cu, 8);
        div_by_magic(b, V0, R(S1), 7);
        b.set(V0, R(V0) + 24u);
        b.div(T0, R(A0), R(V0));
        b.set(T1, R(T0) + 127u);
        b.set(V0, psx_slt(psx_sext16(R(T1)), 128));
        PSX_RUN_ON(cpu, 0x80052A80);
    }
    PSX_BH_BLOCK(cpu, 0x80052A80, 2);
    {
        Blk b(cpu, 0x80052A80u, 2);
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80052A90, 0x80052A88)
    }
    PSX_BH_BLOCK(cpu, 0x80052A88, 2);
    {
        Blk b(cpu, 0x80052A88u, 2);
        b.set(T1, 127);
        PSX_RUN_ON(cpu, 0x80052A90);
    }
    PSX_BH_BLOCK(cpu, 0x80052A90, 2);
    {
        Blk b(cpu, 0x80052A90u, 4);
        b.set(T2, 127u - R(T0));
        b.set(V0, psx_slt(psx_sext16(R(T2)), 30));
        PSX_RUN_ON(cpu, 0x80052A98);
    }
    PSX_BH_BLOCK(cpu, 0x80052A98, 2);
    {
        Blk b(cpu, 0x80052A98u, 2);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80052AA8, 0x80052AA0)
    }
    PSX_BH_BLOCK(cpu, 0x80052AA0, 2);
    {
        Blk b(cpu, 0x80052AA0u, 2);
        b.set(T2, 30);
        PSX_RUN_ON(cpu, 0x80052AA8);
    }
    PSX_BH_BLOCK(cpu, 0x80052AA8, 3);
    {
        Blk b(cpu, 0x80052AA8u, 3);
        PSX_BRANCH_BEGIN(R(A1) != 0)
        PSX_BRANCH_END(cpu, 0x80052AD0, 0x80052AB4)
    }
    PSX_BH_BLOCK(cpu, 0x80052AB4, 6);
    {
        Blk b(cpu, 0x80052AB4u, 2);
        b.sh_g(T1, kVolRight);
        b.sh_g(T2, kVolLeft);
        PSX_GOTO(cpu, 0x80052B60);
    }
    PSX_BH_BLOCK(cpu, 0x80052AD0, 6);
    {
        Blk b(cpu, 0x80052AD0u, 2);
        b.sh_g(T2, kVolRight);
        b.sh_g(T1, kVolLeft);
        PSX_GOTO(cpu, 0x80052B60);
    }
    PSX_BH_BLOCK(cpu, 0x80052B40, 5);
    {
        Blk b(cpu, 0x80052B40u, 1);
        b.set(V0, 127);
        b.sh_g(V0, kVolRight);
        b.sh_g(V0, kVolLeft);
        PSX_RUN_ON(cpu, 0x80052B60);
    }
    // Distance: both lowered by dist / 500, then raised to 30.
    PSX_BH_BLOCK(cpu, 0x80052B60, 15);
    {
        Blk b(cpu, 0x80052B60u, 9);
        div_by_magic(b, A0, R(S1), 5);
        b.lhu_g(V1, kVolRight);
        b.set(V1, R(V1) - R(A0));
        b.sh_g(V1, kVolRight);
        b.lhu_g(V1, kVolLeft);
        b.set(V1, R(V1) - R(A0));
        b.sh_g(V1, kVolLeft);
        b.lh_g(V0, kVolLeft);
        b.set(V0, psx_slt(R(V0), 30));
        PSX_RUN_ON(cpu, 0x80052B9C);
    }
    PSX_BH_BLOCK(cpu, 0x80052B9C, 2);
    {
        Blk b(cpu, 0x80052B9Cu, 2);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80052BB0, 0x80052BA4)
    }
    PSX_BH_BLOCK(cpu, 0x80052BA4, 3);
    {
        Blk b(cpu, 0x80052BA4u, 1);
        b.set(V0, 30);
        b.sh_g(V0, kVolLeft);
        PSX_RUN_ON(cpu, 0x80052BB0);
    }
    PSX_BH_BLOCK(cpu, 0x80052BB0, 3);
    {
        Blk b(cpu, 0x80052BB0u, 2);
        b.lh_g(V0, kVolRight);
        b.set(V0, psx_slt(R(V0), 30));
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80052BC8, 0x80052BBC)
    }
    PSX_BH_BLOCK(cpu, 0x80052BBC, 3);
    {
        Blk b(cpu, 0x80052BBCu, 1);
        b.set(V0, 30);
        b.sh_g(V0, kVolRight);
        PSX_RUN_ON(cpu, 0x80052BC8);
    }
    PSX_BH_BLOCK(cpu, 0x80052BC8, 18);
    {
        Blk b(cpu, 0x80052BC8u, 8);
        b.lhu_g(V0, kVolLeft);
        b.set(V0, R(V0) & 0x7Fu);
        b.sh_g(V0, kVolLeft);
        b.lhu_g(V1, kVolRight);
        b.set(V1, R(V1) & 0x7Fu);
        b.sh_g(V1, kVolRight);
        b.restore(RA, 32);
        b.restore(S3, 28);
        b.restore(S2, 24);
        b.restore(S1, 20);
        b.restore(S0, 16);
        PSX_RUN_ON(cpu, 0x80052C10);
    }
    PSX_BH_BLOCK(cpu, 0x80052C10, 2);
    {
        Blk b(cpu, 0x80052C10u, 2);
        SND_RETURN(40u);
    }
    PSX_FN_END();
}

// Per-frame refresh of the effect voice mask: the key status of every
// voice, then a loop whose test only lets voice 0 be looked at; when it
// reads silent the whole mask is emptied.
void func_800527D8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800527D8);
    PSX_BH_BLOCK(cpu, 0x800527D8, 2);
    {
        Blk b(cpu, 0x800527D8u, 1);
        b.frame(24);
        b.save(RA, 16);
        PSX_RUN_ON(cpu, 0x800527E0);
    }
    PSX_BH_BLOCK(cpu, 0x800527E0, 2);
    {
        Blk b(cpu, 0x800527E0u, 2);
        b.set(A0, kKeyStatus);
        PSX_CALL(cpu, fnKeyStatus, 0x800527E8);
    }
    PSX_BH_BLOCK(cpu, 0x800527E8, 1);
    {
        Blk b(cpu, 0x800527E8u, 1);
        b.set(V1, 0);
        PSX_RUN_ON(cpu, 0x800527EC);
    }
    PSX_BH_BLOCK(cpu, 0x800527EC, 4);
    {
        Blk b(cpu, 0x800527ECu, 3);
        b.set(AT, hi_of(kKeyStatus) + R(V1));
        b.lb(V0, R(AT) + (kKeyStatus - hi_of(kKeyStatus)), AT);
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80052814, 0x800527FC)
    }
    PSX_BH_BLOCK(cpu, 0x800527FC, 3);
    {
        Blk b(cpu, 0x800527FCu, 3);
        b.set(V0, psx_sll(1u, R(V1)));
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80052814, 0x80052808)
    }
    PSX_BH_BLOCK(cpu, 0x80052808, 3);
    {
        Blk b(cpu, 0x80052808u, 2);
        b.sw_g(ZR, kVoiceMask);
        PSX_RUN_ON(cpu, 0x80052814);
    }
    PSX_BH_BLOCK(cpu, 0x80052814, 3);
    {
        Blk b(cpu, 0x80052814u, 3);
        b.set(V1, R(V1) + 1u);
        b.set(V0, psx_sltu(R(V1), 24));
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x800527EC, 0x80052820)
    }
    PSX_BH_BLOCK(cpu, 0x80052820, 2);
    {
        Blk b(cpu, 0x80052820u, 1);
        b.restore(RA, 16);
        PSX_RUN_ON(cpu, 0x80052828);
    }
    PSX_BH_BLOCK(cpu, 0x80052828, 2);
    {
        Blk b(cpu, 0x80052828u, 2);
        SND_RETURN(24u);
    }
    PSX_FN_END();
}

// Key off every voice of the effect voice mask, then empty it.
void func_80052860(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80052860);
    PSX_BH_BLOCK(cpu, 0x80052860, 6);
    {
        Blk b(cpu, 0x80052860u, 4);
        b.frame(24);
        b.save(RA, 16);
        b.lw_g(A1, kVoiceMask);
        b.set(A0, 0);
        PSX_CALL(cpu, fnKeyOnOff, 0x80052878);
    }
    PSX_BH_BLOCK(cpu, 0x80052878, 6);
    {
        Blk b(cpu, 0x80052878u, 3);
        b.sw_g(ZR, kVoiceMask);
        b.restore(RA, 16);
        SND_RETURN(24u);
    }
    PSX_FN_END();
}

// Start a master-volume fade: the current master volume becomes the fade
// volumes; a0 = step (low byte), a1 = request (low byte).
void func_80052C88(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80052C88);
    PSX_BH_BLOCK(cpu, 0x80052C88, 10);
    {
        Blk b(cpu, 0x80052C88u, 6);
        b.frame(32);
        b.save(S0, 16);
        b.save(S1, 20);
        b.save(RA, 24);
        b.set(S0, R(A0));
        b.set(S1, R(A1));
        b.set(A0, kFadeLeft);
        PSX_CALL(cpu, fnGetMaster, 0x80052CB0);
    }
    PSX_BH_BLOCK(cpu, 0x80052CB0, 9);
    {
        Blk b(cpu, 0x80052CB0u, 3);
        b.sb_g(S0, kFadeStep);
        b.sb_g(S1, kFadeRequest);
        b.restore(RA, 24);
        b.restore(S1, 20);
        b.restore(S0, 16);
        SND_RETURN(32u);
    }
    PSX_FN_END();
}
// One frame of the fade. Running (request 0 or more): both fade volumes
// move by the step; when both low bytes read 0 or less the fade is at zero
// and the countdown starts at -30. Counting down: -29 stops the playing
// parts, -4 resets every voice, -2 closes the sequence and the music bank,
// -1 ends the fade at full master volume.
void func_80052CD4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80052CD4);
    PSX_BH_BLOCK(cpu, 0x80052CD4, 6);
    {
        Blk b(cpu, 0x80052CD4u, 3);
        b.frame(32);
        b.save(S0, 16);
        b.save(RA, 20);
        b.lb_g(V0, kFadeRequest);
        PSX_BRANCH_BEGIN(s32v(R(V0)) < 0)
        PSX_BRANCH_END(cpu, 0x80052D7C, 0x80052CEC)
    }
    PSX_BH_BLOCK(cpu, 0x80052CEC, 15);
    {
        Blk b(cpu, 0x80052CECu, 6);
        b.lb_g(V1, kFadeStep);
        b.lhu_g(A0, kFadeLeft);
        b.lhu_g(A1, kFadeRight);
        b.set(A0, R(A0) + R(V1));
        b.set(A1, R(A1) + R(V1));
        b.sh_g(A0, kFadeLeft);
        b.sh_g(A1, kFadeRight);
        // At zero when both low bytes, read signed, are 0 or less.
        b.set(V0, psx_sext8(R(A0)));
        b.set(V1, psx_sext8(R(A1)));
        PSX_BRANCH_BEGIN(s32v(R(V0)) > 0 || s32v(R(V1)) > 0)
        PSX_BRANCH_END(cpu, 0x80052D4C, 0x80052D28)
    }
    PSX_BH_BLOCK(cpu, 0x80052D28, 9);
    {
        Blk b(cpu, 0x80052D28u, 3);
        b.sh_g(ZR, kFadeLeft);
        b.sh_g(ZR, kFadeRight);
        b.set(V0, 0xFFFFFFE2u);
        b.sb_g(V0, kFadeRequest);
        b.set(V0, 30);
        b.sb_g(V0, kFadeDone);
        PSX_RUN_ON(cpu, 0x80052D4C);
    }
    PSX_BH_BLOCK(cpu, 0x80052D4C, 4);
    {
        Blk b(cpu, 0x80052D4Cu, 2);
        b.lh_g(A0, kFadeLeft);
        b.lh_g(A1, kFadeRight);
        PSX_CALL(cpu, fnMasterVol, 0x80052D5C);
    }
    PSX_BH_BLOCK(cpu, 0x80052D5C, 2);
    {
        Blk b(cpu, 0x80052D5Cu, 2);
        PSX_GOTO(cpu, 0x80052E8C);
    }
    PSX_BH_BLOCK(cpu, 0x80052D7C, 6);
    {
        Blk b(cpu, 0x80052D7Cu, 4);
        b.set(V0, R(V0) + 1u);
        b.sb_g(V0, kFadeRequest);
        b.set(S0, psx_sext8(R(V0)));
        b.set(V1, 0xFFFFFFE3u);
        PSX_BRANCH_BEGIN(R(S0) != R(V1))
        PSX_BRANCH_END(cpu, 0x80052E08, 0x80052D94)
    }
    PSX_BH_BLOCK(cpu, 0x80052D94, 3);
    {
        Blk b(cpu, 0x80052D94u, 2);
        b.lb_g(A0, kSeqSlot);
        PSX_BRANCH_BEGIN(s32v(R(A0)) < 0)
        PSX_BRANCH_END(cpu, 0x80052E8C, 0x80052DA0)
    }
    PSX_BH_BLOCK(cpu, 0x80052DA0, 3);
    {
        Blk b(cpu, 0x80052DA0u, 2);
        b.lb_g(A0, kSeqSlot);
        b.set(A1, 0);
        PSX_CALL(cpu, fnPlayState, 0x80052DAC);
    }
    PSX_BH_BLOCK(cpu, 0x80052DAC, 2);
    {
        Blk b(cpu, 0x80052DACu, 2);
        b.set(V0, R(V0) & 0xFFFFu);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80052DC0, 0x80052DB4)
    }
    PSX_BH_BLOCK(cpu, 0x80052DB4, 3);
    {
        Blk b(cpu, 0x80052DB4u, 2);
        b.lb_g(A0, kSeqSlot);
        b.set(A1, 0);
        PSX_CALL(cpu, fnPartStop, 0x80052DC0);
    }
    PSX_BH_BLOCK(cpu, 0x80052DC0, 3);
    {
        Blk b(cpu, 0x80052DC0u, 2);
        b.lb_g(A0, kSeqSlot);
        b.set(A1, 1);
        PSX_CALL(cpu, fnPlayState, 0x80052DCC);
    }
    PSX_BH_BLOCK(cpu, 0x80052DCC, 2);
    {
        Blk b(cpu, 0x80052DCCu, 2);
        b.set(V0, R(V0) & 0xFFFFu);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80052DE0, 0x80052DD4)
    }
    PSX_BH_BLOCK(cpu, 0x80052DD4, 3);
    {
        Blk b(cpu, 0x80052DD4u, 2);
        b.lb_g(A0, kSeqSlot);
        b.set(A1, 1);
        PSX_CALL(cpu, fnPartStop, 0x80052DE0);
    }
    PSX_BH_BLOCK(cpu, 0x80052DE0, 3);
    {
        Blk b(cpu, 0x80052DE0u, 2);
        b.lb_g(A0, kSeqSlot);
        b.set(A1, 2);
        PSX_CALL(cpu, fnPlayState, 0x80052DEC);
    }
    PSX_BH_BLOCK(cpu, 0x80052DEC, 2);
    {
        Blk b(cpu, 0x80052DECu, 2);
        b.set(V0, R(V0) & 0xFFFFu);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80052E00, 0x80052DF4)
    }
    PSX_BH_BLOCK(cpu, 0x80052DF4, 3);
    {
        Blk b(cpu, 0x80052DF4u, 2);
        b.lb_g(A0, kSeqSlot);
        b.set(A1, 2);
        PSX_CALL(cpu, fnPartStop, 0x80052E00);
    }
    PSX_BH_BLOCK(cpu, 0x80052E00, 2);
    {
        Blk b(cpu, 0x80052E00u, 2);
        PSX_GOTO(cpu, 0x80052E8C);
    }
    PSX_BH_BLOCK(cpu, 0x80052E08, 3);
    {
        Blk b(cpu, 0x80052E08u, 3);
        b.set(V1, 0xFFFFFFFCu);
        PSX_BRANCH_BEGIN(R(S0) != R(V1))
        PSX_BRANCH_END(cpu, 0x80052E24, 0x80052E14)
    }
    PSX_BH_BLOCK(cpu, 0x80052E14, 2);
    {
        Blk b(cpu, 0x80052E14u, 2);
        b.set(A0, 0);
        PSX_CALL(cpu, fnVoiceReset, 0x80052E1C);
    }
    PSX_BH_BLOCK(cpu, 0x80052E1C, 2);
    {
        Blk b(cpu, 0x80052E1Cu, 2);
        PSX_GOTO(cpu, 0x80052E8C);
    }
    PSX_BH_BLOCK(cpu, 0x80052E24, 3);
    {
        Blk b(cpu, 0x80052E24u, 3);
        b.set(V1, 0xFFFFFFFEu);
        PSX_BRANCH_BEGIN(R(S0) != R(V1))
        PSX_BRANCH_END(cpu, 0x80052E6C, 0x80052E30)
    }
    PSX_BH_BLOCK(cpu, 0x80052E30, 3);
    {
        Blk b(cpu, 0x80052E30u, 2);
        b.lb_g(A0, kSeqSlot);
        PSX_BRANCH_BEGIN(s32v(R(A0)) < 0)
        PSX_BRANCH_END(cpu, 0x80052E4C, 0x80052E3C)
    }
    PSX_BH_BLOCK(cpu, 0x80052E3C, 2);
    {
        Blk b(cpu, 0x80052E3Cu, 2);
        PSX_CALL(cpu, fnSeqClose, 0x80052E44);
    }
    PSX_BH_BLOCK(cpu, 0x80052E44, 2);
    {
        Blk b(cpu, 0x80052E44u, 1);
        b.set(V0, 0xFFFFFFFFu);
        b.sb_g(V0, kSeqSlot);
        PSX_RUN_ON(cpu, 0x80052E4C);
    }
    PSX_BH_BLOCK(cpu, 0x80052E4C, 3);
    {
        Blk b(cpu, 0x80052E4Cu, 2);
        b.lb_g(A0, kSlot4);
        PSX_BRANCH_BEGIN(s32v(R(A0)) < 0)
        PSX_BRANCH_END(cpu, 0x80052E8C, 0x80052E58)
    }
    PSX_BH_BLOCK(cpu, 0x80052E58, 2);
    {
        Blk b(cpu, 0x80052E58u, 2);
        PSX_CALL(cpu, fnBankClose, 0x80052E60);
    }
    PSX_BH_BLOCK(cpu, 0x80052E60, 3);
    {
        Blk b(cpu, 0x80052E60u, 2);
        b.set(V0, 0xFFFFFFFFu);
        b.sb_g(V0, kSlot4);
        PSX_GOTO(cpu, 0x80052E8C);
    }
    PSX_BH_BLOCK(cpu, 0x80052E6C, 3);
    {
        Blk b(cpu, 0x80052E6Cu, 3);
        b.set(V1, 0xFFFFFFFFu);
        PSX_BRANCH_BEGIN(R(S0) != R(V1))
        PSX_BRANCH_END(cpu, 0x80052E8C, 0x80052E78)
    }
    PSX_BH_BLOCK(cpu, 0x80052E78, 5);
    {
        Blk b(cpu, 0x80052E78u, 4);
        b.sb_g(ZR, kFadeRequest);
        b.set(A0, 127);
        b.set(A1, 127);
        PSX_CALL(cpu, fnMasterVol, 0x80052E8C);
    }
    PSX_BH_BLOCK(cpu, 0x80052E8C, 4);
    {
        Blk b(cpu, 0x80052E8Cu, 2);
        b.restore(RA, 20);
        b.restore(S0, 16);
        SND_RETURN(32u);
    }
    PSX_FN_END();
}

// The music stop inside a task: nothing when the sequence slot holds -1;
// else the playing parts drop by 95 over 2 ticks, 2 frames of sleep, the
// playing parts stop, 8 frames, every voice reset, 2 frames, then the
// sequence and the music bank are closed when open.
void func_80052EB0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80052EB0);
    PSX_BH_BLOCK(cpu, 0x80052EB0, 9);
    {
        Blk b(cpu, 0x80052EB0u, 4);
        b.frame(32);
        b.save(S0, 16);
        b.save(S1, 20);
        b.save(RA, 24);
        b.set(S1, kSeqSlot);
        b.lb(V1, R(S1), S1);
        b.set(V0, 0xFFFFFFFFu);
        PSX_BRANCH_BEGIN(R(V1) == R(V0))
        PSX_BRANCH_END(cpu, 0x80053038, 0x80052ED4)
    }
    PSX_BH_BLOCK(cpu, 0x80052ED4, 3);
    {
        Blk b(cpu, 0x80052ED4u, 2);
        b.lb(A0, R(S1), S1);
        b.set(A1, 0);
        PSX_CALL(cpu, fnPlayState, 0x80052EE0);
    }
    PSX_BH_BLOCK(cpu, 0x80052EE0, 2);
    {
        Blk b(cpu, 0x80052EE0u, 2);
        b.set(V0, R(V0) & 0xFFFFu);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80052EFC, 0x80052EE8)
    }
    PSX_BH_BLOCK(cpu, 0x80052EE8, 5);
    {
        Blk b(cpu, 0x80052EE8u, 4);
        b.lb(A0, R(S1), S1);
        b.set(A1, 0);
        b.set(A2, 0xFFFFFFA1u);
        b.set(A3, 2);
        PSX_CALL(cpu, fnPartVolChange, 0x80052EFC);
    }
    PSX_BH_BLOCK(cpu, 0x80052EFC, 3);
    {
        Blk b(cpu, 0x80052EFCu, 2);
        b.lb(A0, R(S1), S1);
        b.set(A1, 1);
        PSX_CALL(cpu, fnPlayState, 0x80052F08);
    }
    PSX_BH_BLOCK(cpu, 0x80052F08, 2);
    {
        Blk b(cpu, 0x80052F08u, 2);
        b.set(V0, R(V0) & 0xFFFFu);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80052F24, 0x80052F10)
    }
    PSX_BH_BLOCK(cpu, 0x80052F10, 5);
    {
        Blk b(cpu, 0x80052F10u, 4);
        b.lb(A0, R(S1), S1);
        b.set(A1, 1);
        b.set(A2, 0xFFFFFFA1u);
        b.set(A3, 2);
        PSX_CALL(cpu, fnPartVolChange, 0x80052F24);
    }
    PSX_BH_BLOCK(cpu, 0x80052F24, 3);
    {
        Blk b(cpu, 0x80052F24u, 2);
        b.lb(A0, R(S1), S1);
        b.set(A1, 2);
        PSX_CALL(cpu, fnPlayState, 0x80052F30);
    }
    PSX_BH_BLOCK(cpu, 0x80052F30, 2);
    {
        Blk b(cpu, 0x80052F30u, 2);
        b.set(V0, R(V0) & 0xFFFFu);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80052F4C, 0x80052F38)
    }
    PSX_BH_BLOCK(cpu, 0x80052F38, 5);
    {
        Blk b(cpu, 0x80052F38u, 4);
        b.lb(A0, R(S1), S1);
        b.set(A1, 2);
        b.set(A2, 0xFFFFFFA1u);
        b.set(A3, 2);
        PSX_CALL(cpu, fnPartVolChange, 0x80052F4C);
    }
    PSX_BH_BLOCK(cpu, 0x80052F4C, 1);
    {
        Blk b(cpu, 0x80052F4Cu, 1);
        b.set(S0, 2);
        PSX_RUN_ON(cpu, 0x80052F50);
    }
    PSX_BH_BLOCK(cpu, 0x80052F50, 2);
    {
        Blk b(cpu, 0x80052F50u, 2);
        b.set(A0, 1);
        PSX_CALL(cpu, fnSleep, 0x80052F58);
    }
    PSX_BH_BLOCK(cpu, 0x80052F58, 3);
    {
        Blk b(cpu, 0x80052F58u, 3);
        b.set(S0, R(S0) - 1u);
        PSX_BRANCH_BEGIN(R(S0) != 0)
        PSX_BRANCH_END(cpu, 0x80052F50, 0x80052F64)
    }
    PSX_BH_BLOCK(cpu, 0x80052F64, 3);
    {
        Blk b(cpu, 0x80052F64u, 2);
        b.lb(A0, R(S1), S1);
        b.set(A1, 0);
        PSX_CALL(cpu, fnPlayState, 0x80052F70);
    }
    PSX_BH_BLOCK(cpu, 0x80052F70, 2);
    {
        Blk b(cpu, 0x80052F70u, 2);
        b.set(V0, R(V0) & 0xFFFFu);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80052F84, 0x80052F78)
    }
    PSX_BH_BLOCK(cpu, 0x80052F78, 3);
    {
        Blk b(cpu, 0x80052F78u, 2);
        b.lb(A0, R(S1), S1);
        b.set(A1, 0);
        PSX_CALL(cpu, fnPartStop, 0x80052F84);
    }
    PSX_BH_BLOCK(cpu, 0x80052F84, 3);
    {
        Blk b(cpu, 0x80052F84u, 2);
        b.lb(A0, R(S1), S1);
        b.set(A1, 1);
        PSX_CALL(cpu, fnPlayState, 0x80052F90);
    }
    PSX_BH_BLOCK(cpu, 0x80052F90, 2);
    {
        Blk b(cpu, 0x80052F90u, 2);
        b.set(V0, R(V0) & 0xFFFFu);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80052FA4, 0x80052F98)
    }
    PSX_BH_BLOCK(cpu, 0x80052F98, 3);
    {
        Blk b(cpu, 0x80052F98u, 2);
        b.lb(A0, R(S1), S1);
        b.set(A1, 1);
        PSX_CALL(cpu, fnPartStop, 0x80052FA4);
    }
    PSX_BH_BLOCK(cpu, 0x80052FA4, 3);
    {
        Blk b(cpu, 0x80052FA4u, 2);
        b.lb(A0, R(S1), S1);
        b.set(A1, 2);
        PSX_CALL(cpu, fnPlayState, 0x80052FB0);
    }
    PSX_BH_BLOCK(cpu, 0x80052FB0, 2);
    {
        Blk b(cpu, 0x80052FB0u, 2);
        b.set(V0, R(V0) & 0xFFFFu);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80052FC4, 0x80052FB8)
    }
    PSX_BH_BLOCK(cpu, 0x80052FB8, 3);
    {
        Blk b(cpu, 0x80052FB8u, 2);
        b.lb(A0, R(S1), S1);
        b.set(A1, 2);
        PSX_CALL(cpu, fnPartStop, 0x80052FC4);
    }
    PSX_BH_BLOCK(cpu, 0x80052FC4, 1);
    {
        Blk b(cpu, 0x80052FC4u, 1);
        b.set(S0, 8);
        PSX_RUN_ON(cpu, 0x80052FC8);
    }
    PSX_BH_BLOCK(cpu, 0x80052FC8, 2);
    {
        Blk b(cpu, 0x80052FC8u, 2);
        b.set(A0, 1);
        PSX_CALL(cpu, fnSleep, 0x80052FD0);
    }
    PSX_BH_BLOCK(cpu, 0x80052FD0, 3);
    {
        Blk b(cpu, 0x80052FD0u, 3);
        b.set(S0, R(S0) - 1u);
        PSX_BRANCH_BEGIN(R(S0) != 0)
        PSX_BRANCH_END(cpu, 0x80052FC8, 0x80052FDC)
    }
    PSX_BH_BLOCK(cpu, 0x80052FDC, 2);
    {
        Blk b(cpu, 0x80052FDCu, 2);
        b.set(A0, 0);
        PSX_CALL(cpu, fnVoiceReset, 0x80052FE4);
    }
    PSX_BH_BLOCK(cpu, 0x80052FE4, 1);
    {
        Blk b(cpu, 0x80052FE4u, 1);
        b.set(S0, 2);
        PSX_RUN_ON(cpu, 0x80052FE8);
    }
    PSX_BH_BLOCK(cpu, 0x80052FE8, 2);
    {
        Blk b(cpu, 0x80052FE8u, 2);
        b.set(A0, 1);
        PSX_CALL(cpu, fnSleep, 0x80052FF0);
    }
    PSX_BH_BLOCK(cpu, 0x80052FF0, 3);
    {
        Blk b(cpu, 0x80052FF0u, 3);
        b.set(S0, R(S0) - 1u);
        PSX_BRANCH_BEGIN(R(S0) != 0)
        PSX_BRANCH_END(cpu, 0x80052FE8, 0x80052FFC)
    }
    PSX_BH_BLOCK(cpu, 0x80052FFC, 3);
    {
        Blk b(cpu, 0x80052FFCu, 2);
        b.lb(A0, R(S1), S1);
        PSX_BRANCH_BEGIN(s32v(R(A0)) < 0)
        PSX_BRANCH_END(cpu, 0x80053018, 0x80053008)
    }
    PSX_BH_BLOCK(cpu, 0x80053008, 2);
    {
        Blk b(cpu, 0x80053008u, 2);
        PSX_CALL(cpu, fnSeqClose, 0x80053010);
    }
    PSX_BH_BLOCK(cpu, 0x80053010, 2);
    {
        Blk b(cpu, 0x80053010u, 1);
        b.set(V0, 0xFFFFFFFFu);
        b.sb(V0, R(S1), S1);
        PSX_RUN_ON(cpu, 0x80053018);
    }
    PSX_BH_BLOCK(cpu, 0x80053018, 4);
    {
        Blk b(cpu, 0x80053018u, 3);
        b.set(S0, kSlot4);
        b.lb(A0, R(S0), S0);
        PSX_BRANCH_BEGIN(s32v(R(A0)) < 0)
        PSX_BRANCH_END(cpu, 0x80053038, 0x80053028)
    }
    PSX_BH_BLOCK(cpu, 0x80053028, 2);
    {
        Blk b(cpu, 0x80053028u, 2);
        PSX_CALL(cpu, fnBankClose, 0x80053030);
    }
    PSX_BH_BLOCK(cpu, 0x80053030, 2);
    {
        Blk b(cpu, 0x80053030u, 1);
        b.set(V0, 0xFFFFFFFFu);
        b.sb(V0, R(S0), S0);
        PSX_RUN_ON(cpu, 0x80053038);
    }
    PSX_BH_BLOCK(cpu, 0x80053038, 5);
    {
        Blk b(cpu, 0x80053038u, 2);
        b.restore(RA, 24);
        b.restore(S1, 20);
        b.restore(S0, 16);
        SND_RETURN(32u);
    }
    PSX_FN_END();
}
