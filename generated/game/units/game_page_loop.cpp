// The game's paged-menu unit "game_page", fragment "loop": the in-game
// frame loop, one pass per frame until the run ends, with its room changes
// and sub-screen starts, the seconds clock and countdown, the sub-screen
// request test and the drawing of the entities and the player; the room
// change; and the leaving of the run.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#define PSX_CU_HALF_LOAD_CLEAR_MASK 0x7FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "game_page_rows.h"
#include "game_item_frame.h"

using namespace gitem;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kFlags0 = 0x800C3000u, kFlags1 = 0x800C3004u;
constexpr u32 kLoopMode = 0x800C845Bu, kRunEndState = 0x800C8454u;
constexpr u32 kMask = 0x800CAB00u, kSavedMask = 0x800CF638u, kMessageState = 0x800C8665u;
constexpr u32 kPlayTimeMark = 0x800BAD0Cu, kFadeLevel = 0x800C8674u, kOverlayLevel = 0x800C8676u;
constexpr u32 kFadeStep = 0x800CAB0Au, kFadeMode = 0x800CF86Fu, kFlagBits = 0x800C8700u;
constexpr u32 kMappedHeld = 0x800C8680u, kMappedPressed = 0x800C8682u;
constexpr u32 kRawHeld = 0x800CF84Cu, kRawPressed = 0x800CF850u, kPortStatus = 0x800B8F10u;
constexpr u32 kFrameRandom = 0x800C867Au, kFrameFlagBits = 0x800B8F60u, kPassStartHealth = 0x800C867Eu;
constexpr u32 kCountdown = 0x800C867Cu, kMovieByte = 0x800CF63Bu, kMovieBuffer = 0x800CF63Cu;
constexpr u32 kWorkBuffer = 0x800CAB1Cu, kRoomScript = 0x800BAAB4u, kEntityCount = 0x800C3022u;
constexpr u32 kEntities = 0x800C52A4u, kEntityBytes = 396u, kPlayer = 0x800C5124u;
constexpr u32 kTextBuffer = 0x1F800040u, kCountdownFormat = 0x800102BCu;
constexpr u32 kRoomChange = 0x02000000u, kRunEnding = 0x01000000u;
// Callees.
constexpr u32 kFnSleep = 0x800368A0u, kFnVSync = 0x8007C0D4u, kFnSeed = 0x8005FD58u, kFnRandom = 0x8005FD28u;
constexpr u32 kFnReplayStep = 0x8002ACD4u, kFnFade = 0x800272E0u, kFnFadeStart = 0x800272A0u;
constexpr u32 kFnRoomChange = 0x8002A5B0u, kFnSubScreen = 0x8002A83Cu, kFnFlagTest = 0x80048F54u;
constexpr u32 kFnFlagClear = 0x80048F28u, kFnTrigA = 0x80038928u, kFnTrigB = 0x80039150u;
constexpr u32 kFnTrigC = 0x800392B0u, kFnTrigD = 0x8003944Cu, kFnFormat = 0x80060668u, kFnText = 0x8003523Cu;
constexpr u32 kFnRoomScript = 0x80048F78u, kFnEventScripts = 0x80025D30u, kFnTrigClear = 0x8005C0FCu;
constexpr u32 kFnScreenModule = 0x800490B8u, kFnViewChange = 0x80017F8Cu, kFnViewZones = 0x80017EA4u;
constexpr u32 kFnEntityPass = 0x8002584Cu, kFnPlayerUpdate = 0x8003AD38u, kFnProbe = 0x80038DE0u;
constexpr u32 kFnCollide = 0x800395E4u, kFnObjects = 0x800394B4u, kFnModel = 0x800307A0u;
constexpr u32 kFnReference = 0x800425BCu, kFnDrawActor = 0x80030A18u, kFnDrawObjects = 0x8002248Cu;
constexpr u32 kFnOverlays = 0x800376DCu, kFnRunEnd = 0x8002A3D8u, kFnLeave = 0x8002A4C0u;

inline u32 flags0(CPUState* cpu, u32 rd) {
    R(AT) = 0x800C0000u;
    return psx_bh_lw(cpu, kFlags0, rd, AT);
}
inline void set_flags0(CPUState* cpu, u32 pc, u32 rs) {
    R(AT) = 0x800C0000u;
    psx_bh_sw(cpu, pc, kFlags0, rs, AT);
}
inline u32 flags1(CPUState* cpu, u32 rd) {
    R(AT) = 0x800C0000u;
    return psx_bh_lw(cpu, kFlags1, rd, AT);
}
inline void store16(CPUState* cpu, u32 pc, u32 addr, u32 v) {
    R(V0) = v;
    R(AT) = (addr + 0x8000u) & 0xFFFF0000u;
    psx_bh_sh(cpu, pc, addr, V0, AT);
}
inline void store8(CPUState* cpu, u32 pc, u32 addr, u32 v) {
    R(V0) = v;
    R(AT) = (addr + 0x8000u) & 0xFFFF0000u;
    psx_bh_sb(cpu, pc, addr, V0, AT);
}
inline u32 load8(CPUState* cpu, u32 addr, u32 rd) {
    R(AT) = (addr + 0x8000u) & 0xFFFF0000u;
    return psx_bh_lbu(cpu, addr, rd, AT);
}
inline u32 load16(CPUState* cpu, u32 addr, u32 rd) {
    R(AT) = (addr + 0x8000u) & 0xFFFF0000u;
    return psx_bh_lhu(cpu, addr, rd, AT);
}
// The quotients of the countdown display, as the guest's reciprocal
// multiplications give them.
inline u32 div60(u32 t) { return static_cast<u32>((static_cast<u64>(t) * 0x88888889u) >> 32) >> 5; }
inline u32 div3(u32 u) { return static_cast<u32>((static_cast<u64>(u) * 0xAAAAAAABu) >> 32) >> 1; }
inline u32 mod10(u32 v) {
    const u32 q = psx_sra(psx_mult(v, 0x66666667u).hi, 2) - psx_sra(v, 31);
    return v - 10u * q;
}
}  // namespace

