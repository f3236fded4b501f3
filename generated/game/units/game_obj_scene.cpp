// The game's object behaviour unit "game_obj", fragment "scene": the model
// script machine that plays a room change's scene (task entry, set-up,
// interpreter with its per-pass model update, end) with its 38 opcode
// handlers (control and conditions, loops, contexts, variables, fades,
// model set-up and placement, viewpoint, motion, vertices, flags, palette
// column, message, sound, packet areas, pause and release), and the main
// loop's screen shake and shaken background picture.
#include "game_obj_frame.h"
#include "game_obj_rows.h"
#include "game_obj_save.h"

using namespace gsave;

#define R(n) cpu->gpr[n]
#define BR(cond, taken, next) PSX_BRANCH_BEGIN(cond) PSX_BRANCH_END(cpu, taken, next)
#define GO(target) PSX_GOTO(cpu, target)
#define RET()                     \
    PSX_JUMP_REG_BEGIN(R(RA))     \
    PSX_JUMP_REG_END(cpu)

namespace {

constexpr u32 kContexts = 0x800BAD68u, kContextBytes = 56u, kCurrent = 0x800B7268u;
constexpr u32 kOpcodeTable = 0x8008D588u, kByteVars = 0x8008D568u, kHalfVars = 0x8008D584u;
constexpr u32 kRunFlags = 0x800B8B00u, kModels = 0x800B6390u, kModelBytes = 128u;
constexpr u32 kViewpoint = 0x800B7228u, kViewSteps = 0x800B7248u;
constexpr u32 kDataFile = 0x801D10ECu, kObjectTablePtr = 0x800B8B10u, kPacketPtr = 0x800B90FCu;
constexpr u32 kTransition = 0x800B90F8u, kBufferIndex = 0x800C3010u;
constexpr u32 kPacketArea0 = 0x800BAC98u, kPacketArea1 = 0x800BAC9Cu;
constexpr u32 kShakeX = 0x800B8A20u, kShakeY = 0x800B8A21u, kPictureShift = 0x800CF834u;
constexpr u32 kHoldBit = 0x00800000u, kSceneBit = 0x04000000u;
constexpr u32 kByteCases = 0x8001012Cu, kHalfCases = 0x80010144u;

constexpr u32 kFnOtHeader = 0x800686B0u, kFnMapModel = 0x80067FD0u, kFnViewMatrix = 0x80068848u;
constexpr u32 kFnWorldScreen = 0x80069230u, kFnLightMatrix = 0x80067B98u, kFnLoadMatrix = 0x80067B68u;
constexpr u32 kFnSortObject = 0x80069E6Cu, kFnRotMatrix = 0x8006D234u, kFnInitCoord = 0x80067AC0u;
constexpr u32 kFnLinkObject = 0x80069504u, kFnPackets = 0x80069520u, kFnProjection = 0x80068048u;
constexpr u32 kFnMessage = 0x80035428u, kFnTaskStart = 0x80036878u, kFnTaskEnd = 0x800368D4u;
constexpr u32 kFnScreenOffset = 0x80067898u, kFnFillRect = 0x80063A48u, kFnUpload = 0x80063B78u;

// t0 := the current context, t1 := its program counter.
inline void ctx_pc(CPUState* cpu) {
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kCurrent, T0, AT);
    psx_bh_lw(cpu, R(T0) + 4u, T1, T0);
}
// The program counter advanced by n, the result in v0.
inline void advance(CPUState* cpu, u32 pc, u32 n, u32 result) {
    R(T1) = R(T1) + n;
    psx_bh_sw(cpu, pc, R(T0) + 4u, T1, T0);
    R(V0) = result;
}
// t2 := model record m (the byte at p + off).
inline void model_at(CPUState* cpu, u32 off) {
    psx_bh_lbu(cpu, R(T1) + off, T2, T1);
    R(T2) = kModels + (R(T2) << 7);
}

}  // namespace

// --- Control and condition opcodes ---------------------------------------------------

// Stop machine: the run flags cleared; the program counter stays.
void func_8001A5B8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001A5B8);
    PSX_BH_BLOCK(cpu, 0x8001A5B8, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800B0000u;
    psx_bh_sw(cpu, 0x8001A5BC, kRunFlags, ZR, AT);
    R(V0) = 0;
    RET();
    PSX_FN_END();
}

// End context: state, depth, program counter, slot 0 and counter 0 cleared.
void func_8001A5C8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001A5C8);
    PSX_BH_BLOCK(cpu, 0x8001A5C8, 10); PSX_CYC_ESTIMATE(10);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kCurrent, T0, AT);
    psx_bh_sh(cpu, 0x8001A5D0, R(T0), ZR, T0);
    psx_bh_sh(cpu, 0x8001A5D4, R(T0) + 2u, ZR, T0);
    psx_bh_sw(cpu, 0x8001A5D8, R(T0) + 4u, ZR, T0);
    psx_bh_sw(cpu, 0x8001A5DC, R(T0) + 8u, ZR, T0);
    psx_bh_sh(cpu, 0x8001A5E0, R(T0) + 0x28u, ZR, T0);
    R(V0) = 0;
    RET();
    PSX_FN_END();
}

// Wait for context n: on while its state is 0 (pc += 2, 1), else yield.
void func_8001A5F0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001A5F0);
    PSX_BH_BLOCK(cpu, 0x8001A5F0, 12); PSX_CYC_ESTIMATE(12);
    ctx_pc(cpu);
    psx_bh_lbu(cpu, R(T1) + 1u, V1, T1);
    R(V1) = kContexts + kContextBytes * R(V1);
    psx_bh_lhu(cpu, R(V1), V1, V1);
    BR(R(V1) != 0, 0x8001A63C, 0x8001A628);
    PSX_BH_BLOCK(cpu, 0x8001A628, 5); PSX_CYC_ESTIMATE(5);
    advance(cpu, 0x8001A62C, 2, 1);
    RET();
    PSX_BH_BLOCK(cpu, 0x8001A63C, 2); PSX_CYC_ESTIMATE(2);
    R(V0) = 0;
    RET();
    PSX_FN_END();
}

// Wait one frame: pc += 2, yield.
void func_8001A648(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001A648);
    PSX_BH_BLOCK(cpu, 0x8001A648, 8); PSX_CYC_ESTIMATE(8);
    ctx_pc(cpu);
    advance(cpu, 0x8001A660, 2, 0);
    RET();
    PSX_FN_END();
}

// The conditional skips: a0 the context, a1 the skip length, t1 the
// variable's address, a3 the value. A comparison case loads the variable
// into t3 and tests it against a3 (signed): false goes to the skip tail
// (pc += L), true to its branch block, which jumps to the continue tail
// (pc += 6, result 1).

#define I32(r) static_cast<i32>(R(r))

// If byte variable: L, i, k, v; k above 5 skips without a comparison.
void func_8001A66C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001A66C);
    PSX_BH_BLOCK(cpu, 0x8001A66C, 15); PSX_CYC_ESTIMATE(15);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kCurrent, A0, AT);
    psx_bh_lw(cpu, R(A0) + 4u, V1, A0);
    psx_bh_lbu(cpu, R(V1) + 1u, A1, V1);
    psx_bh_lbu(cpu, R(V1) + 2u, T0, V1);
    psx_bh_lbu(cpu, R(V1) + 3u, A2, V1);
    psx_bh_lb(cpu, R(V1) + 4u, A3, V1);
    R(AT) = 0x80090000u;
    psx_bh_lw(cpu, kByteVars + (R(T0) << 2), T1, AT);
    BR(R(A2) >= 6u, 0x8001A774, 0x8001A6A8);
    PSX_BH_BLOCK(cpu, 0x8001A6A8, 5); PSX_CYC_ESTIMATE(5);
    R(AT) = 0x80010000u;
    psx_bh_lw(cpu, kByteCases + (R(A2) << 2), T2, AT);
    PSX_JUMP_REG_BEGIN(R(T2))
    PSX_JUMP_REG_END(cpu);
    PSX_BH_BLOCK(cpu, 0x8001A774, 7); PSX_CYC_ESTIMATE(7);
    psx_bh_lw(cpu, R(A0) + 4u, V1, A0);
    R(V1) = R(V1) + R(A1);
    psx_bh_sw(cpu, 0x8001A774 + 8u, R(A0) + 4u, V1, A0);
    PSX_RUN_ON(cpu, 0x8001A790);
    PSX_BH_BLOCK(cpu, 0x8001A790, 7); PSX_CYC_ESTIMATE(7);
    psx_bh_lw(cpu, R(A0) + 4u, V1, A0);
    R(V1) = R(V1) + 6u;
    psx_bh_sw(cpu, 0x8001A790 + 8u, R(A0) + 4u, V1, A0);
    R(V0) = 1;
    RET();
    PSX_FN_END();
}

