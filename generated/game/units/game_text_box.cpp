// The location window box: the marker's palette entry pulsing in VRAM,
// the box's ten-state open, hold and close animation by scaling its three
// sprites, and the drawing of the box, the sweeping band and the icon
// with its own small state machine.
#include <initializer_list>

#include "game_text_frame.h"
#include "game_text_rows.h"

using namespace game;
using namespace game::gtext;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kPulseLevel = 0x800AED78u, kPulsePixel = 0x800AED70u, kDelay = 0x800AED74u;
constexpr u32 kVramRect = 0x800BAC30u;
constexpr u32 kStepTable = 0x8001031Cu, kAreaGroup = 0x8008F454u;
constexpr u32 kBoxA = 0x8008F5ACu, kBoxB = 0x8008F5D0u, kBoxC = 0x8008F5F4u;
constexpr u32 kScan0 = 0x8008F618u, kScan1 = 0x8008F63Cu, kScan2 = 0x8008F660u;
constexpr u32 kIcon = 0x8008F684u;
constexpr u32 kLayer1 = 0x800C88C8u;
constexpr u32 kFnUpload = 0x80063B78u, kFnSound = 0x800523E4u, kFnDraw = 0x80033570u;
constexpr u32 kFnSortSprite = 0x80066818u, kFnFastSort = 0x80066D14u;

// Record fields.
constexpr u32 kPhase = 2u, kBox = 3u, kGroup = 5u, kArea = 6u, kMarker = 7u, kScan = 14u, kMode = 15u;
constexpr u32 kIconState = 16u, kIconCount = 21u;
// Sprite fields.
constexpr u32 kSx = 4u, kSy = 6u, kSw = 8u, kScaleX = 28u, kScaleY = 30u;

constexpr u32 kBoxes[3] = {kBoxA, kBoxB, kBoxC};

inline void sh_g(Blk& b, u32 addr, u32 v) {
    b.set(V0, v);
    b.sh_g(V0, addr);
}
inline void sb_rec(Blk& b, u32 off, u32 v) {
    b.set(V0, v);
    b.sb(V0, b.r(S0) + off, S0);
}
inline void box_state_next(Blk& b) {
    const u32 s = b.lbu(V0, b.r(S0) + kBox, S0);
    b.set(V0, s + 1u);
    b.sb(V0, b.r(S0) + kBox, S0);
}
// The closed layout: A at (0, 2) w 161, B and C at (0, 0) w 81.
inline void closed_layout(Blk& b) {
    sh_g(b, kBoxA + kSx, 0u);
    sh_g(b, kBoxA + kSy, 2u);
    sh_g(b, kBoxA + kSw, 161u);
    for (u32 s : {kBoxB, kBoxC}) {
        sh_g(b, s + kSx, 0u);
        sh_g(b, s + kSy, 0u);
        sh_g(b, s + kSw, 81u);
    }
}
inline void all_scales(Blk& b, u32 field, u32 v) {
    for (u32 s : kBoxes) sh_g(b, s + field, v);
}
// Each scale field = f(old); A's new value (signed 16) returned.
template <typename F>
inline i32 step_scales(Blk& b, u32 field, F f) {
    i32 a = 0;
    for (u32 s : kBoxes) {
        const u32 old = b.lh_g(V0, s + field);
        const u32 nv = f(static_cast<i32>(old)) & 0xFFFFu;
        sh_g(b, s + field, nv);
        if (s == kBoxA) a = static_cast<i16>(nv);
    }
    return a;
}
inline void attr_bit28(Blk& b, bool set) {
    const u32 w = b.lw_g(V0, kBoxA);
    b.set(V0, set ? (w | 0x10000000u) : (w & 0xEFFFFFFFu));
    b.sw_g(V0, kBoxA);
}
// a1 = the current buffer's layer-1 header.
inline void layer1(Blk& b) {
    const u32 buf = b.lbu_g(V0, kBufferIndex);
    b.set(A1, kLayer1 + 20u * buf);
}

}  // namespace

