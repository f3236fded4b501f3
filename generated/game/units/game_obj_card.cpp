// The game's object behaviour unit "game_obj", fragment "card": the game's
// memory-card layer. Seven kernel events opened once (card file-system
// family 0xF4000001, low-level family 0xF0000011), their drains and polls,
// and the card routines over them and the kernel's file calls: write and
// read a save file, list files, load a directory, card state, clear a new
// card, format, rename. Every routine blocks its caller until the card has
// answered; results are small codes, 0 meaning success.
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

constexpr u32 kFsClass = 0xF4000001u, kLowClass = 0xF0000011u, kEventMode = 0x2000u;

// The card path in the frame at sp + off: the six prefix bytes (the first
// four as one unaligned word, bytes 4 and 5 one by one), then the memset of
// the rest through the C library (arguments left in a0-a2).
inline void path_prefix(CPUState* cpu, u32 pc, u32 off, u32 rest) {
    const u32 buf = R(SP) + off;
    R(AT) = 0x80010000u;
    move_word_unaligned(cpu, pc, buf, SP, kCardPathPrefix, AT);
    psx_bh_lbu(cpu, kCardPathPrefix + 4u, V0, AT);
    psx_bh_sb(cpu, pc + 12u, buf + 4u, V0, SP);
    psx_bh_lbu(cpu, kCardPathPrefix + 5u, V1, AT);
    psx_bh_sb(cpu, pc + 20u, buf + 5u, V1, SP);
    args(cpu, buf + 6u, 0, rest);
}
// Byte 2 of the path raised by the port in register port.
inline void path_port(CPUState* cpu, u32 pc, u32 off, u32 port) {
    psx_bh_lbu(cpu, R(SP) + off + 2u, V0, SP);
    R(V0) = R(V0) + R(port);
    psx_bh_sb(cpu, pc, R(SP) + off + 2u, V0, SP);
}

}  // namespace

// --- Card events ---------------------------------------------------------------

// Opens the seven card events inside a critical section, storing each
// handle before the next open, then enables them in the same order.
void func_80019C24(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80019C24);
    PSX_BH_BLOCK(cpu, 0x80019C24, 5); PSX_CYC_ESTIMATE(5);
    R(SP) = R(SP) - 24u;
    save_regs(cpu, 0x80019C28, 16, {RA});
    PSX_CALL(cpu, kFnEnterCritical, 0x80019C38);

    PSX_BH_BLOCK(cpu, 0x80019C38, 8); PSX_CYC_ESTIMATE(8);
    args(cpu, kFsClass, 0x0004u, kEventMode, 0);
    PSX_CALL(cpu, kFnOpenEvent, 0x80019C58);
    PSX_BH_BLOCK(cpu, 0x80019C58, 8); PSX_CYC_ESTIMATE(8);
    R(AT) = 0x800B0000u;
    psx_bh_sw(cpu, 0x80019C58, kCardHandles + 4u * 0, V0, AT);
    args(cpu, kFsClass, 0x0100u, kEventMode, 0);
    PSX_CALL(cpu, kFnOpenEvent, 0x80019C78);
    PSX_BH_BLOCK(cpu, 0x80019C78, 8); PSX_CYC_ESTIMATE(8);
    R(AT) = 0x800B0000u;
    psx_bh_sw(cpu, 0x80019C78, kCardHandles + 4u * 1, V0, AT);
    args(cpu, kFsClass, 0x2000u, kEventMode, 0);
    PSX_CALL(cpu, kFnOpenEvent, 0x80019C98);
    PSX_BH_BLOCK(cpu, 0x80019C98, 8); PSX_CYC_ESTIMATE(8);
    R(AT) = 0x800B0000u;
    psx_bh_sw(cpu, 0x80019C98, kCardHandles + 4u * 2, V0, AT);
    args(cpu, kFsClass, 0x8000u, kEventMode, 0);
    PSX_CALL(cpu, kFnOpenEvent, 0x80019CB8);
    PSX_BH_BLOCK(cpu, 0x80019CB8, 8); PSX_CYC_ESTIMATE(8);
    R(AT) = 0x800B0000u;
    psx_bh_sw(cpu, 0x80019CB8, kCardHandles + 4u * 3, V0, AT);
    args(cpu, kLowClass, 0x0004u, kEventMode, 0);
    PSX_CALL(cpu, kFnOpenEvent, 0x80019CD8);
    PSX_BH_BLOCK(cpu, 0x80019CD8, 8); PSX_CYC_ESTIMATE(8);
    R(AT) = 0x800B0000u;
    psx_bh_sw(cpu, 0x80019CD8, kCardHandles + 4u * 4, V0, AT);
    args(cpu, kLowClass, 0x0100u, kEventMode, 0);
    PSX_CALL(cpu, kFnOpenEvent, 0x80019CF8);
    PSX_BH_BLOCK(cpu, 0x80019CF8, 8); PSX_CYC_ESTIMATE(8);
    R(AT) = 0x800B0000u;
    psx_bh_sw(cpu, 0x80019CF8, kCardHandles + 4u * 5, V0, AT);
    args(cpu, kLowClass, 0x8000u, kEventMode, 0);
    PSX_CALL(cpu, kFnOpenEvent, 0x80019D18);

    PSX_BH_BLOCK(cpu, 0x80019D18, 3); PSX_CYC_ESTIMATE(3);
    R(AT) = 0x800B0000u;
    psx_bh_sw(cpu, 0x80019D18, kCardHandles + 24u, V0, AT);
    PSX_CALL(cpu, kFnLeaveCritical, 0x80019D24);

    PSX_BH_BLOCK(cpu, 0x80019D24, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kCardHandles + 4u * 0, A0, AT);
    PSX_CALL(cpu, kFnEnableEvent, 0x80019D34);
    PSX_BH_BLOCK(cpu, 0x80019D34, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kCardHandles + 4u * 1, A0, AT);
    PSX_CALL(cpu, kFnEnableEvent, 0x80019D44);
    PSX_BH_BLOCK(cpu, 0x80019D44, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kCardHandles + 4u * 2, A0, AT);
    PSX_CALL(cpu, kFnEnableEvent, 0x80019D54);
    PSX_BH_BLOCK(cpu, 0x80019D54, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kCardHandles + 4u * 3, A0, AT);
    PSX_CALL(cpu, kFnEnableEvent, 0x80019D64);
    PSX_BH_BLOCK(cpu, 0x80019D64, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kCardHandles + 4u * 4, A0, AT);
    PSX_CALL(cpu, kFnEnableEvent, 0x80019D74);
    PSX_BH_BLOCK(cpu, 0x80019D74, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kCardHandles + 4u * 5, A0, AT);
    PSX_CALL(cpu, kFnEnableEvent, 0x80019D84);
    PSX_BH_BLOCK(cpu, 0x80019D84, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kCardHandles + 4u * 6, A0, AT);
    PSX_CALL(cpu, kFnEnableEvent, 0x80019D94);

    PSX_BH_BLOCK(cpu, 0x80019D94, 3); PSX_CYC_ESTIMATE(3);
    restore_regs(cpu, 16, {RA});
    R(SP) = R(SP) + 24u;
    RET();
    PSX_FN_END();
}