void psx_alias_body_8001A66C(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_8001A66C, entry);
    PSX_BH_BLOCK(cpu, 0x8001A6C4, 5); PSX_CYC_ESTIMATE(5);
    psx_bh_lb(cpu, R(T1), T3, T1);
    BR(!(I32(T3) == I32(A3)), 0x8001A774, 0x8001A6D8);
    PSX_BH_BLOCK(cpu, 0x8001A6D8, 2); PSX_CYC_ESTIMATE(2);
    GO(0x8001A790);
    PSX_BH_BLOCK(cpu, 0x8001A6E0, 5); PSX_CYC_ESTIMATE(5);
    psx_bh_lb(cpu, R(T1), T3, T1);
    BR(!(I32(T3) > I32(A3)), 0x8001A774, 0x8001A6F8);
    PSX_BH_BLOCK(cpu, 0x8001A6F8, 2); PSX_CYC_ESTIMATE(2);
    GO(0x8001A790);
    PSX_BH_BLOCK(cpu, 0x8001A700, 5); PSX_CYC_ESTIMATE(5);
    psx_bh_lb(cpu, R(T1), T3, T1);
    BR(!(I32(T3) >= I32(A3)), 0x8001A774, 0x8001A718);
    PSX_BH_BLOCK(cpu, 0x8001A718, 2); PSX_CYC_ESTIMATE(2);
    GO(0x8001A790);
    PSX_BH_BLOCK(cpu, 0x8001A720, 5); PSX_CYC_ESTIMATE(5);
    psx_bh_lb(cpu, R(T1), T3, T1);
    BR(!(I32(T3) < I32(A3)), 0x8001A774, 0x8001A738);
    PSX_BH_BLOCK(cpu, 0x8001A738, 2); PSX_CYC_ESTIMATE(2);
    GO(0x8001A790);
    PSX_BH_BLOCK(cpu, 0x8001A740, 5); PSX_CYC_ESTIMATE(5);
    psx_bh_lb(cpu, R(T1), T3, T1);
    BR(!(I32(T3) <= I32(A3)), 0x8001A774, 0x8001A758);
    PSX_BH_BLOCK(cpu, 0x8001A758, 2); PSX_CYC_ESTIMATE(2);
    GO(0x8001A790);
    PSX_BH_BLOCK(cpu, 0x8001A760, 5); PSX_CYC_ESTIMATE(5);
    psx_bh_lb(cpu, R(T1), T3, T1);
    BR(I32(T3) != I32(A3), 0x8001A790, 0x8001A774);
    PSX_BH_BLOCK(cpu, 0x8001A774, 7); PSX_CYC_ESTIMATE(7);
    psx_bh_lw(cpu, R(A0) + 4u, V1, A0);
    R(V1) = R(V1) + R(A1);
    psx_bh_sw(cpu, 0x8001A774 + 8u, R(A0) + 4u, V1, A0);
    PSX_RUN_ON(cpu, 0x8001A790);
    PSX_BH_BLOCK(cpu, 0x8001A790, 7); PSX_CYC_ESTIMATE(7);
    psx_bh_lw(cpu, R(A0) + 4u, V1, A0);
    R(V1) = R(V1) + 6u;
    psx_bh_sw(cpu, 0x8001A790 + 8u, R(A0) + 4u, V1, A0);
    R(V0) = 1;
    RET();
    PSX_ALIAS_END();
}

// If halfword variable: the same over the 16-bit variables.
void func_8001A7B4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001A7B4);
    PSX_BH_BLOCK(cpu, 0x8001A7B4, 15); PSX_CYC_ESTIMATE(15);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kCurrent, A0, AT);
    psx_bh_lw(cpu, R(A0) + 4u, V1, A0);
    psx_bh_lbu(cpu, R(V1) + 1u, A1, V1);
    psx_bh_lbu(cpu, R(V1) + 2u, T0, V1);
    psx_bh_lbu(cpu, R(V1) + 3u, A2, V1);
    psx_bh_lh(cpu, R(V1) + 4u, A3, V1);
    R(AT) = 0x80090000u;
    psx_bh_lw(cpu, kHalfVars + (R(T0) << 2), T1, AT);
    BR(R(A2) >= 6u, 0x8001A8BC, 0x8001A7F0);
    PSX_BH_BLOCK(cpu, 0x8001A7F0, 5); PSX_CYC_ESTIMATE(5);
    R(AT) = 0x80010000u;
    psx_bh_lw(cpu, kHalfCases + (R(A2) << 2), T2, AT);
    PSX_JUMP_REG_BEGIN(R(T2))
    PSX_JUMP_REG_END(cpu);
    PSX_BH_BLOCK(cpu, 0x8001A8BC, 7); PSX_CYC_ESTIMATE(7);
    psx_bh_lw(cpu, R(A0) + 4u, V1, A0);
    R(V1) = R(V1) + R(A1);
    psx_bh_sw(cpu, 0x8001A8BC + 8u, R(A0) + 4u, V1, A0);
    PSX_RUN_ON(cpu, 0x8001A8D8);
    PSX_BH_BLOCK(cpu, 0x8001A8D8, 7); PSX_CYC_ESTIMATE(7);
    psx_bh_lw(cpu, R(A0) + 4u, V1, A0);
    R(V1) = R(V1) + 6u;
    psx_bh_sw(cpu, 0x8001A8D8 + 8u, R(A0) + 4u, V1, A0);
    R(V0) = 1;
    RET();
    PSX_FN_END();
}

void psx_alias_body_8001A7B4(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_8001A7B4, entry);
    PSX_BH_BLOCK(cpu, 0x8001A80C, 5); PSX_CYC_ESTIMATE(5);
    psx_bh_lh(cpu, R(T1), T3, T1);
    BR(!(I32(T3) == I32(A3)), 0x8001A8BC, 0x8001A820);
    PSX_BH_BLOCK(cpu, 0x8001A820, 2); PSX_CYC_ESTIMATE(2);
    GO(0x8001A8D8);
    PSX_BH_BLOCK(cpu, 0x8001A828, 5); PSX_CYC_ESTIMATE(5);
    psx_bh_lh(cpu, R(T1), T3, T1);
    BR(!(I32(T3) > I32(A3)), 0x8001A8BC, 0x8001A840);
    PSX_BH_BLOCK(cpu, 0x8001A840, 2); PSX_CYC_ESTIMATE(2);
    GO(0x8001A8D8);
    PSX_BH_BLOCK(cpu, 0x8001A848, 5); PSX_CYC_ESTIMATE(5);
    psx_bh_lh(cpu, R(T1), T3, T1);
    BR(!(I32(T3) >= I32(A3)), 0x8001A8BC, 0x8001A860);
    PSX_BH_BLOCK(cpu, 0x8001A860, 2); PSX_CYC_ESTIMATE(2);
    GO(0x8001A8D8);
    PSX_BH_BLOCK(cpu, 0x8001A868, 5); PSX_CYC_ESTIMATE(5);
    psx_bh_lh(cpu, R(T1), T3, T1);
    BR(!(I32(T3) < I32(A3)), 0x8001A8BC, 0x8001A880);
    PSX_BH_BLOCK(cpu, 0x8001A880, 2); PSX_CYC_ESTIMATE(2);
    GO(0x8001A8D8);
    PSX_BH_BLOCK(cpu, 0x8001A888, 5); PSX_CYC_ESTIMATE(5);
    psx_bh_lh(cpu, R(T1), T3, T1);
    BR(!(I32(T3) <= I32(A3)), 0x8001A8BC, 0x8001A8A0);
    PSX_BH_BLOCK(cpu, 0x8001A8A0, 2); PSX_CYC_ESTIMATE(2);
    GO(0x8001A8D8);
    PSX_BH_BLOCK(cpu, 0x8001A8A8, 5); PSX_CYC_ESTIMATE(5);
    psx_bh_lh(cpu, R(T1), T3, T1);
    BR(I32(T3) != I32(A3), 0x8001A8D8, 0x8001A8BC);
    PSX_BH_BLOCK(cpu, 0x8001A8BC, 7); PSX_CYC_ESTIMATE(7);
    psx_bh_lw(cpu, R(A0) + 4u, V1, A0);
    R(V1) = R(V1) + R(A1);
    psx_bh_sw(cpu, 0x8001A8BC + 8u, R(A0) + 4u, V1, A0);
    PSX_RUN_ON(cpu, 0x8001A8D8);
    PSX_BH_BLOCK(cpu, 0x8001A8D8, 7); PSX_CYC_ESTIMATE(7);
    psx_bh_lw(cpu, R(A0) + 4u, V1, A0);
    R(V1) = R(V1) + 6u;
    psx_bh_sw(cpu, 0x8001A8D8 + 8u, R(A0) + 4u, V1, A0);
    R(V0) = 1;
    RET();
    PSX_ALIAS_END();
}

// --- Loop, context, variable, fade, model and viewpoint opcodes ------------------------

// Loop start: slot d := p + 4, counter d := c, depth d + 1.
void func_8001A8FC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001A8FC);
    PSX_BH_BLOCK(cpu, 0x8001A8FC, 23); PSX_CYC_ESTIMATE(23);
    ctx_pc(cpu);
    psx_bh_lhu(cpu, R(T0) + 2u, V1, T0);
    R(T2) = R(T1) + 4u;
    psx_bh_sw(cpu, 0x8001A918, R(T0) + 8u + (R(V1) << 2), T2, T0);
    psx_bh_lhu(cpu, R(T1) + 2u, T3, T1);
    psx_bh_sh(cpu, 0x8001A928, R(T0) + 0x28u + (R(V1) << 1), T3, T0);
    R(V1) = R(V1) + 1u;
    psx_bh_sh(cpu, 0x8001A930, R(T0) + 2u, V1, T0);
    advance(cpu, 0x8001A938, 4, 1);
    RET();
    PSX_FN_END();
}

// Loop end: the innermost level counted down; done at 0 or below (signed
// 16 bits): depth - 1, pc += 2, 1; else back to its slot, yield.
void func_8001A958(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001A958);
    PSX_BH_BLOCK(cpu, 0x8001A958, 16); PSX_CYC_ESTIMATE(16);
    ctx_pc(cpu);
    psx_bh_lhu(cpu, R(T0) + 2u, V1, T0);
    R(V1) = R(V1) - 1u;
    R(T2) = R(T0) + 0x28u + (R(V1) << 1);
    psx_bh_lhu(cpu, R(T2), T3, T2);
    R(T3) = (R(T3) - 1u) & 0xFFFFu;
    psx_bh_sh(cpu, 0x8001A980, R(T2), T3, T2);
    BR(static_cast<i16>(R(T3)) > 0, 0x8001A9B0, 0x8001A98C);
    PSX_BH_BLOCK(cpu, 0x8001A98C, 8); PSX_CYC_ESTIMATE(8);
    psx_bh_sh(cpu, 0x8001A98C, R(T0) + 2u, V1, T0);
    advance(cpu, 0x8001A994, 2, 1);
    RET();
    PSX_BH_BLOCK(cpu, 0x8001A9B0, 8); PSX_CYC_ESTIMATE(8);
    psx_bh_lw(cpu, R(T0) + 8u + (R(V1) << 2), T1, T0);
    psx_bh_sw(cpu, 0x8001A9BC, R(T0) + 4u, T1, T0);
    R(V0) = 0;
    RET();
    PSX_FN_END();
}

