// The location window's timed sequence (pause, first window routine,
// second routine with the box opening, button wait, closing, first
// routine again, finished) and the upload of an image to a given VRAM
// rectangle with its colour table on a given row.
#include "game_text_frame.h"
#include "game_text_rows.h"

using namespace game;
using namespace game::gtext;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kLoc = 0x800B8B98u;
constexpr u32 kStates = 0x800103A4u;
constexpr u32 kPadMapped = 0x800C8682u, kPadRaw = 0x800CF850u;
constexpr u32 kFnWindow1 = 0x800324A0u, kFnWindow2 = 0x80032BF0u, kFnSound = 0x800523E4u;
constexpr u32 kFnImageInfo = 0x80068754u, kFnUpload = 0x80063B78u, kFnDrawSync = 0x800638B4u;
constexpr u32 kTail = 0x80034260u;

// Record fields.
constexpr u32 kStep = 1u, kPulse = 2u, kBox = 3u, kIcon = 16u, kCount = 18u, kDone = 20u;

inline void sb_imm(Blk& b, u32 off, u32 v) {
    b.set(V0, v);
    b.sb(V0, b.r(S0) + off, S0);
}
// +0 = the state read now plus 1.
inline void next_state(Blk& b) {
    const u32 s = b.lbu(V0, b.r(S0), S0);
    b.set(V0, s + 1u);
    b.sb(V0, b.r(S0), S0);
}
// The countdown: true when it had run out (c was 0).
inline bool countdown(Blk& b) {
    const u32 c = b.lbu(V1, b.r(S0) + kCount, S0);
    b.set(V0, (c + 255u) & 0xFFu);
    b.sb(V0, b.r(S0) + kCount, S0);
    PSX_CYC_ESTIMATE(2);
    return c == 0u;
}
inline void sound_args(Blk& b, u32 id) {
    b.set(A0, 3u);
    b.set(A1, id);
    b.set(A2, 0u);
}

}  // namespace