// The in-game frame loop. v0 = 1 when bit 31 of the second flag word is
// clear as the loop leaves, else 0.
void func_80029B2C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80029B2C);

    PSX_BH_BLOCK(cpu, 0x80029B2C, 6);
    R(SP) = R(SP) - 40u;
    psx_bh_sw(cpu, 0x80029B2C + 4u, R(SP) + 32u, S2, SP);
    psx_bh_sw(cpu, 0x80029B2C + 8u, R(SP) + 36u, RA, SP);
    psx_bh_sw(cpu, 0x80029B2C + 12u, R(SP) + 28u, S1, SP);
    psx_bh_sw(cpu, 0x80029B2C + 16u, R(SP) + 24u, S0, SP);
    R(S2) = 0;
    PSX_RUN_ON(cpu, 0x80029B44);

    // A message still shown: sleep until it has closed.
    PSX_BH_BLOCK(cpu, 0x80029B44, 4);
    load8(cpu, kMessageState, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(V0) & 0x80u) == 0)
    PSX_BRANCH_END(cpu, 0x80029B64, 0x80029B54)

    PSX_BH_BLOCK(cpu, 0x80029B54, 2);
    R(A0) = 1;
    PSX_CALL(cpu, kFnSleep, 0x80029B5C);

    PSX_BH_BLOCK(cpu, 0x80029B5C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80029B44);

    PSX_BH_BLOCK(cpu, 0x80029B64, 2);
    R(A0) = 0xFFFFFFFFu;
    PSX_CALL(cpu, kFnVSync, 0x80029B6C);

    PSX_BH_BLOCK(cpu, 0x80029B6C, 16);
    R(AT) = 0x800B0000u;
    psx_bh_sw(cpu, 0x80029B6C, kPlayTimeMark, V0, AT);
    store16(cpu, 0x80029B6C + 8u, kSavedMask, 0xFFFFu);
    flags0(cpu, V0);
    R(V0) = R(V0) | kRoomChange;
    set_flags0(cpu, 0x80029B6C + 24u, V0);
    R(S0) = 0xFFFFu;
    flags1(cpu, V0);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN((R(V0) & 0x10000000u) != 0)
    PSX_BRANCH_END(cpu, 0x80029BB8, 0x80029BAC)

    PSX_BH_BLOCK(cpu, 0x80029BAC, 2);
    R(A0) = 0xFFFFFFFFu;
    PSX_CALL(cpu, kFnVSync, 0x80029BB4);

    PSX_BH_BLOCK(cpu, 0x80029BB4, 1);
    R(A0) = R(V0);
    PSX_RUN_ON(cpu, 0x80029BB8);

    PSX_BH_BLOCK(cpu, 0x80029BB8, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnSeed, 0x80029BC0);

    PSX_BH_BLOCK(cpu, 0x80029BC0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80029D00);

    // Top of every later pass: the replay step, then by the loop mode.
    PSX_BH_BLOCK(cpu, 0x80029BC8, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnReplayStep, 0x80029BD0);

    PSX_BH_BLOCK(cpu, 0x80029BD0, 6);
    load8(cpu, kLoopMode, V1);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V1) == 1u)
    PSX_BRANCH_END(cpu, 0x80029C58, 0x80029BE8)

    PSX_BH_BLOCK(cpu, 0x80029BE8, 8);
    PSX_CYC_ESTIMATE(2);
    if (R(V1) == 2u) {
        R(AT) = 0x800D0000u;
        psx_bh_sh(cpu, 0x80029BE8 + 8u, kMask, ZR, AT);
        store8(cpu, 0x80029BE8 + 16u, kLoopMode, 3);
        PSX_CYC_ESTIMATE(2);
        PSX_GOTO(cpu, 0x80029DC8);
    }
    PSX_BRANCH_BEGIN(R(V1) != 3u)
    PSX_BRANCH_END(cpu, 0x80029DC8, 0x80029C08)

    PSX_BH_BLOCK(cpu, 0x80029C08, 4);
    R(AT) = 0x800C0000u;
    psx_bh_lh(cpu, kFadeLevel, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(psx_slt(0, R(V0)))
    PSX_BRANCH_END(cpu, 0x80029DC8, 0x80029C18)

    // The fade-in has ended: mode 0, the saved mask back (with replay bit).
    PSX_BH_BLOCK(cpu, 0x80029C18, 14);
    store8(cpu, 0x80029C18 + 4u, kLoopMode, 0);
    load16(cpu, kSavedMask, V0);
    R(AT) = 0x800D0000u;
    psx_bh_sh(cpu, 0x80029C18 + 20u, kMask, V0, AT);
    R(V0) = R(V0) | 0x0200u;
    psx_bh_sh(cpu, 0x80029C18 + 28u, kMask, V0, AT);
    R(A0) = kFlagBits;
    R(A1) = 125;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnFlagClear, 0x80029C50);

    PSX_BH_BLOCK(cpu, 0x80029C50, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80029DC8);

    // Mode 1: a room change or a sub-screen, once no message is shown.
    PSX_BH_BLOCK(cpu, 0x80029C58, 4);
    load8(cpu, kMessageState, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(V0) & 0x80u) != 0)
    PSX_BRANCH_END(cpu, 0x80029DC8, 0x80029C68)

    PSX_BH_BLOCK(cpu, 0x80029C68, 8);
    flags0(cpu, V0);
    R(A0) = 2;
    R(A1) = 0x600u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN((R(V0) & kRoomChange) == 0)
    PSX_BRANCH_END(cpu, 0x80029C98, 0x80029C88)

    PSX_BH_BLOCK(cpu, 0x80029C88, 2);
    PSX_CALL(cpu, kFnFade, 0x80029C90);

    PSX_BH_BLOCK(cpu, 0x80029C90, 2);
    R(S0) = 0xFFFFu;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80029CB0);

    PSX_BH_BLOCK(cpu, 0x80029C98, 6);
    load16(cpu, kOverlayLevel, S0);
    R(A0) = 2;
    R(A1) = 0xC00u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnFade, 0x80029CB0);

    PSX_BH_BLOCK(cpu, 0x80029CB0, 12);
    store16(cpu, 0x80029CB0 + 4u, kOverlayLevel, 0xFFFFu);
    flags0(cpu, V0);
    R(V0) = (R(V0) & 0x3FFFFFFFu) | 0x40000000u;
    set_flags0(cpu, 0x80029CB0 + 24u, V0);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN((R(V0) & kRoomChange) == 0)
    PSX_BRANCH_END(cpu, 0x80029CF8, 0x80029CE0)

    PSX_BH_BLOCK(cpu, 0x80029CE0, 2);
    PSX_CALL(cpu, kFnRoomChange, 0x80029CE8);

    PSX_BH_BLOCK(cpu, 0x80029CE8, 4);
    store16(cpu, 0x80029CE8 + 4u, kSavedMask, 0xFFFFu);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80029D00);

    PSX_BH_BLOCK(cpu, 0x80029CF8, 2);
    PSX_CALL(cpu, kFnSubScreen, 0x80029D00);

    // Fade-in set-up.
    PSX_BH_BLOCK(cpu, 0x80029D00, 14);
    store8(cpu, 0x80029D00 + 4u, kFadeMode, 2);
    flags0(cpu, V0);
    R(V0) = (R(V0) & 0x3FFFFFFFu) | 0x80000000u;
    set_flags0(cpu, 0x80029D00 + 24u, V0);
    R(A0) = kFlagBits;
    R(A1) = 125;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFlagTest, 0x80029D38);

    PSX_BH_BLOCK(cpu, 0x80029D38, 8);
    store16(cpu, 0x80029D38 + 12u, kFadeStep, R(V0) != 0 ? static_cast<u32>(-163) : static_cast<u32>(-6144));
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFadeStart, 0x80029D58);

    PSX_BH_BLOCK(cpu, 0x80029D58, 6);
    R(AT) = 0x800C0000u;
    psx_bh_sh(cpu, 0x80029D58 + 4u, kOverlayLevel, S0, AT);
    R(A0) = 1;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnSleep, 0x80029D70);

    PSX_BH_BLOCK(cpu, 0x80029D70, 22);
    flags0(cpu, V1);
    store16(cpu, 0x80029D70 + 12u, kMask, (R(V1) & kRoomChange) ? 0xFD3Fu : 0x0001u);
    R(AT) = 0x800C0000u;
    psx_bh_sh(cpu, 0x80029D70 + 20u, kMappedPressed, ZR, AT);
    psx_bh_sh(cpu, 0x80029D70 + 24u, kMappedHeld, ZR, AT);
    store8(cpu, 0x80029D70 + 32u, kLoopMode, 2);
    R(V1) = R(V1) & 0xF5FFFFFFu;
    set_flags0(cpu, 0x80029D70 + 44u, V1);
    PSX_CYC_ESTIMATE(8);
    PSX_RUN_ON(cpu, 0x80029DC8);

    // Normal pass.
    PSX_BH_BLOCK(cpu, 0x80029DC8, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnRandom, 0x80029DD0);

    PSX_BH_BLOCK(cpu, 0x80029DD0, 12);
    R(AT) = 0x800C0000u;
    psx_bh_sh(cpu, 0x80029DD0, kFrameRandom, V0, AT);
    R(AT) = 0x800B0000u;
    psx_bh_sw(cpu, 0x80029DD0 + 8u, kFrameFlagBits, ZR, AT);
    psx_bh_sw(cpu, 0x80029DD0 + 12u, kFrameFlagBits + 4u, ZR, AT);
    load16(cpu, kPlayer + 136u, V0);
    psx_bh_sh(cpu, 0x80029DD0 + 24u, kPassStartHealth, V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnTrigA, 0x80029E00);

    PSX_BH_BLOCK(cpu, 0x80029E00, 2);
    PSX_CALL(cpu, kFnTrigB, 0x80029E08);

    PSX_BH_BLOCK(cpu, 0x80029E08, 2);
    PSX_CALL(cpu, kFnTrigC, 0x80029E10);

    PSX_BH_BLOCK(cpu, 0x80029E10, 2);
    PSX_CALL(cpu, kFnTrigD, 0x80029E18);

    // Seconds clock.
    PSX_BH_BLOCK(cpu, 0x80029E18, 24);
    R(AT) = 0x800C0000u;
    psx_bh_lh(cpu, kCountdown, V1, AT);
    PSX_CYC_ESTIMATE(6);
    if ((R(S2) & 0xFFFFu) >= 25u || R(V1) == 0x7FFFu) {
        R(S2) = 0;
        if (psx_slt(R(V1), 0x7FFEu)) {
            flags0(cpu, V0);
            if ((R(V0) & kRunEnding) == 0) {
                R(V1) = R(V1) + 1u;
                R(AT) = 0x800C0000u;
                psx_bh_sh(cpu, 0x80029E18 + 48u, kCountdown, V1, AT);
            }
        } else {
            R(AT) = 0x800C0000u;
            psx_bh_sh(cpu, 0x80029E18 + 60u, kCountdown, ZR, AT);
        }
        PSX_CYC_ESTIMATE(8);
    }
    flags1(cpu, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(V0) & 0x08000000u) == 0)
    PSX_BRANCH_END(cpu, 0x80029FA8, 0x80029E78)

    PSX_BH_BLOCK(cpu, 0x80029E78, 4);
    R(AT) = 0x800C0000u;
    psx_bh_lhu(cpu, kCountdown, V1, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) != 180u)
    PSX_BRANCH_END(cpu, 0x80029EE8, 0x80029E88)

    // The countdown has run out: the movie and the run's end.
    PSX_BH_BLOCK(cpu, 0x80029E88, 24);
    R(V0) = R(V0) & 0xF7FFFFFFu;
    R(AT) = 0x800C0000u;
    psx_bh_sw(cpu, 0x80029E88 + 4u, kFlags1, V0, AT);
    store8(cpu, 0x80029E88 + 12u, kMovieByte, 2);
    R(AT) = 0x800C0000u;
    psx_bh_sb(cpu, 0x80029E88 + 20u, kPlayer, ZR, AT);
    flags0(cpu, V0);
    R(V0) = R(V0) | kRunEnding | 0x00040000u;
    set_flags0(cpu, 0x80029E88 + 36u, V0);
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kWorkBuffer, V0, AT);
    psx_bh_sw(cpu, 0x80029E88 + 48u, kMovieBuffer, V0, AT);
    PSX_CYC_ESTIMATE(6);
    PSX_GOTO(cpu, 0x8002A258);

    // The countdown display: minutes, seconds, tenths and the frame digit.
    PSX_BH_BLOCK(cpu, 0x80029EE8, 40);
    {
        const u32 t = R(V1);
        const u32 m = div60(t) & 0xFFFFu;
        const u32 u = R(S2) & 0xFFFFu;
        const u32 q = div3(u) & 0xFFFFu;
        R(A0) = kTextBuffer;
        R(A1) = kCountdownFormat;
        R(A2) = 2u - m;
        R(A3) = 59u - (t - 60u * m);
        R(V0) = 9u - q;
        psx_bh_sw(cpu, 0x80029EE8 + 100u, R(SP) + 16u, V0, SP);
        R(V0) = mod10(u + 1u);
        psx_bh_sw(cpu, 0x80029EE8 + 120u, R(SP) + 20u, V0, SP);
        PSX_CYC_ESTIMATE(30);
        PSX_CALL(cpu, kFnFormat, 0x80029F88);
    }

    PSX_BH_BLOCK(cpu, 0x80029F88, 8);
    R(AT) = 0x800C0000u;
    psx_bh_lhu(cpu, kCountdown, V0, AT);
    R(A0) = 132;
    R(A1) = 32;
    R(A2) = R(V0) < 120u ? 1u : 2u;
    R(A3) = 0;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnText, 0x80029FA8);

    PSX_BH_BLOCK(cpu, 0x80029FA8, 10);
    flags0(cpu, V0);
    if ((R(V0) & kRunEnding) == 0) R(S2) = R(S2) + 1u;
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kRoomScript, A0, AT);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnRoomScript, 0x80029FD0);

    PSX_BH_BLOCK(cpu, 0x80029FD0, 2);
    PSX_CALL(cpu, kFnEventScripts, 0x80029FD8);

    PSX_BH_BLOCK(cpu, 0x80029FD8, 2);
    PSX_CALL(cpu, kFnTrigClear, 0x80029FE0);

    PSX_BH_BLOCK(cpu, 0x80029FE0, 2);
    PSX_CALL(cpu, kFnScreenModule, 0x80029FE8);

    PSX_BH_BLOCK(cpu, 0x80029FE8, 6);
    flags0(cpu, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN((R(V0) & 0x20u) == 0)
    PSX_BRANCH_END(cpu, 0x8002A018, 0x8002A000)

    PSX_BH_BLOCK(cpu, 0x8002A000, 6);
    R(V0) = R(V0) & ~0x20u;
    set_flags0(cpu, 0x8002A000 + 8u, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnViewChange, 0x8002A020);

    PSX_BH_BLOCK(cpu, 0x8002A018, 2);
    R(A0) = 0;
    PSX_CALL(cpu, kFnViewZones, 0x8002A020);

    // Sub-screen request test.
    PSX_BH_BLOCK(cpu, 0x8002A020, 40);
    {
        u32 request = 0;
        load8(cpu, kPlayer + 138u, V0);
        load16(cpu, kMask, V1);
        flags0(cpu, T0);
        PSX_CYC_ESTIMATE(8);
        if (R(V0) == 0 && (R(V1) & 0x0140u) == 0x0140u && (R(T0) & 0x8000u) == 0) {
            load8(cpu, kPortStatus, V0);
            flags1(cpu, T1);
            load16(cpu, kRawHeld, T2);
            if (R(V0) == 0xFFu && (R(T0) & 0x7F00u) == 0 && (R(T1) & 0x10000000u) == 0) {
                R(T0) = R(T0) | 0x00400000u;
                set_flags0(cpu, 0x8002A020 + 64u, T0);
                request = 1;
            } else {
                bool go_on = true;
                if ((R(T2) & 0x0900u) == 0x0900u) {
                    flags0(cpu, T0);
                    if ((R(T0) & 0x7F00u) == 0) {
                        R(T0) = R(T0) | 0x00400000u;
                        set_flags0(cpu, 0x8002A020 + 96u, T0);
                        request = 1;
                        go_on = false;
                    }
                }
                if (go_on) {
                    load16(cpu, kRawPressed, T2);
                    if (R(T2) & 0x0800u) {
                        request = 1;
                    } else {
                        flags0(cpu, T0);
                        if (R(T0) & 0x7F00u) request = 1;
                    }
                }
            }
            PSX_CYC_ESTIMATE(16);
        }
        R(T3) = request;
        PSX_BRANCH_BEGIN(R(T3) == 0)
        PSX_BRANCH_END(cpu, 0x8002A0F0, 0x8002A0C0)
    }

    PSX_BH_BLOCK(cpu, 0x8002A0C0, 12);
    store8(cpu, 0x8002A0C0 + 4u, kLoopMode, 1);
    load16(cpu, kMask, V1);
    R(AT) = 0x800D0000u;
    psx_bh_sh(cpu, 0x8002A0C0 + 20u, kSavedMask, V1, AT);
    R(V1) = R(V1) & 0xFF7Au;
    psx_bh_sh(cpu, 0x8002A0C0 + 28u, kMask, V1, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8002A0F0);

    PSX_BH_BLOCK(cpu, 0x8002A0F0, 2);
    PSX_CALL(cpu, kFnEntityPass, 0x8002A0F8);

    PSX_BH_BLOCK(cpu, 0x8002A0F8, 18);
    load8(cpu, kPlayer + 3u, V0);
    load16(cpu, kMask, V1);
    PSX_CYC_ESTIMATE(4);
    if ((R(V0) & 0x20u) != 0 || (R(V1) & 0x0100u) == 0) {
        load16(cpu, kMappedHeld, V0);
        R(V0) = R(V0) & 0xC000u;
        psx_bh_sh(cpu, 0x8002A0F8 + 40u, kMappedHeld, V0, AT);
        load16(cpu, kMappedPressed, V0);
        R(V0) = R(V0) & 0xC000u;
        psx_bh_sh(cpu, 0x8002A0F8 + 56u, kMappedPressed, V0, AT);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnPlayerUpdate, 0x8002A140);

    PSX_BH_BLOCK(cpu, 0x8002A140, 8);
    flags1(cpu, V0);
    R(V0) = R(V0) & 0xFFFFFFFEu;
    R(AT) = 0x800C0000u;
    psx_bh_sw(cpu, 0x8002A140 + 12u, kFlags1, V0, AT);
    R(A0) = kPlayer;
    R(A1) = 1;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnProbe, 0x8002A160);

    PSX_BH_BLOCK(cpu, 0x8002A160, 2);
    PSX_CALL(cpu, kFnCollide, 0x8002A168);

    PSX_BH_BLOCK(cpu, 0x8002A168, 2);
    PSX_CALL(cpu, kFnObjects, 0x8002A170);

    // Drawing: the first n active entities of the array, then the player.
    PSX_BH_BLOCK(cpu, 0x8002A170, 8);
    load8(cpu, kEntityCount, S1);
    R(V0) = kEntities;
    R(AT) = 0x800D0000u;
    psx_bh_sw(cpu, 0x8002A170 + 16u, kCurrentActor, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S1) == 0)
    PSX_BRANCH_END(cpu, 0x8002A1F4, 0x8002A190)

    PSX_BH_BLOCK(cpu, 0x8002A190, 6);
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kCurrentActor, V1, AT);
    psx_bh_lbu(cpu, R(V1), V0, V1);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN((R(V0) & 1u) == 0)
    PSX_BRANCH_END(cpu, 0x8002A1D4, 0x8002A1A8)

    PSX_BH_BLOCK(cpu, 0x8002A1A8, 5);
    R(S1) = R(S1) - 1u;
    psx_bh_lhu(cpu, R(V1) + 202u, A0, V1);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnModel, 0x8002A1BC);

    PSX_BH_BLOCK(cpu, 0x8002A1BC, 2);
    PSX_CALL(cpu, kFnReference, 0x8002A1C4);

    PSX_BH_BLOCK(cpu, 0x8002A1C4, 4);
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kCurrentActor, A0, AT);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnDrawActor, 0x8002A1D4);

    PSX_BH_BLOCK(cpu, 0x8002A1D4, 8);
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kCurrentActor, V0, AT);
    R(V0) = R(V0) + kEntityBytes;
    psx_bh_sw(cpu, 0x8002A1D4 + 12u, kCurrentActor, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN((R(S1) & 0xFFFFu) != 0)
    PSX_BRANCH_END(cpu, 0x8002A190, 0x8002A1F4)

    PSX_BH_BLOCK(cpu, 0x8002A1F4, 8);
    R(V0) = kPlayer;
    R(AT) = 0x800D0000u;
    psx_bh_sw(cpu, 0x8002A1F4 + 8u, kCurrentActor, V0, AT);
    load16(cpu, kPlayer + 202u, A0);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnModel, 0x8002A214);

    PSX_BH_BLOCK(cpu, 0x8002A214, 2);
    PSX_CALL(cpu, kFnReference, 0x8002A21C);

    PSX_BH_BLOCK(cpu, 0x8002A21C, 3);
    R(A0) = kPlayer;
    PSX_CALL(cpu, kFnDrawActor, 0x8002A228);

    PSX_BH_BLOCK(cpu, 0x8002A228, 2);
    PSX_CALL(cpu, kFnDrawObjects, 0x8002A230);

    PSX_BH_BLOCK(cpu, 0x8002A230, 2);
    PSX_CALL(cpu, kFnOverlays, 0x8002A238);

    PSX_BH_BLOCK(cpu, 0x8002A238, 8);
    R(AT) = 0x800C0000u;
    psx_bh_lh(cpu, kPlayer + 136u, V0, AT);
    if (static_cast<i32>(R(V0)) < 0) {
        flags0(cpu, V1);
        R(V1) = R(V1) | kRunEnding;
        set_flags0(cpu, 0x8002A238 + 24u, V1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8002A258);

    // End of the pass: the run-ending sequence, else a frame's sleep.
    PSX_BH_BLOCK(cpu, 0x8002A258, 8);
    flags0(cpu, V0);
    load8(cpu, kRunEndState, V1);
    PSX_CYC_ESTIMATE(4);
    if ((R(V0) & kRunEnding) == 0 || R(V1) > 1u) PSX_GOTO(cpu, 0x8002A2D4);
    PSX_BRANCH_BEGIN(R(V1) == 1u)
    PSX_BRANCH_END(cpu, 0x8002A28C, 0x8002A278)

    PSX_BH_BLOCK(cpu, 0x8002A278, 2);
    PSX_CALL(cpu, kFnRunEnd, 0x8002A280);

    PSX_BH_BLOCK(cpu, 0x8002A280, 3);
    store8(cpu, 0x8002A280 + 4u, kRunEndState, 1);
    PSX_RUN_ON(cpu, 0x8002A28C);

    PSX_BH_BLOCK(cpu, 0x8002A28C, 4);
    R(AT) = 0x800C0000u;
    psx_bh_lh(cpu, kFadeLevel, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 0)
    PSX_BRANCH_END(cpu, 0x8002A2D4, 0x8002A29C)

    PSX_BH_BLOCK(cpu, 0x8002A29C, 2);
    PSX_CALL(cpu, kFnLeave, 0x8002A2A4);

    PSX_BH_BLOCK(cpu, 0x8002A2A4, 12);
    flags1(cpu, V0);
    R(V0) = (R(V0) & 0x80000000u) ? 0u : 1u;
    psx_bh_lw(cpu, R(SP) + 36u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 32u, S2, SP);
    psx_bh_lw(cpu, R(SP) + 28u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 24u, S0, SP);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 40u;
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8002A2D4, 2);
    R(A0) = 1;
    PSX_CALL(cpu, kFnSleep, 0x8002A2DC);

    PSX_BH_BLOCK(cpu, 0x8002A2DC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80029BC8);
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Leaving the run: fade and message state reset, the closing screen (not
// for a replay or a run ending with bit 31 of the second flag word), the
// frame buffer blanked, the volume fade waited for, sound closed.
void func_8002A4C0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002A4C0);

    PSX_BH_BLOCK(cpu, 0x8002A4C0, 26);
    R(SP) = R(SP) - 24u;
    psx_bh_sw(cpu, 0x8002A4C4, R(SP) + 16u, RA, SP);
    store16(cpu, 0x8002A4CC, kOverlayLevel, 0xFFFFu);
    R(AT) = 0x800C0000u;
    psx_bh_sb(cpu, 0x8002A4D4, kMessageState, ZR, AT);
    psx_bh_sb(cpu, 0x8002A4DC, 0x800C3014u, ZR, AT);
    flags0(cpu, V0);
    R(V0) = R(V0) & 0xFFFEFFFFu;
    set_flags0(cpu, 0x8002A4F0, V0);
    R(V0) = (R(V0) & 0x3FFFFFFFu) | 0x40000000u;
    set_flags0(cpu, 0x8002A500, V0);
    flags1(cpu, V0);
    R(V0) = R(V0) & 0x90000000u;
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8002A538, 0x8002A528)

    PSX_BH_BLOCK(cpu, 0x8002A528, 4);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x8002AF44u, 0x8002A538);

    PSX_BH_BLOCK(cpu, 0x8002A538, 2);
    R(A0) = 1;
    PSX_CALL(cpu, kFnSleep, 0x8002A540);

    PSX_BH_BLOCK(cpu, 0x8002A540, 5);
    R(A0) = 0;
    R(A1) = 0;
    R(A2) = 320;
    R(A3) = 480;
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, 0x800580ECu, 0x8002A554);

    PSX_BH_BLOCK(cpu, 0x8002A554, 4);
    R(AT) = 0x800D0000u;
    psx_bh_lb(cpu, 0x800CF86Du, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8002A578, 0x8002A564)

    PSX_BH_BLOCK(cpu, 0x8002A564, 3);
    R(A0) = 1;
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnSleep, 0x8002A570);

    PSX_BH_BLOCK(cpu, 0x8002A570, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002A554);

    PSX_BH_BLOCK(cpu, 0x8002A578, 5);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, 0x800511F0u, 0x8002A58C);

    PSX_BH_BLOCK(cpu, 0x8002A58C, 9);
    R(AT) = 0x800B0000u;
    psx_bh_sh(cpu, 0x8002A590, 0x800B759Eu, ZR, AT);
    R(V0) = 255;
    psx_bh_sw(cpu, 0x8002A598, 0x800B6368u, V0, AT);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Room change through the exit record at RoomExitPointer: the transition