// Start script s in context n; the running context's pc, read afresh, += 4.
void func_8001A9D0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001A9D0);
    PSX_BH_BLOCK(cpu, 0x8001A9D0, 32); PSX_CYC_ESTIMATE(32);
    ctx_pc(cpu);
    psx_bh_lbu(cpu, R(T1) + 2u, V1, T1);
    psx_bh_lbu(cpu, R(T1) + 3u, T2, T1);
    R(AT) = 0x801D0000u;
    psx_bh_lw(cpu, kDataFile, T3, AT);
    psx_bh_lw(cpu, R(T3) + (R(T2) << 2), T3, T3);
    R(V1) = kContexts + kContextBytes * R(V1);
    R(T4) = 1;
    psx_bh_sh(cpu, 0x8001AA08, R(V1), T4, V1);
    psx_bh_sh(cpu, 0x8001AA0C, R(V1) + 2u, ZR, V1);
    psx_bh_sh(cpu, 0x8001AA10, R(V1) + 0x28u, ZR, V1);
    psx_bh_sw(cpu, 0x8001AA14, R(V1) + 4u, T3, V1);
    ctx_pc(cpu);
    advance(cpu, 0x8001AA40, 4, 1);
    RET();
    PSX_FN_END();
}

// Stop context n: state, depth, pc, slot 0, counter 0 := 0; the running
// context's pc, read afresh, += 2.
void func_8001AA60(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001AA60);
    PSX_BH_BLOCK(cpu, 0x8001AA60, 28); PSX_CYC_ESTIMATE(28);
    ctx_pc(cpu);
    psx_bh_lbu(cpu, R(T1) + 1u, V1, T1);
    R(V1) = kContexts + kContextBytes * R(V1);
    psx_bh_sh(cpu, 0x8001AA84, R(V1), ZR, V1);
    psx_bh_sh(cpu, 0x8001AA88, R(V1) + 2u, ZR, V1);
    psx_bh_sw(cpu, 0x8001AA8C, R(V1) + 4u, ZR, V1);
    psx_bh_sw(cpu, 0x8001AA90, R(V1) + 8u, ZR, V1);
    psx_bh_sh(cpu, 0x8001AA94, R(V1) + 0x28u, ZR, V1);
    ctx_pc(cpu);
    advance(cpu, 0x8001AAA4, 2, 1);
    RET();
    PSX_FN_END();
}

void func_8001AAE0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001AAE0);
    PSX_BH_BLOCK(cpu, 0x8001AAE0, 20); PSX_CYC_ESTIMATE(20);
    ctx_pc(cpu);
    psx_bh_lbu(cpu, R(T1) + 1u, V1, T1);
    psx_bh_lbu(cpu, R(T1) + 2u, T2, T1);
    R(AT) = 0x80090000u;
    psx_bh_lw(cpu, kByteVars + (R(V1) << 2), T3, AT);
    psx_bh_sb(cpu, 0x8001AB08, R(T3), T2, T3);
    advance(cpu, 0x8001AB14, 4, 1);
    RET();
    PSX_FN_END();
}
void func_8001AB3C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001AB3C);
    PSX_BH_BLOCK(cpu, 0x8001AB3C, 20); PSX_CYC_ESTIMATE(20);
    ctx_pc(cpu);
    psx_bh_lbu(cpu, R(T1) + 1u, V1, T1);
    psx_bh_lbu(cpu, R(T1) + 2u, T2, T1);
    R(AT) = 0x80090000u;
    psx_bh_lw(cpu, kByteVars + (R(V1) << 2), T3, AT);
    psx_bh_lbu(cpu, R(T3), T4, T3);
    R(T2) = R(T2) + R(T4);
    psx_bh_sb(cpu, 0x8001AB64, R(T3), T2, T3);
    advance(cpu, 0x8001AB78, 4, 1);
    RET();
    PSX_FN_END();
}
void func_8001ABA0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001ABA0);
    PSX_BH_BLOCK(cpu, 0x8001ABA0, 20); PSX_CYC_ESTIMATE(20);
    ctx_pc(cpu);
    psx_bh_lbu(cpu, R(T1) + 1u, V1, T1);
    psx_bh_lhu(cpu, R(T1) + 2u, T2, T1);
    R(AT) = 0x80090000u;
    psx_bh_lw(cpu, kHalfVars + (R(V1) << 2), T3, AT);
    psx_bh_sh(cpu, 0x8001ABC8, R(T3), T2, T3);
    advance(cpu, 0x8001ABD4, 4, 1);
    RET();
    PSX_FN_END();
}
void func_8001ABFC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001ABFC);
    PSX_BH_BLOCK(cpu, 0x8001ABFC, 20); PSX_CYC_ESTIMATE(20);
    ctx_pc(cpu);
    psx_bh_lbu(cpu, R(T1) + 1u, V1, T1);
    psx_bh_lhu(cpu, R(T1) + 2u, T2, T1);
    R(AT) = 0x80090000u;
    psx_bh_lw(cpu, kHalfVars + (R(V1) << 2), T3, AT);
    psx_bh_lhu(cpu, R(T3), T4, T3);
    R(T2) = R(T2) + R(T4);
    psx_bh_sh(cpu, 0x8001AC24, R(T3), T2, T3);
    advance(cpu, 0x8001AC38, 4, 1);
    RET();
    PSX_FN_END();
}

// The fades: mode, step = -/+ speed x 128 in 16 bits, start level.

void func_8001AC60(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001AC60);
    PSX_BH_BLOCK(cpu, 0x8001AC60, 20); PSX_CYC_ESTIMATE(20);
    ctx_pc(cpu);
    psx_bh_lbu(cpu, R(T1) + 1u, V1, T1);
    psx_bh_lhu(cpu, R(T1) + 2u, T2, T1);
    psx_bh_lhu(cpu, R(T1) + 4u, T3, T1);
    R(T2) = psx_sll(R(T2), 7);
    R(T2) = 0u - R(T2);
    R(AT) = 0x800D0000u;
    psx_bh_sb(cpu, 0x8001AC84, kFadeMode, V1, AT);
    psx_bh_sh(cpu, 0x8001AC8C, kFadeStep, T2, AT);
    R(AT) = 0x800C0000u;
    psx_bh_sh(cpu, 0x8001AC94, kFadeLevel, T3, AT);
    advance(cpu, 0x8001AC9C, 6, 1);
    RET();
    PSX_FN_END();
}
void func_8001ACB8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001ACB8);
    PSX_BH_BLOCK(cpu, 0x8001ACB8, 20); PSX_CYC_ESTIMATE(20);
    ctx_pc(cpu);
    psx_bh_lbu(cpu, R(T1) + 1u, V1, T1);
    psx_bh_lhu(cpu, R(T1) + 2u, T2, T1);
    psx_bh_lhu(cpu, R(T1) + 4u, T3, T1);
    R(T2) = psx_sll(R(T2), 7);
    R(AT) = 0x800D0000u;
    psx_bh_sb(cpu, 0x8001ACDC, kFadeMode, V1, AT);
    psx_bh_sh(cpu, 0x8001ACE4, kFadeStep, T2, AT);
    R(AT) = 0x800C0000u;
    psx_bh_sh(cpu, 0x8001ACEC, kFadeLevel, T3, AT);
    advance(cpu, 0x8001ACF4, 6, 1);
    RET();
    PSX_FN_END();
}

