// The game's paged-menu unit "game_page", fragment "close": the run-end
// closing screen (its graphics, the turning player, the fade-in, the
// darkening box, the overlay sprites, the settling wave banner and the fade
// to black, with a skip button), whose states the game's table sends into
// the shared body; the sprite template copy and the wave banner.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#define PSX_CU_HALF_LOAD_CLEAR_MASK 0x7FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "game_page_rows.h"
#include "game_item_frame.h"

using namespace gitem;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kPlayer = 0x800C5124u, kFadeLevel = 0x800C8674u, kFadeStep = 0x800CAB0Au, kFadeMode = 0x800CF86Fu;
constexpr u32 kMappedHeld = 0x800C8680u, kBufferIndex = 0x800C3010u;
constexpr u32 kLayer1 = 0x800C88A0u, kLayer2 = 0x800C88C8u, kLayer3 = 0x800C88F0u, kLayerBytes = 20u;
constexpr u32 kTemplates = 0x8008E47Cu, kFifthTemplate = 0x8008E4BCu, kBannerTemplate = 0x8008E4CCu;
constexpr u32 kBox = 0x1F800370u, kSprite = 0x1F800380u, kViewpoint = 0x800B69E8u;
constexpr u32 kStateTable = 0x800102CCu, kStateCount = 7u;
constexpr u32 kFileBuffer = 0x80105400u, kPacketStarts = 0x800BAC98u;
constexpr u32 kFnReadVBlank = 0x8002AE94u, kFnUpload = 0x8005A7C4u, kFnView = 0x80068848u;
constexpr u32 kFnMusicFade = 0x80052C88u, kFnFadeStart = 0x800272A0u, kFnFade = 0x800272E0u;
constexpr u32 kFnBanner = 0x8002B40Cu, kFnTemplate = 0x8002B3BCu, kFnSortSprite = 0x80066818u;
constexpr u32 kFnSortBox = 0x80066740u, kFnSleep = 0x800368A0u, kFnModel = 0x800307A0u;
constexpr u32 kFnReference = 0x800425BCu, kFnDrawActor = 0x80030A18u, kFnSine = 0x8006BAA4u;
constexpr u32 kStateOff = 16u, kHoldOff = 17u;

// The ordering-table header of the current buffer in a layer, into a1.
inline void layer_arg(CPUState* cpu, u32 layer) {
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kBufferIndex, V0, AT);
    R(A1) = layer + kLayerBytes * R(V0);
    PSX_CYC_ESTIMATE(3);
}
inline u32 state_of(CPUState* cpu, u32 rd) { return psx_bh_lbu(cpu, R(SP) + kStateOff, rd, SP); }
inline void set_state(CPUState* cpu, u32 pc, u32 v) {
    R(V0) = v;
    psx_bh_sb(cpu, pc, R(SP) + kStateOff, V0, SP);
}
inline void fade(CPUState* cpu, u32 pc, u32 mode, u32 step) {
    R(V0) = mode;
    R(AT) = 0x800D0000u;
    psx_bh_sb(cpu, pc, kFadeMode, V0, AT);
    R(V0) = step;
    psx_bh_sh(cpu, pc + 8u, kFadeStep, V0, AT);
}
}  // namespace

