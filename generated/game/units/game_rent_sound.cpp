// The room unit "game_rent", fragment "sound": the room-script music
// instructions (start one music part, resume the music, stop the music,
// set, stop or gradually change one sub-sequence's volume, the volume
// fade) and the sound-effect instruction.
#include "game_room_frame.h"
#include "game_rent_rows.h"

using namespace game;
using namespace game::groom;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kMusicSeq = 0x800CF62Fu, kMusicState = 0x800CF630u;
constexpr u32 kPlayMask = 0x800B6368u, kVolumeTable = 0x800B8BB0u, kEffectVoices = 0x800BAC08u;
constexpr u32 kSpPoint = 0x1F8003D0u, kPlayerPos = 0x800C5158u;

constexpr u32 kFnPlayState = 0x8007FA0Cu, kFnSetVolume = 0x80081714u, kFnStopSeq = 0x800818E0u;
constexpr u32 kFnVolumeChange = 0x80081D38u, kFnVoiceReset = 0x80087A20u, kFnKeys = 0x8008A70Cu;
constexpr u32 kFnPlayPart = 0x800814B8u, kFnEffectAt = 0x80052210u, kFnEffectPlain = 0x800523E4u;
constexpr u32 kFnFade = 0x80052C88u;

constexpr u32 kFrame = 32u;

inline void open_frame(Blk& b) {
    b.set(SP, b.r(SP) - kFrame);
    b.save(S0, 16);
    b.save(S1, 20);
    b.save(RA, 24);
}
inline void close_frame(Blk& b) {
    b.restore(RA, 24);
    b.restore(S1, 20);
    b.restore(S0, 16);
}
// a0 = the music sequence number, read sign-extended.
inline void seq_arg(Blk& b) {
    b.set(AT, hi_of(kMusicSeq));
    b.lb(A0, kMusicSeq, AT);
}
// The script pointer moved n bytes on.
inline void advance(Blk& b, u32 n) {
    b.lw_g(V0, kScriptPtr);
    b.set(V0, b.r(V0) + n);
    b.sw_g(V0, kScriptPtr);
}

}  // namespace

// Start music part k: the part asked to play once, its mark set.
void func_80045950(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80045950);

    PSX_BH_BLOCK(cpu, 0x80045950, 16);
    {
        Blk b(cpu, 0x80045950);
        open_frame(b);
        b.lw_g(V1, kScriptPtr);
        b.lbu(S0, b.r(V1) + 1u, V1);
        b.set(V1, b.r(V1) + 2u);
        b.sw_g(V1, kScriptPtr);
        seq_arg(b);
        b.set(A1, b.r(S0));
        b.set(A2, 1u);
        b.set(A3, 1u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnPlayPart, 0x80045990);

    PSX_BH_BLOCK(cpu, 0x80045990, 14);
    {
        Blk b(cpu, 0x80045990);
        b.lw_g(V1, kPlayMask);
        b.set(V0, 1u << ((b.r(S0) + 3u) & 31u));
        b.set(V1, b.r(V1) | b.r(V0));
        b.sw_g(V1, kPlayMask);
        close_frame(b);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(4);
    }
    GROOM_RETURN(cpu, kFrame);

    PSX_FN_END();
}

// Resume music: the marks kept by the stop come back down and their parts
// restart at the recorded volumes. s0 = the part, s1 = the shifted marks.
void func_800459C8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800459C8);

    PSX_BH_BLOCK(cpu, 0x800459C8, 12);
    {
        Blk b(cpu, 0x800459C8);
        open_frame(b);
        advance(b, 2u);
        b.lbu_g(V1, kMusicState);
        b.set(V0, 0xFFu);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V1) == R(V0))
    PSX_BRANCH_END(cpu, 0x80045A68, 0x800459F8)

    PSX_BH_BLOCK(cpu, 0x800459F8, 6);
    {
        Blk b(cpu, 0x800459F8);
        b.lw_g(S1, kPlayMask);
        b.set(S1, b.r(S1) >> 8);
        b.sw_g(S1, kPlayMask);
        b.set(S0, 0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x80045A10);

    PSX_BH_BLOCK(cpu, 0x80045A10, 4);
    R(V0) = (R(S1) >> ((R(S0) + 3u) & 31u)) & 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80045A5C, 0x80045A20)

    PSX_BH_BLOCK(cpu, 0x80045A20, 9);
    {
        Blk b(cpu, 0x80045A20);
        b.set(V0, (b.r(S0) << 2));
        b.set(AT, hi_of(kVolumeTable) + b.r(V0));
        b.lh(A2, kVolumeTable + b.r(V0), AT);
        b.lh(A3, kVolumeTable + 2u + b.r(V0), AT);
        seq_arg(b);
        b.set(A1, b.r(S0));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnSetVolume, 0x80045A44);

    PSX_BH_BLOCK(cpu, 0x80045A44, 6);
    {
        Blk b(cpu, 0x80045A44);
        seq_arg(b);
        b.set(A1, b.r(S0));
        b.set(A2, 1u);
        b.set(A3, 1u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnPlayPart, 0x80045A5C);

    PSX_BH_BLOCK(cpu, 0x80045A5C, 3);
    R(S0) = R(S0) + 1u;
    R(V0) = R(S0) < 3u ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80045A10, 0x80045A68)

    PSX_BH_BLOCK(cpu, 0x80045A68, 6);
    {
        Blk b(cpu, 0x80045A68);
        close_frame(b);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(2);
    }
    GROOM_RETURN(cpu, kFrame);

    PSX_FN_END();
}