// Drains the card file-system family: one test of each of its four events.
void func_80019D9C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80019D9C);
    PSX_BH_BLOCK(cpu, 0x80019D9C, 6); PSX_CYC_ESTIMATE(6);
    R(SP) = R(SP) - 24u;
    save_regs(cpu, 0x80019DA0, 16, {RA});
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kCardHandles, A0, AT);
    PSX_CALL(cpu, kFnTestEvent, 0x80019DB4);
    PSX_BH_BLOCK(cpu, 0x80019DB4, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kCardHandles + 4u * 1, A0, AT);
    PSX_CALL(cpu, kFnTestEvent, 0x80019DC4);
    PSX_BH_BLOCK(cpu, 0x80019DC4, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kCardHandles + 4u * 2, A0, AT);
    PSX_CALL(cpu, kFnTestEvent, 0x80019DD4);
    PSX_BH_BLOCK(cpu, 0x80019DD4, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kCardHandles + 4u * 3, A0, AT);
    PSX_CALL(cpu, kFnTestEvent, 0x80019DE4);
    PSX_BH_BLOCK(cpu, 0x80019DE4, 4); PSX_CYC_ESTIMATE(4);
    restore_regs(cpu, 16, {RA});
    R(SP) = R(SP) + 24u;
    RET();
    PSX_FN_END();
}

// Drains the low-level family: one test of each of its three events.
void func_80019DF4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80019DF4);
    PSX_BH_BLOCK(cpu, 0x80019DF4, 6); PSX_CYC_ESTIMATE(6);
    R(SP) = R(SP) - 24u;
    save_regs(cpu, 0x80019DF8, 16, {RA});
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kCardHandles + 16u, A0, AT);
    PSX_CALL(cpu, kFnTestEvent, 0x80019E0C);
    PSX_BH_BLOCK(cpu, 0x80019E0C, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kCardHandles + 4u * 5, A0, AT);
    PSX_CALL(cpu, kFnTestEvent, 0x80019E1C);
    PSX_BH_BLOCK(cpu, 0x80019E1C, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kCardHandles + 4u * 6, A0, AT);
    PSX_CALL(cpu, kFnTestEvent, 0x80019E2C);
    PSX_BH_BLOCK(cpu, 0x80019E2C, 4); PSX_CYC_ESTIMATE(4);
    restore_regs(cpu, 16, {RA});
    R(SP) = R(SP) + 24u;
    RET();
    PSX_FN_END();
}