// v0 = -1 once the sequence has finished, else 0. s0 = the record.
void func_80034084(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80034084);

    PSX_BH_BLOCK(cpu, 0x80034084, 12);
    {
        Blk b(cpu, 0x80034084u);
        b.set(SP, R(SP) - 24u);
        b.save(S0, 16);
        b.save(RA, 20);
        b.set(S0, kLoc);
        const u32 s = b.lbu(V1, kLoc, S0);
        PSX_CYC_ESTIMATE(3);
        if (s >= 9u) PSX_LEAVE(cpu, kTail);
        b.set(V0, kStates + 4u * s);
        b.lw(V0, R(V0), V0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(V0))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The nine states, and the result at the tail.
void psx_alias_body_80034084(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80034084, entry);

    // State 0: the pause set, on into state 1.
    PSX_BH_BLOCK(cpu, 0x800340C4, 5);
    {
        Blk b(cpu, 0x800340C4u);
        sb_imm(b, kCount, 10u);
        next_state(b);
    }
    PSX_RUN_ON(cpu, 0x800340D8);

    // State 1: the pause.
    PSX_BH_BLOCK(cpu, 0x800340D8, 12);
    {
        Blk b(cpu, 0x800340D8u);
        if (!countdown(b)) PSX_GOTO(cpu, 0x80034260);
        sb_imm(b, kCount, 5u);
        sound_args(b, 6u);
        next_state(b);
    }
    PSX_CALL(cpu, kFnSound, kTail);

    // State 2: the first window routine for a few frames.
    PSX_BH_BLOCK(cpu, 0x80034108, 2);
    R(A0) = R(S0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnWindow1, 0x80034114);

    PSX_BH_BLOCK(cpu, 0x80034114, 12);
    {
        Blk b(cpu, 0x80034114u);
        if (!countdown(b)) PSX_GOTO(cpu, 0x80034260);
        sb_imm(b, kCount, 20u);
        b.sb(ZR, R(S0) + kBox, S0);
        b.sb(ZR, R(S0) + kPulse, S0);
        b.sb(ZR, R(S0) + kStep, S0);
        next_state(b);
    }
    PSX_GOTO(cpu, 0x80034260);

    // State 3: the second routine; the box open (6), then a pause.
    PSX_BH_BLOCK(cpu, 0x80034148, 2);
    R(A0) = R(S0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnWindow2, 0x80034154);

    PSX_BH_BLOCK(cpu, 0x80034154, 12);
    {
        Blk b(cpu, 0x80034154u);
        const u32 box = b.lbu(V0, R(S0) + kBox, S0);
        PSX_CYC_ESTIMATE(2);
        if (box != 6u) PSX_GOTO(cpu, 0x80034260);
        if (!countdown(b)) PSX_GOTO(cpu, 0x80034260);
        sb_imm(b, kIcon, 2u);
        next_state(b);
    }
    PSX_GOTO(cpu, 0x80034260);

    // State 4: the button wait.
    PSX_BH_BLOCK(cpu, 0x80034184, 2);
    R(A0) = R(S0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnWindow2, 0x80034190);

    PSX_BH_BLOCK(cpu, 0x80034190, 16);
    {
        Blk b(cpu, 0x80034190u);
        bool pressed = (b.lhu_g(V0, kPadMapped) & 0x8000u) != 0u;
        if (!pressed) pressed = (b.lhu_g(V0, kPadRaw) & 0x0800u) != 0u;
        PSX_CYC_ESTIMATE(3);
        if (!pressed) PSX_GOTO(cpu, 0x80034260);
        sb_imm(b, kBox, 7u);
        sound_args(b, 5u);
        next_state(b);
    }
    PSX_CALL(cpu, kFnSound, kTail);

    // State 5: the second routine while the box closes.
    PSX_BH_BLOCK(cpu, 0x800341D8, 2);
    R(A0) = R(S0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnWindow2, kTail);

    // State 6: a pause set, the sound, which returns into state 7.
    PSX_BH_BLOCK(cpu, 0x800341E8, 9);
    {
        Blk b(cpu, 0x800341E8u);
        sb_imm(b, kCount, 5u);
        sound_args(b, 5u);
        next_state(b);
    }
    PSX_CALL(cpu, kFnSound, 0x8003420C);

    // State 7: the first window routine again for a few frames.
    PSX_BH_BLOCK(cpu, 0x8003420C, 2);
    R(A0) = R(S0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnWindow1, 0x80034218);

    PSX_BH_BLOCK(cpu, 0x80034218, 9);
    {
        Blk b(cpu, 0x80034218u);
        if (!countdown(b)) PSX_GOTO(cpu, 0x80034260);
        sb_imm(b, kCount, 5u);
        next_state(b);
    }
    PSX_GOTO(cpu, 0x80034260);

    // State 8: a last pause, then finished.
    PSX_BH_BLOCK(cpu, 0x80034240, 8);
    {
        Blk b(cpu, 0x80034240u);
        if (!countdown(b)) PSX_GOTO(cpu, 0x80034260);
        sb_imm(b, kDone, 1u);
        sound_args(b, 5u);
        next_state(b);
    }
    PSX_CALL(cpu, kFnSound, kTail);

    // The result: -1 when finished.
    PSX_BH_BLOCK(cpu, 0x80034260, 8);
    {
        Blk b(cpu, 0x80034260u);
        const u32 done = b.lbu(V0, R(S0) + kDone, S0);
        b.set(V0, done != 0u ? 0xFFFFFFFFu : 0u);
        b.restore(RA, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_ALIAS_END();
}

// a0 = the image, a1 = the VRAM rectangle, a2 = the colour table's row
// offset from 480. s0 = the rectangle, s1 = the row offset; the image
// record at sp+24, the table's rectangle at sp+16.
void func_80033FF0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80033FF0);

    PSX_BH_BLOCK(cpu, 0x80033FF0, 8);
    {
        Blk b(cpu, 0x80033FF0u);
        b.set(SP, R(SP) - 72u);
        b.save(S0, 56);
        b.save(S1, 60);
        b.save(RA, 64);
        b.set(S0, R(A1));
        b.set(S1, R(A2));
        b.set(A0, R(A0) + 4u);
        b.set(A1, R(SP) + 24u);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnImageInfo, 0x80034010);

    PSX_BH_BLOCK(cpu, 0x80034010, 4);
    {
        Blk b(cpu, 0x80034010u);
        b.set(A0, R(S0));
        b.lw(A1, R(SP) + 24u + 12u, SP);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnUpload, 0x80034020);

    PSX_BH_BLOCK(cpu, 0x80034020, 3);
    R(A0) = 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnDrawSync, 0x8003402C);

    PSX_BH_BLOCK(cpu, 0x8003402C, 16);
    {
        Blk b(cpu, 0x8003402Cu);
        const u32 flags = b.lw(V0, R(SP) + 24u, SP);
        PSX_CYC_ESTIMATE(2);
        if ((flags & 8u) == 0u) PSX_GOTO(cpu, 0x80034068);
        b.sh(ZR, R(SP) + 16u, SP);
        b.set(V0, R(S1) + 480u);
        b.sh(V0, R(SP) + 18u, SP);
        b.lhu(V0, R(SP) + 24u + 20u, SP);
        b.sh(V0, R(SP) + 20u, SP);
        b.lw(A1, R(SP) + 24u + 24u, SP);
        b.set(A0, R(SP) + 16u);
        b.lhu(V0, R(SP) + 24u + 22u, SP);
        b.sh(V0, R(SP) + 22u, SP);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnUpload, 0x80034068);

    PSX_BH_BLOCK(cpu, 0x80034068, 2);
    R(A0) = 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnDrawSync, 0x80034070);

    PSX_BH_BLOCK(cpu, 0x80034070, 5);
    {
        Blk b(cpu, 0x80034070u);
        b.restore(RA, 64);
        b.restore(S1, 60);
        b.restore(S0, 56);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 72u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
