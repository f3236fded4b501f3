// The game's run unit "game_run", fragment "start": the gameplay run of the
// game task (set-up, frame loop, play time, the chain to the next program)
// and its set-up from file 1 for a continued game, a new game or an input
// replay.
#include <initializer_list>

#include "game_run_rows.h"
#include "game_run_frame.h"

using namespace grun;

namespace {
constexpr u32 kControlEnableMask = 0x800CAB00u;  // u16
constexpr u32 kFnReadVBlank = 0x8002AE94u;
// Gameplay run.
constexpr u32 kFnClearFill = 0x8002A8C4u, kFnSoundReset = 0x800510A4u, kFnRunSetup = 0x800295D4u;
constexpr u32 kFnFrameLoop = 0x80029B2Cu, kFnChain = 0x80036740u, kFnVSyncCount = 0x8007C0D4u;
constexpr u32 kPlayTimeTotal = 0x800C8684u, kPlayTimeMark = 0x800BAD0Cu;
constexpr u32 kReplayBit = 0x10000000u, kKeptOnChain = 0x20080000u;

struct Save {
    u32 reg, off;
};
inline void frame_open(CPUState* cpu, u32 pc, u32 size, std::initializer_list<Save> saves) {
    R(SP) = R(SP) - size;
    u32 at = pc + 4u;
    for (const Save& s : saves) {
        psx_bh_sw(cpu, at, R(SP) + s.off, s.reg, SP);
        at += 4u;
    }
}
inline void frame_close(CPUState* cpu, u32 size, std::initializer_list<Save> saves) {
    for (const Save& s : saves) psx_bh_lw(cpu, R(SP) + s.off, s.reg, SP);
    R(SP) = R(SP) + size;
}
}  // namespace

// ---------------------------------------------------------------------------
// The gameplay run (entry of the game task): set-up, the frame loop, the
// play time, and the chain to program file 130 or 131.
void func_800294F8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800294F8);

    PSX_BH_BLOCK(cpu, 0x800294F8, 5);
    frame_open(cpu, 0x800294F8, 32, {{S0, 16}, {S1, 20}, {RA, 24}});
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnClearFill, 0x8002950C);

    // Input replay off; the store sits in the call's delay slot.
    PSX_BH_BLOCK(cpu, 0x8002950C, 8);
    R(S0) = kGameFlagWords + 4u;
    R(AT) = 0x800D0000u;
    psx_bh_lhu(cpu, kControlEnableMask, V0, AT);
    R(V0) = R(V0) & 0xFDFFu;
    psx_bh_sh(cpu, 0x80029528, kControlEnableMask, V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSoundReset, 0x8002952C);

    PSX_BH_BLOCK(cpu, 0x8002952C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRunSetup, 0x80029534);

    PSX_BH_BLOCK(cpu, 0x80029534, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFrameLoop, 0x8002953C);

    PSX_BH_BLOCK(cpu, 0x8002953C, 12);
    R(S1) = R(V0);
    R(AT) = 0x800C0000u;
    psx_bh_sw(cpu, 0x80029540, kGameFlagWords, ZR, AT);
    psx_bh_lw(cpu, R(S0), V0, S0);
    PSX_CYC_ESTIMATE(4);
    if (R(V0) & kReplayBit) {
        R(V0) = R(V0) & kKeptOnChain;
        psx_bh_sw(cpu, 0x8002955C, R(S0), V0, S0);
        R(A0) = 131;
        PSX_CYC_ESTIMATE(3);
        PSX_CALL(cpu, kFnChain, 0x8002956C);
    }
    PSX_GOTO(cpu, 0x8002956C);

    // The result test (also where a return from the replay chain would go).
    PSX_BH_BLOCK(cpu, 0x8002956C, 4);
    R(A0) = 0xFFFFFFFFu;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S1) != 0)
    PSX_BRANCH_END(cpu, 0x800295A8, 0x80029574)

    PSX_BH_BLOCK(cpu, 0x80029574, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnVSyncCount, 0x8002957C);

    PSX_BH_BLOCK(cpu, 0x8002957C, 10);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kPlayTimeTotal, V1, AT);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kPlayTimeMark, A0, AT);
    R(V0) = R(V0) - R(A0);
    R(V1) = R(V1) + R(V0);
    R(AT) = 0x800C0000u;
    psx_bh_sw(cpu, 0x80029598, kPlayTimeTotal, V1, AT);
    R(A0) = 130;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnChain, 0x800295A4);

    PSX_BH_BLOCK(cpu, 0x800295A4, 1);
    R(A0) = 131;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x800295A8);

    PSX_BH_BLOCK(cpu, 0x800295A8, 5);
    R(A0) = 131;
    psx_bh_lw(cpu, R(S0), V0, S0);
    R(V0) = R(V0) & kKeptOnChain;
    psx_bh_sw(cpu, 0x800295B4, R(S0), V0, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnChain, 0x800295BC);

    PSX_BH_BLOCK(cpu, 0x800295BC, 6);
    frame_close(cpu, 32, {{S0, 16}, {S1, 20}, {RA, 24}});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Gameplay-run set-up: the screen and the volatile state cleared, file 1
