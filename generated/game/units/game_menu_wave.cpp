// The game unit "game_menu", fragment "wave": the menu screen's hit-value
// wave panel. A polyline from one of twenty wave shapes sweeps through a
// 48-pixel window, its lead in full colour and its tail fading to black;
// band, colour and shape follow the hit value against its maximum (a
// condition flag picks the fifth set at random); a band sprite beside it
// follows the wave period. After an item use the panel plays its closing
// sweep of additive lines instead. Beside it the band sprite, the keyframe
// lookup and the shaded tail segment.
#include "game_menu_frame.h"
#include "game_menu_rows.h"

using namespace gmenu;

namespace {

constexpr u32 kFnRandom = 0x8005FD28u, kFnBand = 0x80054D04u, kFnKeyframe = 0x80055AC0u;
constexpr u32 kFnSegment = 0x80055B00u;
constexpr u32 kBandTable = 0x800108BCu;
constexpr u32 kKeysA = 0x8009177Cu, kKeysB = 0x80091784u, kFramesA = 0x80091790u, kFramesB = 0x80091798u;
constexpr u32 kShapeTable = 0x80091720u, kColourTable = 0x80091770u;
constexpr u32 kLine = 0x1F8003B8u, kShaded = 0x1F8003A4u;
constexpr u32 kWaveFrame = 0x60u, kBandFrame = 24u;
constexpr u32 kLeft = 0x54u, kRight = 0x83u, kBase = 0xA2u;

}  // namespace

void func_80054D04(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80054D04);

    PSX_BH_BLOCK(cpu, 0x80054D04, 7);
    FRAME_PUSH(0x80054D08, kBandFrame, 20u);
    SAVE(0x80054D0C, 16u, S0);
    R(S0) = R(A1);
    R(V1) = R(A0) & 0xFFu;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) >= 5u)
    PSX_BRANCH_END_BODY(cpu, psx_alias_body_80054D04, 0x80054E8Cu, 0x80054D20)

    PSX_BH_BLOCK(cpu, 0x80054D20, 6);
    LWA(kBandTable + 4u * R(V1), V0);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_TABLE(R(V0))
    case 0x80054D3Cu:
    case 0x80054D94u:
    case 0x80054DECu:
    case 0x80054E24u:
        ENTER_BODY(psx_alias_body_80054D04, R(V0));
    PSX_JUMP_TABLE_END(cpu)

    PSX_FN_END();
}

// The keyframe index, then the frame from table `frames`; v = base +
// 8 x frame unless the frame is 0.
#define BAND_FRAME(frames, base, pc)                             \
    do {                                                         \
        psx_bh_sb(cpu, (pc), R(S0), V0, S0);                     \
        LBUA((frames) + R(V0), V1);                              \
        psx_bh_sb(cpu, (pc) + 8u, R(S0), V1, S0);                \
        R(V0) = (R(V1) << 3) + (base);                           \
        PSX_CYC_ESTIMATE(3);                                     \
    } while (0)

void psx_alias_body_80054D04(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80054D04, entry);

    PSX_BH_BLOCK(cpu, 0x80054D3C, 3);
    R(A0) = kKeysB;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnKeyframe, 0x80054D48);

    PSX_BH_BLOCK(cpu, 0x80054D48, 10);
    BAND_FRAME(kFramesB, 48u, 0x80054D48u);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x80054E8C, 0x80054E70)

    PSX_BH_BLOCK(cpu, 0x80054D94, 3);
    R(A0) = kKeysA;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnKeyframe, 0x80054DA0);

    PSX_BH_BLOCK(cpu, 0x80054DA0, 10);
    BAND_FRAME(kFramesA, 24u, 0x80054DA0u);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x80054E8C, 0x80054E70)

    PSX_BH_BLOCK(cpu, 0x80054DEC, 2);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80054E70);

    PSX_BH_BLOCK(cpu, 0x80054E24, 3);
    R(A0) = kKeysB;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnKeyframe, 0x80054E30);

    PSX_BH_BLOCK(cpu, 0x80054E30, 10);
    BAND_FRAME(kFramesB, 64u, 0x80054E30u);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x80054E8C, 0x80054E70)

    PSX_BH_BLOCK(cpu, 0x80054E70, 7);
    SBA(0x80054E70, kSpV, V0);
    SORT_SPRITE(4u, 0x80054E8C);

    PSX_BH_BLOCK(cpu, 0x80054E8C, 5);
    RESTORE(20u, RA);
    RESTORE(16u, S0);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(kBandFrame);

    PSX_ALIAS_END();
}

