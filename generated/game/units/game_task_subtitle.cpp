// The game unit "game_task", fragment "subtitle": subtitles burnt into the
// frames of a playing movie. The set-up takes the set's cue list and reads
// its bitmap file behind the composite buffer; the cue walk, once a movie
// frame, draws the current cue while the shown frame lies inside it and
// steps to the next cue (one a call) once the frame reaches its end, until
// the terminator turns the overlay off; the composite reads the cue's
// rectangle of the frame back from VRAM, lays the bitmap's non-black
// pixels over it and uploads it again. Set numbers, cue lists and line
// counts are not checked (a cue of more than two lines overruns the
// composite buffer).
#include "game_task_frame.h"
#include "game_task_rows.h"

using namespace gtask;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kSetTable = 0x80090910u;
constexpr u32 kCue = 0x800AED84u, kFirst = 0x800AED88u, kEnd = 0x800AED8Cu, kX = 0x800AED90u;
constexpr u32 kY = 0x800AED94u, kWidth = 0x800AED98u, kHeight = 0x800AED9Cu, kBitmap = 0x800AEDA0u;
constexpr u32 kFile = 0x800AEDA4u, kBuffer = 0x800AEDA8u, kOff = 0x800AEDACu;
constexpr u32 kFileOffset = 36864u, kCueBytes = 16u, kLineRows = 18u, kSubtitleWidth = 320u;
constexpr u32 kEndOfCues = 0xFFFFFFFFu, kSecondBufferRow = 240u;
constexpr u32 kFnReadFile = 0x8002AE94u, kFnBufferIndex = 0x800676E4u;
constexpr u32 kFnDrawSync = 0x800638B4u, kFnStoreImage = 0x80063BDCu, kFnLoadImage = 0x80063B78u;

inline void sw_at(CPUState* cpu, u32 pc, u32 addr, u32 reg) {
    R(AT) = hi16(addr);
    psx_bh_sw(cpu, pc, addr, reg, AT);
}
inline void sh_at(CPUState* cpu, u32 pc, u32 addr, u32 reg) {
    R(AT) = hi16(addr);
    psx_bh_sh(cpu, pc, addr, reg, AT);
}
inline u32 lw_at(CPUState* cpu, u32 addr, u32 rt) {
    R(AT) = hi16(addr);
    return psx_bh_lw(cpu, addr, rt, AT);
}
inline u32 lhu_at(CPUState* cpu, u32 addr, u32 rt) {
    R(AT) = hi16(addr);
    return psx_bh_lhu(cpu, addr, rt, AT);
}

// The timing and place of the cue at v1: first and end frame, height, x, y.
inline void load_cue(CPUState* cpu, u32 pc) {
    psx_bh_lw(cpu, R(V1), V0, V1);
    sh_at(cpu, pc, kFirst, V0);
    psx_bh_lw(cpu, R(V1) + 4u, A0, V1);
    R(V0) = R(V0) + R(A0);
    sh_at(cpu, pc + 12u, kEnd, V0);
    psx_bh_lhu(cpu, R(V1) + 10u, V0, V1);
    R(V0) = R(V0) * kLineRows;
    sw_at(cpu, pc + 24u, kHeight, V0);
    psx_bh_lhu(cpu, R(V1) + 12u, V0, V1);
    sh_at(cpu, pc + 32u, kX, V0);
    psx_bh_lhu(cpu, R(V1) + 14u, V0, V1);
    sh_at(cpu, pc + 40u, kY, V0);
}

}  // namespace

// Set-up: a0 = set number, a1 = work address W.
void func_80037080(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80037080);

    PSX_BH_BLOCK(cpu, 0x80037080, 52);
    R(SP) = R(SP) - 24u;
    psx_bh_sw(cpu, 0x80037084, R(SP) + 16u, RA, SP);
    R(A0) = (R(A0) & 0xFFFFu) << 3;
    R(T0) = kSetTable + R(A0);
    psx_bh_lw(cpu, R(T0), V1, T0);
    R(V0) = kSubtitleWidth;
    sw_at(cpu, 0x8003709C, kWidth, V0);
    sw_at(cpu, 0x800370A4, kBuffer, A1);
    R(A1) = R(A1) + kFileOffset;
    sw_at(cpu, 0x800370B0, kFile, A1);
    sw_at(cpu, 0x800370B8, kBitmap, A1);
    sh_at(cpu, 0x800370C0, kOff, ZR);
    sw_at(cpu, 0x800370C8, kCue, V1);
    load_cue(cpu, 0x800370D0);
    psx_bh_lw(cpu, R(T0) + 4u, A0, T0);
    PSX_CYC_ESTIMATE(4);
    // The file read as a tail call: it returns to the caller.
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    R(SP) = R(SP) + 24u;
    PSX_LEAVE(cpu, kFnReadFile);

    PSX_FN_END();
}