// Set up model m with object n, parent q (0xFF none) and flags f. Keeps p
// in s0, the record in s1 and its handle in s2 across the calls.
void func_8001AD0C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001AD0C);
    PSX_BH_BLOCK(cpu, 0x8001AD0C, 23); PSX_CYC_ESTIMATE(23);
    R(SP) = R(SP) - 32u;
    save_regs(cpu, 0x8001AD10, 16, {S0, S1, S2, RA});
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kCurrent, T0, AT);
    psx_bh_lw(cpu, R(T0) + 4u, S0, T0);
    psx_bh_lbu(cpu, R(S0) + 1u, V1, S0);
    R(S1) = kModels + (R(V1) << 7);
    R(S2) = R(S1) + 4u;
    psx_bh_lbu(cpu, R(S0) + 3u, V1, S0);
    R(A0) = R(V1) == 0xFFu ? 0u : kModels + (R(V1) << 7) + 0x18u;
    R(A1) = R(S1) + 0x18u;
    PSX_CALL(cpu, kFnInitCoord, 0x8001AD68);
    PSX_BH_BLOCK(cpu, 0x8001AD68, 10); PSX_CYC_ESTIMATE(10);
    psx_bh_lhu(cpu, R(S0) + 4u, V1, S0);
    BR((R(V1) & 0x8000u) == 0, 0x8001ADD0, 0x8001AD74);
    PSX_BH_BLOCK(cpu, 0x8001AD74, 7); PSX_CYC_ESTIMATE(7);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kObjectTablePtr, A0, AT);
    R(A1) = R(S2);
    psx_bh_lbu(cpu, R(S0) + 2u, A2, S0);
    PSX_CALL(cpu, kFnLinkObject, 0x8001AD90);
    PSX_BH_BLOCK(cpu, 0x8001AD90, 4); PSX_CYC_ESTIMATE(4);
    R(A0) = R(S2);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kPacketPtr, A1, AT);
    PSX_CALL(cpu, kFnPackets, 0x8001ADA0);
    PSX_BH_BLOCK(cpu, 0x8001ADA0, 12); PSX_CYC_ESTIMATE(12);
    R(AT) = 0x800B0000u;
    psx_bh_sw(cpu, 0x8001ADA4, kPacketPtr, V0, AT);
    R(V1) = R(S1) + 0x18u;
    psx_bh_sw(cpu, 0x8001ADAC, R(S1) + 8u, V1, S1);
    psx_bh_lhu(cpu, R(S1), V1, S1);
    st32(cpu, 0x8001ADC8, R(S1) + 4u, V0, (R(V1) & 0x2000u) ? 0u : 0x40u, S1);
    PSX_RUN_ON(cpu, 0x8001ADD0);
    PSX_BH_BLOCK(cpu, 0x8001ADD0, 28); PSX_CYC_ESTIMATE(28);
    psx_bh_lbu(cpu, R(S0) + 2u, V1, S0);
    R(AT) = 0x801D0000u;
    psx_bh_lw(cpu, kDataFile + 4u, T2, AT);
    psx_bh_lw(cpu, R(T2) + 12u + 28u * R(V1), T2, T2);
    psx_bh_sw(cpu, 0x8001ADE8, R(S1) + 0x7Cu, T2, S1);
    psx_bh_lhu(cpu, R(S0) + 4u, T3, S0);
    psx_bh_sh(cpu, 0x8001ADF0, R(S1), T3, S1);
    psx_bh_sh(cpu, 0x8001ADF4, R(S1) + 2u, V1, S1);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kCurrent, T0, AT);
    R(S0) = R(S0) + 6u;
    psx_bh_sw(cpu, 0x8001AE04, R(T0) + 4u, S0, T0);
    R(V0) = 1;
    restore_regs(cpu, 16, {S0, S1, S2, RA});
    R(SP) = R(SP) + 32u;
    RET();
    PSX_FN_END();
}

// Set viewpoint: projection distance 257, eye and reference point from the
// six s16 operands shifted by the shift byte (mod 32), twist and parent 0.
void func_8001AE40(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001AE40);
    PSX_BH_BLOCK(cpu, 0x8001AE40, 4); PSX_CYC_ESTIMATE(4);
    R(SP) = R(SP) - 24u;
    save_regs(cpu, 0x8001AE44, 16, {RA});
    R(A0) = 0x101u;
    PSX_CALL(cpu, kFnProjection, 0x8001AE50);
    PSX_BH_BLOCK(cpu, 0x8001AE50, 36); PSX_CYC_ESTIMATE(36);
    ctx_pc(cpu);
    psx_bh_lbu(cpu, R(T1) + 1u, V1, T1);
    R(AT) = 0x800B0000u;
    for (u32 k = 0; k < 6u; ++k) {
        psx_bh_lh(cpu, R(T1) + 2u + 2u * k, T2, T1);
        R(T2) = psx_sll(R(T2), R(V1));
        psx_bh_sw(cpu, 0x8001AE64 + 12u * k, kViewpoint + 4u * k, T2, AT);
    }
    psx_bh_sw(cpu, 0x8001AEAC, kViewpoint + 24u, ZR, AT);
    psx_bh_sw(cpu, 0x8001AEB0, kViewpoint + 28u, ZR, AT);
    advance(cpu, 0x8001AEB8, 14, 1);
    restore_regs(cpu, 16, {RA});
    R(SP) = R(SP) + 24u;
    RET();
    PSX_FN_END();
}

// Set viewpoint steps: the six halfwords.
void func_8001AEE0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001AEE0);
    PSX_BH_BLOCK(cpu, 0x8001AEE0, 24); PSX_CYC_ESTIMATE(24);
    ctx_pc(cpu);
    R(AT) = 0x800B0000u;
    for (u32 k = 0; k < 6u; ++k) {
        psx_bh_lhu(cpu, R(T1) + 2u + 2u * k, T2, T1);
        psx_bh_sh(cpu, 0x8001AEEC + 8u * k, kViewSteps + 2u * k, T2, AT);
    }
    advance(cpu, 0x8001AF20, 14, 1);
    RET();
    PSX_FN_END();
}

// Step viewpoint: the first six words += their steps, sign-extended.
void func_8001AF48(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001AF48);
    PSX_BH_BLOCK(cpu, 0x8001AF48, 24); PSX_CYC_ESTIMATE(24);
    ctx_pc(cpu);
    R(AT) = 0x800B0000u;
    for (u32 k = 0; k < 6u; ++k) {
        psx_bh_lh(cpu, kViewSteps + 2u * k, T2, AT);
        psx_bh_lw(cpu, kViewpoint + 4u * k, T3, AT);
        R(T3) = R(T3) + R(T2);
        psx_bh_sw(cpu, 0x8001AF54 + 12u * k, kViewpoint + 4u * k, T3, AT);
    }
    advance(cpu, 0x8001AF98, 2, 1);
    RET();
    PSX_FN_END();
}

// Change viewpoint step j by the s8 delta.
void func_8001AFAC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001AFAC);
    PSX_BH_BLOCK(cpu, 0x8001AFAC, 20); PSX_CYC_ESTIMATE(20);
    ctx_pc(cpu);
    psx_bh_lbu(cpu, R(T1) + 2u, V1, T1);
    psx_bh_lb(cpu, R(T1) + 3u, T2, T1);
    R(V1) = kViewSteps + (R(V1) << 1);
    psx_bh_lhu(cpu, R(V1), T3, V1);
    R(T3) = R(T3) + R(T2);
    psx_bh_sh(cpu, 0x8001AFD8, R(V1), T3, V1);
    advance(cpu, 0x8001AFE4, 4, 1);
    RET();
    PSX_FN_END();
}

// Place model m: the translation := the three s16 operands.
void func_8001B00C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001B00C);
    PSX_BH_BLOCK(cpu, 0x8001B00C, 22); PSX_CYC_ESTIMATE(22);
    ctx_pc(cpu);
    model_at(cpu, 1);
    for (u32 k = 0; k < 3u; ++k) {
        psx_bh_lh(cpu, R(T1) + 2u + 2u * k, T3, T1);
        psx_bh_sw(cpu, 0x8001B02C + 8u * k, R(T2) + 0x30u + 4u * k, T3, T2);
    }
    advance(cpu, 0x8001B04C, 8, 1);
    RET();
    PSX_FN_END();
}

// --- Model motion, palette, message and sound opcodes ----------------------------------

// Three halfwords from p + 2 into the record at offset `field` (set
// velocity, set angles).

void func_8001B06C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001B06C);
    PSX_BH_BLOCK(cpu, 0x8001B06C, 22); PSX_CYC_ESTIMATE(22);
    ctx_pc(cpu);
    model_at(cpu, 1);
    for (u32 k = 0; k < 3u; ++k) {
        psx_bh_lhu(cpu, R(T1) + 2u + 2u * k, T3, T1);
        psx_bh_sh(cpu, 0x8001B08C + 8u * k, R(T2) + (0x70u) + 2u * k, T3, T2);
    }
    advance(cpu, 0x8001B0AC, 8, 1);
    RET();
    PSX_FN_END();
}
void func_8001B1C0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001B1C0);
    PSX_BH_BLOCK(cpu, 0x8001B1C0, 22); PSX_CYC_ESTIMATE(22);
    ctx_pc(cpu);
    model_at(cpu, 1);
    for (u32 k = 0; k < 3u; ++k) {
        psx_bh_lhu(cpu, R(T1) + 2u + 2u * k, T3, T1);
        psx_bh_sh(cpu, 0x8001B1E0 + 8u * k, R(T2) + (0x68u) + 2u * k, T3, T2);
    }
    advance(cpu, 0x8001B200, 8, 1);
    RET();
    PSX_FN_END();
}

// Move: translation (s32) += velocity, sign-extended.
void func_8001B0CC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001B0CC);
    PSX_BH_BLOCK(cpu, 0x8001B0CC, 34); PSX_CYC_ESTIMATE(34);
    ctx_pc(cpu);
    model_at(cpu, 1);
    for (u32 k = 0; k < 3u; ++k) {
        psx_bh_lh(cpu, R(T2) + 0x70u + 2u * k, T3, T2);
        psx_bh_lw(cpu, R(T2) + 0x30u + 4u * k, T4, T2);
        R(T4) = R(T4) + R(T3);
        psx_bh_sw(cpu, 0x8001B0F0 + 16u * k, R(T2) + 0x30u + 4u * k, T4, T2);
    }
    advance(cpu, 0x8001B130, 2, 1);
    RET();
    PSX_FN_END();
}

// Component c of the halfword triple at `field` += d (s8), mod 2^16.