// Waits for the card file-system family: four tests a pass, 249,999
// passes; 0x0004 gives 0, 0x0100 1, 0x2000 2, 0x8000 3, none 3.
void func_8001A3A4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001A3A4);
    PSX_BH_BLOCK(cpu, 0x8001A3A4, 8); PSX_CYC_ESTIMATE(8);
    R(SP) = R(SP) - 32u;
    save_regs(cpu, 0x8001A3A8, 16, {S0, S1, RA});
    R(S0) = kPollPasses;
    R(S1) = 1;
    PSX_RUN_ON(cpu, 0x8001A3C0);
    PSX_BH_BLOCK(cpu, 0x8001A3C0, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kCardHandles + 4u * 0, A0, AT);
    PSX_CALL(cpu, kFnTestEvent, 0x8001A3D0);
    PSX_BH_BLOCK(cpu, 0x8001A3D0, 2); PSX_CYC_ESTIMATE(2);
    BR(R(V0) == R(S1), 0x8001A420, 0x8001A3D8);
    PSX_BH_BLOCK(cpu, 0x8001A3D8, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kCardHandles + 4u * 1, A0, AT);
    PSX_CALL(cpu, kFnTestEvent, 0x8001A3E8);
    PSX_BH_BLOCK(cpu, 0x8001A3E8, 2); PSX_CYC_ESTIMATE(2);
    BR(R(V0) == R(S1), 0x8001A428, 0x8001A3F0);
    PSX_BH_BLOCK(cpu, 0x8001A3F0, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kCardHandles + 4u * 2, A0, AT);
    PSX_CALL(cpu, kFnTestEvent, 0x8001A400);
    PSX_BH_BLOCK(cpu, 0x8001A400, 2); PSX_CYC_ESTIMATE(2);
    BR(R(V0) == R(S1), 0x8001A424, 0x8001A408);
    PSX_BH_BLOCK(cpu, 0x8001A408, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kCardHandles + 4u * 3, A0, AT);
    PSX_CALL(cpu, kFnTestEvent, 0x8001A418);
    PSX_BH_BLOCK(cpu, 0x8001A418, 2); PSX_CYC_ESTIMATE(2);
    BR(R(V0) == R(S1), 0x8001A42C, 0x8001A41C);
    PSX_BH_BLOCK(cpu, 0x8001A41C, 2); PSX_CYC_ESTIMATE(2);
    R(S0) = R(S0) - 1u;
    BR(R(S0) != 0, 0x8001A3C0, 0x8001A42C);
    PSX_BH_BLOCK(cpu, 0x8001A420, 1); PSX_CYC_ESTIMATE(1);
    R(V0) = 0;
    GO(0x8001A430);
    PSX_BH_BLOCK(cpu, 0x8001A424, 1); PSX_CYC_ESTIMATE(1);
    R(V0) = 2;
    GO(0x8001A430);
    PSX_BH_BLOCK(cpu, 0x8001A428, 1); PSX_CYC_ESTIMATE(1);
    R(V0) = 1;
    GO(0x8001A430);
    PSX_BH_BLOCK(cpu, 0x8001A42C, 1); PSX_CYC_ESTIMATE(1);
    R(V0) = 3;
    PSX_RUN_ON(cpu, 0x8001A430);
    PSX_BH_BLOCK(cpu, 0x8001A430, 5); PSX_CYC_ESTIMATE(5);
    restore_regs(cpu, 16, {S0, S1, RA});
    R(SP) = R(SP) + 32u;
    RET();
    PSX_FN_END();
}

// Waits for the low-level family: three tests a pass, 249,999 passes;
// 0x0004 gives 0, 0x0100 1, 0x8000 2, none 3.
void func_8001A43C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001A43C);
    PSX_BH_BLOCK(cpu, 0x8001A43C, 8); PSX_CYC_ESTIMATE(8);
    R(SP) = R(SP) - 32u;
    save_regs(cpu, 0x8001A440, 16, {S0, S1, RA});
    R(S0) = kPollPasses;
    R(S1) = 1;
    PSX_RUN_ON(cpu, 0x8001A458);
    PSX_BH_BLOCK(cpu, 0x8001A458, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kCardHandles + 4u * 4, A0, AT);
    PSX_CALL(cpu, kFnTestEvent, 0x8001A468);
    PSX_BH_BLOCK(cpu, 0x8001A468, 2); PSX_CYC_ESTIMATE(2);
    BR(R(V0) == R(S1), 0x8001A4A0, 0x8001A470);
    PSX_BH_BLOCK(cpu, 0x8001A470, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kCardHandles + 4u * 5, A0, AT);
    PSX_CALL(cpu, kFnTestEvent, 0x8001A480);
    PSX_BH_BLOCK(cpu, 0x8001A480, 2); PSX_CYC_ESTIMATE(2);
    BR(R(V0) == R(S1), 0x8001A4A4, 0x8001A488);
    PSX_BH_BLOCK(cpu, 0x8001A488, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kCardHandles + 4u * 6, A0, AT);
    PSX_CALL(cpu, kFnTestEvent, 0x8001A498);
    PSX_BH_BLOCK(cpu, 0x8001A498, 2); PSX_CYC_ESTIMATE(2);
    BR(R(V0) == R(S1), 0x8001A4A8, 0x8001A4B0);
    PSX_BH_BLOCK(cpu, 0x8001A4B0, 2); PSX_CYC_ESTIMATE(2);
    R(S0) = R(S0) - 1u;
    BR(R(S0) != 0, 0x8001A458, 0x8001A4AC);
    PSX_BH_BLOCK(cpu, 0x8001A4A0, 1); PSX_CYC_ESTIMATE(1);
    R(V0) = 0;
    GO(0x8001A4B4);
    PSX_BH_BLOCK(cpu, 0x8001A4A4, 1); PSX_CYC_ESTIMATE(1);
    R(V0) = 1;
    GO(0x8001A4B4);
    PSX_BH_BLOCK(cpu, 0x8001A4A8, 1); PSX_CYC_ESTIMATE(1);
    R(V0) = 2;
    GO(0x8001A4B4);
    PSX_BH_BLOCK(cpu, 0x8001A4AC, 1); PSX_CYC_ESTIMATE(1);
    R(V0) = 3;
    PSX_RUN_ON(cpu, 0x8001A4B4);
    PSX_BH_BLOCK(cpu, 0x8001A4B4, 2); PSX_CYC_ESTIMATE(2);
    restore_regs(cpu, 16, {S0, S1, RA});
    R(SP) = R(SP) + 32u;
    RET();
    PSX_FN_END();
}

// --- Card file operations ---------------------------------------------------------

