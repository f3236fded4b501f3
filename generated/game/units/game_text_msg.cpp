// Message start: a message chosen by id (room or common text, fast flag)
// or by number is handed to the message box, which the main loop runs
// while the active bit is set; the start hides the caller's control bits
// for the message's duration and refuses while a message is shown.
#include "game_text_frame.h"
#include "game_text_rows.h"

using namespace game;
using namespace game::gtext;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kMsgActive = 0x800C8665u;
constexpr u32 kControlBits = 0x800CAB00u, kSavedControl = 0x800CAB02u;
constexpr u32 kMsgStateByte = 0x800CF856u, kMsgFast = 0x800CF857u, kMsgMask = 0x800CF858u;
constexpr u32 kMsgBoxY = 0x800CF85Au, kMsgPage = 0x800CF85Cu;
constexpr u32 kCommonTexts = 0x8009011Cu, kNumberedTexts = 0x8008F254u;
constexpr u32 kRoomData = 0x800CAB10u, kRoomMessages = 116u;

}  // namespace

// a0 = message id (bits 0-5 index, 0x40 common table, 0x80 fast), a1 =
// control mask: v0 = 0 when started, 1 when a message is already active.
void func_80035428(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80035428);

    PSX_BH_BLOCK(cpu, 0x80035428, 5);
    {
        Blk b(cpu, 0x80035428u);
        b.lbu_g(V0, kMsgActive);
        b.set(V0, R(V0) & 0x80u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80035530, 0x8003543C)

    PSX_BH_BLOCK(cpu, 0x8003543C, 24);
    {
        Blk b(cpu, 0x8003543Cu);
        const u32 old = b.lhu_g(T0, kControlBits);
        b.set(V0, 0x80u);
        b.sb_g(V0, kMsgActive);
        b.sh_g(A1, kMsgMask);
        b.sh_g(T0, kSavedControl);
        b.set(V0, old & ~R(A1) & 0xFFFFu);
        b.sh_g(V0, kControlBits);
        b.set(V1, R(A0) & 0x3Fu);
        if (R(A0) & 0x40u) {
            b.set(V0, kCommonTexts + 4u * R(V1));
            b.lw(V0, R(V0), V0);
        } else {
            b.lw_g(T1, kRoomData);
            b.lw(T1, R(T1) + kRoomMessages, T1);
            b.set(V0, R(T1) + 2u * R(V1));
            b.lhu(V0, R(V0), V0);
            b.set(V0, R(T1) + R(V0));
        }
        b.sw_g(V0, kMsgPage);
        b.sb_g(ZR, kMsgStateByte);
        b.lw_g(V0, kFlagWord0);
        b.set(T1, (R(V0) & 0xFF00u) != 0u ? 186u : 181u);
        b.lhu_g(V0, kScreenCentreY);
        b.set(V0, R(T1) - R(V0));
        b.sh_g(V0, kMsgBoxY);
        b.set(V0, R(A0) & 0x80u);
        b.sb_g(V0, kMsgFast);
        b.set(V0, 0u);
        PSX_CYC_ESTIMATE(10);
    }
    PSX_GOTO(cpu, 0x80035538);

    PSX_BH_BLOCK(cpu, 0x80035530, 2);
    R(V0) = 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80035538);

    PSX_BH_BLOCK(cpu, 0x80035538, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// a0 = message number, a1 = control mask: the text of the numbered
// table, always fast, box y 186 minus the centre; v0 as above.
void func_80035540(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80035540);

    PSX_BH_BLOCK(cpu, 0x80035540, 5);
    {
        Blk b(cpu, 0x80035540u);
        b.lbu_g(V0, kMsgActive);
        b.set(V0, R(V0) & 0x80u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x800355DC, 0x80035554)

    PSX_BH_BLOCK(cpu, 0x80035554, 24);
    {
        Blk b(cpu, 0x80035554u);
        const u32 old = b.lhu_g(T0, kControlBits);
        b.set(V0, 0x80u);
        b.sb_g(V0, kMsgActive);
        b.sb_g(V0, kMsgFast);
        b.sh_g(A1, kMsgMask);
        b.sb_g(ZR, kMsgStateByte);
        b.sh_g(T0, kSavedControl);
        b.set(V0, old & ~R(A1) & 0xFFFFu);
        b.sh_g(V0, kControlBits);
        b.lhu_g(V0, kScreenCentreY);
        b.set(V0, 186u - R(V0));
        b.sh_g(V0, kMsgBoxY);
        b.set(V0, kNumberedTexts + 4u * (R(A0) & 0xFFFFu));
        b.lw(V0, R(V0), V0);
        b.sw_g(V0, kMsgPage);
        b.set(V0, 0u);
        PSX_CYC_ESTIMATE(10);
    }
    PSX_GOTO(cpu, 0x800355E4);

    PSX_BH_BLOCK(cpu, 0x800355DC, 2);
    R(V0) = 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x800355E4);

    PSX_BH_BLOCK(cpu, 0x800355E4, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