// One line of the polyline walk from (x0, y0) to (x1, y1), right end
// first: the lead (mode s6 = 0) into the flat line record, sorted at depth
// 4; the tail (s6 = 1) into the shaded record, drawn by the segment
// routine with the tail colour's steps.
#define WAVE_LINE(x0, y0, x1, y1, ret)                                   \
    do {                                                                 \
        const u32 rec_ = R(S6) ? kShaded + 4u : kLine + 4u;              \
        R(T0) = (x0);                                                    \
        R(T1) = (y0);                                                    \
        R(T2) = (x1);                                                    \
        R(T3) = (y1);                                                    \
        SHA(0x80055300, rec_, T0);                                       \
        SHA(0x80055304, rec_ + 2u, T1);                                  \
        SHA(0x80055308, rec_ + 4u, T2);                                  \
        SHA(0x8005530C, rec_ + 6u, T3);                                  \
        if (R(S6)) {                                                     \
            LBUA(kTailColour, A0);                                       \
            LBUA(kTailColour + 1u, A1);                                  \
            LBUA(kTailColour + 2u, A2);                                  \
            R(A0) = R(A0) >> 5;                                          \
            R(A1) = R(A1) >> 5;                                          \
            R(A2) = R(A2) >> 5;                                          \
            PSX_CYC_ESTIMATE(4);                                         \
            PSX_CALL(cpu, kFnSegment, ret);                              \
        }                                                                \
        LBUA(kWaveColour, V0);                                           \
        SBA(0x80055320, kLine + 12u, V0);                                \
        LBUA(kWaveColour + 1u, V0);                                      \
        SBA(0x80055328, kLine + 13u, V0);                                \
        LBUA(kWaveColour + 2u, V0);                                      \
        SBA(0x80055330, kLine + 14u, V0);                                \
        R(A0) = kLine;                                                   \
        OT_TO_A1();                                                      \
        R(A2) = 4;                                                       \
        PSX_CYC_ESTIMATE(4);                                             \
        PSX_CALL(cpu, kFnSortLine, ret);                                 \
    } while (0)

// Screen x, y and slope of the point at s0 (+k bytes) into the named
// registers.
#define POINT_X(r, k) (psx_bh_lb(cpu, R(S0) + (k), (r), S0), R(r) = R(r) + kLeft)
#define POINT_XR(r, k) (psx_bh_lb(cpu, R(S0) + (k) + 1u, (r), S0), R(r) = R(r) + kLeft)
#define POINT_Y(r, k) (psx_bh_lb(cpu, R(S0) + (k) + 2u, (r), S0), R(r) = R(r) + kBase)
#define POINT_S(r, k) psx_bh_lb(cpu, R(S0) + (k) + 3u, (r), S0)

