// The game's paged-menu unit "game_page", fragment "run": the in-game
// frame loop's run-ending step (the countdown movie or the closing fade),
// the sub-screen start as task 1 and the clear of the screen-fill colour.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#define PSX_CU_HALF_LOAD_CLEAR_MASK 0x7FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "game_page_rows.h"
#include "game_item_frame.h"

using namespace gitem;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kFlags0 = 0x800C3000u, kFlags1 = 0x800C3004u;
constexpr u32 kMessageState = 0x800C8665u, kLoopMode = 0x800C845Bu, kControlEnableMask = 0x800CAB00u;
constexpr u32 kFadeLevel = 0x800C8674u, kFadeStep = 0x800CAB0Au, kFadeMode = 0x800CF86Fu;
constexpr u32 kFillRed = 0x800C3011u;
constexpr u32 kRunEndKeep = 0xD1FD003Fu, kMovieRequest = 0x00040000u;
constexpr u32 kReplay = 0x10000000u, kPadScreenWanted = 0x00400000u, kSubScreenRunning = 0x00008000u;
constexpr u32 kPadScreen = 0x8003A08Cu, kMenuScreen = 0x800537B8u;
constexpr u32 kFnMusicStop = 0x80045B08u, kFnCdVolume = 0x80014C60u, kFnSleep = 0x800368A0u;
constexpr u32 kFnOverlayFade = 0x800272A0u, kFnTaskStart = 0x80036878u;

inline void open24(CPUState* cpu, u32 pc) {
    R(SP) = R(SP) - 24u;
    psx_bh_sw(cpu, pc + 4u, R(SP) + 16u, RA, SP);
}
inline void close24(CPUState* cpu) {
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    R(SP) = R(SP) + 24u;
}
}  // namespace

// Run-ending step: no message, loop mode 0, the feature bits cleared and
// player buttons off; then the countdown's movie path (music and CD audio
// stopped, one frame's sleep, fade level -1) or the closing fade.
void func_8002A3D8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002A3D8);

    PSX_BH_BLOCK(cpu, 0x8002A3D8, 18);
    open24(cpu, 0x8002A3D8);
    R(AT) = 0x800C0000u;
    psx_bh_sb(cpu, 0x8002A3E4, kMessageState, ZR, AT);
    psx_bh_sb(cpu, 0x8002A3EC, kLoopMode, ZR, AT);
    psx_bh_lw(cpu, kFlags0, V0, AT);
    R(AT) = 0x800D0000u;
    psx_bh_lhu(cpu, kControlEnableMask, V1, AT);
    R(V0) = R(V0) & kRunEndKeep;
    R(V1) = R(V1) & 0xFEFFu;
    R(AT) = 0x800C0000u;
    psx_bh_sw(cpu, 0x8002A40C, kFlags0, V0, AT);
    R(AT) = 0x800D0000u;
    psx_bh_sh(cpu, 0x8002A414, kControlEnableMask, V1, AT);
    R(V0) = R(V0) & kMovieRequest;
    PSX_CYC_ESTIMATE(10);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8002A45C, 0x8002A424)

    PSX_BH_BLOCK(cpu, 0x8002A424, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnMusicStop, 0x8002A42C);

    PSX_BH_BLOCK(cpu, 0x8002A42C, 4);
    R(A0) = 2;
    R(A1) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnCdVolume, 0x8002A43C);

    PSX_BH_BLOCK(cpu, 0x8002A43C, 2);
    R(A0) = 1;
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnSleep, 0x8002A444);

    PSX_BH_BLOCK(cpu, 0x8002A444, 6);
    R(V0) = 0xFFFFFFFFu;
    R(AT) = 0x800C0000u;
    psx_bh_sh(cpu, 0x8002A44C, kFadeLevel, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8002A4AC);

    // The closing fade: colour mode and step by input replay and bit 31.
    PSX_BH_BLOCK(cpu, 0x8002A45C, 20);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kFlags1, V0, AT);
    if (R(V0) & kReplay) {
        R(V1) = 2;
        R(A0) = 0x800u;
    } else if (R(V0) & 0x80000000u) {
        R(V1) = 2;
        R(A0) = 0x100u;
    } else {
        R(V1) = 1;
        R(A0) = 0x100u;
    }
    R(AT) = 0x800D0000u;
    psx_bh_sb(cpu, 0x8002A490, kFadeMode, V1, AT);
    psx_bh_sh(cpu, 0x8002A498, kFadeStep, A0, AT);
    PSX_CYC_ESTIMATE(14);
    PSX_CALL(cpu, kFnOverlayFade, 0x8002A4A4);

    PSX_BH_BLOCK(cpu, 0x8002A4A4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8002A4AC);

    PSX_BH_BLOCK(cpu, 0x8002A4AC, 4);
    close24(cpu);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Sub-screen start: after a frame's sleep, task 1 at the pad screen (bit
// 0x00400000 taken) or at the in-game menu; the running bit; another sleep.
void func_8002A83C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002A83C);

    PSX_BH_BLOCK(cpu, 0x8002A83C, 4);
    open24(cpu, 0x8002A83C);
    R(A0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSleep, 0x8002A84C);

    PSX_BH_BLOCK(cpu, 0x8002A84C, 6);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kFlags0, V0, AT);
    R(V1) = R(V0) & kPadScreenWanted;
    R(A1) = kMenuScreen;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x8002A87C, 0x8002A864)

    PSX_BH_BLOCK(cpu, 0x8002A864, 6);
    R(V0) = R(V0) & ~kPadScreenWanted;
    R(AT) = 0x800C0000u;
    psx_bh_sw(cpu, 0x8002A870, kFlags0, V0, AT);
    R(A1) = kPadScreen;
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x8002A87C);

    PSX_BH_BLOCK(cpu, 0x8002A87C, 3);
    R(A0) = 1;
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnTaskStart, 0x8002A888);

    PSX_BH_BLOCK(cpu, 0x8002A888, 8);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kFlags0, V0, AT);
    R(V0) = R(V0) | kSubScreenRunning;
    psx_bh_sw(cpu, 0x8002A89C, kFlags0, V0, AT);
    R(A0) = 1;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSleep, 0x8002A8A8);

    PSX_BH_BLOCK(cpu, 0x8002A8A8, 4);
    close24(cpu);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The screen-fill colour to black: blue, green, red in that order.
void func_8002A8C4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002A8C4);

    PSX_BH_BLOCK(cpu, 0x8002A8C4, 6);
    R(AT) = 0x800C0000u;
    psx_bh_sb(cpu, 0x8002A8C8, kFillRed + 2u, ZR, AT);
    psx_bh_sb(cpu, 0x8002A8D0, kFillRed + 1u, ZR, AT);
    psx_bh_sb(cpu, 0x8002A8D8, kFillRed, ZR, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