// Writes a save file: image a0, port a1, name a2, title a3, size at sp+16.
// The creation's descriptor is closed unseen (an existing file is then
// overwritten in place); 30 refused opens give 1; 30 short writes give 2
// with the descriptor left open; the 512-byte read-back is compared with
// nothing and tried three times.
// Frame 0x250: path at +0x10 (20 bytes), read-back at +0x28 (512 bytes),
// s0-s7 and ra from +0x228.
void func_80019E3C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80019E3C);
    PSX_BH_BLOCK(cpu, 0x80019E3C, 24); PSX_CYC_ESTIMATE(24);
    R(SP) = R(SP) - 0x250u;
    save_regs(cpu, 0x80019E40, 0x228, {S0, S1, S2, S3, S4, S5, S6, S7, RA});
    R(S0) = R(A0);
    R(S1) = R(A1);
    R(S2) = R(A2);
    R(S3) = R(A3);
    psx_bh_lw(cpu, R(SP) + 0x260u, S4, SP);
    path_prefix(cpu, 0x80019E7C, 0x10, 14);
    PSX_CALL(cpu, kFnMemset, 0x80019EA0);

    PSX_BH_BLOCK(cpu, 0x80019EA0, 14); PSX_CYC_ESTIMATE(14);
    R(V0) = R(S4) >> 13;
    R(V1) = R(S4) & 0x1FFFu;
    BR(R(V1) == 0, 0x80019EB4, 0x80019EB0);
    PSX_BH_BLOCK(cpu, 0x80019EB0, 1); PSX_CYC_ESTIMATE(1);
    R(V0) = R(V0) + 1u;
    PSX_RUN_ON(cpu, 0x80019EB4);
    PSX_BH_BLOCK(cpu, 0x80019EB4, 8); PSX_CYC_ESTIMATE(8);
    psx_bh_sb(cpu, 0x80019EB4, R(S0) + 3u, V0, S0);
    path_port(cpu, 0x80019EC0, 0x10, S1);
    args(cpu, R(SP) + 0x15u, R(S2));
    PSX_CALL(cpu, kFnStrcpy, 0x80019ED4);

    PSX_BH_BLOCK(cpu, 0x80019ED4, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, R(S0) + 4u, R(S3));
    PSX_CALL(cpu, kFnStrcpy, 0x80019EE4);

    PSX_BH_BLOCK(cpu, 0x80019EE4, 6); PSX_CYC_ESTIMATE(6);
    psx_bh_lbu(cpu, R(S0) + 3u, V0, S0);
    args(cpu, R(SP) + 0x10u, (R(V0) << 16) | 0x200u);
    PSX_CALL(cpu, kFnOpen, 0x80019EFC);

    PSX_BH_BLOCK(cpu, 0x80019EFC, 3); PSX_CYC_ESTIMATE(3);
    R(A0) = R(V0);
    PSX_CALL(cpu, kFnClose, 0x80019F08);

    PSX_BH_BLOCK(cpu, 0x80019F08, 1); PSX_CYC_ESTIMATE(1);
    R(S5) = 0;
    PSX_RUN_ON(cpu, 0x80019F0C);
    // One attempt: open, write, close, read back.
    PSX_BH_BLOCK(cpu, 0x80019F0C, 1); PSX_CYC_ESTIMATE(1);
    R(S6) = 0;
    PSX_RUN_ON(cpu, 0x80019F10);
    PSX_BH_BLOCK(cpu, 0x80019F10, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, R(SP) + 0x10u, 2);
    PSX_CALL(cpu, kFnOpen, 0x80019F20);

    PSX_BH_BLOCK(cpu, 0x80019F20, 4); PSX_CYC_ESTIMATE(4);
    R(S7) = R(V0);
    BR(R(V0) != 0xFFFFFFFFu, 0x80019F48, 0x80019F2C);
    PSX_BH_BLOCK(cpu, 0x80019F2C, 3); PSX_CYC_ESTIMATE(3);
    R(S6) = R(S6) + 1u;
    R(A0) = 2;
    PSX_CALL(cpu, kFnVsync, 0x80019F38);
    PSX_BH_BLOCK(cpu, 0x80019F38, 3); PSX_CYC_ESTIMATE(3);
    R(V0) = psx_slt(R(S6), 30);
    BR(R(V0) != 0, 0x80019F10, 0x80019F44);
    PSX_BH_BLOCK(cpu, 0x80019F44, 1); PSX_CYC_ESTIMATE(1);
    R(V0) = 1;
    GO(0x80019FF0);

    PSX_BH_BLOCK(cpu, 0x80019F48, 1); PSX_CYC_ESTIMATE(1);
    R(S6) = 0;
    PSX_RUN_ON(cpu, 0x80019F4C);
    PSX_BH_BLOCK(cpu, 0x80019F4C, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, R(S7), R(S0), R(S4));
    PSX_CALL(cpu, kFnWrite, 0x80019F5C);
    PSX_BH_BLOCK(cpu, 0x80019F5C, 2); PSX_CYC_ESTIMATE(2);
    BR(R(V0) == R(S4), 0x80019F84, 0x80019F64);
    PSX_BH_BLOCK(cpu, 0x80019F64, 3); PSX_CYC_ESTIMATE(3);
    R(S6) = R(S6) + 1u;
    R(A0) = 2;
    PSX_CALL(cpu, kFnVsync, 0x80019F70);
    PSX_BH_BLOCK(cpu, 0x80019F70, 3); PSX_CYC_ESTIMATE(3);
    R(V0) = psx_slt(R(S6), 30);
    BR(R(V0) != 0, 0x80019F4C, 0x80019F7C);
    PSX_BH_BLOCK(cpu, 0x80019F7C, 2); PSX_CYC_ESTIMATE(2);
    R(V0) = 2;
    GO(0x80019FF0);

    PSX_BH_BLOCK(cpu, 0x80019F84, 2); PSX_CYC_ESTIMATE(2);
    R(A0) = R(S7);
    PSX_CALL(cpu, kFnClose, 0x80019F8C);
    PSX_BH_BLOCK(cpu, 0x80019F8C, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, R(SP) + 0x10u, 1);
    PSX_CALL(cpu, kFnOpen, 0x80019F9C);
    PSX_BH_BLOCK(cpu, 0x80019F9C, 3); PSX_CYC_ESTIMATE(3);
    R(S7) = R(V0);
    BR(R(V0) == 0xFFFFFFFFu, 0x80019F7C, 0x80019FA8);
    PSX_BH_BLOCK(cpu, 0x80019FA8, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, R(S7), R(SP) + 0x28u, 512);
    PSX_CALL(cpu, kFnRead, 0x80019FB8);
    PSX_BH_BLOCK(cpu, 0x80019FB8, 3); PSX_CYC_ESTIMATE(3);
    R(S6) = R(V0);
    R(A0) = R(S7);
    PSX_CALL(cpu, kFnClose, 0x80019FC4);
    PSX_BH_BLOCK(cpu, 0x80019FC4, 3); PSX_CYC_ESTIMATE(3);
    R(S5) = R(S5) + 1u;
    BR(R(S6) != 512u, 0x80019FD4, 0x80019FD0);
    PSX_BH_BLOCK(cpu, 0x80019FD0, 1); PSX_CYC_ESTIMATE(1);
    R(V0) = 0;
    GO(0x80019FF0);
    PSX_BH_BLOCK(cpu, 0x80019FD4, 3); PSX_CYC_ESTIMATE(3);
    R(V0) = psx_slt(R(S5), 3);
    BR(R(V0) != 0, 0x80019F0C, 0x80019F7C);

    PSX_BH_BLOCK(cpu, 0x80019FF0, 8); PSX_CYC_ESTIMATE(8);
    restore_regs(cpu, 0x228, {S0, S1, S2, S3, S4, S5, S6, S7, RA});
    R(SP) = R(SP) + 0x250u;
    RET();
    PSX_FN_END();
}