void func_8001B154(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001B154);
    PSX_BH_BLOCK(cpu, 0x8001B154, 26); PSX_CYC_ESTIMATE(26);
    ctx_pc(cpu);
    model_at(cpu, 1);
    psx_bh_lbu(cpu, R(T1) + 2u, V1, T1);
    psx_bh_lb(cpu, R(T1) + 3u, T3, T1);
    R(V1) = R(T2) + (0x70u) + (R(V1) << 1);
    psx_bh_lhu(cpu, R(V1), T4, V1);
    R(T4) = R(T4) + R(T3);
    psx_bh_sh(cpu, 0x8001B194, R(V1), T4, V1);
    advance(cpu, 0x8001B1A0, 4, 1);
    RET();
    PSX_FN_END();
}
void func_8001B320(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001B320);
    PSX_BH_BLOCK(cpu, 0x8001B320, 26); PSX_CYC_ESTIMATE(26);
    ctx_pc(cpu);
    model_at(cpu, 1);
    psx_bh_lbu(cpu, R(T1) + 2u, V1, T1);
    psx_bh_lb(cpu, R(T1) + 3u, T3, T1);
    R(V1) = R(T2) + (0x76u) + (R(V1) << 1);
    psx_bh_lhu(cpu, R(V1), T4, V1);
    R(T4) = R(T4) + R(T3);
    psx_bh_sh(cpu, 0x8001B360, R(V1), T4, V1);
    advance(cpu, 0x8001B36C, 4, 1);
    RET();
    PSX_FN_END();
}

// Set angular velocity: three s8 operands sign-extended to 16 bits.
void func_8001B220(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001B220);
    PSX_BH_BLOCK(cpu, 0x8001B220, 30); PSX_CYC_ESTIMATE(30);
    ctx_pc(cpu);
    model_at(cpu, 1);
    for (u32 k = 0; k < 3u; ++k) {
        psx_bh_lb(cpu, R(T1) + 2u + k, T3, T1);
        psx_bh_sh(cpu, 0x8001B248 + 8u * k, R(T2) + 0x76u + 2u * k, T3, T2);
    }
    advance(cpu, 0x8001B278, 6, 1);
    RET();
    PSX_FN_END();
}

// Turn: angles += angular velocity, mod 2^16.
void func_8001B298(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001B298);
    PSX_BH_BLOCK(cpu, 0x8001B298, 34); PSX_CYC_ESTIMATE(34);
    ctx_pc(cpu);
    model_at(cpu, 1);
    for (u32 k = 0; k < 3u; ++k) {
        psx_bh_lhu(cpu, R(T2) + 0x68u + 2u * k, T3, T2);
        psx_bh_lhu(cpu, R(T2) + 0x76u + 2u * k, T4, T2);
        R(T3) = R(T3) + R(T4);
        psx_bh_sh(cpu, 0x8001B2BC + 16u * k, R(T2) + 0x68u + 2u * k, T3, T2);
    }
    advance(cpu, 0x8001B2FC, 2, 1);
    RET();
    PSX_FN_END();
}

// Store at the vertex address field: three halfwords at
// 0x800B640C + 128 m + 8 i (record m's +0x7C, not the vertex array).
void func_8001B38C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001B38C);
    PSX_BH_BLOCK(cpu, 0x8001B38C, 26); PSX_CYC_ESTIMATE(26);
    ctx_pc(cpu);
    psx_bh_lbu(cpu, R(T1) + 1u, V1, T1);
    psx_bh_lbu(cpu, R(T1) + 2u, T2, T1);
    R(T2) = 0x800B640Cu + (R(V1) << 7) + (R(T2) << 3);
    for (u32 k = 0; k < 3u; ++k) {
        psx_bh_lhu(cpu, R(T1) + 4u + 2u * k, T3, T1);
        psx_bh_sh(cpu, 0x8001B3B8 + 8u * k, R(T2) + 2u * k, T3, T2);
    }
    advance(cpu, 0x8001B3D4, 10, 1);
    RET();
    PSX_FN_END();
}

// Move vertex i of the model's vertex array by the three halfwords.
void func_8001B3F4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001B3F4);
    PSX_BH_BLOCK(cpu, 0x8001B3F4, 34); PSX_CYC_ESTIMATE(34);
    ctx_pc(cpu);
    model_at(cpu, 1);
    psx_bh_lbu(cpu, R(T1) + 2u, V1, T1);
    psx_bh_lw(cpu, R(T2) + 0x7Cu, T2, T2);
    R(T2) = R(T2) + (R(V1) << 3);
    for (u32 k = 0; k < 3u; ++k) {
        psx_bh_lhu(cpu, R(T2) + 2u * k, T3, T2);
        psx_bh_lhu(cpu, R(T1) + 4u + 2u * k, T4, T1);
        R(T3) = R(T3) + R(T4);
        psx_bh_sh(cpu, 0x8001B420 + 16u * k, R(T2) + 2u * k, T3, T2);
    }
    advance(cpu, 0x8001B460, 10, 1);
    RET();
    PSX_FN_END();
}

// Start message: id and input mask to the message start; its result unread.
void func_8001B47C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001B47C);
    PSX_BH_BLOCK(cpu, 0x8001B47C, 10); PSX_CYC_ESTIMATE(10);
    R(SP) = R(SP) - 24u;
    save_regs(cpu, 0x8001B480, 16, {RA});
    ctx_pc(cpu);
    psx_bh_lbu(cpu, R(T1) + 1u, A0, T1);
    psx_bh_lhu(cpu, R(T1) + 2u, A1, T1);
    PSX_CALL(cpu, kFnMessage, 0x8001B4A4);
    PSX_BH_BLOCK(cpu, 0x8001B4A4, 10); PSX_CYC_ESTIMATE(10);
    ctx_pc(cpu);
    advance(cpu, 0x8001B4B4, 4, 1);
    restore_regs(cpu, 16, {RA});
    R(SP) = R(SP) + 24u;
    RET();
    PSX_FN_END();
}

// Sound effect: while the hold bit is set, pause the scripts and wait;
// else play bank +1, sound +2 (+3 in a2) and go on.
void func_8001B4CC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001B4CC);
    PSX_BH_BLOCK(cpu, 0x8001B4CC, 8); PSX_CYC_ESTIMATE(8);
    R(SP) = R(SP) - 24u;
    save_regs(cpu, 0x8001B4D0, 16, {RA});
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kFlags1, V1, AT);
    BR((R(V1) & kHoldBit) != 0, 0x8001B538, 0x8001B4EC);
    PSX_BH_BLOCK(cpu, 0x8001B4EC, 9); PSX_CYC_ESTIMATE(9);
    ctx_pc(cpu);
    psx_bh_lbu(cpu, R(T1) + 1u, A0, T1);
    psx_bh_lbu(cpu, R(T1) + 2u, A1, T1);
    psx_bh_lbu(cpu, R(T1) + 3u, A2, T1);
    PSX_CALL(cpu, kFnPlaySound, 0x8001B510);
    PSX_BH_BLOCK(cpu, 0x8001B510, 10); PSX_CYC_ESTIMATE(10);
    ctx_pc(cpu);
    advance(cpu, 0x8001B520, 4, 1);
    GO(0x8001B550);
    PSX_BH_BLOCK(cpu, 0x8001B538, 6); PSX_CYC_ESTIMATE(6);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kRunFlags, V1, AT);
    R(V1) = R(V1) & 0xFFFFFFFDu;
    psx_bh_sw(cpu, 0x8001B544, kRunFlags, V1, AT);
    R(V0) = 0;
    PSX_RUN_ON(cpu, 0x8001B550);
    PSX_BH_BLOCK(cpu, 0x8001B550, 3); PSX_CYC_ESTIMATE(3);
    restore_regs(cpu, 16, {RA});
    R(SP) = R(SP) + 24u;
    RET();
    PSX_FN_END();
}

// Set flags: non-zero flags take the value; zero flags stay zero.
void func_8001B55C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001B55C);
    PSX_BH_BLOCK(cpu, 0x8001B55C, 16); PSX_CYC_ESTIMATE(16);
    ctx_pc(cpu);
    model_at(cpu, 1);
    psx_bh_lhu(cpu, R(T1) + 2u, T3, T1);
    psx_bh_lhu(cpu, R(T2), T4, T2);
    BR(R(T4) == 0, 0x8001B5A4, 0x8001B59C);
    PSX_BH_BLOCK(cpu, 0x8001B59C, 2); PSX_CYC_ESTIMATE(2);
    psx_bh_sh(cpu, 0x8001B59C, R(T2), T3, T2);
    PSX_RUN_ON(cpu, 0x8001B5A4);
    PSX_BH_BLOCK(cpu, 0x8001B5A4, 6); PSX_CYC_ESTIMATE(6);
    advance(cpu, 0x8001B5A8, 4, 1);
    RET();
    PSX_FN_END();
}

// Set palette column: every 40-byte packet template of model m (twice the
// object's primitive count) gets the first packet's CLUT word with its low
// six bits replaced by the column (ORed in unmasked).
void func_8001B5C8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001B5C8);
    PSX_BH_BLOCK(cpu, 0x8001B5C8, 24); PSX_CYC_ESTIMATE(24);
    ctx_pc(cpu);
    psx_bh_lhu(cpu, R(T1) + 2u, V1, T1);
    R(T2) = kModels + ((R(V1) & 0xFFu) << 7);
    R(V1) = R(V1) >> 8;
    psx_bh_lw(cpu, R(T2) + 0x10u, T3, T2);
    psx_bh_lw(cpu, R(T2) + 0x0Cu, T4, T2);
    psx_bh_lw(cpu, R(T4) + 20u, T4, T4);
    R(T4) = psx_sll(R(T4), 1);
    psx_bh_lhu(cpu, R(T3) + 22u, T5, T3);
    R(T5) = (R(T5) & 0xFFC0u) | R(V1);
    R(T6) = 0;
    PSX_RUN_ON(cpu, 0x8001B628);
    PSX_BH_BLOCK(cpu, 0x8001B628, 3); PSX_CYC_ESTIMATE(3);
    BR(R(T6) >= R(T4), 0x8001B650, 0x8001B634);
    PSX_BH_BLOCK(cpu, 0x8001B634, 6); PSX_CYC_ESTIMATE(6);
    psx_bh_sh(cpu, 0x8001B638, R(T3) + 8u + 40u * R(T6) + 14u, T5, T3);
    R(T6) = R(T6) + 1u;
    GO(0x8001B628);
    PSX_BH_BLOCK(cpu, 0x8001B650, 3); PSX_CYC_ESTIMATE(3);
    advance(cpu, 0x8001B650, 4, 1);
    RET();
    PSX_FN_END();
}