// Stop the music: the playing parts silenced, then stopped, every voice
// reset and the playing marks kept 8 bits higher. Also called outside any
// script, where it moves the script pointer all the same.
void func_80045B08(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80045B08);

    PSX_BH_BLOCK(cpu, 0x80045B08, 14);
    {
        Blk b(cpu, 0x80045B08);
        b.set(SP, b.r(SP) - 24u);
        b.save(RA, 16);
        advance(b, 2u);
        b.lbu_g(V1, kMusicState);
        b.set(V0, 0xFFu);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_BRANCH_BEGIN(R(V1) == R(V0))
    PSX_BRANCH_END(cpu, 0x80045C48, 0x80045B40)

    PSX_BH_BLOCK(cpu, 0x80045B40, 4);
    { Blk b(cpu, 0x80045B40); seq_arg(b); b.set(A1, 0u); PSX_CYC_ESTIMATE(1); }
    PSX_CALL(cpu, kFnPlayState, 0x80045B50);
    PSX_BH_BLOCK(cpu, 0x80045B50, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(V0) & 0xFFFFu) == 0u)
    PSX_BRANCH_END(cpu, 0x80045B6C, 0x80045B58)
    PSX_BH_BLOCK(cpu, 0x80045B58, 5);
    { Blk b(cpu, 0x80045B58); seq_arg(b); b.set(A1, 0u); b.set(A2, 0u); b.set(A3, 0u); PSX_CYC_ESTIMATE(1); }
    PSX_CALL(cpu, kFnSetVolume, 0x80045B6C);

    PSX_BH_BLOCK(cpu, 0x80045B6C, 4);
    { Blk b(cpu, 0x80045B6C); seq_arg(b); b.set(A1, 1u); PSX_CYC_ESTIMATE(1); }
    PSX_CALL(cpu, kFnPlayState, 0x80045B7C);
    PSX_BH_BLOCK(cpu, 0x80045B7C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(V0) & 0xFFFFu) == 0u)
    PSX_BRANCH_END(cpu, 0x80045B98, 0x80045B84)
    PSX_BH_BLOCK(cpu, 0x80045B84, 5);
    { Blk b(cpu, 0x80045B84); seq_arg(b); b.set(A1, 1u); b.set(A2, 0u); b.set(A3, 0u); PSX_CYC_ESTIMATE(1); }
    PSX_CALL(cpu, kFnSetVolume, 0x80045B98);

    PSX_BH_BLOCK(cpu, 0x80045B98, 4);
    { Blk b(cpu, 0x80045B98); seq_arg(b); b.set(A1, 2u); PSX_CYC_ESTIMATE(1); }
    PSX_CALL(cpu, kFnPlayState, 0x80045BA8);
    PSX_BH_BLOCK(cpu, 0x80045BA8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(V0) & 0xFFFFu) == 0u)
    PSX_BRANCH_END(cpu, 0x80045BC4, 0x80045BB0)
    PSX_BH_BLOCK(cpu, 0x80045BB0, 5);
    { Blk b(cpu, 0x80045BB0); seq_arg(b); b.set(A1, 2u); b.set(A2, 0u); b.set(A3, 0u); PSX_CYC_ESTIMATE(1); }
    PSX_CALL(cpu, kFnSetVolume, 0x80045BC4);

    PSX_BH_BLOCK(cpu, 0x80045BC4, 4);
    { Blk b(cpu, 0x80045BC4); seq_arg(b); b.set(A1, 0u); PSX_CYC_ESTIMATE(1); }
    PSX_CALL(cpu, kFnPlayState, 0x80045BD4);
    PSX_BH_BLOCK(cpu, 0x80045BD4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(V0) & 0xFFFFu) == 0u)
    PSX_BRANCH_END(cpu, 0x80045BE8, 0x80045BDC)
    PSX_BH_BLOCK(cpu, 0x80045BDC, 3);
    { Blk b(cpu, 0x80045BDC); seq_arg(b); b.set(A1, 0u); PSX_CYC_ESTIMATE(0); }
    PSX_CALL(cpu, kFnStopSeq, 0x80045BE8);

    PSX_BH_BLOCK(cpu, 0x80045BE8, 4);
    { Blk b(cpu, 0x80045BE8); seq_arg(b); b.set(A1, 1u); PSX_CYC_ESTIMATE(1); }
    PSX_CALL(cpu, kFnPlayState, 0x80045BF8);
    PSX_BH_BLOCK(cpu, 0x80045BF8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(V0) & 0xFFFFu) == 0u)
    PSX_BRANCH_END(cpu, 0x80045C0C, 0x80045C00)
    PSX_BH_BLOCK(cpu, 0x80045C00, 3);
    { Blk b(cpu, 0x80045C00); seq_arg(b); b.set(A1, 1u); PSX_CYC_ESTIMATE(0); }
    PSX_CALL(cpu, kFnStopSeq, 0x80045C0C);

    PSX_BH_BLOCK(cpu, 0x80045C0C, 4);
    { Blk b(cpu, 0x80045C0C); seq_arg(b); b.set(A1, 2u); PSX_CYC_ESTIMATE(1); }
    PSX_CALL(cpu, kFnPlayState, 0x80045C1C);
    PSX_BH_BLOCK(cpu, 0x80045C1C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(V0) & 0xFFFFu) == 0u)
    PSX_BRANCH_END(cpu, 0x80045C30, 0x80045C24)
    PSX_BH_BLOCK(cpu, 0x80045C24, 3);
    { Blk b(cpu, 0x80045C24); seq_arg(b); b.set(A1, 2u); PSX_CYC_ESTIMATE(0); }
    PSX_CALL(cpu, kFnStopSeq, 0x80045C30);

    PSX_BH_BLOCK(cpu, 0x80045C30, 2);
    R(A0) = 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnVoiceReset, 0x80045C38);

    PSX_BH_BLOCK(cpu, 0x80045C38, 4);
    {
        Blk b(cpu, 0x80045C38);
        b.lw_g(V0, kPlayMask);
        b.set(V0, b.r(V0) << 8);
        b.sw_g(V0, kPlayMask);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_RUN_ON(cpu, 0x80045C48);

    PSX_BH_BLOCK(cpu, 0x80045C48, 6);
    {
        Blk b(cpu, 0x80045C48);
        b.restore(RA, 16);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(3);
    }
    GROOM_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Set a sub-sequence's volume: now when a music sequence is open, and in
// the volume table in any case.
void func_80045C60(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80045C60);

    PSX_BH_BLOCK(cpu, 0x80045C60, 18);
    {
        Blk b(cpu, 0x80045C60);
        open_frame(b);
        b.lw_g(V1, kScriptPtr);
        b.lhu(S0, b.r(V1), V1);
        b.lhu(S1, b.r(V1) + 2u, V1);
        b.set(V1, b.r(V1) + 4u);
        b.sw_g(V1, kScriptPtr);
        b.set(S0, b.r(S0) >> 8);
        seq_arg(b);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(A0)) < 0)
    PSX_BRANCH_END(cpu, 0x80045CB8, 0x80045CA8)

    PSX_BH_BLOCK(cpu, 0x80045CA8, 4);
    R(A1) = R(S0);
    R(A2) = R(S1) & 0xFFu;
    R(A3) = R(S1) >> 8;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSetVolume, 0x80045CB8);

    PSX_BH_BLOCK(cpu, 0x80045CB8, 16);
    {
        Blk b(cpu, 0x80045CB8);
        b.set(V0, b.r(S0) << 2);
        b.set(A2, b.r(S1) & 0xFFu);
        b.set(AT, hi_of(kVolumeTable) + b.r(V0));
        b.sh(A2, kVolumeTable + b.r(V0), AT);
        b.set(A3, b.r(S1) >> 8);
        b.sh(A3, kVolumeTable + 2u + b.r(V0), AT);
        close_frame(b);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(5);
    }
    GROOM_RETURN(cpu, kFrame);

    PSX_FN_END();
}