void func_80054EAC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80054EAC);

    PSX_BH_BLOCK(cpu, 0x80054EAC, 12);
    FRAME_PUSH(0x80054EB0, kWaveFrame, 0x54u);
    SAVE(0x80054EB4, 0x50u, S6);
    SAVE(0x80054EB8, 0x4Cu, S5);
    SAVE(0x80054EBC, 0x48u, S4);
    SAVE(0x80054EC0, 0x44u, S3);
    SAVE(0x80054EC4, 0x40u, S2);
    SAVE(0x80054EC8, 0x3Cu, S1);
    SAVE(0x80054ECC, 0x38u, S0);
    LBUA(kWaveState, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80054F00, 0x80054EE0)

    PSX_BH_BLOCK(cpu, 0x80054EE0, 2);
    R(V1) = 1;
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x80054F1C, 0x80054EE8)

    PSX_BH_BLOCK(cpu, 0x80054EE8, 2);
    R(V1) = 2;
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x80055900, 0x80054EF0)

    PSX_BH_BLOCK(cpu, 0x80054EF0, 2);
    R(V1) = 3;
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x80055918, 0x80054EF8)

    PSX_BH_BLOCK(cpu, 0x80054EF8, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80055A90);

    // State 0: the counters at 0x84 so that the first pass picks a wave.
    PSX_BH_BLOCK(cpu, 0x80054F00, 6);
    SBI(0x80054F04, kWaveState, 1u);
    R(V0) = 0x84;
    SHA(0x80054F0C, kPeriod, V0);
    SHA(0x80054F10, kTailCount, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80054F1C);

    // Running pass.
    PSX_BH_BLOCK(cpu, 0x80054F1C, 10);
    SWA(0x80054F1C, kLine, ZR);
    SWA(0x80054F20, kShaded, ZR);
    LHA(kPeriod, V0);
    R(V0) = R(V0) + 1u;
    SHA(0x80054F30, kPeriod, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(static_cast<i32>(psx_sext16(R(V0))) >= 0x84)
    PSX_BRANCH_END(cpu, 0x80054F48, 0x80055080)

    // A new wave: band from the hit value against its maximum.
    PSX_BH_BLOCK(cpu, 0x80054F48, 6);
    SHI(0x80054F4C, kPeriod, 0x35u);
    LHA(kHitValue, V1);
    R(S0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x80054F98, 0x80054F60)

    PSX_BH_BLOCK(cpu, 0x80054F60, 12);
    LBUA(kHitMax, V0);
    R(V0) = R(V0) >> 2;
    R(V1) = R(V1) - 1u;
    gmenu_div(cpu, R(V1), R(V0));
    R(S0) = gmenu_mflo(cpu) & 0xFFu;
    if (R(S0) >= 4u) R(S0) = 3;
    PSX_CYC_ESTIMATE(6);
    PSX_RUN_ON(cpu, 0x80054F98);

    PSX_BH_BLOCK(cpu, 0x80054F98, 16);
    SBA(0x80054F98, kWaveSet, S0);
    R(V1) = kColourTable + 3u * R(S0);
    psx_bh_lbu(cpu, R(V1), V0, V1);
    SBA(0x80054FA4, kWaveColour, V0);
    psx_bh_lbu(cpu, R(V1) + 1u, V0, V1);
    SBA(0x80054FAC, kWaveColour + 1u, V0);
    psx_bh_lbu(cpu, R(V1) + 2u, V0, V1);
    SBA(0x80054FB4, kWaveColour + 2u, V0);
    LBUA(kCondition, V0);
    R(V0) = R(V0) & 0x22u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80054FF0, 0x80054FC4)

    PSX_BH_BLOCK(cpu, 0x80054FC4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRandom, 0x80054FCC);

    PSX_BH_BLOCK(cpu, 0x80054FCC, 3);
    R(V0) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80054FF0, 0x80054FD8)

    PSX_BH_BLOCK(cpu, 0x80054FD8, 3);
    SBI(0x80054FDC, kWaveSet, 4u);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80054FF0);

    PSX_BH_BLOCK(cpu, 0x80054FF0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRandom, 0x80054FF8);

    // A variant other than the last one's; the shape address.
    PSX_BH_BLOCK(cpu, 0x80054FF8, 6);
    R(V1) = R(V0) & 3u;
    LBUA(kLastShape, V0);
    R(V0) = R(V0) & 3u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) != R(V0))
    PSX_BRANCH_END(cpu, 0x80055018, 0x80055010)

    PSX_BH_BLOCK(cpu, 0x80055010, 2);
    R(V1) = (R(V1) + 1u) & 3u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80055018);

    PSX_BH_BLOCK(cpu, 0x80055018, 10);
    LBUA(kWaveSet, V0);
    R(V0) = ((R(V0) << 2) + R(V1)) & 0xFFu;
    SBA(0x8005502C, kLastShape, V0);
    LWA(kShapeTable + 4u * R(V0), V0);
    SWA(0x80055040, kShape, V0);
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x80055080);

    // Lead and tail ends; the tail restarts behind the lead at 0x84.
    PSX_BH_BLOCK(cpu, 0x80055080, 10);
    LHA(kPeriod, V0);
    R(V1) = R(V0) + 15u;
    SHA(0x8005508C, kLeadEnd, V1);
    LHA(kTailCount, V1);
    R(V1) = R(V1) + 1u;
    SHA(0x8005509C, kTailCount, V1);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(static_cast<i32>(psx_sext16(R(V1))) < 0x84)
    PSX_BRANCH_END(cpu, 0x800550E0, 0x800550A8)

    PSX_BH_BLOCK(cpu, 0x800550A8, 14);
    R(V0) = R(V0) - 31u;
    SHA(0x800550AC, kTailCount, V0);
    LWA(kShape, V0);
    SWA(0x800550B8, kTailShape, V0);
    LBUA(kWaveColour, V0);
    SBA(0x800550C4, kTailColour, V0);
    LBUA(kWaveColour + 1u, V0);
    SBA(0x800550CC, kTailColour + 1u, V0);
    LBUA(kWaveColour + 2u, V0);
    SBA(0x800550D4, kTailColour + 2u, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x800550E0);

    PSX_BH_BLOCK(cpu, 0x800550E0, 8);
    LHA(kTailCount, V0);
    R(V0) = R(V0) + 31u;
    SHA(0x800550EC, kTailEnd, V0);
    LBUA(kCondition, V0);
    R(V0) = R(V0) & 0x22u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80055110, 0x80055104)

    PSX_BH_BLOCK(cpu, 0x80055104, 3);
    SBI(0x80055108, kWaveSet, 4u);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80055110);

    // The band sprite at (100, 168), 32 x 8, u 96 of page 28, CLUT row 484.
    PSX_BH_BLOCK(cpu, 0x80055110, 24);
    SWI(0x80055114, kSpAttr, 0x01000040u);
    SHI(0x8005511C, kSpX, 100u);
    SHI(0x80055124, kSpY, 168u);
    SHI(0x8005512C, kSpW, 32u);
    SHI(0x80055134, kSpH, 8u);
    SHI(0x8005513C, kSpPage, 28u);
    SBI(0x80055144, kSpU, 96u);
    SHA(0x80055148, kSpClutX, ZR);
    SHI(0x80055150, kSpClutY, 484u);
    LBUA(kWaveSet, A0);
    R(A1) = R(SP) + 0x10u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnBand, 0x80055170);

    // The lead: [max(period, 0x54), min(lead end, 0x83)] of the shape.
    PSX_BH_BLOCK(cpu, 0x80055170, 4);
    LHA(kLeadEnd, S1);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(S1)) < static_cast<i32>(kLeft))
    PSX_BRANCH_END(cpu, 0x80055200, 0x80055180)

    PSX_BH_BLOCK(cpu, 0x80055180, 4);
    LHA(kPeriod, S2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(S2)) >= 0x84)
    PSX_BRANCH_END(cpu, 0x80055200, 0x80055190)

    PSX_BH_BLOCK(cpu, 0x80055190, 10);
    if (static_cast<i32>(R(S1)) > static_cast<i32>(kRight)) R(S1) = kRight;
    if (static_cast<i32>(R(S2)) < static_cast<i32>(kLeft)) R(S2) = kLeft;
    LWA(kShape, S0);
    R(S6) = 0;
    PSX_CYC_ESTIMATE(6);
    PSX_GOTO(cpu, 0x80055400);

    // The tail: its shape and colour, the colour at R faded by the part
    // of the tail beyond the window.
    PSX_BH_BLOCK(cpu, 0x80055200, 4);
    LHA(kTailEnd, S1);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(S1)) < static_cast<i32>(kLeft))
    PSX_BRANCH_END(cpu, 0x80055A90, 0x80055210)

    PSX_BH_BLOCK(cpu, 0x80055210, 4);
    LHA(kTailCount, S2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(S2)) >= 0x84)
    PSX_BRANCH_END(cpu, 0x80055A90, 0x80055220)

    PSX_BH_BLOCK(cpu, 0x80055220, 40);
    R(T4) = static_cast<i32>(R(S1)) > static_cast<i32>(kRight) ? R(S1) - kRight : 0u;
    for (u32 c = 0; c < 3; ++c) {
        LBUA(kTailColour + c, V0);
        gmenu_mult(cpu, R(V0) >> 5, R(T4));
        R(V0) = R(V0) - gmenu_mflo(cpu);
        SBA(0x80055260 + 8u * c, kShaded + 12u + c, V0);
    }
    if (static_cast<i32>(R(S1)) > static_cast<i32>(kRight)) R(S1) = kRight;
    if (static_cast<i32>(R(S2)) < static_cast<i32>(kLeft)) R(S2) = kLeft;
    LWA(kTailShape, S0);
    R(S6) = 1;
    PSX_CYC_ESTIMATE(12);
    PSX_GOTO(cpu, 0x80055400);

    // The walk: skip the points right of R.
    PSX_BH_BLOCK(cpu, 0x80055400, 4);
    POINT_X(V0, 0u);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) <= static_cast<i32>(R(S1)))
    PSX_BRANCH_END(cpu, 0x80055420, 0x80055410)

    PSX_BH_BLOCK(cpu, 0x80055410, 2);
    R(S0) = R(S0) + 4u;
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80055400);

    // Point k: y at R on its span.
    PSX_BH_BLOCK(cpu, 0x80055420, 12);
    POINT_X(S4, 0u);
    POINT_Y(S5, 0u);
    POINT_S(V0, 0u);
    gmenu_mult(cpu, R(V0), R(S1) - R(S4));
    R(S3) = R(S5) + gmenu_mflo(cpu);
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(S2)) >= static_cast<i32>(R(S4)))
    PSX_BRANCH_END(cpu, 0x80055450, 0x80055480)

    // Within one span: one line, its left end at y of point k.
    PSX_BH_BLOCK(cpu, 0x80055450, 12);
    WAVE_LINE(R(S1), R(S3), R(S2), R(S5), 0x80055600);

    PSX_BH_BLOCK(cpu, 0x80055480, 12);
    WAVE_LINE(R(S1), R(S3), R(S4), R(S5), 0x800554C0);

    PSX_BH_BLOCK(cpu, 0x800554C0, 3);
    psx_bh_lb(cpu, R(S0), V0, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80055600, 0x800554D0)

    PSX_BH_BLOCK(cpu, 0x800554D0, 3);
    POINT_Y(S3, 0u);
    R(S0) = R(S0) + 4u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x800554E0);

    // The spans wholly inside the interval; no bound but the shape's end.
    PSX_BH_BLOCK(cpu, 0x800554E0, 4);
    POINT_X(S4, 0u);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(S2)) < static_cast<i32>(R(S4)))
    PSX_BRANCH_END(cpu, 0x80055500, 0x80055560)

    PSX_BH_BLOCK(cpu, 0x80055500, 14);
    POINT_XR(T5, 0u);
    POINT_Y(S5, 0u);
    WAVE_LINE(R(T5), R(S3), R(S4), R(S5), 0x80055540);

    PSX_BH_BLOCK(cpu, 0x80055540, 4);
    R(S3) = R(S5);
    R(S0) = R(S0) + 4u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x800554E0);

    // The closing line to L on point j's span.
    PSX_BH_BLOCK(cpu, 0x80055560, 20);
    POINT_XR(T5, 0u);
    POINT_Y(S5, 0u);
    POINT_S(V0, 0u);
    gmenu_mult(cpu, R(V0), R(S2) - R(S4));
    R(S5) = R(S5) + gmenu_mflo(cpu);
    WAVE_LINE(R(T5), R(S3), R(S2), R(S5), 0x80055600);

    // After the lead the tail; after the tail the return.
    PSX_BH_BLOCK(cpu, 0x80055600, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(S6) == 0)
    PSX_BRANCH_END(cpu, 0x80055200, 0x80055A90)

    // State 2: the closing sweep starts at row 0xAF.
    PSX_BH_BLOCK(cpu, 0x80055900, 6);
    SBI(0x80055904, kWaveState, 3u);
    SHI(0x8005590C, kLeadEnd, 0xAFu);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80055918);

    // Sweep pass: additive lines across the window, 15 rows fading down.
    PSX_BH_BLOCK(cpu, 0x80055918, 14);
    SWI(0x8005591C, kLine, 0x50000000u);
    SHI(0x80055924, kLine + 4u, kLeft);
    SHI(0x8005592C, kLine + 8u, kRight);
    SBA(0x80055930, kLine + 12u, ZR);
    SBA(0x80055934, kLine + 13u, ZR);
    SBA(0x80055938, kLine + 14u, ZR);
    LHA(kLeadEnd, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V1)) < 0x84)
    PSX_BRANCH_END(cpu, 0x80055940, 0x80055960)

    // The sweep has ended: the panel starts anew, the item-use bits cleared.
    PSX_BH_BLOCK(cpu, 0x80055940, 8);
    SBA(0x80055940, kWaveState, ZR);
    SBA(0x80055944, kBusy, ZR);
    LBUA(kReq, V0);
    R(V0) = R(V0) & 0xCFu;
    SBA(0x80055950, kReq, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80055A90);

    PSX_BH_BLOCK(cpu, 0x80055960, 5);
    R(S1) = R(V1);
    R(S4) = 0xFF;
    R(S2) = 15;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V1)) >= 0x92)
    PSX_BRANCH_END(cpu, 0x800559A0, 0x80055980)

    PSX_BH_BLOCK(cpu, 0x80055980, 7);
    R(V0) = 0x92u - R(V1);
    R(S1) = 0x92;
    R(S4) = 0xFFu - 16u * R(V0);
    R(S2) = 15u - R(V0);
    PSX_CYC_ESTIMATE(7);
    PSX_RUN_ON(cpu, 0x800559A0);

    // The colour by the item-use bits: 0x20 and 0x10 white, 0x20 green,
    // else blue.
    PSX_BH_BLOCK(cpu, 0x800559A0, 12);
    SBA(0x800559A0, kWaveSet, S4);
    LBUA(kReq, V0);
    if (!(R(V0) & 0x20u)) {
        SBA(0x800559B0, kLine + 14u, S4);
    } else if (!(R(V0) & 0x10u)) {
        SBA(0x800559B8, kLine + 13u, S4);
    } else {
        SBA(0x800559C0, kLine + 12u, S4);
        SBA(0x800559C4, kLine + 13u, S4);
        SBA(0x800559C8, kLine + 14u, S4);
    }
    PSX_CYC_ESTIMATE(5);
    PSX_RUN_ON(cpu, 0x800559D0);

    PSX_BH_BLOCK(cpu, 0x800559D0, 8);
    SHA(0x800559D0, kLine + 6u, S1);
    SHA(0x800559D4, kLine + 10u, S1);
    R(A0) = kLine;
    OT_TO_A1();
    R(A2) = 4;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSortLine, 0x80055A00);

    PSX_BH_BLOCK(cpu, 0x80055A00, 20);
    for (u32 c = 0; c < 3; ++c) {
        LBUA(kLine + 12u + c, V0);
        if (R(V0) != 0) {
            R(V0) = R(V0) - 16u;
            SBA(0x80055A08 + 12u * c, kLine + 12u + c, V0);
        }
    }
    R(S1) = R(S1) + 1u;
    R(S2) = R(S2) - 1u;
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN(R(S1) < 0xB0u && R(S2) != 0)
    PSX_BRANCH_END(cpu, 0x800559D0, 0x80055A60)

    PSX_BH_BLOCK(cpu, 0x80055A60, 5);
    LHA(kLeadEnd, V0);
    R(V0) = R(V0) - 2u;
    SHA(0x80055A68, kLeadEnd, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80055A90);

    PSX_BH_BLOCK(cpu, 0x80055A90, 12);
    RESTORE(0x54u, RA);
    RESTORE(0x50u, S6);
    RESTORE(0x4Cu, S5);
    RESTORE(0x48u, S4);
    RESTORE(0x44u, S3);
    RESTORE(0x40u, S2);
    RESTORE(0x3Cu, S1);
    RESTORE(0x38u, S0);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(kWaveFrame);

    PSX_FN_END();
}