// Reads a save file of 2,048 bytes: buffer a0, port a1, name a2. 30 refused
// opens give 1; 30 short reads give 2 with the descriptor left open; the
// pauses between tries do not wait. Frame 56: path at +0x10, s0-s4 and ra
// from +0x24.
void func_8001A010(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001A010);
    PSX_BH_BLOCK(cpu, 0x8001A010, 20); PSX_CYC_ESTIMATE(20);
    R(SP) = R(SP) - 56u;
    save_regs(cpu, 0x8001A014, 0x24, {S0, S1, S2, S3, S4, RA});
    R(S0) = R(A0);
    R(S1) = R(A1);
    R(S2) = R(A2);
    path_prefix(cpu, 0x8001A038, 0x10, 14);
    PSX_CALL(cpu, kFnMemset, 0x8001A05C);

    PSX_BH_BLOCK(cpu, 0x8001A05C, 6); PSX_CYC_ESTIMATE(6);
    path_port(cpu, 0x8001A064, 0x10, S1);
    args(cpu, R(SP) + 0x15u, R(S2));
    PSX_CALL(cpu, kFnStrcpy, 0x8001A074);

    PSX_BH_BLOCK(cpu, 0x8001A074, 1); PSX_CYC_ESTIMATE(1);
    R(S3) = 0;
    PSX_RUN_ON(cpu, 0x8001A078);
    PSX_BH_BLOCK(cpu, 0x8001A078, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, R(SP) + 0x10u, 1);
    PSX_CALL(cpu, kFnOpen, 0x8001A088);
    PSX_BH_BLOCK(cpu, 0x8001A088, 3); PSX_CYC_ESTIMATE(3);
    R(S4) = R(V0);
    BR(R(V0) != 0xFFFFFFFFu, 0x8001A0B4, 0x8001A094);
    PSX_BH_BLOCK(cpu, 0x8001A094, 3); PSX_CYC_ESTIMATE(3);
    R(S3) = R(S3) + 1u;
    R(A0) = 1;
    PSX_CALL(cpu, kFnVsync, 0x8001A0A0);
    PSX_BH_BLOCK(cpu, 0x8001A0A0, 3); PSX_CYC_ESTIMATE(3);
    R(V0) = psx_slt(R(S3), 30);
    BR(R(V0) != 0, 0x8001A078, 0x8001A0AC);
    PSX_BH_BLOCK(cpu, 0x8001A0AC, 2); PSX_CYC_ESTIMATE(2);
    R(V0) = 1;
    GO(0x8001A108);

    PSX_BH_BLOCK(cpu, 0x8001A0B4, 1); PSX_CYC_ESTIMATE(1);
    R(S3) = 0;
    PSX_RUN_ON(cpu, 0x8001A0B8);
    PSX_BH_BLOCK(cpu, 0x8001A0B8, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, R(S4), R(S0), 0x800u);
    PSX_CALL(cpu, kFnRead, 0x8001A0C8);
    PSX_BH_BLOCK(cpu, 0x8001A0C8, 3); PSX_CYC_ESTIMATE(3);
    BR(R(V0) == 0x800u, 0x8001A0F4, 0x8001A0D4);
    PSX_BH_BLOCK(cpu, 0x8001A0D4, 3); PSX_CYC_ESTIMATE(3);
    R(S3) = R(S3) + 1u;
    R(A0) = 1;
    PSX_CALL(cpu, kFnVsync, 0x8001A0E0);
    PSX_BH_BLOCK(cpu, 0x8001A0E0, 3); PSX_CYC_ESTIMATE(3);
    R(V0) = psx_slt(R(S3), 30);
    BR(R(V0) != 0, 0x8001A0B8, 0x8001A0EC);
    PSX_BH_BLOCK(cpu, 0x8001A0EC, 2); PSX_CYC_ESTIMATE(2);
    R(V0) = 2;
    GO(0x8001A108);

    PSX_BH_BLOCK(cpu, 0x8001A0F4, 2); PSX_CYC_ESTIMATE(2);
    R(A0) = R(S4);
    PSX_CALL(cpu, kFnClose, 0x8001A100);
    PSX_BH_BLOCK(cpu, 0x8001A100, 1); PSX_CYC_ESTIMATE(1);
    R(V0) = 0;
    PSX_RUN_ON(cpu, 0x8001A108);
    PSX_BH_BLOCK(cpu, 0x8001A108, 7); PSX_CYC_ESTIMATE(7);
    restore_regs(cpu, 0x24, {S0, S1, S2, S3, S4, RA});
    R(SP) = R(SP) + 56u;
    RET();
    PSX_FN_END();
}

