// The game's sound effects: positional effects of any bank (volumes from
// the attenuation toward the current view's eye point), effects without a
// position (the tone's own volume), room-bank step sounds chosen by the
// area under the actor, the actor's own effect chosen by its sound group,
// and the attenuation itself. Every key-on ORs its voice into the effect
// voice mask without testing it, so a refused key-on (-1) sets bit 31.
#include "game_snd_frame.h"
#include "game_snd_rows.h"

using namespace gsnd;

namespace {

// record = header + 2080 + 512 * program + 32 * tone (program and tone
// sign-extended, the sum wrapping).
inline u32 tone_record(u32 header, u32 program, u32 tone) {
    return header + 2080u + (program << 9) + (tone << 5);
}

}  // namespace

// Positional effect: a0 = bank (low byte, 0..4) through the jump table at
// 0x80010814, a1 = effect number, a3 = the position.
void func_80052210(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80052210);
    PSX_BH_BLOCK(cpu, 0x80052210, 8);
    {
        Blk b(cpu, 0x80052210u, 4);
        b.frame(48);
        b.save(RA, 44);
        b.save(S2, 40);
        b.save(S1, 36);
        b.save(S0, 32);
        b.set(A0, R(A0) & 0xFFu);
        b.set(V0, psx_sltu(R(A0), 5));
        if (R(V0) == 0) PSX_LEAVE(cpu, 0x800523BCu);
        PSX_GOTO(cpu, 0x80052230);
    }
    PSX_BH_BLOCK(cpu, 0x80052230, 6);
    {
        Blk b(cpu, 0x80052230u, 5);
        b.set(V0, R(A0) << 2);
        b.set(AT, hi_of(0x80010814u) + R(V0));
        b.lw(V0, R(AT) + (0x80010814u - hi_of(0x80010814u)), AT);
        PSX_JUMP_REG_BEGIN(R(V0))
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}