// Stop one sub-sequence when its mark is set: silenced, stopped, voice 0
// keyed off while no sound-effect voice is marked, the mark cleared and
// the volume set back to 95.
void func_80045CF8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80045CF8);

    PSX_BH_BLOCK(cpu, 0x80045CF8, 16);
    {
        Blk b(cpu, 0x80045CF8);
        open_frame(b);
        b.lw_g(V1, kScriptPtr);
        b.lbu(S0, b.r(V1) + 1u, V1);
        b.set(V1, b.r(V1) + 2u);
        b.sw_g(V1, kScriptPtr);
        b.set(S1, 1u << ((b.r(S0) + 3u) & 31u));
        b.lw_g(V0, kPlayMask);
        b.set(V0, b.r(V0) & b.r(S1));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80045DA0, 0x80045D38)

    PSX_BH_BLOCK(cpu, 0x80045D38, 5);
    { Blk b(cpu, 0x80045D38); seq_arg(b); b.set(A1, b.r(S0)); b.set(A2, 0u); b.set(A3, 0u); PSX_CYC_ESTIMATE(1); }
    PSX_CALL(cpu, kFnSetVolume, 0x80045D4C);

    PSX_BH_BLOCK(cpu, 0x80045D4C, 4);
    { Blk b(cpu, 0x80045D4C); seq_arg(b); b.set(A1, b.r(S0)); PSX_CYC_ESTIMATE(1); }
    PSX_CALL(cpu, kFnStopSeq, 0x80045D5C);

    PSX_BH_BLOCK(cpu, 0x80045D5C, 5);
    {
        Blk b(cpu, 0x80045D5C);
        b.lw_g(V0, kEffectVoices);
        b.set(A1, b.r(V0) == 0u ? 1u : 0u);
        b.set(A0, 0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnKeys, 0x80045D70);

    PSX_BH_BLOCK(cpu, 0x80045D70, 12);
    {
        Blk b(cpu, 0x80045D70);
        b.lw_g(V0, kPlayMask);
        b.set(V0, b.r(V0) & ~b.r(S1));
        b.sw_g(V0, kPlayMask);
        seq_arg(b);
        b.set(A1, b.r(S0));
        b.set(A2, 0x5Fu);
        b.set(A3, 0x5Fu);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnSetVolume, 0x80045DA0);

    PSX_BH_BLOCK(cpu, 0x80045DA0, 6);
    {
        Blk b(cpu, 0x80045DA0);
        close_frame(b);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(2);
    }
    GROOM_RETURN(cpu, kFrame);

    PSX_FN_END();
}

