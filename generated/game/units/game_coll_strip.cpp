// The unit "game_coll", fragment "strip": the screen module's window
// record fill, the sprite strip drawer that every picture of the module
// goes through, the fade colour step, and draw routines 4 and 5 (fixed
// compositions of strips chosen by their state bytes).
#include "game_coll_frame.h"
#include "game_coll_rows.h"

using namespace gcoll;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kWindows = 0x800AEE2Cu;  // four 28-byte ScreenWindowRecords
constexpr u32 kFadeR = 0x800AEE20u, kFadeG = 0x800AEE24u, kFadeB = 0x800AEE28u;
constexpr u32 kPic4State = 0x800AEE10u, kPic4Extra = 0x800AEE14u, kPic5State = 0x800AEE18u;
constexpr u32 kContextPtr = 0x800BAB64u;
constexpr u32 kBufferIndex = 0x800C3010u;
constexpr u32 kLayer1 = 0x800C88A0u, kLayer2 = 0x800C88C8u;
constexpr u32 kSprite = 0x1F800380u;  // ScratchSpriteRecord
constexpr u32 kFnStrip = 0x8004D59Cu;
constexpr u32 kFnSortSprite = 0x80066E90u;

// The strip call's arguments: a0 = x, a1 = y, a2 = mode, a3 = count, the
// first entry at sp+16 and the texture page at sp+20.
inline void strip_args(Blk& b, u32 x, u32 y, u32 mode, u32 count, u32 entries, u32 page) {
    CPUState* cpu = b.cpu;
    b.set(V0, entries);
    b.sw(V0, R(SP) + 16u, SP);
    b.set(V0, page);
    b.sw(V0, R(SP) + 20u, SP);
    b.set(A0, x);
    b.set(A1, y);
    b.set(A2, mode);
    b.set(A3, count);
}

}  // namespace