// The number of leading keyframe bytes not above the period time.
void func_80055AC0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80055AC0);

    PSX_BH_BLOCK(cpu, 0x80055AC0, 5);
    LBUA(kPeriod, A1);
    R(A1) = (R(A1) - 0x35u) & 0xFFu;
    R(V0) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x80055AD4);

    PSX_BH_BLOCK(cpu, 0x80055AD4, 4);
    psx_bh_lbu(cpu, R(A0), V1, A0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(A1) < R(V1))
    PSX_BRANCH_END(cpu, 0x80055AF0, 0x80055AE0)

    PSX_BH_BLOCK(cpu, 0x80055AE0, 3);
    R(V0) = R(V0) + 1u;
    R(A0) = R(A0) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80055AD4);

    PSX_BH_BLOCK(cpu, 0x80055AF0, 3);
    R(V0) = R(V0) & 0xFFu;
    PSX_CYC_ESTIMATE(1);
    RETURN_LEAF();

    PSX_FN_END();
}

// Shaded segment, first part: the span's length, the red product, the
// green product started; runs on into the second part.
void func_80055B00(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80055B00);

    PSX_BH_BLOCK(cpu, 0x80055B00, 11);
    LBUA(kShaded + 4u, V0);
    LBUA(kShaded + 8u, V1);
    R(V0) = R(V0) - R(V1);
    gmenu_mult(cpu, R(A0), R(V0));
    R(T1) = gmenu_mflo(cpu);
    gmenu_mult(cpu, R(A1), R(V0));
    PSX_CYC_ESTIMATE(5);
    PSX_FALL_THROUGH(cpu, func_80055B2C);

    PSX_FN_END();
}