// The closing screen's set-up; its first pass goes on in the shared body.
void func_8002AF44(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002AF44);

    PSX_BH_BLOCK(cpu, 0x8002AF44, 12);
    R(SP) = R(SP) - 56u;
    psx_bh_sw(cpu, 0x8002AF48, R(SP) + 48u, RA, SP);
    for (u32 k = 0; k < 6; ++k) psx_bh_sw(cpu, 0x8002AF4C + 4u * k, R(SP) + 24u + 4u * k, S0 + k, SP);
    R(A0) = 8;
    R(A1) = kFileBuffer;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnReadVBlank, 0x8002AF74);

    PSX_BH_BLOCK(cpu, 0x8002AF74, 6);
    R(V0) = 0x1F06u;
    R(AT) = 0x800D0000u;
    psx_bh_sh(cpu, 0x8002AF7C, 0x800CAB04u, V0, AT);
    R(A0) = kFileBuffer;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnUpload, 0x8002AF8C);

    // Packet areas, the darkening box, the viewpoint on the player.
    PSX_BH_BLOCK(cpu, 0x8002AF8C, 51);
    R(AT) = 0x800B0000u;
    R(V0) = 0x80115400u;
    psx_bh_sw(cpu, 0x8002AF94, kPacketStarts + 4u, V0, AT);
    R(V0) = kFileBuffer;
    psx_bh_sw(cpu, 0x8002AF9C, kPacketStarts, V0, AT);
    R(AT) = 0x1F800000u;
    R(V0) = 0x60000000u;
    psx_bh_sw(cpu, 0x8002AFA8, kBox, V0, AT);
    R(V0) = static_cast<u32>(-160);
    psx_bh_sh(cpu, 0x8002AFB0, kBox + 4u, V0, AT);
    R(V0) = static_cast<u32>(-120);
    psx_bh_sh(cpu, 0x8002AFB8, kBox + 6u, V0, AT);
    R(V0) = 320;
    psx_bh_sh(cpu, 0x8002AFC0, kBox + 8u, V0, AT);
    R(V0) = 240;
    psx_bh_sh(cpu, 0x8002AFC8, kBox + 10u, V0, AT);
    psx_bh_sw(cpu, 0x8002AFCC, kBox + 12u, ZR, AT);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kPlayer + 52u, T0, AT);
    psx_bh_lw(cpu, kPlayer + 56u, T1, AT);
    psx_bh_lw(cpu, kPlayer + 60u, T2, AT);
    R(AT) = 0x800B0000u;
    R(V0) = R(T0) + 5000u;
    psx_bh_sw(cpu, 0x8002AFF0, kViewpoint, V0, AT);
    R(V0) = R(T1) - 7000u;
    psx_bh_sw(cpu, 0x8002AFFC, kViewpoint + 4u, V0, AT);
    psx_bh_sw(cpu, 0x8002B000, kViewpoint + 8u, T2, AT);
    psx_bh_sw(cpu, 0x8002B004, kViewpoint + 12u, T0, AT);
    R(V0) = R(T1) - 1000u;
    psx_bh_sw(cpu, 0x8002B010, kViewpoint + 16u, V0, AT);
    psx_bh_sw(cpu, 0x8002B014, kViewpoint + 20u, T2, AT);
    R(A0) = kViewpoint;
    PSX_CYC_ESTIMATE(14);
    PSX_CALL(cpu, kFnView, 0x8002B058);

    PSX_BH_BLOCK(cpu, 0x8002B058, 3);
    R(S1) = 59;
    R(S2) = 0;
    R(S3) = 255;
    R(S4) = kLayer3;
    R(S5) = kTemplates;
    psx_bh_sb(cpu, 0x8002B05C, R(SP) + kHoldOff, ZR, SP);
    psx_bh_sb(cpu, 0x8002B060, R(SP) + kStateOff, ZR, SP);
    PSX_CYC_ESTIMATE(5);
    // The first pass's loop top and table jump are the body's.
    cpu->pc = 0x8002B064u;
    psx_alias_body_8002AF44(cpu, 0);
    PSX_FN_EXIT();
    PSX_FN_END();
}