// Lists the files matching pattern a2 on port a0 into the CardFileList a1:
// names, sizes, count and total in the kernel's order. Frame 0x70: path at
// +0x10 (32 bytes), directory record at +0x30 (40 bytes), s0-s2 and ra
// from +0x58.
void func_8001A124(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001A124);
    PSX_BH_BLOCK(cpu, 0x8001A124, 18); PSX_CYC_ESTIMATE(18);
    R(SP) = R(SP) - 0x70u;
    save_regs(cpu, 0x8001A128, 0x58, {S0, S1, S2, RA});
    R(S1) = R(A0);
    R(S0) = R(A1);
    R(S2) = R(A2);
    path_prefix(cpu, 0x8001A144, 0x10, 26);
    PSX_CALL(cpu, kFnMemset, 0x8001A16C);

    PSX_BH_BLOCK(cpu, 0x8001A16C, 6); PSX_CYC_ESTIMATE(6);
    path_port(cpu, 0x8001A174, 0x10, S1);
    args(cpu, R(SP) + 0x15u, R(S2));
    PSX_CALL(cpu, kFnStrcpy, 0x8001A184);

    PSX_BH_BLOCK(cpu, 0x8001A184, 6); PSX_CYC_ESTIMATE(6);
    psx_bh_sb(cpu, 0x8001A184, R(S0) + kListCount, ZR, S0);
    psx_bh_sw(cpu, 0x8001A188, R(S0) + kListTotal, ZR, S0);
    args(cpu, R(SP) + 0x10u, R(SP) + 0x30u);
    PSX_CALL(cpu, kFnFirstFile, 0x8001A19C);

    PSX_BH_BLOCK(cpu, 0x8001A19C, 3); PSX_CYC_ESTIMATE(3);
    R(V1) = R(SP) + 0x30u;
    BR(R(V0) != R(V1), 0x8001A218, 0x8001A1A8);
    PSX_BH_BLOCK(cpu, 0x8001A1A8, 7); PSX_CYC_ESTIMATE(7);
    psx_bh_lbu(cpu, R(S0) + kListCount, V0, S0);
    args(cpu, R(S0) + kListNameBytes * R(V0), R(SP) + 0x30u);
    PSX_CALL(cpu, kFnStrcpy, 0x8001A1C4);

    PSX_BH_BLOCK(cpu, 0x8001A1C4, 21); PSX_CYC_ESTIMATE(21);
    psx_bh_lbu(cpu, R(S0) + kListCount, V0, S0);
    psx_bh_lw(cpu, R(SP) + 0x30u + 24u, V1, SP);
    R(A0) = R(S0) + kListSizes + (R(V0) << 2);
    psx_bh_sw(cpu, 0x8001A1D8, R(A0), V1, A0);
    psx_bh_lw(cpu, R(S0) + kListTotal, A1, S0);
    R(A1) = R(A1) + R(V1);
    psx_bh_sw(cpu, 0x8001A1E4, R(S0) + kListTotal, A1, S0);
    R(V0) = (R(V0) + 1u) & 0xFFu;
    psx_bh_sb(cpu, 0x8001A1EC, R(S0) + kListCount, V0, S0);
    R(A0) = R(SP) + 0x30u;
    PSX_CALL(cpu, kFnNextFile, 0x8001A19C);

    PSX_BH_BLOCK(cpu, 0x8001A218, 7); PSX_CYC_ESTIMATE(7);
    restore_regs(cpu, 0x58, {S0, S1, S2, RA});
    R(SP) = R(SP) + 0x70u;
    RET();
    PSX_FN_END();
}

