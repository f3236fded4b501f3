// The unit "game_coll", fragment "panels": the screen module's window
// routines, which play the seven-panel window sequence: the entry through
// WindowRoutineTable, the set-up (view 4, frame step 0, music
// sub-sequences 1 and 2), the panel sequence one step per frame, its
// drawing (dim boxes, the sliding window box and its picture) and the
// tear-down that restores all of it and switches the module off.
#include "game_coll_frame.h"
#include "game_coll_rows.h"

using namespace gcoll;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kContext = 0x800B6378u;  // ScreenModuleContext
enum : u32 { kState = 0u, kPhase = 1u, kSlide = 4u, kWord8 = 8u, kPicture = 16u, kLastFlag = 17u, kMessage = 18u, kWait = 19u };
constexpr u32 kRoutines = 0x8009252Cu;  // WindowRoutineTable
constexpr u32 kDimFirst = 0x80092538u, kDimLast = 0x80092550u;
constexpr u32 kStatusBits = 0x800CAB00u;
constexpr u32 kViewIndex = 0x800C8662u, kSavedView = 0x800C8664u;
constexpr u32 kFrameStep = 0x800C301Cu;
constexpr u32 kFlagWord0 = 0x800C3000u;
constexpr u32 kRunBits = 0x800C8700u;
constexpr u32 kMessageActive = 0x800C8665u;
constexpr u32 kBufferIndex = 0x800C3010u;
constexpr u32 kLayer1 = 0x800C88A0u;
constexpr u32 kBox = 0x1F800370u;     // ScratchBoxRecord
constexpr u32 kSprite = 0x1F800380u;  // ScratchSpriteRecord
constexpr u32 kFnZoneSeek = 0x80017F8Cu;
constexpr u32 kFnMusicStop = 0x80052198u, kFnMusicPlay = 0x80052164u, kFnMusicVolume = 0x800521D4u;
constexpr u32 kFnSound = 0x800523E4u;
constexpr u32 kFnMessage = 0x80035428u;
constexpr u32 kFnDraw = 0x8004F464u;
constexpr u32 kFnSortBox = 0x80066740u, kFnSortSprite = 0x80066E90u;
constexpr u32 kFnClearBit = 0x80048F28u;

inline void frame_in(Blk& b) {
    CPUState* cpu = b.cpu;
    b.set(SP, R(SP) - 24u);
    b.save(RA, 16u);
}
inline void frame_out(Blk& b) {
    CPUState* cpu = b.cpu;
    b.restore(RA, 16u);
    b.set(SP, R(SP) + 24u);
}

// a0 = record, a1 = the first layer of the buffer being built, a2 = 4.
inline void sort_args(Blk& b, u32 record) {
    CPUState* cpu = b.cpu;
    b.lbu_g(V0, kBufferIndex);
    b.set(A0, record);
    b.set(A1, kLayer1 + R(V0) * 20u);
    b.set(A2, 4);
}

}  // namespace