// The closing screen's passes: loop top, state steps, tail and exit.
void psx_alias_body_8002AF44(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_8002AF44, entry);

    PSX_BH_BLOCK(cpu, 0x8002B064, 17);
    R(AT) = 0x1F800000u;
    R(V0) = 6;
    psx_bh_sh(cpu, 0x8002B06C, kSprite + 12u, V0, AT);
    R(V0) = 0x00808080u;
    psx_bh_sw(cpu, 0x8002B078, kSprite + 20u, V0, AT);
    psx_bh_sw(cpu, 0x8002B07C, kSprite + 24u, ZR, AT);
    R(V0) = 4096;
    psx_bh_sh(cpu, 0x8002B084, kSprite + 28u, V0, AT);
    psx_bh_sh(cpu, 0x8002B088, kSprite + 32u, ZR, AT);
    state_of(cpu, V1);
    R(V0) = psx_sltu(R(V1), kStateCount);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8002B204, 0x8002B0A8)

    PSX_BH_BLOCK(cpu, 0x8002B0A8, 6);
    R(V0) = R(V1) << 2;
    R(AT) = 0x80010000u;
    psx_bh_lw(cpu, kStateTable + R(V0), V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(V0))
    PSX_JUMP_REG_END(cpu)

    // 0: music out, the fade-in.
    PSX_BH_BLOCK(cpu, 0x8002B0C0, 3);
    R(A0) = 0xFFFFFFFDu;
    R(A1) = 43;
    PSX_CALL(cpu, kFnMusicFade, 0x8002B0CC);

    PSX_BH_BLOCK(cpu, 0x8002B0CC, 8);
    fade(cpu, 0x8002B0D0, 1, static_cast<u32>(-384));
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFadeStart, 0x8002B0EC);

    PSX_BH_BLOCK(cpu, 0x8002B0EC, 1);
    set_state(cpu, 0x8002B0EC, 1);
    PSX_RUN_ON(cpu, 0x8002B0F0);

    // 1: wait for the fade-in to end.
    PSX_BH_BLOCK(cpu, 0x8002B0F0, 5);
    R(AT) = 0x800C0000u;
    psx_bh_lh(cpu, kFadeLevel, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 0)
    PSX_BRANCH_END(cpu, 0x8002B204, 0x8002B104)

    PSX_BH_BLOCK(cpu, 0x8002B104, 1);
    set_state(cpu, 0x8002B104, 2);
    PSX_RUN_ON(cpu, 0x8002B108);

    // 2: darken by 3 a pass; the banner settles from the 22nd pass on.
    PSX_BH_BLOCK(cpu, 0x8002B108, 5);
    R(V0) = psx_slt(psx_sext16(R(S2)), 255u);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8002B134, 0x8002B11C)

    PSX_BH_BLOCK(cpu, 0x8002B11C, 6);
    R(AT) = 0x1F800000u;
    psx_bh_sb(cpu, 0x8002B120, kBox + 14u, S2, AT);
    psx_bh_sb(cpu, 0x8002B124, kBox + 13u, S2, AT);
    psx_bh_sb(cpu, 0x8002B128, kBox + 12u, S2, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8002B134);

    PSX_BH_BLOCK(cpu, 0x8002B134, 7);
    R(S2) = R(S2) + 3u;
    R(V0) = psx_slt(psx_sext16(R(S2)), 64u);
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8002B174, 0x8002B150)

    PSX_BH_BLOCK(cpu, 0x8002B150, 3);
    R(A0) = psx_sext16(R(S1));
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnBanner, 0x8002B15C);

    PSX_BH_BLOCK(cpu, 0x8002B15C, 2);
    R(S1) = R(S1) - 1u;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(!psx_slt(psx_sext16(R(S1)), 4u))
    PSX_BRANCH_END(cpu, 0x8002B174, 0x8002B164)

    PSX_BH_BLOCK(cpu, 0x8002B164, 4);
    set_state(cpu, 0x8002B168, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8002B174);

    PSX_BH_BLOCK(cpu, 0x8002B174, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002B204);

    // 3: hold the banner for 49 passes.
    PSX_BH_BLOCK(cpu, 0x8002B17C, 3);
    R(A0) = psx_sext16(R(S1));
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnBanner, 0x8002B188);

    PSX_BH_BLOCK(cpu, 0x8002B188, 8);
    psx_bh_lbu(cpu, R(SP) + kHoldOff, V0, SP);
    R(V0) = (R(V0) + 1u) & 0xFFu;
    psx_bh_sb(cpu, 0x8002B194, R(SP) + kHoldOff, V0, SP);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) < 49u)
    PSX_BRANCH_END(cpu, 0x8002B204, 0x8002B1A8)

    PSX_BH_BLOCK(cpu, 0x8002B1A8, 3);
    set_state(cpu, 0x8002B1A8, 4);
    psx_bh_sb(cpu, 0x8002B1AC, R(SP) + kHoldOff, ZR, SP);
    PSX_GOTO(cpu, 0x8002B204);

    // 4: the fade to black.
    PSX_BH_BLOCK(cpu, 0x8002B1B4, 8);
    fade(cpu, 0x8002B1B8, 2, 384);
    R(S1) = 4;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFadeStart, 0x8002B1D4);

    PSX_BH_BLOCK(cpu, 0x8002B1D4, 3);
    R(S3) = 255;
    set_state(cpu, 0x8002B1DC, 5);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8002B1E0);

    // 5: the banner waves away.
    PSX_BH_BLOCK(cpu, 0x8002B1E0, 3);
    R(A0) = psx_sext16(R(S1));
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnBanner, 0x8002B1EC);

    PSX_BH_BLOCK(cpu, 0x8002B1EC, 1);
    R(S1) = R(S1) + 1u;
    PSX_RUN_ON(cpu, 0x8002B1F0);

    // 6: leave once the fade has ended.
    PSX_BH_BLOCK(cpu, 0x8002B1F0, 5);
    R(AT) = 0x800C0000u;
    psx_bh_lh(cpu, kFadeLevel, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) < 0)
    PSX_BRANCH_END(cpu, 0x8002B378, 0x8002B204)

    // Tail: the skip button, sprites, box, the turn, a frame's sleep.
    PSX_BH_BLOCK(cpu, 0x8002B204, 6);
    R(AT) = 0x800C0000u;
    psx_bh_lhu(cpu, kMappedHeld, V0, AT);
    R(V0) = R(V0) & 0x4000u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8002B248, 0x8002B21C)

    PSX_BH_BLOCK(cpu, 0x8002B21C, 4);
    state_of(cpu, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8002B248, 0x8002B22C)

    PSX_BH_BLOCK(cpu, 0x8002B22C, 5);
    R(V0) = 0xFFFFFFFFu;
    R(AT) = 0x800C0000u;
    psx_bh_sh(cpu, 0x8002B230, kFadeLevel, V0, AT);
    R(A0) = 2;
    R(A1) = 2048;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFade, 0x8002B240);

    PSX_BH_BLOCK(cpu, 0x8002B240, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002B378);

    PSX_BH_BLOCK(cpu, 0x8002B248, 1);
    R(S0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8002B24C);

    PSX_BH_BLOCK(cpu, 0x8002B24C, 4);
    R(A0) = R(S5) + psx_sll(R(S0), 4);
    R(A1) = 4096;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnTemplate, 0x8002B25C);

    PSX_BH_BLOCK(cpu, 0x8002B25C, 11);
    layer_arg(cpu, kLayer3);
    R(A1) = R(S4) + kLayerBytes * R(V0);
    R(A0) = kSprite;
    R(A2) = 1;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSortSprite, 0x8002B288);

    PSX_BH_BLOCK(cpu, 0x8002B288, 4);
    R(S0) = R(S0) + 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(psx_slt(R(S0), 4u))
    PSX_BRANCH_END(cpu, 0x8002B24C, 0x8002B298)

    PSX_BH_BLOCK(cpu, 0x8002B298, 11);
    layer_arg(cpu, kLayer3);
    R(A1) = R(S4) + kLayerBytes * R(V0);
    R(A0) = kBox;
    R(A2) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSortBox, 0x8002B2C4);

    // The fifth template, never reached while s3 holds 255.
    PSX_BH_BLOCK(cpu, 0x8002B2C4, 3);
    R(V0) = psx_sll(R(S3), 24);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) < 0)
    PSX_BRANCH_END(cpu, 0x8002B30C, 0x8002B2D0)

    PSX_BH_BLOCK(cpu, 0x8002B2D0, 4);
    R(A0) = kFifthTemplate;
    R(A1) = 4096;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnTemplate, 0x8002B2E0);

    PSX_BH_BLOCK(cpu, 0x8002B2E0, 11);
    layer_arg(cpu, kLayer1);
    R(A0) = kSprite;
    R(A2) = R(S3);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSortSprite, 0x8002B30C);

    PSX_BH_BLOCK(cpu, 0x8002B30C, 10);
    R(AT) = 0x800C0000u;
    psx_bh_lhu(cpu, kPlayer + 116u, V0, AT);
    R(V0) = (R(V0) + 8u) & 0xFFFFu;
    psx_bh_sh(cpu, 0x8002B31C, kPlayer + 116u, V0, AT);
    R(A0) = 1;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnSleep, 0x8002B334);

    PSX_BH_BLOCK(cpu, 0x8002B334, 4);
    R(S0) = kPlayer;
    psx_bh_lbu(cpu, R(S0), V0, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8002B064, 0x8002B344)

    PSX_BH_BLOCK(cpu, 0x8002B344, 6);
    R(AT) = 0x800D0000u;
    psx_bh_sw(cpu, 0x8002B348, 0x800CAB14u, S0, AT);
    psx_bh_lhu(cpu, R(S0) + 202u, A0, S0);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnModel, 0x8002B35C);

    PSX_BH_BLOCK(cpu, 0x8002B35C, 2);
    PSX_CALL(cpu, kFnReference, 0x8002B364);

    PSX_BH_BLOCK(cpu, 0x8002B364, 3);
    R(A0) = R(S0);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnDrawActor, 0x8002B370);

    PSX_BH_BLOCK(cpu, 0x8002B370, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002B064);

    // Exit: the packet areas back.
    PSX_BH_BLOCK(cpu, 0x8002B378, 17);
    R(AT) = 0x800B0000u;
    R(V0) = 0x800CAB28u;
    psx_bh_sw(cpu, 0x8002B380, kPacketStarts, V0, AT);
    R(V0) = 0x800CD0A8u;
    psx_bh_sw(cpu, 0x8002B38C, kPacketStarts + 4u, V0, AT);
    psx_bh_lw(cpu, R(SP) + 48u, RA, SP);
    for (u32 k = 0; k < 6; ++k) psx_bh_lw(cpu, R(SP) + 24u + 4u * k, S0 + k, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 56u;
    PSX_JUMP_REG_END(cpu)
    PSX_ALIAS_END();
}