// Loads the directory of port a0: the file-system events drained once,
// then up to three requests, each answered one waited for. The result
// lives in s1, set only by an answer: with every request refused the
// caller's s1 comes back.
void func_8001A238(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001A238);
    PSX_BH_BLOCK(cpu, 0x8001A238, 7); PSX_CYC_ESTIMATE(7);
    R(SP) = R(SP) - 32u;
    save_regs(cpu, 0x8001A23C, 16, {S0, S1, S2, RA});
    R(S0) = R(A0);
    PSX_CALL(cpu, kFnDrainFs, 0x8001A254);
    PSX_BH_BLOCK(cpu, 0x8001A254, 1); PSX_CYC_ESTIMATE(1);
    R(S2) = 0;
    PSX_RUN_ON(cpu, 0x8001A258);
    PSX_BH_BLOCK(cpu, 0x8001A258, 3); PSX_CYC_ESTIMATE(3);
    R(A0) = R(S0) << 4;
    PSX_CALL(cpu, kFnCardDir, 0x8001A264);
    PSX_BH_BLOCK(cpu, 0x8001A264, 2); PSX_CYC_ESTIMATE(2);
    BR(R(V0) == 0, 0x8001A284, 0x8001A26C);
    PSX_BH_BLOCK(cpu, 0x8001A26C, 2); PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnPollFs, 0x8001A274);
    PSX_BH_BLOCK(cpu, 0x8001A274, 3); PSX_CYC_ESTIMATE(3);
    R(S1) = R(V0);
    BR(R(V0) == 0, 0x8001A298, 0x8001A284);
    PSX_BH_BLOCK(cpu, 0x8001A284, 3); PSX_CYC_ESTIMATE(3);
    R(S2) = R(S2) + 1u;
    R(V0) = psx_slt(R(S2), 3);
    BR(R(V0) != 0, 0x8001A258, 0x8001A294);
    PSX_BH_BLOCK(cpu, 0x8001A294, 1); PSX_CYC_ESTIMATE(1);
    R(V0) = R(S1);
    PSX_RUN_ON(cpu, 0x8001A298);
    PSX_BH_BLOCK(cpu, 0x8001A298, 5); PSX_CYC_ESTIMATE(5);
    restore_regs(cpu, 16, {S0, S1, S2, RA});
    R(SP) = R(SP) + 32u;
    RET();
    PSX_FN_END();
}

// The card state of port a0: up to 16 requests, ending early on two
// successive answered requests that agree on 0 or on 2; a final 2 clears
// the new-card state and gives 0. The answer lives in s0, set only by an
// answer: with every request refused the caller's s0 decides.
void func_8001A2AC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001A2AC);
    PSX_BH_BLOCK(cpu, 0x8001A2AC, 8); PSX_CYC_ESTIMATE(8);
    R(SP) = R(SP) - 40u;
    save_regs(cpu, 0x8001A2B0, 16, {S0, S1, S2, S3, RA});
    R(S1) = R(A0);
    PSX_CALL(cpu, kFnDrainFs, 0x8001A2CC);
    PSX_BH_BLOCK(cpu, 0x8001A2CC, 2); PSX_CYC_ESTIMATE(2);
    R(S2) = 255;
    R(S3) = 0;
    PSX_RUN_ON(cpu, 0x8001A2D4);
    PSX_BH_BLOCK(cpu, 0x8001A2D4, 3); PSX_CYC_ESTIMATE(3);
    R(A0) = R(S1) << 4;
    PSX_CALL(cpu, kFnCardState, 0x8001A2E0);
    PSX_BH_BLOCK(cpu, 0x8001A2E0, 2); PSX_CYC_ESTIMATE(2);
    BR(R(V0) == 0, 0x8001A310, 0x8001A2E8);
    PSX_BH_BLOCK(cpu, 0x8001A2E8, 2); PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnPollFs, 0x8001A2F0);
    PSX_BH_BLOCK(cpu, 0x8001A2F0, 3); PSX_CYC_ESTIMATE(3);
    R(S0) = R(V0);
    R(V0) = R(S0) & 1u;
    BR(R(V0) != 0, 0x8001A30C, 0x8001A2FC);
    PSX_BH_BLOCK(cpu, 0x8001A2FC, 2); PSX_CYC_ESTIMATE(2);
    BR(R(S0) == R(S2), 0x8001A320, 0x8001A30C);
    PSX_BH_BLOCK(cpu, 0x8001A30C, 1); PSX_CYC_ESTIMATE(1);
    R(S2) = R(S0);
    PSX_RUN_ON(cpu, 0x8001A310);
    PSX_BH_BLOCK(cpu, 0x8001A310, 4); PSX_CYC_ESTIMATE(4);
    R(S3) = R(S3) + 1u;
    R(V0) = psx_slt(R(S3), 16);
    BR(R(V0) != 0, 0x8001A2D4, 0x8001A320);
    PSX_BH_BLOCK(cpu, 0x8001A320, 3); PSX_CYC_ESTIMATE(3);
    R(V0) = 2;
    BR(R(S0) != R(V0), 0x8001A334, 0x8001A32C);
    PSX_BH_BLOCK(cpu, 0x8001A32C, 2); PSX_CYC_ESTIMATE(2);
    R(A0) = R(S1);
    PSX_CALL(cpu, kFnClearNew, 0x8001A330);
    PSX_BH_BLOCK(cpu, 0x8001A330, 1); PSX_CYC_ESTIMATE(1);
    R(S0) = 0;
    PSX_RUN_ON(cpu, 0x8001A334);
    PSX_BH_BLOCK(cpu, 0x8001A334, 6); PSX_CYC_ESTIMATE(6);
    R(V0) = R(S0);
    restore_regs(cpu, 16, {S0, S1, S2, S3, RA});
    R(SP) = R(SP) + 40u;
    RET();
    PSX_FN_END();
}