// Shift packet work areas: buffer 0 += n, buffer 1 += n >> 1; yield.
void func_8001B65C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001B65C);
    PSX_BH_BLOCK(cpu, 0x8001B65C, 22); PSX_CYC_ESTIMATE(22);
    ctx_pc(cpu);
    psx_bh_lhu(cpu, R(T1) + 2u, V1, T1);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kPacketArea0, T2, AT);
    R(T2) = R(T2) + R(V1);
    psx_bh_sw(cpu, 0x8001B680, kPacketArea0, T2, AT);
    psx_bh_lw(cpu, kPacketArea1, T2, AT);
    R(T2) = R(T2) + (R(V1) >> 1);
    psx_bh_sw(cpu, 0x8001B690, kPacketArea1, T2, AT);
    advance(cpu, 0x8001B6A0, 4, 0);
    RET();
    PSX_FN_END();
}

// Pause: bit 1 of the run flags cleared; pc += 2; yield.
void func_8001B6C4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001B6C4);
    PSX_BH_BLOCK(cpu, 0x8001B6C4, 13); PSX_CYC_ESTIMATE(13);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kRunFlags, V1, AT);
    R(V1) = R(V1) & 0xFFFFFFFDu;
    psx_bh_sw(cpu, 0x8001B6D0, kRunFlags, V1, AT);
    ctx_pc(cpu);
    advance(cpu, 0x8001B6E8, 2, 0);
    RET();
    PSX_FN_END();
}

// Release: the hold bit cleared; pc += 2; on.
void func_8001B6F8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001B6F8);
    PSX_BH_BLOCK(cpu, 0x8001B6F8, 15); PSX_CYC_ESTIMATE(15);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kFlags1, V1, AT);
    R(V1) = R(V1) & 0xFF7FFFFFu;
    psx_bh_sw(cpu, 0x8001B708, kFlags1, V1, AT);
    ctx_pc(cpu);
    advance(cpu, 0x8001B720, 2, 1);
    RET();
    PSX_FN_END();
}

// --- The machine ----------------------------------------------------------------------

// A halfword clearing loop from `from` while the address is at most `last`.

// Set-up for the scene file at 0x801D10EC; ends with a frame's sleep.
void func_8001B734(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001B734);
    PSX_BH_BLOCK(cpu, 0x8001B734, 18); PSX_CYC_ESTIMATE(18);
    R(SP) = R(SP) - 24u;
    save_regs(cpu, 0x8001B738, 16, {RA});
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kTransition, V1, AT);
    R(V0) = (R(V1) & 0x20u) ? 2u : 0u;
    R(AT) = 0x800C0000u;
    psx_bh_sb(cpu, 0x8001B754, kFrameStep, V0, AT);
    R(V1) = R(V1) & 0x1Fu;
    R(AT) = 0x800B0000u;
    psx_bh_sb(cpu, 0x8001B760, kTransition, V1, AT);
    args(cpu, 0, 0, 0x800C88A0u);
    PSX_CALL(cpu, kFnOtHeader, 0x8001B77C);
    PSX_BH_BLOCK(cpu, 0x8001B77C, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, 0, 0, 0x800C88B4u);
    PSX_CALL(cpu, kFnOtHeader, 0x8001B78C);
    PSX_BH_BLOCK(cpu, 0x8001B78C, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, 0, 0, 0x800C88C8u);
    PSX_CALL(cpu, kFnOtHeader, 0x8001B79C);
    PSX_BH_BLOCK(cpu, 0x8001B79C, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, 0, 0, 0x800C88DCu);
    PSX_CALL(cpu, kFnOtHeader, 0x8001B7AC);
    PSX_BH_BLOCK(cpu, 0x8001B7AC, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, 0, 0, 0x800C88F0u);
    PSX_CALL(cpu, kFnOtHeader, 0x8001B7BC);
    PSX_BH_BLOCK(cpu, 0x8001B7BC, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, 0, 0, 0x800C8904u);
    PSX_CALL(cpu, kFnOtHeader, 0x8001B7CC);
    PSX_BH_BLOCK(cpu, 0x8001B7CC, 30); PSX_CYC_ESTIMATE(30);
    R(AT) = 0x800C0000u;
    st32(cpu, 0x8001B7D4, kPacketArea1, V0, 0x801EEB1Cu);
    st32(cpu, 0x8001B7E0, kPacketArea0, V0, 0x801E6D38u);
    R(AT) = 0x800B0000u;
    st32(cpu, 0x8001B7E8, kRunFlags, V0, 3);
    psx_bh_sb(cpu, 0x8001B7EC, 0x800BAAC8u, ZR, AT);
    st32(cpu, 0x8001B7F8, kPacketPtr, V0, 0x801DD0F8u);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kFlags0, V0, AT);
    R(V0) = R(V0) | kSceneBit;
    psx_bh_sw(cpu, 0x8001B80C, kFlags0, V0, AT);
    psx_bh_lw(cpu, kFlags1, V0, AT);
    R(V0) = R(V0) | kHoldBit;
    psx_bh_sw(cpu, 0x8001B81C, kFlags1, V0, AT);
    PSX_RUN_ON(cpu, 0x8001B820);
    PSX_BH_BLOCK(cpu, 0x8001B820, 1); PSX_CYC_ESTIMATE(1);
    R(V1) = kModels;
    PSX_RUN_ON(cpu, 0x8001B824);
    PSX_BH_BLOCK(cpu, 0x8001B824, 4); PSX_CYC_ESTIMATE(4);
    psx_bh_sh(cpu, 0x8001B824, R(V1), ZR, V1);
    R(V1) = R(V1) + 2u;
    BR(R(V1) <= (0x800B698Cu), 0x8001B824, 0x8001B834);
    PSX_BH_BLOCK(cpu, 0x8001B834, 1); PSX_CYC_ESTIMATE(1);
    R(V1) = kViewpoint;
    PSX_RUN_ON(cpu, 0x8001B838);
    PSX_BH_BLOCK(cpu, 0x8001B838, 4); PSX_CYC_ESTIMATE(4);
    psx_bh_sh(cpu, 0x8001B838, R(V1), ZR, V1);
    R(V1) = R(V1) + 2u;
    BR(R(V1) <= (0x800B7252u), 0x8001B838, 0x8001B848);
    PSX_BH_BLOCK(cpu, 0x8001B848, 1); PSX_CYC_ESTIMATE(1);
    R(V1) = kContexts;
    PSX_RUN_ON(cpu, 0x8001B84C);
    PSX_BH_BLOCK(cpu, 0x8001B84C, 4); PSX_CYC_ESTIMATE(4);
    psx_bh_sh(cpu, 0x8001B84C, R(V1), ZR, V1);
    R(V1) = R(V1) + 2u;
    BR(R(V1) <= (0x800BAF26u), 0x8001B84C, 0x8001B85C);
    PSX_BH_BLOCK(cpu, 0x8001B85C, 24); PSX_CYC_ESTIMATE(24);
    R(AT) = 0x801D0000u;
    for (u32 k = 0; k < 3u; ++k) {
        psx_bh_lw(cpu, kDataFile + 4u * k, V0, AT);
        R(V0) = R(V0) + kDataFile;
        psx_bh_sw(cpu, 0x8001B868 + 12u * k, kDataFile + 4u * k, V0, AT);
    }
    psx_bh_lw(cpu, kDataFile + 4u, V0, AT);
    R(A0) = R(V0) + 4u;
    R(AT) = 0x800B0000u;
    psx_bh_sw(cpu, 0x8001B8A0, kObjectTablePtr, A0, AT);
    PSX_CALL(cpu, kFnMapModel, 0x8001B8B0);
    PSX_BH_BLOCK(cpu, 0x8001B8B0, 8); PSX_CYC_ESTIMATE(8);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kObjectTablePtr, V0, AT);
    R(V0) = R(V0) + 8u;
    psx_bh_sw(cpu, 0x8001B8BC, kObjectTablePtr, V0, AT);
    R(AT) = 0x801D0000u;
    psx_bh_lw(cpu, kDataFile, A1, AT);
    R(A2) = R(A1);
    PSX_RUN_ON(cpu, 0x8001B8CC);
    // The script table: offsets become addresses up to the zero word.
    PSX_BH_BLOCK(cpu, 0x8001B8CC, 3); PSX_CYC_ESTIMATE(3);
    psx_bh_lw(cpu, R(A2), V0, A2);
    BR(R(V0) == 0, 0x8001B8F0, 0x8001B8D8);
    PSX_BH_BLOCK(cpu, 0x8001B8D8, 5); PSX_CYC_ESTIMATE(5);
    R(V0) = R(V0) + R(A1);
    psx_bh_sw(cpu, 0x8001B8DC, R(A2), V0, A2);
    R(A2) = R(A2) + 4u;
    GO(0x8001B8CC);
    PSX_BH_BLOCK(cpu, 0x8001B8F0, 14); PSX_CYC_ESTIMATE(14);
    R(AT) = 0x800C0000u;
    R(V1) = kContexts;
    st16(cpu, 0x8001B8F8, kContexts, V0, 1, V1);
    psx_bh_sh(cpu, 0x8001B8FC, kContexts + 2u, ZR, V1);
    psx_bh_sh(cpu, 0x8001B900, kContexts + 0x28u, ZR, V1);
    psx_bh_lw(cpu, R(A1), V0, A1);
    psx_bh_sw(cpu, 0x8001B908, kContexts + 4u, V0, V1);
    R(A0) = 1;
    PSX_CALL(cpu, kFnSleep, 0x8001B918);
    PSX_BH_BLOCK(cpu, 0x8001B918, 4); PSX_CYC_ESTIMATE(4);
    restore_regs(cpu, 16, {RA});
    R(SP) = R(SP) + 24u;
    RET();
    PSX_FN_END();
}