// ---------------------------------------------------------------------------
// Template a0 into the scratchpad sprite, scale y = a1.
void func_8002B3BC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002B3BC);

    PSX_BH_BLOCK(cpu, 0x8002B3BC, 20);
    R(AT) = 0x1F800000u;
    psx_bh_lw(cpu, R(A0) + 0u, V0, A0);
    psx_bh_sw(cpu, 0x8002B3C4, kSprite, V0, AT);
    psx_bh_lw(cpu, R(A0) + 4u, V0, A0);
    psx_bh_sw(cpu, 0x8002B3CC, kSprite + 4u, V0, AT);
    psx_bh_lw(cpu, R(A0) + 8u, V0, A0);
    psx_bh_sw(cpu, 0x8002B3D4, kSprite + 8u, V0, AT);
    psx_bh_lhu(cpu, R(A0) + 14u, V1, A0);
    psx_bh_lw(cpu, R(A0) + 12u, V0, A0);
    psx_bh_sh(cpu, 0x8002B3E0, kSprite + 30u, A1, AT);
    R(V1) = R(V1) << 16;
    psx_bh_sw(cpu, 0x8002B3E8, kSprite + 16u, V1, AT);
    psx_bh_sh(cpu, 0x8002B3F0, kSprite + 14u, V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The wave banner: 256 one-texel columns of template 5, moved by a sine
// wave of height n*n/2 and stretched by 4n*n + 5632, into the second layer.
void func_8002B40C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002B40C);

    PSX_BH_BLOCK(cpu, 0x8002B40C, 20);
    R(SP) = R(SP) - 40u;
    psx_bh_sw(cpu, 0x8002B410, R(SP) + 20u, S1, SP);
    psx_bh_sw(cpu, 0x8002B414, R(SP) + 32u, RA, SP);
    psx_bh_sw(cpu, 0x8002B418, R(SP) + 28u, S3, SP);
    psx_bh_sw(cpu, 0x8002B41C, R(SP) + 24u, S2, SP);
    psx_bh_sw(cpu, 0x8002B420, R(SP) + 16u, S0, SP);
    R(AT) = 0x80090000u;
    R(V0) = 1;
    psx_bh_sh(cpu, 0x8002B42C, kBannerTemplate + 8u, V0, AT);
    R(V0) = 64;
    psx_bh_sh(cpu, 0x8002B434, kBannerTemplate + 10u, V0, AT);
    psx_bh_sb(cpu, 0x8002B438, kBannerTemplate + 13u, ZR, AT);
    R(V1) = R(A0) << 3;
    {
        const PsxHiLo p = psx_mult(R(V1), R(V1));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_muldiv_set(cpu, psx_mult_latency_s(R(V1)));
        psx_muldiv_stall(cpu);
        R(V0) = p.lo;
    }
    R(S1) = R(A0);  // n, squared below
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 0)
    PSX_BRANCH_END(cpu, 0x8002B464, 0x8002B45C)

    PSX_BH_BLOCK(cpu, 0x8002B45C, 2);
    R(V0) = R(V0) + 15u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8002B464);

    PSX_BH_BLOCK(cpu, 0x8002B464, 4);
    R(S2) = psx_sra(R(V0), 4) + 0x1600u;
    R(V0) = R(S2) & 0xFFFFu;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 0)
    PSX_BRANCH_END(cpu, 0x8002B478, 0x8002B474)

    PSX_BH_BLOCK(cpu, 0x8002B474, 1);
    R(V0) = R(V0) + 127u;
    PSX_RUN_ON(cpu, 0x8002B478);

    PSX_BH_BLOCK(cpu, 0x8002B478, 5);
    R(S3) = 0u - psx_sra(R(V0), 7);
    {
        const PsxHiLo p = psx_mult(R(S1), R(S1));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_muldiv_set(cpu, psx_mult_latency_s(R(S1)));
        psx_muldiv_stall(cpu);
        R(S1) = p.lo;
    }
    R(S0) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8002B48C);

    PSX_BH_BLOCK(cpu, 0x8002B48C, 4);
    R(A0) = kBannerTemplate;
    R(A1) = R(S2) & 0xFFFFu;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnTemplate, 0x8002B49C);

    PSX_BH_BLOCK(cpu, 0x8002B49C, 7);
    R(AT) = 0x1F800000u;
    psx_bh_sb(cpu, 0x8002B4A0, kSprite + 14u, S0, AT);
    R(V0) = R(S0) - 128u;
    psx_bh_sh(cpu, 0x8002B4A8, kSprite + 4u, V0, AT);
    R(A0) = R(S0) << 8;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnSine, 0x8002B4B8);

    PSX_BH_BLOCK(cpu, 0x8002B4B8, 19);
    R(S0) = R(S0) + 1u;
    {
        const PsxHiLo p = psx_mult(R(V0), R(S1));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_muldiv_set(cpu, psx_mult_latency_s(R(V0)));
        psx_muldiv_stall(cpu);
        R(V0) = R(S3) - psx_srl(p.lo, 13);
    }
    R(AT) = 0x1F800000u;
    psx_bh_sh(cpu, 0x8002B4D8, kSprite + 6u, V0, AT);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kBufferIndex, V0, AT);
    R(A1) = kLayer2 + kLayerBytes * R(V0);
    R(A0) = kSprite;
    R(A2) = 0;
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnSortSprite, 0x8002B504);

    PSX_BH_BLOCK(cpu, 0x8002B504, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(psx_slt(R(S0), 256u))
    PSX_BRANCH_END(cpu, 0x8002B48C, 0x8002B510)

    PSX_BH_BLOCK(cpu, 0x8002B510, 8);
    psx_bh_lw(cpu, R(SP) + 32u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 28u, S3, SP);
    psx_bh_lw(cpu, R(SP) + 24u, S2, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 40u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