// The empty handler of the music group: returns at once.
void func_80045DD0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80045DD0);

    PSX_BH_BLOCK(cpu, 0x80045DD0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Start the volume fade with the operand's step, then the script 2 on.
void func_80045DD8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80045DD8);

    PSX_BH_BLOCK(cpu, 0x80045DD8, 8);
    {
        Blk b(cpu, 0x80045DD8);
        b.set(SP, b.r(SP) - 24u);
        b.save(RA, 16);
        b.lw_g(V0, kScriptPtr);
        b.lbu(A0, b.r(V0) + 1u, V0);
        b.set(A1, 0x7Fu);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnFade, 0x80045DF8);

    PSX_BH_BLOCK(cpu, 0x80045DF8, 8);
    {
        Blk b(cpu, 0x80045DF8);
        advance(b, 2u);
        b.restore(RA, 16);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(1);
    }
    GROOM_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Gradual volume change of a marked sub-sequence.
void func_80045E28(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80045E28);

    PSX_BH_BLOCK(cpu, 0x80045E28, 18);
    {
        Blk b(cpu, 0x80045E28);
        b.set(SP, b.r(SP) - 24u);
        b.save(RA, 16);
        b.lw_g(V1, kScriptPtr);
        b.lhu(A1, b.r(V1), V1);
        b.lhu(T0, b.r(V1) + 2u, V1);
        b.set(V1, b.r(V1) + 4u);
        b.sw_g(V1, kScriptPtr);
        b.set(A1, b.r(A1) >> 8);
        b.lw_g(V0, kPlayMask);
        b.set(V0, (b.r(V0) >> ((b.r(A1) + 3u) & 31u)) & 1u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80045E88, 0x80045E70)

    PSX_BH_BLOCK(cpu, 0x80045E70, 6);
    {
        Blk b(cpu, 0x80045E70);
        seq_arg(b);
        b.set(A2, psx_sext8(b.r(T0) & 0xFFu));
        b.set(A3, b.r(T0) >> 8);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnVolumeChange, 0x80045E88);

    PSX_BH_BLOCK(cpu, 0x80045E88, 4);
    {
        Blk b(cpu, 0x80045E88);
        b.restore(RA, 16);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(2);
    }
    GROOM_RETURN(cpu, 24u);

    PSX_FN_END();
}