// read, the continued game, new game or input replay prepared, hit values
// and start options, item list, player, object data and sound banks set
// up, and the first room entered.
namespace {
constexpr u32 kPlayer = 0x800C5124u, kWorkBuffer = 0x800CAB1Cu, kStateBlock = 0x800C8460u;
constexpr u32 kFnClearRect = 0x800580ECu, kFnSleep = 0x800368A0u, kFnZeroWords = 0x8005C124u;
constexpr u32 kFnTaskStart = 0x80036878u, kFnStartMessage = 0x8002AEE4u, kFnCopy = 0x800580BCu;
constexpr u32 kFnStereo = 0x800513C4u, kFnFlagBit = 0x80048F54u, kFnReplaySetup = 0x8002AAF0u;
constexpr u32 kFnNewGame = 0x8002AC68u, kFnItemIcons = 0x8002CC40u, kFnPlayerSetup = 0x8003B050u;
constexpr u32 kFnObjectData = 0x80021AECu, kFnBank0 = 0x80051428u, kFnBank3 = 0x800517A4u;
constexpr u32 kFnBank1 = 0x80051570u, kFnEnterRoom = 0x80053214u;
constexpr u32 kFlagBits = 0x800C8700u, kEntryTypeByte = 0x800C8669u, kPassStartHealth = 0x800C867Eu;
constexpr u32 kModeByte = 0x800C8693u, kOptionWord = 0x800C8724u, kOptionValue = 0x1E0B1E0Bu;

// Hit value h into PlayerActor +136 and PassStartHealth.
inline void hit_value(CPUState* cpu, u32 pc, u32 h) {
    R(V0) = h;
    R(AT) = 0x800C0000u;
    psx_bh_sh(cpu, pc, kPlayer + 136u, V0, AT);
    psx_bh_sh(cpu, pc + 4u, kPassStartHealth, V0, AT);
}
inline void store_word(CPUState* cpu, u32 pc, u32 addr, u32 v) {
    R(V0) = v;
    R(AT) = hi(addr);
    psx_bh_sw(cpu, pc, addr, V0, AT);
}
inline void store_byte(CPUState* cpu, u32 pc, u32 addr, u32 v) {
    R(V0) = v;
    R(AT) = hi(addr);
    psx_bh_sb(cpu, pc, addr, V0, AT);
}
}  // namespace