void psx_alias_body_80052210(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80052210, entry);
    // Bank 0: effects 0..1 of the table at 0x800F6400.
    PSX_BH_BLOCK(cpu, 0x8005224C, 4);
    {
        Blk b(cpu, 0x8005224Cu, 4);
        b.set(A1, R(A1) & 0xFFu);
        b.set(V0, psx_sltu(R(A1), 2));
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x800523BC, 0x8005225C)
    }
    PSX_BH_BLOCK(cpu, 0x8005225C, 6);
    {
        Blk b(cpu, 0x8005225Cu, 4);
        b.lb_g(S0, kSlot0);
        b.lw_g(S1, kHeader0);
        b.set(S2, 0x800F6400u + (R(A1) << 2));
        PSX_GOTO(cpu, 0x80052340);
    }
    // Bank 1: effects 0..15 while the narrow flag is set, else 0..47.
    PSX_BH_BLOCK(cpu, 0x80052274, 5);
    {
        Blk b(cpu, 0x80052274u, 4);
        b.set(A1, R(A1) & 0xFFu);
        b.lw_g(V1, kFlags1);
        b.set(V1, R(V1) & 0x200000u);
        PSX_BRANCH_BEGIN(R(V1) == 0)
        PSX_BRANCH_END(cpu, 0x80052290, 0x80052288)
    }
    PSX_BH_BLOCK(cpu, 0x80052288, 2);
    {
        Blk b(cpu, 0x80052288u, 2);
        b.set(V0, psx_sltu(R(A1), 16));
        PSX_GOTO(cpu, 0x80052294);
    }
    PSX_BH_BLOCK(cpu, 0x80052290, 1);
    {
        Blk b(cpu, 0x80052290u, 1);
        b.set(V0, psx_sltu(R(A1), 48));
        PSX_RUN_ON(cpu, 0x80052294);
    }
    PSX_BH_BLOCK(cpu, 0x80052294, 2);
    {
        Blk b(cpu, 0x80052294u, 2);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x800523BC, 0x8005229C)
    }
    PSX_BH_BLOCK(cpu, 0x8005229C, 6);
    {
        Blk b(cpu, 0x8005229Cu, 4);
        b.lb_g(S0, kSlot1);
        b.lw_g(S1, kHeader1);
        b.set(S2, 0x800F5400u + (R(A1) << 2));
        PSX_GOTO(cpu, 0x80052340);
    }
    // Bank 2 (the room bank): the room's table, effects 0..47.
    PSX_BH_BLOCK(cpu, 0x800522B8, 3);
    {
        Blk b(cpu, 0x800522B8u, 3);
        b.set(A1, R(A1) & 0xFFu);
        b.set(V0, psx_sltu(R(A1), 48));
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x800523BC, 0x800522C4)
    }
    PSX_BH_BLOCK(cpu, 0x800522C4, 7);
    {
        Blk b(cpu, 0x800522C4u, 3);
        b.lb_g(S0, kSlot2);
        b.lw_g(S1, kHeader2);
        b.lw_g(V0, kRoomData);
        b.lw(V0, R(V0) + 136u, V0);
        b.set(S2, R(V0) + (R(A1) << 2));
        PSX_GOTO(cpu, 0x80052340);
    }
    // Bank 3: effects 0..15 of the table at 0x800F7400.
    PSX_BH_BLOCK(cpu, 0x800522E0, 4);
    {
        Blk b(cpu, 0x800522E0u, 4);
        b.set(A1, R(A1) & 0xFFu);
        b.set(V0, psx_sltu(R(A1), 16));
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x800523BC, 0x800522F0)
    }
    PSX_BH_BLOCK(cpu, 0x800522F0, 6);
    {
        Blk b(cpu, 0x800522F0u, 4);
        b.lb_g(S0, kSlot3);
        b.lw_g(S1, kHeader3);
        b.set(S2, 0x800F7400u + (R(A1) << 2));
        PSX_GOTO(cpu, 0x80052340);
    }
    // Bank 4 (the music bank): the room's table, effects 0..47.
    PSX_BH_BLOCK(cpu, 0x80052310, 3);
    {
        Blk b(cpu, 0x80052310u, 3);
        b.set(A1, R(A1) & 0xFFu);
        b.set(V0, psx_sltu(R(A1), 48));
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x800523BC, 0x8005231C)
    }
    PSX_BH_BLOCK(cpu, 0x8005231C, 7);
    {
        Blk b(cpu, 0x8005231Cu, 3);
        b.lb_g(S0, kSlot4);
        b.lw_g(S1, kHeader4);
        b.lw_g(V0, kRoomData);
        b.lw(V0, R(V0) + 136u, V0);
        b.set(S2, R(V0) + (R(A1) << 2));
        PSX_GOTO(cpu, 0x80052340);
    }
    // Every bank: the tone record, the attenuation at the position.
    PSX_BH_BLOCK(cpu, 0x80052340, 6);
    {
        Blk b(cpu, 0x80052340u, 4);
        b.lb(V0, R(S2) + 1u, S2);
        b.lb(V1, R(S2) + 2u, S2);
        b.set(S1, tone_record(R(S1), R(V0), R(V1)));
        PSX_RUN_ON(cpu, 0x80052358);
    }
    PSX_BH_BLOCK(cpu, 0x80052358, 2);
    {
        Blk b(cpu, 0x80052358u, 2);
        b.set(A0, R(A3));
        PSX_CALL(cpu, fnAtten, 0x80052370);
    }
    PSX_BH_BLOCK(cpu, 0x80052370, 12);
    {
        Blk b(cpu, 0x80052370u, 2);
        b.lh_g(V0, kVolLeft);
        b.lh_g(V1, kVolRight);
        b.sw(V0, R(SP) + 20u, SP);
        b.sw(V1, R(SP) + 24u, SP);
        b.lbu(V0, R(S1) + 5u, S1);
        b.sw(V0, R(SP) + 16u, SP);
        b.set(A0, R(S0));
        b.lb(A1, R(S2) + 1u, S2);
        b.lb(A2, R(S2) + 2u, S2);
        b.lbu(A3, R(S1) + 6u, S1);
        PSX_CALL(cpu, fnKeyOn, 0x800523A0);
    }
    PSX_BH_BLOCK(cpu, 0x800523A0, 7);
    {
        Blk b(cpu, 0x800523A0u, 5);
        b.lw_g(V1, kVoiceMask);
        b.set(A0, psx_sll(1u, R(V0)));
        b.set(V1, R(V1) | R(A0));
        b.sw_g(V1, kVoiceMask);
        PSX_GOTO(cpu, 0x800523C0);
    }
    PSX_BH_BLOCK(cpu, 0x800523BC, 1);
    {
        Blk b(cpu, 0x800523BCu, 1);
        b.set(V0, 0);
        PSX_RUN_ON(cpu, 0x800523C0);
    }
    PSX_BH_BLOCK(cpu, 0x800523C0, 6);
    {
        Blk b(cpu, 0x800523C0u, 2);
        b.restore(RA, 44);
        b.restore(S2, 40);
        b.restore(S1, 36);
        b.restore(S0, 32);
        SND_RETURN(48u);
    }
    PSX_ALIAS_END();
}