// One frame pass: a0 = the frame being shown.
void func_80037150(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80037150);

    PSX_BH_BLOCK(cpu, 0x80037150, 10);
    R(SP) = R(SP) - 24u;
    psx_bh_sw(cpu, 0x80037154, R(SP) + 16u, RA, SP);
    lhu_at(cpu, kOff, V0);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80037290, 0x80037178)

    PSX_BH_BLOCK(cpu, 0x80037178, 6);
    lhu_at(cpu, kFirst, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(A0) < R(V0))
    PSX_BRANCH_END(cpu, 0x80037290, 0x80037190)

    PSX_BH_BLOCK(cpu, 0x80037190, 6);
    lhu_at(cpu, kEnd, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(A0) < R(V0))
    PSX_BRANCH_END(cpu, 0x80037260, 0x800371C0)

    // Past the cue's end: the next cue, or the overlay off at the
    // terminator.
    PSX_BH_BLOCK(cpu, 0x800371C0, 12);
    lw_at(cpu, kCue, V1);
    R(V1) = R(V1) + kCueBytes;
    sw_at(cpu, 0x800371CC, kCue, V1);
    psx_bh_lw(cpu, R(V1), V0, V1);
    PSX_CYC_ESTIMATE(4);
    if (R(V0) != kEndOfCues) PSX_GOTO(cpu, 0x80037200);
    R(V0) = 1u;
    sh_at(cpu, 0x800371F0, kOff, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80037290);

    PSX_BH_BLOCK(cpu, 0x80037200, 24);
    load_cue(cpu, 0x80037200);
    psx_bh_lhu(cpu, R(V1) + 8u, A0, V1);
    lw_at(cpu, kWidth, V0);
    R(V0) = (R(A0) * R(V0) * 54u) & ~3u;  // line x width x 54 bytes
    lw_at(cpu, kFile, A0);
    R(V0) = R(V0) + R(A0);
    sw_at(cpu, 0x80037250, kBitmap, V0);
    PSX_CYC_ESTIMATE(8);
    PSX_GOTO(cpu, 0x80037290);

    // Inside the cue: drawn in the current drawing buffer.
    PSX_BH_BLOCK(cpu, 0x80037260, 4);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnBufferIndex, 0x80037270);

    PSX_BH_BLOCK(cpu, 0x80037270, 8);
    lhu_at(cpu, kX, A0);
    lhu_at(cpu, kY, A1);
    if (R(V0) == 1u) R(A1) = R(A1) + kSecondBufferRow;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, 0x800372A0u, 0x80037290);

    PSX_BH_BLOCK(cpu, 0x80037290, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Composite at a0 = VRAM column x, a1 = VRAM row y. s0 = the pixel byte
// offset, s1 = the bytes of the rectangle.
void func_800372A0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800372A0);

    PSX_BH_BLOCK(cpu, 0x800372A0, 20);
    R(SP) = R(SP) - 40u;
    psx_bh_sw(cpu, 0x800372A4, R(SP) + 32u, RA, SP);
    psx_bh_sw(cpu, 0x800372A8, R(SP) + 28u, S1, SP);
    psx_bh_sw(cpu, 0x800372AC, R(SP) + 24u, S0, SP);
    psx_bh_sh(cpu, 0x800372B0, R(SP) + 16u, A0, SP);
    psx_bh_sh(cpu, 0x800372B4, R(SP) + 18u, A1, SP);
    lw_at(cpu, kWidth, V0);
    R(V0) = (R(V0) * 3u) >> 1;
    psx_bh_sh(cpu, 0x800372C4, R(SP) + 20u, V0, SP);
    lw_at(cpu, kHeight, V0);
    psx_bh_sh(cpu, 0x800372D0, R(SP) + 22u, V0, SP);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnDrawSync, 0x800372F0);

    PSX_BH_BLOCK(cpu, 0x800372F0, 4);
    R(A0) = R(SP) + 16u;
    lw_at(cpu, kBuffer, A1);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnStoreImage, 0x80037300);

    PSX_BH_BLOCK(cpu, 0x80037300, 4);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnDrawSync, 0x80037320);

    PSX_BH_BLOCK(cpu, 0x80037320, 8);
    lw_at(cpu, kWidth, V0);
    lw_at(cpu, kHeight, V1);
    R(S1) = R(V0) * R(V1) * 3u;
    R(S0) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(S1) == 0)
    PSX_BRANCH_END(cpu, 0x800373A0, 0x80037340)

    // One pixel: the bitmap's three bytes over the frame's unless all 0.
    PSX_BH_BLOCK(cpu, 0x80037340, 16);
    lw_at(cpu, kBitmap, T0);
    R(T0) = R(T0) + R(S0);
    psx_bh_lbu(cpu, R(T0), T1, T0);
    psx_bh_lbu(cpu, R(T0) + 1u, T2, T0);
    psx_bh_lbu(cpu, R(T0) + 2u, T3, T0);
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN((R(T1) | R(T2) | R(T3)) == 0)
    PSX_BRANCH_END(cpu, 0x80037380, 0x800373B0)

    PSX_BH_BLOCK(cpu, 0x800373B0, 8);
    lw_at(cpu, kBuffer, T4);
    R(T4) = R(T4) + R(S0);
    psx_bh_sb(cpu, 0x800373B8, R(T4), T1, T4);
    psx_bh_sb(cpu, 0x800373BC, R(T4) + 1u, T2, T4);
    psx_bh_sb(cpu, 0x800373C0, R(T4) + 2u, T3, T4);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x80037380);

    PSX_BH_BLOCK(cpu, 0x80037380, 4);
    R(S0) = R(S0) + 3u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(S0) < R(S1))
    PSX_BRANCH_END(cpu, 0x80037340, 0x800373A0)

    // The upload, not waited for.
    PSX_BH_BLOCK(cpu, 0x800373A0, 4);
    R(A0) = R(SP) + 16u;
    lw_at(cpu, kBuffer, A1);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnLoadImage, 0x800373D0);

    PSX_BH_BLOCK(cpu, 0x800373D0, 7);
    psx_bh_lw(cpu, R(SP) + 32u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 28u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 24u, S0, SP);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 40u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