// End of the machine: two vertical blanks a frame, the packet work areas
// back, no fade, the hold bit cleared, the scene bit flipped off.
void func_8001B9E0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001B9E0);
    PSX_BH_BLOCK(cpu, 0x8001B9E0, 28); PSX_CYC_ESTIMATE(28);
    R(AT) = 0x800C0000u;
    st8(cpu, 0x8001B9E8, kFrameStep, V0, 2);
    st32(cpu, 0x8001B9F4, kPacketArea0, V0, 0x800CAB28u);
    st32(cpu, 0x8001BA00, kPacketArea1, V0, 0x800CD0A8u);
    st16(cpu, 0x8001BA08, kFadeLevel, V0, 0xFFFFu);
    psx_bh_lw(cpu, kFlags1, V0, AT);
    R(V0) = R(V0) & 0xFF7FFFFFu;
    psx_bh_sw(cpu, 0x8001BA1C, kFlags1, V0, AT);
    psx_bh_lw(cpu, kFlags0, V0, AT);
    R(V0) = R(V0) ^ kSceneBit;
    psx_bh_sw(cpu, 0x8001BA2C, kFlags0, V0, AT);
    RET();
    PSX_FN_END();
}

// The interpreter: one pass a frame while bit 0 of the run flags is set.
// Frame 0x48: the local-to-screen matrix at +0x10, s0-s3 and ra from +0x30.
// s3 holds the run flags of the pass, s0 the context or record, s1 its index.
void func_8001BA50(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001BA50);
    PSX_BH_BLOCK(cpu, 0x8001BA50, 11); PSX_CYC_ESTIMATE(11);
    R(SP) = R(SP) - 0x48u;
    save_regs(cpu, 0x8001BA54, 0x30, {S0, S1, S2, S3, RA});
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kRunFlags, S3, AT);
    BR((R(S3) & 1u) == 0, 0x8001BCDC, 0x8001BA7C);
    // One pass.
    PSX_BH_BLOCK(cpu, 0x8001BA7C, 4); PSX_CYC_ESTIMATE(4);
    BR((R(S3) & 2u) == 0, 0x8001BB3C, 0x8001BA84);
    PSX_BH_BLOCK(cpu, 0x8001BA84, 3); PSX_CYC_ESTIMATE(3);
    R(S0) = kContexts;
    R(S1) = 0;
    PSX_RUN_ON(cpu, 0x8001BAA0);
    PSX_BH_BLOCK(cpu, 0x8001BAA0, 6); PSX_CYC_ESTIMATE(6);
    R(AT) = 0x800B0000u;
    psx_bh_sw(cpu, 0x8001BAA4, kCurrent, S0, AT);
    psx_bh_lhu(cpu, R(S0), V0, S0);
    BR(R(V0) == 0, 0x8001BB0C, 0x8001BAB8);
    PSX_BH_BLOCK(cpu, 0x8001BAB8, 13); PSX_CYC_ESTIMATE(13);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kCurrent, V0, AT);
    psx_bh_lw(cpu, R(V0) + 4u, V0, V0);
    psx_bh_lbu(cpu, R(V0), V0, V0);
    R(AT) = 0x80090000u;
    psx_bh_lw(cpu, kOpcodeTable + (R(V0) << 2), T2, AT);
    PSX_CALL_REG(cpu, T2, 0x8001BB04);
    PSX_BH_BLOCK(cpu, 0x8001BB04, 2); PSX_CYC_ESTIMATE(2);
    BR(R(V0) != 0, 0x8001BAB8, 0x8001BB0C);
    PSX_BH_BLOCK(cpu, 0x8001BB0C, 10); PSX_CYC_ESTIMATE(10);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kCurrent, S0, AT);
    R(S0) = R(S0) + kContextBytes;
    psx_bh_sw(cpu, 0x8001BB1C, kCurrent, S0, AT);
    R(S1) = R(S1) + 1u;
    BR(R(S1) < 8u, 0x8001BAA0, 0x8001BB34);
    PSX_BH_BLOCK(cpu, 0x8001BB34, 2); PSX_CYC_ESTIMATE(2);
    GO(0x8001BB58);
    // Paused: bit 1 set again unless the hold bit is set.
    PSX_BH_BLOCK(cpu, 0x8001BB3C, 5); PSX_CYC_ESTIMATE(5);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kFlags1, V0, AT);
    BR((R(V0) & kHoldBit) != 0, 0x8001BB58, 0x8001BB4C);
    PSX_BH_BLOCK(cpu, 0x8001BB4C, 3); PSX_CYC_ESTIMATE(3);
    R(V0) = R(S3) | 2u;
    R(AT) = 0x800B0000u;
    psx_bh_sw(cpu, 0x8001BB50, kRunFlags, V0, AT);
    PSX_RUN_ON(cpu, 0x8001BB58);
    PSX_BH_BLOCK(cpu, 0x8001BB58, 3); PSX_CYC_ESTIMATE(3);
    R(A0) = kViewpoint;
    PSX_CALL(cpu, kFnViewMatrix, 0x8001BB64);
    PSX_BH_BLOCK(cpu, 0x8001BB64, 3); PSX_CYC_ESTIMATE(3);
    R(S0) = kModels;
    R(S1) = 0;
    PSX_RUN_ON(cpu, 0x8001BB70);
    // Model update of record s0.
    PSX_BH_BLOCK(cpu, 0x8001BB70, 6); PSX_CYC_ESTIMATE(6);
    psx_bh_lhu(cpu, R(S0), V0, S0);
    BR((R(V0) & 0x4000u) == 0, 0x8001BB98, 0x8001BB80);
    PSX_BH_BLOCK(cpu, 0x8001BB80, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, R(S0) + 0x68u, R(S0) + 0x1Cu);
    PSX_CALL(cpu, kFnRotMatrix, 0x8001BB90);
    PSX_BH_BLOCK(cpu, 0x8001BB90, 2); PSX_CYC_ESTIMATE(2);
    psx_bh_sw(cpu, 0x8001BB90, R(S0) + 0x18u, ZR, S0);
    PSX_RUN_ON(cpu, 0x8001BB98);
    PSX_BH_BLOCK(cpu, 0x8001BB98, 7); PSX_CYC_ESTIMATE(7);
    psx_bh_lhu(cpu, R(S0), V0, S0);
    BR((R(V0) & 0x8000u) == 0, 0x8001BC54, 0x8001BBA8);
    PSX_BH_BLOCK(cpu, 0x8001BBA8, 4); PSX_CYC_ESTIMATE(4);
    psx_bh_lw(cpu, R(S0) + 8u, A0, S0);
    R(A1) = R(SP) + 0x10u;
    PSX_CALL(cpu, kFnWorldScreen, 0x8001BBB8);
    PSX_BH_BLOCK(cpu, 0x8001BBB8, 4); PSX_CYC_ESTIMATE(4);
    psx_bh_lhu(cpu, R(S0), V0, S0);
    BR((R(V0) & 0x2000u) == 0, 0x8001BBD0, 0x8001BBC8);
    PSX_BH_BLOCK(cpu, 0x8001BBC8, 2); PSX_CYC_ESTIMATE(2);
    R(A0) = R(SP) + 0x10u;
    PSX_CALL(cpu, kFnLightMatrix, 0x8001BBD0);
    PSX_BH_BLOCK(cpu, 0x8001BBD0, 3); PSX_CYC_ESTIMATE(3);
    R(A0) = R(SP) + 0x10u;
    PSX_CALL(cpu, kFnLoadMatrix, 0x8001BBDC);
    PSX_BH_BLOCK(cpu, 0x8001BBDC, 14); PSX_CYC_ESTIMATE(14);
    psx_bh_lhu(cpu, R(S0), V0, S0);
    psx_bh_lw(cpu, R(S0) + 4u, V1, S0);
    R(V1) = (R(V1) & 0xFFFFF1FFu) | ((R(V0) & 0xF0u) << 5);
    psx_bh_sw(cpu, 0x8001BC00, R(S0) + 4u, V1, S0);
    R(V0) = R(V0) & 0xFu;
    BR(R(V0) - 1u >= 3u, 0x8001BC54, 0x8001BC14);
    PSX_BH_BLOCK(cpu, 0x8001BC14, 16); PSX_CYC_ESTIMATE(16);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kBufferIndex, V1, AT);
    R(A1) = 0x800C88A0u + 0x28u * (R(V0) - 1u) + 20u * R(V1);
    R(A2) = R(V0) == 2u ? 4u : 10u;
    R(A0) = R(S0) + 4u;
    R(A3) = 0x1F800000u;
    PSX_CALL(cpu, kFnSortObject, 0x8001BC54);
    PSX_BH_BLOCK(cpu, 0x8001BC54, 5); PSX_CYC_ESTIMATE(5);
    R(S0) = R(S0) + kModelBytes;
    R(S1) = R(S1) + 1u;
    BR(R(S1) < 12u, 0x8001BB70, 0x8001BC60);
    PSX_BH_BLOCK(cpu, 0x8001BC60, 2); PSX_CYC_ESTIMATE(2);
    R(A0) = 1;
    PSX_CALL(cpu, kFnSleep, 0x8001BC70);
    PSX_BH_BLOCK(cpu, 0x8001BC70, 5); PSX_CYC_ESTIMATE(5);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kRunFlags, S3, AT);
    BR((R(S3) & 1u) != 0, 0x8001BA7C, 0x8001BCDC);
    PSX_BH_BLOCK(cpu, 0x8001BCDC, 8); PSX_CYC_ESTIMATE(8);
    restore_regs(cpu, 0x30, {S0, S1, S2, S3, RA});
    R(SP) = R(SP) + 0x48u;
    RET();
    PSX_FN_END();
}