// A sound effect by mode: 0 at the point (x, 0, z), 1 at the player, 2 at
// an entity, 3 without position; any other mode plays nothing and leaves
// the script 6 on. s0 = the instruction.
void func_80045EA0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80045EA0);

    PSX_BH_BLOCK(cpu, 0x80045EA0, 18);
    {
        Blk b(cpu, 0x80045EA0);
        open_frame(b);
        b.lw_g(S0, kScriptPtr);
        b.lhu(V0, b.r(S0), S0);
        b.lhu(A2, b.r(S0) + 2u, S0);
        b.lhu(V1, b.r(S0) + 4u, S0);
        b.set(A0, b.r(V0) >> 8);
        b.set(A1, b.r(A2) & 0xFFu);
        b.set(A2, psx_sext8(b.r(A2) >> 8));
        b.set(T0, b.r(S0) + 6u);
        b.sw_g(T0, kScriptPtr);
        b.set(S1, b.r(V1) & 0xFFu);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(S1) == 1u)
    PSX_BRANCH_END(cpu, 0x80045F20, 0x80045EE8)

    PSX_BH_BLOCK(cpu, 0x80045EE8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S1) == 0u)
    PSX_BRANCH_END(cpu, 0x80045F38, 0x80045EF0)

    PSX_BH_BLOCK(cpu, 0x80045EF0, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S1) == 2u)
    PSX_BRANCH_END(cpu, 0x80045F78, 0x80045EFC)

    PSX_BH_BLOCK(cpu, 0x80045EFC, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S1) != 3u)
    PSX_BRANCH_END(cpu, 0x80045FA0, 0x80045F08)

    PSX_BH_BLOCK(cpu, 0x80045F08, 6);
    {
        Blk b(cpu, 0x80045F08);
        b.set(A1, b.r(A0));
        b.set(T0, b.r(S0) + 10u);
        b.sw_g(T0, kScriptPtr);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnEffectPlain, 0x80045FA0);

    PSX_BH_BLOCK(cpu, 0x80045F20, 6);
    {
        Blk b(cpu, 0x80045F20);
        b.set(T0, b.r(S0) + 10u);
        b.sw_g(T0, kScriptPtr);
        b.set(A3, kPlayerPos);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnEffectAt, 0x80045FA0);

    PSX_BH_BLOCK(cpu, 0x80045F38, 16);
    {
        Blk b(cpu, 0x80045F38);
        b.set(T0, b.r(S0) + 10u);
        b.sw_g(T0, kScriptPtr);
        b.lh(V0, b.r(S0) + 6u, S0);
        b.lh(V1, b.r(S0) + 8u, S0);
        b.set(AT, hi_of(kSpPoint));
        b.sw(V0, kSpPoint, AT);
        b.sw(ZR, kSpPoint + 4u, AT);
        b.sw(V1, kSpPoint + 8u, AT);
        b.set(A3, kSpPoint);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnEffectAt, 0x80045FA0);

    PSX_BH_BLOCK(cpu, 0x80045F78, 10);
    {
        Blk b(cpu, 0x80045F78);
        b.set(T0, b.r(S0) + 10u);
        b.sw_g(T0, kScriptPtr);
        b.lbu(V0, b.r(S0) + 5u, S0);
        b.set(A3, kEntities + 396u * b.r(V0) + 52u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnEffectAt, 0x80045FA0);

    PSX_BH_BLOCK(cpu, 0x80045FA0, 6);
    {
        Blk b(cpu, 0x80045FA0);
        close_frame(b);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(2);
    }
    GROOM_RETURN(cpu, kFrame);

    PSX_FN_END();
}