// Effect without a position: a0 = bank through the table at 0x8001082C,
// a1 = effect number; both volumes are the tone's own.
void func_800523E4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800523E4);
    PSX_BH_BLOCK(cpu, 0x800523E4, 5);
    {
        Blk b(cpu, 0x800523E4u, 4);
        b.frame(40);
        b.set(A0, R(A0) & 0xFFu);
        b.set(V0, psx_sltu(R(A0), 5));
        const int take = R(V0) == 0;
        b.save(RA, 32);
        if (take) PSX_LEAVE(cpu, 0x80052568u);
        PSX_GOTO(cpu, 0x800523F8);
    }
    PSX_BH_BLOCK(cpu, 0x800523F8, 6);
    {
        Blk b(cpu, 0x800523F8u, 5);
        b.set(V0, R(A0) << 2);
        b.set(AT, hi_of(0x8001082Cu) + R(V0));
        b.lw(V0, R(AT) + (0x8001082Cu - hi_of(0x8001082Cu)), AT);
        PSX_JUMP_REG_BEGIN(R(V0))
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}

void psx_alias_body_800523E4(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_800523E4, entry);
    PSX_BH_BLOCK(cpu, 0x80052414, 4);
    {
        Blk b(cpu, 0x80052414u, 4);
        b.set(A1, R(A1) & 0xFFu);
        b.set(V0, psx_sltu(R(A1), 2));
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80052568, 0x80052424)
    }
    PSX_BH_BLOCK(cpu, 0x80052424, 6);
    {
        Blk b(cpu, 0x80052424u, 4);
        b.lb_g(T0, kSlot0);
        b.lw_g(T1, kHeader0);
        b.set(T2, 0x800F6400u + (R(A1) << 2));
        PSX_GOTO(cpu, 0x80052500);
    }
    PSX_BH_BLOCK(cpu, 0x8005243C, 5);
    {
        Blk b(cpu, 0x8005243Cu, 4);
        b.set(A1, R(A1) & 0xFFu);
        b.lw_g(V1, kFlags1);
        b.set(V1, R(V1) & 0x200000u);
        PSX_BRANCH_BEGIN(R(V1) == 0)
        PSX_BRANCH_END(cpu, 0x80052458, 0x80052450)
    }
    PSX_BH_BLOCK(cpu, 0x80052450, 2);
    {
        Blk b(cpu, 0x80052450u, 2);
        b.set(V0, psx_sltu(R(A1), 16));
        PSX_GOTO(cpu, 0x8005245C);
    }
    PSX_BH_BLOCK(cpu, 0x80052458, 1);
    {
        Blk b(cpu, 0x80052458u, 1);
        b.set(V0, psx_sltu(R(A1), 48));
        PSX_RUN_ON(cpu, 0x8005245C);
    }
    PSX_BH_BLOCK(cpu, 0x8005245C, 2);
    {
        Blk b(cpu, 0x8005245Cu, 2);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80052568, 0x80052464)
    }
    PSX_BH_BLOCK(cpu, 0x80052464, 6);
    {
        Blk b(cpu, 0x80052464u, 4);
        b.lb_g(T0, kSlot1);
        b.lw_g(T1, kHeader1);
        b.set(T2, 0x800F5400u + (R(A1) << 2));
        PSX_GOTO(cpu, 0x80052500);
    }
    PSX_BH_BLOCK(cpu, 0x80052480, 3);
    {
        Blk b(cpu, 0x80052480u, 3);
        b.set(A1, R(A1) & 0xFFu);
        b.set(V0, psx_sltu(R(A1), 48));
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80052568, 0x8005248C)
    }
    PSX_BH_BLOCK(cpu, 0x8005248C, 7);
    {
        Blk b(cpu, 0x8005248Cu, 3);
        b.lb_g(T0, kSlot2);
        b.lw_g(T1, kHeader2);
        b.lw_g(V0, kRoomData);
        b.lw(V0, R(V0) + 136u, V0);
        b.set(T2, R(V0) + (R(A1) << 2));
        PSX_GOTO(cpu, 0x80052500);
    }
    PSX_BH_BLOCK(cpu, 0x800524A8, 4);
    {
        Blk b(cpu, 0x800524A8u, 4);
        b.set(A1, R(A1) & 0xFFu);
        b.set(V0, psx_sltu(R(A1), 16));
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80052568, 0x800524B8)
    }
    PSX_BH_BLOCK(cpu, 0x800524B8, 6);
    {
        Blk b(cpu, 0x800524B8u, 4);
        b.lb_g(T0, kSlot3);
        b.lw_g(T1, kHeader3);
        b.set(T2, 0x800F7400u + (R(A1) << 2));
        PSX_GOTO(cpu, 0x80052500);
    }
    PSX_BH_BLOCK(cpu, 0x800524D8, 3);
    {
        Blk b(cpu, 0x800524D8u, 3);
        b.set(A1, R(A1) & 0xFFu);
        b.set(V0, psx_sltu(R(A1), 48));
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80052568, 0x800524E4)
    }
    PSX_BH_BLOCK(cpu, 0x800524E4, 7);
    {
        Blk b(cpu, 0x800524E4u, 3);
        b.lb_g(T0, kSlot4);
        b.lw_g(T1, kHeader4);
        b.lw_g(V0, kRoomData);
        b.lw(V0, R(V0) + 136u, V0);
        b.set(T2, R(V0) + (R(A1) << 2));
        PSX_GOTO(cpu, 0x80052500);
    }
    PSX_BH_BLOCK(cpu, 0x80052500, 8);
    {
        Blk b(cpu, 0x80052500u, 6);
        b.lb(A1, R(T2) + 1u, T2);
        b.lb(A2, R(T2) + 2u, T2);
        b.set(T1, tone_record(R(T1), R(A1), R(A2)));
        PSX_RUN_ON(cpu, 0x80052520);
    }
    PSX_BH_BLOCK(cpu, 0x80052520, 10);
    {
        Blk b(cpu, 0x80052520u, 2);
        b.lbu(V0, R(T1) + 2u, T1);
        b.sw(V0, R(SP) + 20u, SP);
        b.sw(V0, R(SP) + 24u, SP);
        b.lbu(V1, R(T1) + 5u, T1);
        b.sw(V1, R(SP) + 16u, SP);
        b.set(A0, R(T0));
        b.lbu(A3, R(T1) + 6u, T1);
        PSX_CALL(cpu, fnKeyOn, 0x80052540);
    }
    PSX_BH_BLOCK(cpu, 0x80052540, 7);
    {
        Blk b(cpu, 0x80052540u, 5);
        b.lw_g(V1, kVoiceMask);
        b.set(A0, psx_sll(1u, R(V0)));
        b.set(V1, R(V1) | R(A0));
        b.sw_g(V1, kVoiceMask);
        PSX_GOTO(cpu, 0x8005256C);
    }
    PSX_BH_BLOCK(cpu, 0x80052568, 1);
    {
        Blk b(cpu, 0x80052568u, 1);
        b.set(V0, 0);
        PSX_RUN_ON(cpu, 0x8005256C);
    }
    PSX_BH_BLOCK(cpu, 0x8005256C, 3);
    {
        Blk b(cpu, 0x8005256Cu, 2);
        b.restore(RA, 32);
        SND_RETURN(40u);
    }
    PSX_ALIAS_END();
}