// Shaded segment, second part: colour 1 = colour 0 less step x length per
// channel, the gouraud line sorted at depth 4, colour 1 carried into
// colour 0 for the next span.
void func_80055B2C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80055B2C);

    PSX_BH_BLOCK(cpu, 0x80055B2C, 30);
    FRAME_PUSH(0x80055B30, 0x18u, 0x10u);
    R(T2) = gmenu_mflo(cpu);
    gmenu_mult(cpu, R(A2), R(V0));
    LBUA(kShaded + 12u, V1);
    R(V1) = R(V1) - R(T1);
    SBA(0x80055B48, kShaded + 15u, V1);
    LBUA(kShaded + 13u, V1);
    R(V1) = R(V1) - R(T2);
    SBA(0x80055B58, kShaded + 16u, V1);
    R(T3) = gmenu_mflo(cpu);
    LBUA(kShaded + 14u, V1);
    R(V1) = R(V1) - R(T3);
    SBA(0x80055B6C, kShaded + 17u, V1);
    R(A0) = kShaded;
    OT_TO_A1();
    R(A2) = 4;
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnSortShadedLine, 0x80055BC0);

    PSX_BH_BLOCK(cpu, 0x80055BC0, 11);
    LBUA(kShaded + 15u, V0);
    SBA(0x80055BC8, kShaded + 12u, V0);
    LBUA(kShaded + 16u, V0);
    SBA(0x80055BD0, kShaded + 13u, V0);
    LBUA(kShaded + 17u, V0);
    SBA(0x80055BD8, kShaded + 14u, V0);
    psx_bh_lw(cpu, R(SP) + 0x10u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(0x18u);

    PSX_FN_END();
}