// ---------------------------------------------------------------------------
// Window record fill: a0 = record, a1 = x, a2 = y, a3 = width, sp+16 =
// height, sp+20 = line count, sp+24 = line list; level 128, opaque.
// ---------------------------------------------------------------------------
void func_8004CDBC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004CDBC);

    PSX_BH_BLOCK(cpu, 0x8004CDBC, 37);
    {
        Blk b(cpu, 0x8004CDBC);
        b.set(A0, R(A0) & 0xFFu);
        b.set(V0, R(A0) * 28u);
        b.set(V1, kWindows + R(V0));
        b.sh(A1, R(V1) + 2u, V1);
        b.sh(A2, R(V1) + 4u, V1);
        b.sh(A3, R(V1) + 6u, V1);
        b.set(V0, 128);
        b.sh(V0, R(V1) + 18u, V1);
        b.sh(ZR, R(V1) + 20u, V1);
        b.sb(ZR, R(V1) + 17u, V1);
        b.lw(V0, R(SP) + 16u, SP);
        b.sh(V0, R(V1) + 8u, V1);
        b.lw(V0, R(SP) + 20u, SP);
        b.sb(V0, R(V1) + 1u, V1);
        b.lw(V0, R(SP) + 24u, SP);
        b.sw(V0, R(V1) + 12u, V1);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Strip drawer. s0 = x base, s1 = y base, s2 = mode, s3 = entries left,
// s4 = entry, s5 = repeats left of the entry. Frame 48: s0..s5 at sp+16..,
// ra at sp+40; the caller's sp+16 and sp+20 are sp+64 and sp+68.
// ---------------------------------------------------------------------------
void func_8004D59C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004D59C);

    PSX_BH_BLOCK(cpu, 0x8004D59C, 30);
    {
        Blk b(cpu, 0x8004D59C);
        b.set(SP, R(SP) - 48u);
        for (u32 r = S0; r <= S5; ++r) b.save(r, 16u + 4u * (r - S0));
        b.save(RA, 40u);
        b.set(S0, R(A0));
        b.set(S1, R(A1));
        b.set(S2, R(A2));
        b.set(S3, R(A3) & 0xFFu);
        b.lw(S4, R(SP) + 64u, SP);
        b.lhu(V0, R(SP) + 68u, SP);
        b.set(AT, hi_of(kSprite));
        b.sh(ZR, kSprite + 16u, AT);
        b.sh(ZR, kSprite + 24u, AT);
        b.sh(ZR, kSprite + 26u, AT);
        b.sh(V0, kSprite + 12u, AT);
        b.set(V0, R(V0) - 7u);
        b.set(V0, psx_sra(R(V0) + (R(V0) >> 31), 1) + 491u);
        b.sh(V0, kSprite + 18u, AT);
        PSX_CYC_ESTIMATE(10);
    }
    PSX_BRANCH_BEGIN(R(S3) == 0)
    PSX_BRANCH_END(cpu, 0x8004D760, 0x8004D614)

    PSX_BH_BLOCK(cpu, 0x8004D614, 39);
    {
        Blk b(cpu, 0x8004D614);
        b.lbu(V0, R(S4) + 10u, S4);
        b.set(V1, (R(S2) & 0x80u) << 23);
        b.set(V0, R(V1) | 0x01000000u | ((R(V0) & 0xC0u) << 16));
        b.set(AT, hi_of(kSprite));
        b.sw(V0, kSprite + 0u, AT);
        b.lhu(V0, R(S4) + 0u, S4);
        b.set(V0, R(V0) + R(S0));
        b.sh(V0, kSprite + 4u, AT);
        b.lhu(V0, R(S4) + 2u, S4);
        b.set(V0, R(V0) + R(S1));
        b.sh(V0, kSprite + 6u, AT);
        b.lbu(V0, R(S4) + 4u, S4);
        b.sb(V0, kSprite + 14u, AT);
        b.lbu(V0, R(S4) + 5u, S4);
        b.sb(V0, kSprite + 15u, AT);
        b.lhu(V0, R(S4) + 6u, S4);
        b.sh(V0, kSprite + 8u, AT);
        b.lhu(V0, R(S4) + 8u, S4);
        b.sh(V0, kSprite + 10u, AT);
        b.lbu_g(V0, kFadeR);
        b.set(AT, hi_of(kSprite));
        b.sb(V0, kSprite + 20u, AT);
        b.lbu_g(V0, kFadeG);
        b.set(AT, hi_of(kSprite));
        b.sb(V0, kSprite + 21u, AT);
        b.lbu_g(V0, kFadeB);
        b.set(AT, hi_of(kSprite));
        b.sb(V0, kSprite + 22u, AT);
        b.lbu(S5, R(S4) + 11u, S4);
        PSX_CYC_ESTIMATE(9);
    }
    PSX_BRANCH_BEGIN(R(S5) != 0)
    PSX_BRANCH_END(cpu, 0x8004D6B4, 0x8004D6B0)

    PSX_BH_BLOCK(cpu, 0x8004D6B0, 1);
    R(S5) = 1;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8004D6B4);

    // One sprite: the layer and depth chosen anew before every sort.
    PSX_BH_BLOCK(cpu, 0x8004D6B4, 5);
    {
        Blk b(cpu, 0x8004D6B4);
        b.lbu_g(V0, kBufferIndex);
        b.set(V1, R(S2) & 0x40u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x8004D6E0, 0x8004D6C8)

    PSX_BH_BLOCK(cpu, 0x8004D6C8, 6);
    R(A1) = kLayer1 + R(V0) * 20u;
    R(A2) = R(S2) & 0x3Fu;
    PSX_CYC_ESTIMATE(6);
    PSX_GOTO(cpu, 0x8004D6F4);

    PSX_BH_BLOCK(cpu, 0x8004D6E0, 5);
    R(A1) = kLayer2 + R(V0) * 20u;
    R(A2) = 0x3FFu;
    PSX_CYC_ESTIMATE(5);
    PSX_RUN_ON(cpu, 0x8004D6F4);

    PSX_BH_BLOCK(cpu, 0x8004D6F4, 3);
    R(A0) = kSprite;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnSortSprite, 0x8004D700);

    PSX_BH_BLOCK(cpu, 0x8004D700, 4);
    {
        Blk b(cpu, 0x8004D700);
        b.lbu(V0, R(S4) + 10u, S4);
        b.set(V0, R(V0) & 1u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004D72C, 0x8004D710)

    PSX_BH_BLOCK(cpu, 0x8004D710, 7);
    {
        Blk b(cpu, 0x8004D710);
        b.set(AT, hi_of(kSprite));
        b.lhu(V0, kSprite + 4u, AT);
        b.lhu(V1, kSprite + 8u, AT);
        b.set(V0, R(V0) + R(V1));
        b.sh(V0, kSprite + 4u, AT);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_GOTO(cpu, 0x8004D744);

    PSX_BH_BLOCK(cpu, 0x8004D72C, 6);
    {
        Blk b(cpu, 0x8004D72C);
        b.set(AT, hi_of(kSprite));
        b.lhu(V0, kSprite + 6u, AT);
        b.lhu(V1, kSprite + 10u, AT);
        b.set(V0, R(V0) + R(V1));
        b.sh(V0, kSprite + 6u, AT);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x8004D744);

    PSX_BH_BLOCK(cpu, 0x8004D744, 3);
    R(S5) = R(S5) - 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S5) != 0)
    PSX_BRANCH_END(cpu, 0x8004D6B4, 0x8004D750)

    PSX_BH_BLOCK(cpu, 0x8004D750, 4);
    R(S3) = R(S3) - 1u;
    R(S4) = R(S4) + 12u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(S3) != 0)
    PSX_BRANCH_END(cpu, 0x8004D614, 0x8004D760)

    PSX_BH_BLOCK(cpu, 0x8004D760, 66);
    {
        Blk b(cpu, 0x8004D760);
        b.restore(RA, 40u);
        for (u32 r = S0; r <= S5; ++r) b.restore(r, 16u + 4u * (r - S0));
        b.set(SP, R(SP) + 48u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Draw routine 4: the extra sprite, the two groups of main picture 2 and
// the main picture, all on layer 2. Frame 32, ra at sp+24.
// ---------------------------------------------------------------------------
void func_8004DE74(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004DE74);

    PSX_BH_BLOCK(cpu, 0x8004DE74, 6);
    {
        Blk b(cpu, 0x8004DE74);
        b.set(SP, R(SP) - 32u);
        b.save(RA, 24u);
        b.lbu_g(V1, kPic4Extra);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x8004DECC, 0x8004DE8C)

    PSX_BH_BLOCK(cpu, 0x8004DE8C, 3);
    R(V0) = 4;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) == R(V0))
    PSX_BRANCH_END(cpu, 0x8004DEA0, 0x8004DE98)

    PSX_BH_BLOCK(cpu, 0x8004DE98, 2);
    R(A3) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8004DEA4);

    PSX_BH_BLOCK(cpu, 0x8004DEA0, 1);
    R(A3) = 2;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8004DEA4);

    PSX_BH_BLOCK(cpu, 0x8004DEA4, 10);
    {
        Blk b(cpu, 0x8004DEA4);
        strip_args(b, static_cast<u32>(-48), static_cast<u32>(-61), 0x40, R(A3), 0x80092118u + 12u * R(V1), 7);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnStrip, 0x8004DECC);

    PSX_BH_BLOCK(cpu, 0x8004DECC, 5);
    {
        Blk b(cpu, 0x8004DECC);
        b.lbu_g(V0, kPic4State);
        b.set(V1, R(V0) & 3u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x8004DFA4, 0x8004DEE0)

    PSX_BH_BLOCK(cpu, 0x8004DEE0, 3);
    R(AT) = 2;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) != R(AT))
    PSX_BRANCH_END(cpu, 0x8004DF6C, 0x8004DEEC)

    PSX_BH_BLOCK(cpu, 0x8004DEEC, 3);
    R(V0) = R(V0) & 0x10u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004DF28, 0x8004DEF8)

    PSX_BH_BLOCK(cpu, 0x8004DEF8, 12);
    {
        Blk b(cpu, 0x8004DEF8);
        strip_args(b, static_cast<u32>(-60), static_cast<u32>(-95), 0x40, 2, 0x80092178u, 7);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnStrip, 0x8004DF28);

    PSX_BH_BLOCK(cpu, 0x8004DF28, 5);
    {
        Blk b(cpu, 0x8004DF28);
        b.lbu_g(V0, kPic4State);
        b.set(V0, R(V0) & 0x20u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004DF6C, 0x8004DF3C)

    PSX_BH_BLOCK(cpu, 0x8004DF3C, 12);
    {
        Blk b(cpu, 0x8004DF3C);
        strip_args(b, static_cast<u32>(-60), static_cast<u32>(-95), 0x40, 3, 0x80092190u, 7);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnStrip, 0x8004DF6C);

    PSX_BH_BLOCK(cpu, 0x8004DF6C, 14);
    {
        Blk b(cpu, 0x8004DF6C);
        b.lbu_g(V0, kPic4State);
        const u32 t = R(V0);
        strip_args(b, static_cast<u32>(-60), static_cast<u32>(-95), (t & 0x80u) | 0x40u, 1,
                   0x800920F4u + 12u * (t & 3u), 7);
        PSX_CYC_ESTIMATE(10);
    }
    PSX_CALL(cpu, kFnStrip, 0x8004DFA4);

    PSX_BH_BLOCK(cpu, 0x8004DFA4, 2);
    {
        Blk b(cpu, 0x8004DFA4);
        b.restore(RA, 24u);
        b.set(SP, R(SP) + 32u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Draw routine 5: panel, level entries, the four-entry group and the column
// of six. s0 = level n, s1 = column index. Frame 40: s0 sp+24, s1 sp+28,
// ra sp+32.
// ---------------------------------------------------------------------------
void func_8004DFAC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004DFAC);

    PSX_BH_BLOCK(cpu, 0x8004DFAC, 9);
    {
        Blk b(cpu, 0x8004DFAC);
        b.set(SP, R(SP) - 40u);
        b.save(S0, 24u);
        b.save(S1, 28u);
        b.save(RA, 32u);
        b.lbu_g(V0, kPic5State);
        b.set(V1, R(V0) & 0x80u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x8004E0E8, 0x8004DFD0)

    PSX_BH_BLOCK(cpu, 0x8004DFD0, 3);
    R(S0) = R(V0) & 0x7Fu;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S0) != 0)
    PSX_BRANCH_END(cpu, 0x8004DFE8, 0x8004DFDC)

    PSX_BH_BLOCK(cpu, 0x8004DFDC, 3);
    R(T0) = 0x800921B4u;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8004DFF0);

    PSX_BH_BLOCK(cpu, 0x8004DFE8, 2);
    R(T0) = 0x80092230u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8004DFF0);

    PSX_BH_BLOCK(cpu, 0x8004DFF0, 18);
    {
        Blk b(cpu, 0x8004DFF0);
        b.lbu(A3, R(T0) + 2u, T0);
        b.lbu(A0, R(T0) + 0u, T0);
        b.lbu(A1, R(T0) + 1u, T0);
        strip_args(b, R(A0) - 60u, R(A1) - 95u, 0x40, R(A3), R(T0) + 16u, 10);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnStrip, 0x8004E038);

    PSX_BH_BLOCK(cpu, 0x8004E038, 14);
    {
        Blk b(cpu, 0x8004E038);
        strip_args(b, static_cast<u32>(-24), static_cast<u32>(-31), 0x40, R(S0) + 1u, 0x800923CCu + 12u * R(S0), 10);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL(cpu, kFnStrip, 0x8004E070);

    PSX_BH_BLOCK(cpu, 0x8004E070, 12);
    {
        Blk b(cpu, 0x8004E070);
        strip_args(b, static_cast<u32>(-32), static_cast<u32>(-87), 0x40, 4, 0x8009239Cu, 8);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnStrip, 0x8004E0A0);

    PSX_BH_BLOCK(cpu, 0x8004E0A0, 1);
    R(S1) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8004E0A4);

    PSX_BH_BLOCK(cpu, 0x8004E0A4, 13);
    {
        Blk b(cpu, 0x8004E0A4);
        strip_args(b, static_cast<u32>(-32), (R(S1) << 4) - 87u, 0x40, 1, 0x80092390u, 10);
        PSX_CYC_ESTIMATE(7);
    }
    PSX_CALL(cpu, kFnStrip, 0x8004E0D8);

    PSX_BH_BLOCK(cpu, 0x8004E0D8, 4);
    R(S1) = R(S1) + 1u;
    R(V0) = static_cast<i32>(R(S1)) < 6 ? 1u : 0u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004E0A4, 0x8004E0E8)

    PSX_BH_BLOCK(cpu, 0x8004E0E8, 14);
    {
        Blk b(cpu, 0x8004E0E8);
        b.restore(RA, 32u);
        b.restore(S1, 28u);
        b.restore(S0, 24u);
        b.set(SP, R(SP) + 40u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Fade colour step: a0 = step, a1 = picture-4 state stored at black. Down
// while the context's phase (+18) is 0, then up; 1 when full brightness is
// reached or the frame timer (+16) is 2.
// ---------------------------------------------------------------------------
namespace {
// One colour byte stepped by a0 (down: subtracted), stored as its low byte.
inline void step_colour(Blk& b, u32 addr, bool down) {
    CPUState* cpu = b.cpu;
    b.lbu_g(V1, addr);
    b.set(V1, down ? R(V1) - R(A0) : R(V1) + R(A0));
    b.sb_g(V1, addr);
}
}  // namespace

void func_8004E288(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004E288);

    PSX_BH_BLOCK(cpu, 0x8004E288, 6);
    {
        Blk b(cpu, 0x8004E288);
        b.lw_g(A2, kContextPtr);
        b.lh(V0, R(A2) + 16u, A2);
        b.set(V1, 2);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8004E2A8, 0x8004E2A0)

    PSX_BH_BLOCK(cpu, 0x8004E2A0, 2);
    R(V0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8004E2A8, 3);
    {
        Blk b(cpu, 0x8004E2A8);
        b.lh(V0, R(A2) + 18u, A2);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004E354, 0x8004E2B4)

    PSX_BH_BLOCK(cpu, 0x8004E2B4, 16);
    {
        Blk b(cpu, 0x8004E2B4);
        step_colour(b, kFadeR, true);
        step_colour(b, kFadeG, true);
        step_colour(b, kFadeB, true);
        b.lbu_g(V0, kFadeR);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004E314, 0x8004E2F4)

    PSX_BH_BLOCK(cpu, 0x8004E2F4, 3);
    {
        Blk b(cpu, 0x8004E2F4);
        b.lbu_g(V0, kFadeG);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004E314, 0x8004E300)

    PSX_BH_BLOCK(cpu, 0x8004E300, 3);
    {
        Blk b(cpu, 0x8004E300);
        b.lbu_g(V0, kFadeB);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004E314, 0x8004E30C)

    PSX_BH_BLOCK(cpu, 0x8004E30C, 2);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8004E314, 16);
    {
        Blk b(cpu, 0x8004E314);
        b.sb_g(ZR, kFadeB);
        b.sb_g(ZR, kFadeG);
        b.sb_g(ZR, kFadeR);
        b.sb_g(A1, kPic4State);
        b.lhu(V0, R(A2) + 18u, A2);
        b.set(V0, R(V0) + 1u);
        b.sh(V0, R(A2) + 18u, A2);
        b.set(V0, 0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8004E354, 17);
    {
        Blk b(cpu, 0x8004E354);
        step_colour(b, kFadeR, false);
        step_colour(b, kFadeG, false);
        step_colour(b, kFadeB, false);
        b.lbu_g(V0, kFadeR);
        b.set(V0, R(V0) < 128u ? 1u : 0u);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004E3C0, 0x8004E398)

    PSX_BH_BLOCK(cpu, 0x8004E398, 4);
    {
        Blk b(cpu, 0x8004E398);
        b.lbu_g(V0, kFadeG);
        b.set(V0, R(V0) < 128u ? 1u : 0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004E3C0, 0x8004E3A8)

    PSX_BH_BLOCK(cpu, 0x8004E3A8, 4);
    {
        Blk b(cpu, 0x8004E3A8);
        b.lbu_g(V0, kFadeB);
        b.set(V0, R(V0) < 128u ? 1u : 0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004E3C0, 0x8004E3B8)

    PSX_BH_BLOCK(cpu, 0x8004E3B8, 2);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8004E3C0, 13);
    {
        Blk b(cpu, 0x8004E3C0);
        b.set(V1, 128);
        b.sb_g(V1, kFadeB);
        b.sb_g(V1, kFadeG);
        b.sb_g(V1, kFadeR);
        b.lhu(V0, R(A2) + 18u, A2);
        b.set(V0, R(V0) + 1u);
        b.sh(V0, R(A2) + 18u, A2);
        b.set(V0, 1);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