// Room-bank step sound at the current actor: a0 = step sound 0..2; the
// area under the actor (or the player's special case) picks the entry.
void func_80052588(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80052588);
    PSX_BH_BLOCK(cpu, 0x80052588, 7);
    {
        Blk b(cpu, 0x80052588u, 4);
        b.frame(48);
        b.save(S0, 32);
        b.save(S1, 36);
        b.save(RA, 40);
        b.set(S0, R(A0) & 0xFFu);
        b.set(V0, psx_sltu(R(S0), 3));
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80052684, 0x800525A4)
    }
    PSX_BH_BLOCK(cpu, 0x800525A4, 7);
    {
        Blk b(cpu, 0x800525A4u, 3);
        b.lw_g(V0, kRoomData);
        b.lw(S1, R(V0) + 136u, V0);
        b.lw_g(V0, kFlags0);
        b.set(V0, R(V0) & 0x80u);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x800525D8, 0x800525C0)
    }
    PSX_BH_BLOCK(cpu, 0x800525C0, 4);
    {
        Blk b(cpu, 0x800525C0u, 3);
        b.lh_g(V0, kPlayerAngle);
        b.set(V1, static_cast<u32>(-1800));
        PSX_BRANCH_BEGIN(R(V0) != R(V1))
        PSX_BRANCH_END(cpu, 0x800525D8, 0x800525D0)
    }
    PSX_BH_BLOCK(cpu, 0x800525D0, 2);
    {
        Blk b(cpu, 0x800525D0u, 2);
        b.set(S0, (R(S0) + 35u) & 0xFFu);
        PSX_GOTO(cpu, 0x80052610);
    }
    PSX_BH_BLOCK(cpu, 0x800525D8, 5);
    {
        Blk b(cpu, 0x800525D8u, 3);
        b.lw_g(V0, kCurrentActor);
        b.lw(A0, R(V0) + 52u, V0);
        b.lw(A1, R(V0) + 60u, V0);
        PSX_CALL(cpu, fnArea, 0x800525EC);
    }
    PSX_BH_BLOCK(cpu, 0x800525EC, 4);
    {
        Blk b(cpu, 0x800525ECu, 3);
        b.lw_g(V1, kFlags1);
        b.set(V1, R(V1) & 1u);
        PSX_BRANCH_BEGIN(R(V1) == 0)
        PSX_BRANCH_END(cpu, 0x80052608, 0x800525FC)
    }
    PSX_BH_BLOCK(cpu, 0x800525FC, 3);
    {
        Blk b(cpu, 0x800525FCu, 3);
        b.set(S0, (R(S0) + R(V0) - 3u) & 0xFFu);
        PSX_GOTO(cpu, 0x80052610);
    }
    PSX_BH_BLOCK(cpu, 0x80052608, 2);
    {
        Blk b(cpu, 0x80052608u, 2);
        b.set(S0, (R(S0) + R(V0)) & 0xFFu);
        PSX_RUN_ON(cpu, 0x80052610);
    }
    PSX_BH_BLOCK(cpu, 0x80052610, 4);
    {
        Blk b(cpu, 0x80052610u, 4);
        b.set(V0, R(S0) << 2);
        b.set(V1, psx_sltu(R(S0), 48));
        PSX_BRANCH_BEGIN(R(V1) == 0)
        PSX_BRANCH_END(cpu, 0x80052684, 0x80052620)
    }
    PSX_BH_BLOCK(cpu, 0x80052620, 4);
    {
        Blk b(cpu, 0x80052620u, 3);
        b.set(S1, R(S1) + R(V0));
        b.lw_g(A0, kCurrentActor);
        b.set(A0, R(A0) + 52u);
        PSX_CALL(cpu, fnAtten, 0x80052630);
    }
    PSX_BH_BLOCK(cpu, 0x80052630, 14);
    {
        Blk b(cpu, 0x80052630u, 4);
        b.lb(V0, R(S1) + 1u, S1);
        b.lb(V1, R(S1) + 2u, S1);
        b.lw_g(T0, kHeader2);
        b.set(T0, tone_record(R(T0), R(V0), R(V1)));
        b.lh_g(V0, kVolLeft);
        b.lh_g(V1, kVolRight);
        b.sw(V0, R(SP) + 20u, SP);
        b.sw(V1, R(SP) + 24u, SP);
        b.lbu(V0, R(T0) + 5u, T0);
        b.sw(V0, R(SP) + 16u, SP);
        b.lb_g(A0, kSlot2);
        b.lb(A1, R(S1) + 1u, S1);
        b.lb(A2, R(S1) + 2u, S1);
        b.lbu(A3, R(T0) + 6u, T0);
        PSX_CALL(cpu, fnKeyOn, 0x80052668);
    }
    PSX_BH_BLOCK(cpu, 0x80052668, 7);
    {
        Blk b(cpu, 0x80052668u, 5);
        b.lw_g(V1, kVoiceMask);
        b.set(A0, psx_sll(1u, R(V0)));
        b.set(V1, R(V1) | R(A0));
        b.sw_g(V1, kVoiceMask);
        PSX_RUN_ON(cpu, 0x80052684);
    }
    PSX_BH_BLOCK(cpu, 0x80052684, 5);
    {
        Blk b(cpu, 0x80052684u, 2);
        b.restore(RA, 40);
        b.restore(S1, 36);
        b.restore(S0, 32);
        SND_RETURN(48u);
    }
    PSX_FN_END();
}