// ---------------------------------------------------------------------------
// Entry: while GameStatusBits bit 0x80 is set, the routine of the state.
// ---------------------------------------------------------------------------
void func_8004F170(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004F170);

    PSX_BH_BLOCK(cpu, 0x8004F170, 7);
    {
        Blk b(cpu, 0x8004F170);
        frame_in(b);
        b.lhu_g(V0, kStatusBits);
        b.set(V0, R(V0) & 0x80u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004F1AC, 0x8004F18C)

    PSX_BH_BLOCK(cpu, 0x8004F18C, 8);
    {
        Blk b(cpu, 0x8004F18C);
        b.lbu_g(V0, kContext + kState);
        b.set(AT, hi_of(kRoutines) + (R(V0) << 2));
        b.lw(V0, R(AT) + (kRoutines - hi_of(kRoutines)), AT);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL_REG(cpu, V0, 0x8004F1AC);

    PSX_BH_BLOCK(cpu, 0x8004F1AC, 5);
    {
        Blk b(cpu, 0x8004F1AC);
        frame_out(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// State 0: set-up.
// ---------------------------------------------------------------------------
void func_8004F1C0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004F1C0);

    PSX_BH_BLOCK(cpu, 0x8004F1C0, 20);
    {
        Blk b(cpu, 0x8004F1C0);
        frame_in(b);
        b.set(V0, 1);
        b.sb_g(V0, kContext + kState);
        b.sb_g(ZR, kContext + kPhase);
        b.sb_g(ZR, kFrameStep);
        b.lbu_g(V1, kViewIndex);
        b.set(V0, 4);
        b.sb_g(V0, kViewIndex);
        b.lhu_g(V0, kStatusBits);
        b.set(V0, R(V0) & 0xFEFFu);
        b.sh_g(V0, kStatusBits);
        b.sb_g(V1, kSavedView);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnZoneSeek, 0x8004F210);

    PSX_BH_BLOCK(cpu, 0x8004F210, 10);
    {
        Blk b(cpu, 0x8004F210);
        b.set(AT, hi_of(kContext));
        b.sb(ZR, kContext + kPicture, AT);
        b.sb(ZR, kContext + kLastFlag, AT);
        b.sb(ZR, kContext + kMessage, AT);
        b.set(V0, 16);
        b.sb(V0, kContext + kWait, AT);
        b.set(A0, 0);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnMusicStop, 0x8004F238);

    PSX_BH_BLOCK(cpu, 0x8004F238, 3);
    R(A0) = 1;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnMusicPlay, 0x8004F244);

    PSX_BH_BLOCK(cpu, 0x8004F244, 5);
    R(A0) = 2;
    R(A1) = 20;
    R(A2) = 20;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnMusicVolume, 0x8004F258);

    PSX_BH_BLOCK(cpu, 0x8004F258, 3);
    R(A0) = 2;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnMusicPlay, 0x8004F264);

    PSX_BH_BLOCK(cpu, 0x8004F264, 11);
    {
        Blk b(cpu, 0x8004F264);
        b.set(V0, static_cast<u32>(-96));
        b.sw_g(V0, kContext + kSlide);
        b.set(V0, static_cast<u32>(-66));
        b.sw_g(V0, kContext + kWord8);
        frame_out(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// State 1: one step of the panel sequence, then the drawing.
// ---------------------------------------------------------------------------
void func_8004F290(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004F290);

    PSX_BH_BLOCK(cpu, 0x8004F290, 7);
    {
        Blk b(cpu, 0x8004F290);
        frame_in(b);
        b.lbu_g(V1, kContext + kPhase);
        b.set(V0, 1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V1) == R(V0))
    PSX_BRANCH_END(cpu, 0x8004F2F8, 0x8004F2AC)

    PSX_BH_BLOCK(cpu, 0x8004F2AC, 2);
    R(V0) = 2;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) == R(V0))
    PSX_BRANCH_END(cpu, 0x8004F35C, 0x8004F2B4)

    PSX_BH_BLOCK(cpu, 0x8004F2B4, 2);
    R(V0) = 3;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) == R(V0))
    PSX_BRANCH_END(cpu, 0x8004F390, 0x8004F2BC)

    PSX_BH_BLOCK(cpu, 0x8004F2BC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x8004F428, 0x8004F2C4)

    // Phase 0: waiting.
    PSX_BH_BLOCK(cpu, 0x8004F2C4, 7);
    {
        Blk b(cpu, 0x8004F2C4);
        b.lbu_g(V0, kContext + kWait);
        b.set(V0, (R(V0) - 1u) & 0xFFu);
        b.sb_g(V0, kContext + kWait);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004F428, 0x8004F2E0)

    PSX_BH_BLOCK(cpu, 0x8004F2E0, 6);
    {
        Blk b(cpu, 0x8004F2E0);
        b.set(V0, 1);
        b.sb_g(V0, kContext + kPhase);
        b.set(V0, 102);
        b.sw_g(V0, kContext + kSlide);
    }
    PSX_RUN_ON(cpu, 0x8004F2F8);

    // Phase 1: sliding in.
    PSX_BH_BLOCK(cpu, 0x8004F2F8, 8);
    {
        Blk b(cpu, 0x8004F2F8);
        b.lw_g(V0, kContext + kSlide);
        b.set(V0, R(V0) - 18u);
        b.sw_g(V0, kContext + kSlide);
        b.set(V1, 30);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8004F328, 0x8004F318)

    PSX_BH_BLOCK(cpu, 0x8004F318, 4);
    R(A0) = 2;
    R(A1) = 27;
    R(A2) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSound, 0x8004F328);

    PSX_BH_BLOCK(cpu, 0x8004F328, 5);
    {
        Blk b(cpu, 0x8004F328);
        b.lw_g(V0, kContext + kSlide);
        b.set(V1, static_cast<u32>(-96));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8004F428, 0x8004F33C)

    PSX_BH_BLOCK(cpu, 0x8004F33C, 8);
    {
        Blk b(cpu, 0x8004F33C);
        b.set(V0, 2);
        b.sb_g(V0, kContext + kPhase);
        b.lbu_g(A0, kContext + kMessage);
        b.set(A1, 0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnMessage, 0x8004F428);

    // Phase 2: the message is shown.
    PSX_BH_BLOCK(cpu, 0x8004F35C, 5);
    {
        Blk b(cpu, 0x8004F35C);
        b.lbu_g(V0, kMessageActive);
        b.set(V0, R(V0) & 0x80u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004F428, 0x8004F370)

    PSX_BH_BLOCK(cpu, 0x8004F370, 8);
    {
        Blk b(cpu, 0x8004F370);
        b.set(V0, 3);
        b.sb_g(V0, kContext + kPhase);
        b.set(A0, 2);
        b.set(A1, 26);
        b.set(A2, 0);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSound, 0x8004F428);

    // Phase 3: sliding out; below -295 the panel ends.
    PSX_BH_BLOCK(cpu, 0x8004F390, 8);
    {
        Blk b(cpu, 0x8004F390);
        b.lw_g(V0, kContext + kSlide);
        b.set(V0, R(V0) - 18u);
        b.sw_g(V0, kContext + kSlide);
        b.set(V0, static_cast<i32>(R(V0)) < -295 ? 1u : 0u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004F428, 0x8004F3B0)

    PSX_BH_BLOCK(cpu, 0x8004F3B0, 10);
    {
        Blk b(cpu, 0x8004F3B0);
        b.set(AT, hi_of(kContext));
        b.sb(ZR, kContext + kPhase, AT);
        b.set(V0, 16);
        b.sb(V0, kContext + kWait, AT);
        b.lbu(V1, kContext + kPicture, AT);
        b.set(V0, R(V1) < 5u ? 1u : 0u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004F3E8, 0x8004F3D8)

    PSX_BH_BLOCK(cpu, 0x8004F3D8, 4);
    {
        Blk b(cpu, 0x8004F3D8);
        b.set(V1, R(V1) + 1u);
        b.sb_g(V1, kContext + kPicture);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_GOTO(cpu, 0x8004F414);

    PSX_BH_BLOCK(cpu, 0x8004F3E8, 4);
    {
        Blk b(cpu, 0x8004F3E8);
        b.lbu_g(V0, kContext + kLastFlag);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004F408, 0x8004F3F8)

    PSX_BH_BLOCK(cpu, 0x8004F3F8, 4);
    {
        Blk b(cpu, 0x8004F3F8);
        b.set(V0, 2);
        b.sb_g(V0, kContext + kState);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x8004F414);

    PSX_BH_BLOCK(cpu, 0x8004F408, 3);
    {
        Blk b(cpu, 0x8004F408);
        b.set(V0, 1);
        b.sb_g(V0, kContext + kLastFlag);
    }
    PSX_RUN_ON(cpu, 0x8004F414);

    PSX_BH_BLOCK(cpu, 0x8004F414, 5);
    {
        Blk b(cpu, 0x8004F414);
        b.lbu_g(V0, kContext + kMessage);
        b.set(V0, R(V0) + 1u);
        b.sb_g(V0, kContext + kMessage);
    }
    PSX_RUN_ON(cpu, 0x8004F428);

    PSX_BH_BLOCK(cpu, 0x8004F428, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnDraw, 0x8004F430);

    PSX_BH_BLOCK(cpu, 0x8004F430, 13);
    {
        Blk b(cpu, 0x8004F430);
        frame_out(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// The drawing of state 1. s0 = dim box record, s1 = the picture's u offset.
// Frame 32: s0 sp+16, s1 sp+20, ra sp+24.
// ---------------------------------------------------------------------------
void func_8004F464(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004F464);

    PSX_BH_BLOCK(cpu, 0x8004F464, 16);
    {
        Blk b(cpu, 0x8004F464);
        b.set(SP, R(SP) - 32u);
        b.save(S0, 16u);
        b.save(S1, 20u);
        b.save(RA, 24u);
        b.set(AT, hi_of(kBox));
        b.set(V0, 0x60000000u);
        b.sw(V0, kBox + 0u, AT);
        b.set(V0, 24);
        b.sb(V0, kBox + 12u, AT);
        b.sb(V0, kBox + 13u, AT);
        b.sb(V0, kBox + 14u, AT);
        b.set(S0, kDimLast);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_RUN_ON(cpu, 0x8004F4A4);

    PSX_BH_BLOCK(cpu, 0x8004F4A4, 18);
    {
        Blk b(cpu, 0x8004F4A4);
        b.set(AT, hi_of(kBox));
        b.lhu(V0, R(S0) + 0u, S0);
        b.sh(V0, kBox + 4u, AT);
        b.lhu(V0, R(S0) + 2u, S0);
        b.sh(V0, kBox + 6u, AT);
        b.lhu(V0, R(S0) + 4u, S0);
        b.sh(V0, kBox + 8u, AT);
        b.lhu(V0, R(S0) + 6u, S0);
        b.sh(V0, kBox + 10u, AT);
        sort_args(b, kBox);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSortBox, 0x8004F4EC);

    PSX_BH_BLOCK(cpu, 0x8004F4EC, 5);
    R(S0) = R(S0) - 8u;
    R(V0) = R(S0) < kDimFirst ? 0u : 1u;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004F4A4, 0x8004F500)

    PSX_BH_BLOCK(cpu, 0x8004F500, 3);
    {
        Blk b(cpu, 0x8004F500);
        b.lbu_g(V1, kContext + kPhase);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x8004F6AC, 0x8004F50C)

    // The window box: y -66, h 127; x, w and u offset by the slide.
    PSX_BH_BLOCK(cpu, 0x8004F50C, 10);
    {
        Blk b(cpu, 0x8004F50C);
        b.lw_g(A3, kContext + kSlide);
        b.set(AT, hi_of(kBox));
        b.set(V0, static_cast<u32>(-66));
        b.sh(V0, kBox + 6u, AT);
        b.set(V0, 127);
        b.sh(V0, kBox + 10u, AT);
        b.set(V0, R(A3) + 103u < 14u ? 1u : 0u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004F53C, 0x8004F534)

    PSX_BH_BLOCK(cpu, 0x8004F534, 2);
    R(V0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) == R(V0))
    PSX_BRANCH_END(cpu, 0x8004F554, 0x8004F56C)

    PSX_BH_BLOCK(cpu, 0x8004F53C, 6);
    {
        Blk b(cpu, 0x8004F53C);
        b.set(AT, hi_of(kBox));
        b.sh(A3, kBox + 4u, AT);
        b.set(V0, 191);
        b.sh(V0, kBox + 8u, AT);
        b.set(S1, 0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_GOTO(cpu, 0x8004F588);

    PSX_BH_BLOCK(cpu, 0x8004F554, 6);
    {
        Blk b(cpu, 0x8004F554);
        b.set(AT, hi_of(kBox));
        b.sh(A3, kBox + 4u, AT);
        b.set(V0, 102u - R(A3));
        b.sh(V0, kBox + 8u, AT);
        b.set(S1, 0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_GOTO(cpu, 0x8004F588);

    PSX_BH_BLOCK(cpu, 0x8004F56C, 7);
    {
        Blk b(cpu, 0x8004F56C);
        b.set(AT, hi_of(kBox));
        b.set(V0, static_cast<u32>(-103));
        b.sh(V0, kBox + 4u, AT);
        b.set(V0, R(A3) + 294u);
        b.sh(V0, kBox + 8u, AT);
        b.set(S1, (static_cast<u32>(-103) - R(A3)) & 0xFFu);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x8004F588);

    PSX_BH_BLOCK(cpu, 0x8004F588, 6);
    {
        Blk b(cpu, 0x8004F588);
        b.sb_g(S1, kSprite + 14u);
        b.lbu_g(V0, kContext + kLastFlag);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004F5C8, 0x8004F5A0)

    PSX_BH_BLOCK(cpu, 0x8004F5A0, 4);
    {
        Blk b(cpu, 0x8004F5A0);
        b.lbu_g(V0, kContext + kPicture);
        b.set(V1, 5);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8004F5C8, 0x8004F5B0)

    PSX_BH_BLOCK(cpu, 0x8004F5B0, 6);
    {
        Blk b(cpu, 0x8004F5B0);
        b.set(AT, hi_of(kBox));
        b.set(V0, 64);
        b.sb(V0, kBox + 12u, AT);
        b.sb(V0, kBox + 13u, AT);
        b.sb(V0, kBox + 14u, AT);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_GOTO(cpu, 0x8004F690);

    PSX_BH_BLOCK(cpu, 0x8004F5C8, 50);
    {
        Blk b(cpu, 0x8004F5C8);
        b.set(AT, hi_of(kBox));
        b.set(V0, 128);
        b.sb(V0, kBox + 12u, AT);
        b.sb(V0, kBox + 13u, AT);
        b.sb(V0, kBox + 14u, AT);
        b.set(V0, 0x41000040u);
        b.sw(V0, kSprite + 0u, AT);
        for (u32 k = 0; k < 4u; ++k) {
            b.lh(V0, kBox + 4u + 2u * k, AT);
            b.sh(V0, kSprite + 4u + 2u * k, AT);
        }
        b.lbu_g(V1, kContext + kPicture);
        b.set(AT, hi_of(kSprite));
        b.set(T0, (R(V1) >> 1) * 192u);
        b.set(V0, 9u + (R(T0) >> 7));
        b.sh(V0, kSprite + 12u, AT);
        b.set(V0, R(S1) + (R(T0) & 127u));
        b.sb(V0, kSprite + 14u, AT);
        b.set(V0, (R(V1) & 1u) << 7);
        b.sb(V0, kSprite + 15u, AT);
        b.sh(ZR, kSprite + 16u, AT);
        b.set(V0, 493u + R(V1));
        b.sh(V0, kSprite + 18u, AT);
        sort_args(b, kSprite);
        PSX_CYC_ESTIMATE(16);
    }
    PSX_CALL(cpu, kFnSortSprite, 0x8004F690);

    PSX_BH_BLOCK(cpu, 0x8004F690, 7);
    {
        Blk b(cpu, 0x8004F690);
        sort_args(b, kBox);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSortBox, 0x8004F6AC);

    PSX_BH_BLOCK(cpu, 0x8004F6AC, 39);
    {
        Blk b(cpu, 0x8004F6AC);
        b.restore(RA, 24u);
        b.restore(S1, 20u);
        b.restore(S0, 16u);
        b.set(SP, R(SP) + 32u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// State 2: tear-down.
// ---------------------------------------------------------------------------
void func_8004F748(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004F748);

    PSX_BH_BLOCK(cpu, 0x8004F748, 8);
    {
        Blk b(cpu, 0x8004F748);
        frame_in(b);
        b.lbu_g(V0, kSavedView);
        b.sb_g(V0, kViewIndex);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnZoneSeek, 0x8004F768);

    PSX_BH_BLOCK(cpu, 0x8004F768, 4);
    R(A0) = kRunBits;
    R(A1) = 32;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnClearBit, 0x8004F778);

    PSX_BH_BLOCK(cpu, 0x8004F778, 3);
    R(A0) = 1;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnMusicStop, 0x8004F784);

    PSX_BH_BLOCK(cpu, 0x8004F784, 3);
    R(A0) = 2;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnMusicStop, 0x8004F790);

    PSX_BH_BLOCK(cpu, 0x8004F790, 3);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnMusicPlay, 0x8004F79C);

    PSX_BH_BLOCK(cpu, 0x8004F79C, 15);
    {
        Blk b(cpu, 0x8004F79C);
        b.set(V0, 2);
        b.sb_g(V0, kFrameStep);
        b.lhu_g(V0, kStatusBits);
        b.set(V0, R(V0) | 0x100u);
        b.sh_g(V0, kStatusBits);
        b.lw_g(V0, kFlagWord0);
        b.set(V0, R(V0) & 0xFFFEFFFFu);
        b.sw_g(V0, kFlagWord0);
        frame_out(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