// display as task 1, the sound bank, the player placed, the entities saved
// and the room (and stage) switched unless the exit stays in the room, the
// wait for the transition, the view set-up or zone test, the exit sound.
void func_8002A5B0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002A5B0);

    PSX_BH_BLOCK(cpu, 0x8002A5B0, 41);
    R(SP) = R(SP) - 32u;
    psx_bh_sw(cpu, 0x8002A5B4, R(SP) + 24u, RA, SP);
    psx_bh_sw(cpu, 0x8002A5B8, R(SP) + 20u, S1, SP);
    psx_bh_sw(cpu, 0x8002A5BC, R(SP) + 16u, S0, SP);
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, 0x800CAAFCu, V1, AT);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, R(V1) + 8u, V0, V1);
    psx_bh_sb(cpu, 0x8002A5D0, 0x800BAAD4u, V0, AT);
    psx_bh_lbu(cpu, R(V1) + 9u, V0, V1);
    psx_bh_sb(cpu, 0x8002A5D8, 0x800B69A8u, V0, AT);
    psx_bh_lbu(cpu, R(V1) + 10u, V0, V1);
    psx_bh_sb(cpu, 0x8002A5E0, 0x800BAAD5u, V0, AT);
    psx_bh_lbu(cpu, R(V1) + 11u, S0, V1);
    R(V0) = R(S0) & 0x3Fu;
    psx_bh_sb(cpu, 0x8002A5EC, 0x800B90F8u, V0, AT);
    psx_bh_lbu(cpu, R(V1) + 13u, V0, V1);
    psx_bh_sb(cpu, 0x8002A5F4, 0x800BAB60u, V0, AT);
    R(V0) = 95;
    for (u32 k = 0; k < 6; ++k) psx_bh_sh(cpu, 0x8002A5FC + 4u * k, 0x800B8BB0u + 2u * k, V0, AT);
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, 0x8005805Cu, 0x8002A654);

    PSX_BH_BLOCK(cpu, 0x8002A654, 4);
    R(A0) = 1;
    R(A1) = 0x8001BCFCu;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x80036878u, 0x8002A664);

    PSX_BH_BLOCK(cpu, 0x8002A664, 2);
    R(A0) = 1;
    PSX_CALL(cpu, kFnSleep, 0x8002A66C);

    PSX_BH_BLOCK(cpu, 0x8002A66C, 4);
    load8(cpu, 0x800B69A8u, A0);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, 0x80051428u, 0x8002A67C);

    // The player at the exit's target.
    PSX_BH_BLOCK(cpu, 0x8002A67C, 30);
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, 0x800CAAFCu, V1, AT);
    R(AT) = 0x800C0000u;
    psx_bh_lhu(cpu, R(V1) + 14u, V0, V1);
    psx_bh_sw(cpu, 0x8002A68C, kPlayer + 52u, V0, AT);
    psx_bh_lh(cpu, R(V1) + 16u, V0, V1);
    psx_bh_sw(cpu, 0x8002A694, kPlayer + 56u, V0, AT);
    psx_bh_lhu(cpu, R(V1) + 18u, V0, V1);
    psx_bh_sw(cpu, 0x8002A69C, kPlayer + 60u, V0, AT);
    psx_bh_lhu(cpu, R(V1) + 20u, V0, V1);
    psx_bh_sh(cpu, 0x8002A6A4, kPlayer + 116u, V0, AT);
    psx_bh_sb(cpu, 0x8002A6A8, kPlayer + 132u, ZR, AT);
    psx_bh_lhu(cpu, R(V1) + 16u, V0, V1);
    psx_bh_sh(cpu, 0x8002A6B0, kPlayer + 142u, V0, AT);
    psx_bh_lhu(cpu, R(V1) + 14u, V0, V1);
    psx_bh_sh(cpu, 0x8002A6B8, kPlayer + 108u, V0, AT);
    psx_bh_lhu(cpu, R(V1) + 16u, V0, V1);
    psx_bh_sh(cpu, 0x8002A6C0, kPlayer + 110u, V0, AT);
    psx_bh_lhu(cpu, R(V1) + 18u, V0, V1);
    psx_bh_sh(cpu, 0x8002A6C8, kPlayer + 112u, V0, AT);
    R(S1) = R(S0) & 0xC0u;
    R(S0) = R(S0) & 0x80u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(S0) != 0)
    PSX_BRANCH_END(cpu, 0x8002A7A8, 0x8002A6F4)

    PSX_BH_BLOCK(cpu, 0x8002A6F4, 4);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x8002596Cu, 0x8002A704);

    // The room switch.
    PSX_BH_BLOCK(cpu, 0x8002A704, 14);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, 0x800C8661u, V0, AT);
    psx_bh_sb(cpu, 0x8002A70C, 0x800C8663u, V0, AT);
    load8(cpu, 0x800BAB60u, V1);
    R(V0) = R(V1) & 31u;
    R(AT) = 0x800C0000u;
    psx_bh_sb(cpu, 0x8002A720, 0x800C8661u, V0, AT);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, 0x800B8AF4u, V0, AT);
    psx_bh_sw(cpu, 0x8002A72C, 0x800B89A0u, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) < 32u)
    PSX_BRANCH_END(cpu, 0x8002A794, 0x8002A73C)

    PSX_BH_BLOCK(cpu, 0x8002A73C, 11);
    R(V0) = (R(V1) >> 5) - 1u;
    R(AT) = 0x800C0000u;
    psx_bh_sb(cpu, 0x8002A748, 0x800C8660u, V0, AT);
    R(A0) = kFlagBits;
    R(A1) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFlagTest, 0x8002A768);

    PSX_BH_BLOCK(cpu, 0x8002A768, 8);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) != 0) {
        load8(cpu, 0x800C8660u, V1);
        if (R(V1) < 2u) {
            R(V1) = R(V1) + 5u;
            psx_bh_sb(cpu, 0x8002A780, 0x800C8660u, V1, AT);
        }
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, 0x80053214u, 0x8002A790);

    PSX_BH_BLOCK(cpu, 0x8002A790, 1);
    PSX_GOTO(cpu, 0x8002A7A8);

    PSX_BH_BLOCK(cpu, 0x8002A794, 3);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, 0x800446E4u, 0x8002A7A0);

    PSX_BH_BLOCK(cpu, 0x8002A7A0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8002A7A8);

    // The wait for the transition display.
    PSX_BH_BLOCK(cpu, 0x8002A7A8, 4);
    flags0(cpu, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(V0) & 0x04000000u) == 0)
    PSX_BRANCH_END(cpu, 0x8002A7CC, 0x8002A7B8)

    PSX_BH_BLOCK(cpu, 0x8002A7B8, 3);
    R(A0) = 1;
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnSleep, 0x8002A7C4);

    PSX_BH_BLOCK(cpu, 0x8002A7C4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002A7A8);

    PSX_BH_BLOCK(cpu, 0x8002A7CC, 8);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(S0) != 0)
    PSX_BRANCH_END(cpu, 0x8002A804, 0x8002A7E4)

    PSX_BH_BLOCK(cpu, 0x8002A7E4, 2);
    PSX_CALL(cpu, 0x80017B6Cu, 0x8002A7EC);

    PSX_BH_BLOCK(cpu, 0x8002A7EC, 2);
    PSX_CALL(cpu, 0x80017BFCu, 0x8002A7F4);

    PSX_BH_BLOCK(cpu, 0x8002A7F4, 2);
    PSX_CALL(cpu, 0x80048AD0u, 0x8002A7FC);

    PSX_BH_BLOCK(cpu, 0x8002A7FC, 2);
    PSX_GOTO(cpu, 0x8002A80C);

    PSX_BH_BLOCK(cpu, 0x8002A804, 2);
    R(A0) = 1;
    PSX_CALL(cpu, kFnViewZones, 0x8002A80C);

    PSX_BH_BLOCK(cpu, 0x8002A80C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(S1) & 0x40u) != 0)
    PSX_BRANCH_END(cpu, 0x8002A824, 0x8002A814)

    PSX_BH_BLOCK(cpu, 0x8002A814, 4);
    R(A0) = 0;
    R(A1) = 1;
    R(A2) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x800523E4u, 0x8002A824);

    PSX_BH_BLOCK(cpu, 0x8002A824, 6);
    psx_bh_lw(cpu, R(SP) + 24u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