// Task 1's entry: set-up, the passes, the end, the task end (no return).
void func_8001BCFC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001BCFC);
    PSX_BH_BLOCK(cpu, 0x8001BCFC, 4); PSX_CYC_ESTIMATE(4);
    R(SP) = R(SP) - 24u;
    save_regs(cpu, 0x8001BD00, 16, {RA});
    PSX_CALL(cpu, 0x8001B734u, 0x8001BD0C);
    PSX_BH_BLOCK(cpu, 0x8001BD0C, 2); PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x8001BA50u, 0x8001BD14);
    PSX_BH_BLOCK(cpu, 0x8001BD14, 2); PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x8001B9E0u, 0x8001BD1C);
    PSX_BH_BLOCK(cpu, 0x8001BD1C, 2); PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnTaskEnd, 0x8001BD24);
    PSX_BH_BLOCK(cpu, 0x8001BD24, 4); PSX_CYC_ESTIMATE(4);
    restore_regs(cpu, 16, {RA});
    R(SP) = R(SP) + 24u;
    RET();
    PSX_FN_END();
}

// --- Screen shake and shaken background picture ---------------------------------------

// r mod m of the non-negative-or-not random number in v0, as signed
// division by a power of two rounds toward zero.
inline u32 mod_pow2(u32 v, u32 m) {
    const i32 s = static_cast<i32>(v);
    return static_cast<u32>(s - (s / static_cast<i32>(m)) * static_cast<i32>(m));
}

// The shake: x and y random mod 2, negated by a third random mod 4, then
// the screen offset (160 + x, 120 + y).
void func_8001BD34(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001BD34);
    PSX_BH_BLOCK(cpu, 0x8001BD34, 4); PSX_CYC_ESTIMATE(4);
    R(SP) = R(SP) - 24u;
    save_regs(cpu, 0x8001BD38, 16, {RA});
    PSX_CALL(cpu, kFnRandom, 0x8001BD44);
    PSX_BH_BLOCK(cpu, 0x8001BD44, 8); PSX_CYC_ESTIMATE(8);
    R(V0) = mod_pow2(R(V0), 2);
    R(AT) = 0x800B0000u;
    psx_bh_sb(cpu, 0x8001BD5C, kShakeX, V0, AT);
    PSX_CALL(cpu, kFnRandom, 0x8001BD64);
    PSX_BH_BLOCK(cpu, 0x8001BD64, 8); PSX_CYC_ESTIMATE(8);
    R(V0) = mod_pow2(R(V0), 2);
    R(AT) = 0x800B0000u;
    psx_bh_sb(cpu, 0x8001BD7C, kShakeY, V0, AT);
    PSX_CALL(cpu, kFnRandom, 0x8001BD84);
    PSX_BH_BLOCK(cpu, 0x8001BD84, 8); PSX_CYC_ESTIMATE(8);
    R(V1) = mod_pow2(R(V0), 4);
    BR(R(V1) == 1u, 0x8001BDC4, 0x8001BDA4);
    PSX_BH_BLOCK(cpu, 0x8001BDA4, 2); PSX_CYC_ESTIMATE(2);
    BR(R(V1) == 2u, 0x8001BDD8, 0x8001BDAC);
    PSX_BH_BLOCK(cpu, 0x8001BDAC, 2); PSX_CYC_ESTIMATE(2);
    BR(R(V1) != 3u, 0x8001BE18, 0x8001BDB4);
    PSX_BH_BLOCK(cpu, 0x8001BDB4, 2); PSX_CYC_ESTIMATE(2);
    GO(0x8001BDEC);
    PSX_BH_BLOCK(cpu, 0x8001BDC4, 5); PSX_CYC_ESTIMATE(5);
    R(AT) = 0x800B0000u;
    psx_bh_lb(cpu, kShakeY, V0, AT);
    R(V0) = 0u - R(V0);
    psx_bh_sb(cpu, 0x8001BDD0, kShakeY, V0, AT);
    GO(0x8001BE18);
    PSX_BH_BLOCK(cpu, 0x8001BDD8, 5); PSX_CYC_ESTIMATE(5);
    R(AT) = 0x800B0000u;
    psx_bh_lb(cpu, kShakeX, V0, AT);
    R(V0) = 0u - R(V0);
    psx_bh_sb(cpu, 0x8001BDE4, kShakeX, V0, AT);
    GO(0x8001BE18);
    PSX_BH_BLOCK(cpu, 0x8001BDEC, 10); PSX_CYC_ESTIMATE(10);
    R(AT) = 0x800B0000u;
    psx_bh_lb(cpu, kShakeX, V0, AT);
    R(V0) = 0u - R(V0);
    psx_bh_sb(cpu, 0x8001BDF8, kShakeX, V0, AT);
    psx_bh_lb(cpu, kShakeY, V0, AT);
    R(V0) = 0u - R(V0);
    psx_bh_sb(cpu, 0x8001BE08, kShakeY, V0, AT);
    PSX_RUN_ON(cpu, 0x8001BE18);
    PSX_BH_BLOCK(cpu, 0x8001BE18, 8); PSX_CYC_ESTIMATE(8);
    R(AT) = 0x800B0000u;
    psx_bh_lb(cpu, kShakeX, A0, AT);
    psx_bh_lb(cpu, kShakeY, A1, AT);
    R(A0) = R(A0) + 160u;
    R(A1) = R(A1) + 120u;
    PSX_CALL(cpu, kFnScreenOffset, 0x8001BE38);
    PSX_BH_BLOCK(cpu, 0x8001BE38, 4); PSX_CYC_ESTIMATE(4);
    restore_regs(cpu, 16, {RA});
    R(SP) = R(SP) + 24u;
    RET();
    PSX_FN_END();
}

// The shaken background: the drawing buffer's half filled black, then the
// 316 x 236 picture at (2, 242 or 2), moved by the shake offsets while the
// shake runs. Frame 32: the rectangle at +0x10.
void func_8001BE68(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001BE68);
    PSX_BH_BLOCK(cpu, 0x8001BE68, 18); PSX_CYC_ESTIMATE(18);
    R(SP) = R(SP) - 32u;
    save_regs(cpu, 0x8001BE6C, 24, {RA});
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kBufferIndex, V1, AT);
    st16(cpu, 0x8001BE7C, R(SP) + 0x10u, V0, 0, SP);
    st16(cpu, 0x8001BE84, R(SP) + 0x12u, V0, R(V1) == 0 ? 240u : 0u, SP);
    st16(cpu, 0x8001BE8C, R(SP) + 0x14u, V0, 320, SP);
    st16(cpu, 0x8001BE94, R(SP) + 0x16u, V0, 240, SP);
    args(cpu, R(SP) + 0x10u, 0, 0, 0);
    PSX_CALL(cpu, kFnFillRect, 0x8001BEB0);
    PSX_BH_BLOCK(cpu, 0x8001BEB0, 14); PSX_CYC_ESTIMATE(14);
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kPictureShift, V0, AT);
    R(A1) = R(V0) == 1u ? 0x801D1100u : kDataFile;
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kBufferIndex, V1, AT);
    R(T0) = 2;
    R(T1) = R(V1) == 0 ? 242u : 2u;
    psx_bh_lw(cpu, kFlags1, V0, AT);
    BR((R(V0) & 2u) == 0, 0x8001BF28, 0x8001BEEC);
    PSX_BH_BLOCK(cpu, 0x8001BEEC, 3); PSX_CYC_ESTIMATE(3);
    psx_bh_lw(cpu, kFlags0, V0, AT);
    BR((R(V0) & 0xFF00u) != 0, 0x8001BF28, 0x8001BEF8);
    PSX_BH_BLOCK(cpu, 0x8001BEF8, 8); PSX_CYC_ESTIMATE(8);
    R(AT) = 0x800B0000u;
    psx_bh_lb(cpu, kShakeX, V0, AT);
    R(T0) = R(T0) + R(V0);
    psx_bh_lb(cpu, kShakeY, V0, AT);
    R(T1) = R(T1) + R(V0);
    PSX_RUN_ON(cpu, 0x8001BF28);
    PSX_BH_BLOCK(cpu, 0x8001BF28, 14); PSX_CYC_ESTIMATE(14);
    psx_bh_sh(cpu, 0x8001BF28, R(SP) + 0x10u, T0, SP);
    psx_bh_sh(cpu, 0x8001BF2C, R(SP) + 0x12u, T1, SP);
    st16(cpu, 0x8001BF34, R(SP) + 0x14u, V0, 316, SP);
    st16(cpu, 0x8001BF3C, R(SP) + 0x16u, V0, 236, SP);
    R(A0) = R(SP) + 0x10u;
    PSX_CALL(cpu, kFnUpload, 0x8001BF60);
    PSX_BH_BLOCK(cpu, 0x8001BF60, 4); PSX_CYC_ESTIMATE(4);
    restore_regs(cpu, 24, {RA});
    R(SP) = R(SP) + 32u;
    RET();
    PSX_FN_END();
}

// Two empty routines.
void func_8001BF94(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001BF94);
    PSX_BH_BLOCK(cpu, 0x8001BF94, 2); PSX_CYC_ESTIMATE(2);
    RET();
    PSX_FN_END();
}

void func_8001BF9C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001BF9C);
    PSX_BH_BLOCK(cpu, 0x8001BF9C, 2); PSX_CYC_ESTIMATE(2);
    RET();
    PSX_FN_END();
}