// a0 = the record: the pulse, the state step, the drawing. s0 = the record.
void func_80032EE4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80032EE4);

    PSX_BH_BLOCK(cpu, 0x80032EE4, 40);
    {
        Blk b(cpu, 0x80032EE4u);
        b.set(SP, R(SP) - 24u);
        b.save(S0, 16);
        b.save(RA, 20);
        b.set(S0, R(A0));
        const u32 group = b.lb(V1, R(S0) + kGroup, S0);
        const u32 area = b.lb(V0, R(S0) + kArea, S0);
        b.set(V0, kAreaGroup + area);
        const u32 ag = b.lbu(V0, R(V0), V0);
        PSX_CYC_ESTIMATE(4);
        if (group != ag) PSX_GOTO(cpu, 0x80032FD8);
        const u32 phase = b.lbu(V0, R(S0) + kPhase, S0);
        u32 level = b.lbu_g(V1, kPulseLevel);
        if (phase == 0u) {
            level = 80u;
            sb_rec(b, kPhase, 1u);
        } else if (phase == 1u) {
            level = (level + 2u) & 0xFFu;
            if (level >= 161u) sb_rec(b, kPhase, 2u);
        } else if (phase == 2u) {
            level = (level - 2u) & 0xFFu;
            if (level < 80u) sb_rec(b, kPhase, 1u);
        }
        if (phase <= 2u) {
            b.set(V1, level);
            b.sb_g(V1, kPulseLevel);
        }
        sh_g(b, kPulsePixel, 0x8000u | (level >> 3));
        const u32 marker = b.lb(V0, R(S0) + kMarker, S0);
        sh_g(b, kVramRect, 16u + 6u * marker);
        sh_g(b, kVramRect + 2u, 511u);
        sh_g(b, kVramRect + 4u, 1u);
        sh_g(b, kVramRect + 6u, 1u);
        b.set(A0, kVramRect);
        b.set(A1, kPulsePixel);
        PSX_CYC_ESTIMATE(12);
    }
    PSX_CALL(cpu, kFnUpload, 0x80032FD8);

    // The state step through the table; 10 and above draw only.
    PSX_BH_BLOCK(cpu, 0x80032FD8, 8);
    {
        Blk b(cpu, 0x80032FD8u);
        const u32 s = b.lbu(V1, R(S0) + kBox, S0);
        PSX_CYC_ESTIMATE(2);
        if (s >= 10u) PSX_LEAVE(cpu, 0x80033540u);
        b.set(V0, kStepTable + 4u * s);
        b.lw(V0, R(V0), V0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(V0))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The ten box states, the drawing call and the return.
void psx_alias_body_80032EE4(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80032EE4, entry);

    // State 0: closed scales, the sound, on into state 1.
    PSX_BH_BLOCK(cpu, 0x80033054, 28);
    {
        Blk b(cpu, 0x80033054u);
        all_scales(b, kScaleX, 1u);
        all_scales(b, kScaleY, 200u);
        attr_bit28(b, false);
        box_state_next(b);
        b.set(A0, 3u);
        b.set(A1, 9u);
        b.set(A2, 0u);
    }
    PSX_CALL(cpu, kFnSound, 0x800330C4);

    // State 1: the closed layout.
    PSX_BH_BLOCK(cpu, 0x800330C4, 23);
    {
        Blk b(cpu, 0x800330C4u);
        closed_layout(b);
        box_state_next(b);
    }
    PSX_GOTO(cpu, 0x80033540);

    // State 2: widening.
    PSX_BH_BLOCK(cpu, 0x80033120, 29);
    {
        Blk b(cpu, 0x80033120u);
        const i32 a = step_scales(b, kScaleX, [](i32 v) { return static_cast<u32>(v * 3); });
        PSX_CYC_ESTIMATE(6);
        if (a >= 4095) {
            all_scales(b, kScaleX, 4095u);
            box_state_next(b);
        }
    }
    PSX_GOTO(cpu, 0x80033540);

    // State 3: growing tall.
    PSX_BH_BLOCK(cpu, 0x80033194, 23);
    {
        Blk b(cpu, 0x80033194u);
        const i32 a = step_scales(b, kScaleY, [](i32 v) { return static_cast<u32>(v + 900); });
        PSX_CYC_ESTIMATE(4);
        if (a >= 5596) {
            all_scales(b, kScaleY, 5596u);
            box_state_next(b);
        }
    }
    PSX_GOTO(cpu, 0x80033540);

    // State 4: settling to the open size and layout.
    PSX_BH_BLOCK(cpu, 0x800331F0, 60);
    {
        Blk b(cpu, 0x800331F0u);
        const i32 a = step_scales(b, kScaleY, [](i32 v) { return static_cast<u32>(v - 300); });
        PSX_CYC_ESTIMATE(4);
        if (a < 4097) {
            all_scales(b, kScaleX, 4096u);
            all_scales(b, kScaleY, 4096u);
            sh_g(b, kBoxA + kSx, 112u);
            sh_g(b, kBoxA + kSy, 78u);
            sh_g(b, kBoxA + kSw, 160u);
            for (u32 s : {kBoxB, kBoxC}) {
                sh_g(b, s + kSx, 112u);
                sh_g(b, s + kSy, 76u);
                sh_g(b, s + kSw, 80u);
            }
            b.set(V0, 8u);
            b.sb_g(V0, kDelay);
            box_state_next(b);
        }
    }
    PSX_GOTO(cpu, 0x80033540);

    // State 5: a short delay, then open.
    PSX_BH_BLOCK(cpu, 0x800332E0, 24);
    {
        Blk b(cpu, 0x800332E0u);
        const u32 d = (b.lbu_g(V0, kDelay) - 1u) & 0xFFu;
        b.set(V0, d);
        b.sb_g(V0, kDelay);
        PSX_CYC_ESTIMATE(2);
        if (d == 0u) {
            attr_bit28(b, true);
            box_state_next(b);
            b.set(V0, 10u);
            b.sb_g(V0, kDelay);
        }
    }
    PSX_GOTO(cpu, 0x80033540);

    // State 6: open; the icon's start delay.
    PSX_BH_BLOCK(cpu, 0x80033340, 15);
    {
        Blk b(cpu, 0x80033340u);
        const u32 icon = b.lbu(V0, R(S0) + kIconState, S0);
        PSX_CYC_ESTIMATE(2);
        if (icon == 1u) {
            const u32 d = (b.lbu_g(V0, kDelay) - 1u) & 0xFFu;
            b.set(V0, d);
            b.sb_g(V0, kDelay);
            if (d == 0u) sb_rec(b, kIconState, 2u);
            PSX_CYC_ESTIMATE(2);
        }
    }
    PSX_GOTO(cpu, 0x80033540);

    // State 7: the close starts, on into state 8.
    PSX_BH_BLOCK(cpu, 0x8003337C, 45);
    {
        Blk b(cpu, 0x8003337Cu);
        closed_layout(b);
        all_scales(b, kScaleX, 4095u);
        attr_bit28(b, false);
        b.sb(ZR, R(S0) + kScan, S0);
        if (b.lbu(V0, R(S0) + kIconState, S0) != 0u) sb_rec(b, kIconState, 1u);
        box_state_next(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80033430);

    // State 8: shrinking flat.
    PSX_BH_BLOCK(cpu, 0x80033430, 31);
    {
        Blk b(cpu, 0x80033430u);
        const i32 a = step_scales(b, kScaleY, [](i32 v) { return static_cast<u32>(v - 650); });
        PSX_CYC_ESTIMATE(4);
        if (a < 2) {
            all_scales(b, kScaleY, 200u);
            box_state_next(b);
        }
    }
    PSX_GOTO(cpu, 0x80033540);

    // State 9: narrowing; at the end the record's first word hands back.
    PSX_BH_BLOCK(cpu, 0x800334AC, 37);
    {
        Blk b(cpu, 0x800334ACu);
        const i32 a = step_scales(b, kScaleX, [](i32 v) { return static_cast<u32>(v / 2); });
        PSX_CYC_ESTIMATE(8);
        if (a < 2) {
            all_scales(b, kScaleX, 1u);
            const u32 m = b.lbu(V0, R(S0) + kMode, S0);
            b.set(V0, (m & 1u) ? 0x106u : 0x100u);
            b.sw(V0, R(S0), S0);
        }
    }
    PSX_GOTO(cpu, 0x80033540);

    PSX_BH_BLOCK(cpu, 0x80033540, 3);
    R(A0) = R(S0);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnDraw, 0x8003354C);

    PSX_BH_BLOCK(cpu, 0x8003354C, 4);
    {
        Blk b(cpu, 0x8003354Cu);
        b.restore(RA, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_ALIAS_END();
}

// a0 = the record: the box, the band in the open state, the icon. s1 = the
// record, s2 = the icon frame.
void func_80033570(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80033570);

    PSX_BH_BLOCK(cpu, 0x80033570, 14);
    {
        Blk b(cpu, 0x80033570u);
        b.set(SP, R(SP) - 40u);
        b.save(S0, 16);
        b.save(S1, 20);
        b.save(S2, 24);
        b.save(S3, 28);
        b.save(RA, 32);
        b.set(S1, R(A0));
        b.set(A0, kBoxA);
        layer1(b);
        b.set(A2, 14u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnSortSprite, 0x800335A0);

    PSX_BH_BLOCK(cpu, 0x800335A0, 6);
    {
        Blk b(cpu, 0x800335A0u);
        b.set(A0, kBoxB);
        layer1(b);
        b.set(A2, 14u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnSortSprite, 0x800335C0);

    PSX_BH_BLOCK(cpu, 0x800335C0, 6);
    {
        Blk b(cpu, 0x800335C0u);
        b.set(A0, kBoxC);
        layer1(b);
        b.set(A2, 14u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnSortSprite, 0x800335E0);

    // The band in the open state.
    PSX_BH_BLOCK(cpu, 0x800335E0, 22);
    {
        Blk b(cpu, 0x800335E0u);
        const u32 s = b.lbu(V0, R(S1) + kBox, S1);
        PSX_CYC_ESTIMATE(2);
        if (s != 6u) PSX_GOTO(cpu, 0x800336A0);
        const u32 scan = b.lbu(V1, R(S1) + kScan, S1);
        PSX_CYC_ESTIMATE(2);
        if (scan >= 208u) PSX_GOTO(cpu, 0x80033690);
        const u32 h = scan >> 1;
        for (u32 sp : {kScan0, kScan1, kScan2}) sh_g(b, sp + kSy, h + 24u);
        b.set(V0, h + 132u);
        b.sb_g(V0, kScan0 + 15u);
        b.set(V0, h + 136u);
        b.sb_g(V0, kScan1 + 15u);
        b.sb_g(V0, kScan2 + 15u);
        b.set(A0, kScan0);
        layer1(b);
        b.set(A2, 13u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnFastSort, 0x80033640);

    PSX_BH_BLOCK(cpu, 0x80033640, 6);
    {
        Blk b(cpu, 0x80033640u);
        b.set(A0, kScan1);
        layer1(b);
        b.set(A2, 13u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnFastSort, 0x80033660);

    PSX_BH_BLOCK(cpu, 0x80033660, 6);
    {
        Blk b(cpu, 0x80033660u);
        b.set(A0, kScan2);
        layer1(b);
        b.set(A2, 13u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnFastSort, 0x80033690);

    PSX_BH_BLOCK(cpu, 0x80033690, 4);
    {
        Blk b(cpu, 0x80033690u);
        const u32 scan = b.lbu(V0, R(S1) + kScan, S1);
        b.set(V0, (scan + 1u) & 0xFFu);
        b.sb(V0, R(S1) + kScan, S1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x800336A0);

    // The icon: shown from state 2 while the mode is not 0.
    PSX_BH_BLOCK(cpu, 0x800336A0, 20);
    {
        Blk b(cpu, 0x800336A0u);
        const u32 icon = b.lbu(V0, R(S1) + kIconState, S1);
        const u32 mode = b.lbu(V1, R(S1) + kMode, S1);
        PSX_CYC_ESTIMATE(3);
        if (icon < 2u || mode == 0u) PSX_GOTO(cpu, 0x80033850);
        const u32 count = b.lbu(V0, R(S1) + kIconCount, S1);
        b.set(S2, (count / 3u) & 7u);
        PSX_CYC_ESTIMATE(4);
        if (icon == 3u) PSX_GOTO(cpu, 0x80033700);
        if (icon == 4u) PSX_GOTO(cpu, 0x80033740);
        if (icon == 5u) PSX_GOTO(cpu, 0x80033780);
        if (icon != 2u) PSX_GOTO(cpu, 0x800337C0);
        b.set(A0, 3u);
        b.set(A1, 10u);
        b.set(A2, 0u);
    }
    PSX_CALL(cpu, kFnSound, 0x800336F0);

    PSX_BH_BLOCK(cpu, 0x800336F0, 3);
    {
        Blk b(cpu, 0x800336F0u);
        b.set(V0, 3u);
        b.sb(V0, R(S1) + kIconState, S1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x80033700);

    PSX_BH_BLOCK(cpu, 0x80033700, 10);
    {
        Blk b(cpu, 0x80033700u);
        const u32 c = (b.lbu(V0, R(S1) + kIconCount, S1) + 2u) & 0xFFu;
        b.set(V0, c);
        b.sb(V0, R(S1) + kIconCount, S1);
        if (c >= 23u) {
            b.set(V0, 4u);
            b.sb(V0, R(S1) + kIconState, S1);
            b.set(V0, 23u);
            b.sb(V0, R(S1) + kIconCount, S1);
        }
        PSX_CYC_ESTIMATE(3);
    }
    PSX_GOTO(cpu, 0x800337C0);

    PSX_BH_BLOCK(cpu, 0x80033740, 10);
    {
        Blk b(cpu, 0x80033740u);
        const u32 c = (b.lbu(V0, R(S1) + kIconCount, S1) - 1u) & 0xFFu;
        b.set(V0, c);
        b.sb(V0, R(S1) + kIconCount, S1);
        if (c == 0u) {
            b.set(V0, 5u);
            b.sb(V0, R(S1) + kIconState, S1);
            b.set(V0, 20u);
            b.sb(V0, R(S1) + kIconCount, S1);
        }
        PSX_CYC_ESTIMATE(3);
    }
    PSX_GOTO(cpu, 0x800337C0);

    PSX_BH_BLOCK(cpu, 0x80033780, 10);
    {
        Blk b(cpu, 0x80033780u);
        const u32 c = (b.lbu(V0, R(S1) + kIconCount, S1) - 1u) & 0xFFu;
        b.set(V0, c);
        b.sb(V0, R(S1) + kIconCount, S1);
        b.set(S2, 0u);
        if (c == 0u) {
            b.sb(ZR, R(S1) + kIconCount, S1);
            b.set(V0, 2u);
            b.sb(V0, R(S1) + kIconState, S1);
        }
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x800337C0);

    // The icon's place by the mode, its frame, the sort.
    PSX_BH_BLOCK(cpu, 0x800337C0, 20);
    {
        Blk b(cpu, 0x800337C0u);
        const u32 mode = b.lbu(V0, R(S1) + kMode, S1);
        const bool left = mode / 3u == 0u;
        sh_g(b, kIcon + 4u, left ? 42u : 134u);
        sh_g(b, kIcon + 6u, left ? 58u : 64u);
        b.set(V0, R(S2) * 8u);
        b.sb_g(V0, kIcon + 14u);
        b.set(A0, kIcon);
        layer1(b);
        b.set(A2, 12u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnFastSort, 0x80033850);

    PSX_BH_BLOCK(cpu, 0x80033850, 7);
    {
        Blk b(cpu, 0x80033850u);
        b.restore(RA, 32);
        b.restore(S3, 28);
        b.restore(S2, 24);
        b.restore(S1, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 40u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