// The current actor's effect: a0 = effect 0..9, the actor's sound group
// (byte +353 bits 4..6) picks the block of ten room-table entries.
void func_800526E0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800526E0);
    PSX_BH_BLOCK(cpu, 0x800526E0, 8);
    {
        Blk b(cpu, 0x800526E0u, 5);
        b.frame(48);
        b.save(S0, 32);
        b.save(S1, 36);
        b.save(RA, 40);
        b.set(A0, R(A0) & 0xFFu);
        b.set(V0, psx_sltu(R(A0), 10));
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x800527C4, 0x80052700)
    }
    PSX_BH_BLOCK(cpu, 0x80052700, 12);
    {
        Blk b(cpu, 0x80052700u, 9);
        b.lw_g(V1, kCurrentActor);
        b.lbu(V1, R(V1) + 353u, V1);
        b.set(V1, (R(V1) & 0x70u) >> 4);
        b.set(V1, R(V1) * 10u);
        b.set(S0, (R(A0) + R(V1)) & 0xFFu);
        b.set(V0, R(S0) << 2);
        b.set(V1, psx_sltu(R(S0), 48));
        PSX_BRANCH_BEGIN(R(V1) == 0)
        PSX_BRANCH_END(cpu, 0x800527C4, 0x80052730)
    }
    PSX_BH_BLOCK(cpu, 0x80052730, 16);
    {
        Blk b(cpu, 0x80052730u, 8);
        b.lw_g(V1, kRoomData);
        b.lw(V1, R(V1) + 136u, V1);
        b.set(S0, R(V1) + R(V0));
        b.lb(V0, R(S0) + 1u, S0);
        b.lb(V1, R(S0) + 2u, S0);
        b.lw_g(A0, kHeader2);
        b.set(S1, tone_record(R(A0), R(V0), R(V1)));
        b.lw_g(A0, kCurrentActor);
        b.set(A0, R(A0) + 52u);
        PSX_CALL(cpu, fnAtten, 0x80052770);
    }
    PSX_BH_BLOCK(cpu, 0x80052770, 14);
    {
        Blk b(cpu, 0x80052770u, 3);
        b.lh_g(V0, kVolLeft);
        b.lh_g(V1, kVolRight);
        b.sw(V0, R(SP) + 20u, SP);
        b.sw(V1, R(SP) + 24u, SP);
        b.lbu(V0, R(S1) + 5u, S1);
        b.sw(V0, R(SP) + 16u, SP);
        b.lb_g(A0, kSlot2);
        b.lb(A1, R(S0) + 1u, S0);
        b.lb(A2, R(S0) + 2u, S0);
        b.lbu(A3, R(S1) + 6u, S1);
        PSX_CALL(cpu, fnKeyOn, 0x800527A8);
    }
    PSX_BH_BLOCK(cpu, 0x800527A8, 7);
    {
        Blk b(cpu, 0x800527A8u, 5);
        b.lw_g(V1, kVoiceMask);
        b.set(A0, psx_sll(1u, R(V0)));
        b.set(V1, R(V1) | R(A0));
        b.sw_g(V1, kVoiceMask);
        PSX_RUN_ON(cpu, 0x800527C4);
    }
    PSX_BH_BLOCK(cpu, 0x800527C4, 5);
    {
        Blk b(cpu, 0x800527C4u, 2);
        b.restore(RA, 40);
        b.restore(S1, 36);
        b.restore(S0, 32);
        SND_RETURN(48u);
    }
    PSX_FN_END();
}