void func_800295D4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800295D4);

    PSX_BH_BLOCK(cpu, 0x800295D4, 9);
    frame_open(cpu, 0x800295D4, 32, {{S0, 16}, {S1, 20}, {RA, 24}});
    R(A0) = 0;
    R(A1) = 0;
    R(A2) = 320;
    R(A3) = 480;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnClearRect, 0x800295F8);

    PSX_BH_BLOCK(cpu, 0x800295F8, 13);
    R(S0) = kGameFlagWords;
    psx_bh_lw(cpu, R(S0), V0, S0);
    R(V0) = (R(V0) & 0x3FFFFFFFu) | 0x40000000u;
    psx_bh_sw(cpu, 0x80029618, R(S0), V0, S0);
    R(A0) = 1;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnSleep, 0x8002962C);

    PSX_BH_BLOCK(cpu, 0x8002962C, 17);
    store_byte(cpu, 0x80029634, 0x800C301Cu, 2);
    psx_bh_lw(cpu, R(S0), V0, S0);
    R(V0) = (R(V0) & 0xD4E900FFu & 0xFFFFFFF0u) | 0x04000000u;
    psx_bh_sw(cpu, 0x80029654, R(S0), V0, S0);
    R(A0) = 0x800C3020u;
    R(A1) = kStateBlock;
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnZeroWords, 0x80029670);

    PSX_BH_BLOCK(cpu, 0x80029670, 11);
    R(AT) = 0x800C0000u;
    psx_bh_sh(cpu, 0x80029674, 0x800C8678u, ZR, AT);
    R(AT) = 0x800D0000u;
    psx_bh_sh(cpu, 0x8002967C, kFadeStep, ZR, AT);
    store_word(cpu, 0x80029688, kWorkBuffer, 0x80105400u);
    R(A0) = 1;
    R(A1) = kFnStartMessage;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnTaskStart, 0x8002969C);

    PSX_BH_BLOCK(cpu, 0x8002969C, 3);
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kWorkBuffer, A1, AT);
    R(A0) = 1;
    PSX_CALL(cpu, kFnReadVBlank, 0x800296A8);

    PSX_BH_BLOCK(cpu, 0x800296A8, 4);
    psx_bh_lw(cpu, R(S0), V0, S0);
    R(V0) = R(V0) & 0x10000000u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800297B0, 0x800296B8)

    // Continued game: the first 512 bytes of file 1, stereo or mono.
    PSX_BH_BLOCK(cpu, 0x800296B8, 6);
    R(A0) = kStateBlock;
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kWorkBuffer, A1, AT);
    R(A2) = 512;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnCopy, 0x800296D0);

    PSX_BH_BLOCK(cpu, 0x800296D0, 6);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, 0x800C889Cu, A0, AT);
    R(A0) = (R(A0) >> 7) ^ 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnStereo, 0x800296E8);

    // The player from the saved state.
    PSX_BH_BLOCK(cpu, 0x800296E8, 29);
    R(AT) = 0x800C0000u;
    psx_bh_lhu(cpu, 0x800C868Cu, V0, AT);
    psx_bh_sh(cpu, 0x800296F0, kPlayer + 108u, V0, AT);
    psx_bh_lhu(cpu, 0x800C868Eu, V0, AT);
    psx_bh_sh(cpu, 0x800296F8, kPlayer + 112u, V0, AT);
    psx_bh_lhu(cpu, 0x800C8690u, V0, AT);
    psx_bh_sh(cpu, 0x80029700, kPlayer + 116u, V0, AT);
    psx_bh_lbu(cpu, 0x800C8692u, V0, AT);
    psx_bh_sb(cpu, 0x80029708, kPlayer + 220u, V0, AT);
    psx_bh_lhu(cpu, kPassStartHealth, V0, AT);
    psx_bh_sh(cpu, 0x80029710, kPlayer + 136u, V0, AT);
    psx_bh_lbu(cpu, 0x800C868Bu, V0, AT);
    psx_bh_sb(cpu, 0x80029718, kPlayer + 1u, V0, AT);
    psx_bh_sb(cpu, 0x8002971C, kEntryTypeByte, V0, AT);
    R(A0) = kFlagBits;
    R(A1) = 42;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFlagBit, 0x8002975C);

    PSX_BH_BLOCK(cpu, 0x8002975C, 9);
    if (R(V0) != 0) {
        R(AT) = 0x800C0000u;
        psx_bh_lbu(cpu, kEntryTypeByte, V1, AT);
        R(V1) = R(V1) + 8u;
        psx_bh_sb(cpu, 0x80029770, kEntryTypeByte, V1, AT);
        PSX_CYC_ESTIMATE(2);
    }
    R(A0) = kFlagBits;
    R(A1) = 111;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnFlagBit, 0x80029780);

    PSX_BH_BLOCK(cpu, 0x80029780, 3);
    R(A0) = kFlagBits;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80029798, 0x8002978C)

    PSX_BH_BLOCK(cpu, 0x8002978C, 2);
    R(A1) = 112;
    PSX_CALL(cpu, kFnFlagBit, 0x80029794);

    PSX_BH_BLOCK(cpu, 0x80029794, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800297A4, 0x80029798)

    PSX_BH_BLOCK(cpu, 0x80029798, 3);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kEntryTypeByte, V1, AT);
    R(V1) = R(V1) + 8u;
    psx_bh_sb(cpu, 0x800297A0, kEntryTypeByte, V1, AT);
    PSX_RUN_ON(cpu, 0x800297A4);

    PSX_BH_BLOCK(cpu, 0x800297A4, 3);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, 0x800C8688u, V1, AT);
    R(V1) = R(V1) + 1u;
    psx_bh_sb(cpu, 0x800297AC, 0x800C8688u, V1, AT);
    PSX_GOTO(cpu, 0x80029920);

    // New game or input replay: the whole state block from file 1.
    PSX_BH_BLOCK(cpu, 0x800297B0, 17);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, 0x800C868Bu, V1, AT);
    R(V0) = 16;
    psx_bh_sb(cpu, 0x800297BC, kPlayer + 220u, V0, AT);
    psx_bh_sb(cpu, 0x800297C0, kPlayer + 1u, V1, AT);
    R(A0) = kStateBlock;
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kWorkBuffer, A1, AT);
    R(A2) = 0x41Cu;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnCopy, 0x800297F4);

    PSX_BH_BLOCK(cpu, 0x800297F4, 9);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kPlayer + 1u, V0, AT);
    psx_bh_sb(cpu, 0x800297FC, kEntryTypeByte, V0, AT);
    psx_bh_lw(cpu, R(S0) + 4u, V0, S0);
    R(V0) = R(V0) & 0x10000000u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80029828, 0x80029818)

    PSX_BH_BLOCK(cpu, 0x80029818, 2);
    PSX_CALL(cpu, kFnReplaySetup, 0x80029820);

    PSX_BH_BLOCK(cpu, 0x80029820, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80029830);

    PSX_BH_BLOCK(cpu, 0x80029828, 2);
    PSX_CALL(cpu, kFnNewGame, 0x80029830);

    // Hit values and start options by the player type's low bit t.
    PSX_BH_BLOCK(cpu, 0x80029830, 60);
    {
        R(AT) = 0x800C0000u;
        psx_bh_lbu(cpu, kPlayer + 1u, S1, AT);
        const u32 t = R(S1) & 1u;
        hit_value(cpu, 0x80029840, 140u - 44u * t);
        psx_bh_lw(cpu, R(S0) + 4u, V1, S0);
        if (R(V1) & 0x40000u) {
            hit_value(cpu, 0x80029860, 180u - 30u * t);
            store_byte(cpu, 0x8002986C, kModeByte, 1);
            store_word(cpu, 0x80029878, kOptionWord, kOptionValue);
            PSX_CYC_ESTIMATE(4);
        }
        psx_bh_lw(cpu, R(S0) + 4u, V1, S0);
        if (R(V1) & 0x20000u) {
            store_byte(cpu, 0x8002989C, kModeByte, 2);
            hit_value(cpu, 0x800298A8, 100u - 30u * t);
            if (R(V1) & 0x10000u) {
                store_byte(cpu, 0x800298C0, kModeByte, 3);
                store_word(cpu, 0x800298CC, kOptionWord, kOptionValue);
            }
            PSX_CYC_ESTIMATE(6);
        }
        PSX_CYC_ESTIMATE(16);
    }
    PSX_RUN_ON(cpu, 0x80029920);

    // Common part: pointers, cleared bytes, the item list.
    PSX_BH_BLOCK(cpu, 0x80029920, 35);
    store_word(cpu, 0x80029928, 0x801FEC10u, 0x800B8B18u);
    store_word(cpu, 0x80029934, 0x801FEC14u, 0x800B8B70u);
    store_word(cpu, 0x80029940, 0x801FEC0Cu, 0x800B7F68u);
    R(AT) = 0x800B0000u;
    psx_bh_sw(cpu, 0x80029948, 0x800B725Cu, ZR, AT);
    R(AT) = 0x800C0000u;
    psx_bh_sb(cpu, 0x80029950, 0x800C8672u, ZR, AT);
    psx_bh_sb(cpu, 0x80029954, 0x800C8673u, ZR, AT);
    psx_bh_sb(cpu, 0x80029958, 0x800C3021u, ZR, AT);
    psx_bh_sb(cpu, 0x8002995C, 0x800C3020u, ZR, AT);
    store_word(cpu, 0x80029968, 0x800BAC20u, 0x800C8784u);
    R(AT) = 0x800C0000u;
    psx_bh_sb(cpu, 0x80029970, 0x800C8454u, ZR, AT);
    R(A0) = 0x801D10ECu;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnItemIcons, 0x800299AC);

    // Trigger lists, the maximum hit value, the player record's pointers.
    PSX_BH_BLOCK(cpu, 0x800299AC, 57);
    {
        store_word(cpu, 0x800299B4, 0x800B8AF0u, 0x800B8D78u);
        store_word(cpu, 0x800299C0, 0x800B89A0u, 0x800B8F78u);
        R(AT) = 0x800C0000u;
        psx_bh_lbu(cpu, kPlayer + 1u, V1, AT);
        const u32 t = R(V1) & 1u;
        psx_bh_lw(cpu, R(S0) + 4u, A0, S0);
        u32 top = 140u - 44u * t;
        if (R(A0) & 0x40000u) top = 180u - 30u * t;
        if (R(A0) & 0x20000u) top = 100u - 30u * t;
        R(V0) = top;
        R(AT) = 0x800C0000u;
        psx_bh_sb(cpu, 0x80029A28, kPlayer + 373u, V0, AT);
        store_word(cpu, 0x80029A34, kPlayer + 8u, 0x800B8F78u);
        store_word(cpu, 0x80029A40, 0x800B89A0u, 0x800B8F7Eu);
        store_word(cpu, 0x80029A4C, 0x800B8AF4u, 0x800B8F7Eu);
        R(AT) = 0x80090000u;
        psx_bh_lw(cpu, 0x800910C4u, V0, AT);
        R(AT) = 0x800C0000u;
        psx_bh_sw(cpu, 0x80029A5C, kPlayer + 4u, V0, AT);
        R(A0) = 1;
        PSX_CYC_ESTIMATE(20);
        PSX_CALL(cpu, kFnSleep, 0x80029A90);
    }

    PSX_BH_BLOCK(cpu, 0x80029A90, 2);
    PSX_CALL(cpu, kFnPlayerSetup, 0x80029A98);

    PSX_BH_BLOCK(cpu, 0x80029A98, 4);
    store_word(cpu, 0x80029A9C, kWorkBuffer, 0x800F3C00u);
    PSX_CALL(cpu, kFnObjectData, 0x80029AA8);

    PSX_BH_BLOCK(cpu, 0x80029AA8, 10);
    store_word(cpu, 0x80029AB0, kWorkBuffer, 0x80105400u);
    R(AT) = 0x800D0000u;
    psx_bh_sb(cpu, 0x80029AB8, 0x800CF86Du, ZR, AT);
    store_word(cpu, 0x80029AC4, 0x800B6368u, 255u);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnBank0, 0x80029AD0);

    PSX_BH_BLOCK(cpu, 0x80029AD0, 4);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kPlayer + 1u, A0, AT);
    R(A0) = R(A0) & 1u;
    PSX_CALL(cpu, kFnBank3, 0x80029AE0);

    PSX_BH_BLOCK(cpu, 0x80029AE0, 5);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kPlayer + 2u, A0, AT);
    R(A1) = 0x80105400u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnBank1, 0x80029AF4);

    PSX_BH_BLOCK(cpu, 0x80029AF4, 8);
    psx_bh_lw(cpu, R(S0), V0, S0);
    R(V0) = R(V0) & 0xFBFFFFFFu;
    psx_bh_sw(cpu, 0x80029B04, R(S0), V0, S0);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnEnterRoom, 0x80029B14);

    PSX_BH_BLOCK(cpu, 0x80029B14, 6);
    frame_close(cpu, 32, {{S0, 16}, {S1, 20}, {RA, 24}});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