// Formats the card of port a0: the prefix alone, its port digit raised;
// the kernel's result exclusive-or 1. Frame 32: path at +0x10.
void func_8001A34C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001A34C);
    PSX_BH_BLOCK(cpu, 0x8001A34C, 14); PSX_CYC_ESTIMATE(14);
    R(SP) = R(SP) - 32u;
    save_regs(cpu, 0x8001A350, 24, {RA});
    R(V1) = R(A0);
    {
        const u32 buf = R(SP) + 0x10u;
        R(AT) = 0x80010000u;
        move_word_unaligned(cpu, 0x8001A358, buf, SP, kCardPathPrefix, AT);
        psx_bh_lbu(cpu, kCardPathPrefix + 4u, V0, AT);
        psx_bh_sb(cpu, 0x8001A364, buf + 4u, V0, SP);
        psx_bh_lbu(cpu, kCardPathPrefix + 5u, V0, AT);
        psx_bh_sb(cpu, 0x8001A36C, buf + 5u, V0, SP);
    }
    path_port(cpu, 0x8001A374, 0x10, V1);
    R(A0) = R(SP) + 0x10u;
    PSX_CALL(cpu, kFnFormat, 0x8001A388);
    PSX_BH_BLOCK(cpu, 0x8001A388, 5); PSX_CYC_ESTIMATE(5);
    R(V0) = R(V0) ^ 1u;
    restore_regs(cpu, 24, {RA});
    R(SP) = R(SP) + 32u;
    RET();
    PSX_FN_END();
}

// Clears the new-card state of port a0: the low-level events drained once,
// then up to ten sector-63 writes, each accepted one waited for; the
// result starts at 2.
void func_8001A4BC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001A4BC);
    PSX_BH_BLOCK(cpu, 0x8001A4BC, 7); PSX_CYC_ESTIMATE(7);
    R(SP) = R(SP) - 32u;
    save_regs(cpu, 0x8001A4C0, 16, {S0, S1, S2, RA});
    R(S0) = R(A0);
    PSX_CALL(cpu, kFnDrainLow, 0x8001A4D8);
    PSX_BH_BLOCK(cpu, 0x8001A4D8, 2); PSX_CYC_ESTIMATE(2);
    R(S1) = 2;
    R(S2) = 0;
    PSX_RUN_ON(cpu, 0x8001A4E0);
    PSX_BH_BLOCK(cpu, 0x8001A4E0, 3); PSX_CYC_ESTIMATE(3);
    R(A0) = R(S0) << 4;
    PSX_CALL(cpu, kFnCardClear, 0x8001A4EC);
    PSX_BH_BLOCK(cpu, 0x8001A4EC, 2); PSX_CYC_ESTIMATE(2);
    BR(R(V0) == 0, 0x8001A508, 0x8001A4F4);
    PSX_BH_BLOCK(cpu, 0x8001A4F4, 2); PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnPollLow, 0x8001A4FC);
    PSX_BH_BLOCK(cpu, 0x8001A4FC, 3); PSX_CYC_ESTIMATE(3);
    R(S1) = R(V0);
    BR(R(V0) == 0, 0x8001A51C, 0x8001A508);
    PSX_BH_BLOCK(cpu, 0x8001A508, 3); PSX_CYC_ESTIMATE(3);
    R(S2) = R(S2) + 1u;
    R(V0) = psx_slt(R(S2), 10);
    BR(R(V0) != 0, 0x8001A4E0, 0x8001A518);
    PSX_BH_BLOCK(cpu, 0x8001A518, 1); PSX_CYC_ESTIMATE(1);
    R(V0) = R(S1);
    PSX_RUN_ON(cpu, 0x8001A51C);
    PSX_BH_BLOCK(cpu, 0x8001A51C, 4); PSX_CYC_ESTIMATE(4);
    restore_regs(cpu, 16, {S0, S1, S2, RA});
    R(SP) = R(SP) + 32u;
    RET();
    PSX_FN_END();
}

// Renames a file on the card of SaveCardPort: both digit bytes of the
// rename paths in game data raised by 0x30 + port in place, the names
// copied in, then the kernel's rename and its result.
void func_8001A52C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001A52C);
    PSX_BH_BLOCK(cpu, 0x8001A52C, 20); PSX_CYC_ESTIMATE(20);
    R(SP) = R(SP) - 24u;
    save_regs(cpu, 0x8001A530, 16, {S0, RA});
    R(S0) = R(A2);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kSaveCardPort, V0, AT);
    R(V0) = R(V0) + 0x30u;
    R(AT) = 0x80090000u;
    psx_bh_lbu(cpu, kRenameOld + 2u, V1, AT);
    R(V1) = R(V1) + R(V0);
    psx_bh_sb(cpu, 0x8001A554, kRenameOld + 2u, V1, AT);
    psx_bh_lbu(cpu, kRenameNew + 2u, V1, AT);
    R(V1) = R(V1) + R(V0);
    psx_bh_sb(cpu, 0x8001A560, kRenameNew + 2u, V1, AT);
    R(A0) = kRenameOld + 5u;
    PSX_CALL(cpu, kFnStrcpy, 0x8001A574);
    PSX_BH_BLOCK(cpu, 0x8001A574, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, kRenameNew + 5u, R(S0));
    PSX_CALL(cpu, kFnStrcpy, 0x8001A584);
    PSX_BH_BLOCK(cpu, 0x8001A584, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, kRenameOld, kRenameNew);
    PSX_CALL(cpu, kFnRename, 0x8001A594);
    PSX_BH_BLOCK(cpu, 0x8001A594, 5); PSX_CYC_ESTIMATE(5);
    restore_regs(cpu, 16, {S0, RA});
    R(SP) = R(SP) + 24u;
    RET();
    PSX_FN_END();
}
