// The frame of the in-game menu screen's compiled units: "game_menu"
// (0x800537B8-0x80056157: the menu screen task, its closing helpers, the
// main panel, count digits, model loading, the hit-value wave panel and
// the slot grid) and the first fragments of "game_mitem" (the item action
// menu and its row actions). Both units take the frame's defaults: word and
// halfword loads clear the countdowns of every named register, every block
// that ends in a branch or jump flushes the cycle batch and checks
// interrupts, run-ons do neither.
//
// Beside the register names and the screen's guest addresses it gives
// short forms for loads and stores of fixed guest addresses, the sprite
// record's fields and the calls every drawing routine makes.
#pragma once
#include "runtime/core/compiled_unit.h"

namespace gmenu {

enum : u32 {
    ZR = 0, AT = 1, V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7,
    T0 = 8, T1 = 9, T2 = 10, T3 = 11, T4 = 12, T5 = 13, T6 = 14, T7 = 15,
    S0 = 16, S1 = 17, S2 = 18, S3 = 19, S4 = 20, S5 = 21, S6 = 22, S7 = 23,
    T8 = 24, T9 = 25, GP = 28, SP = 29, FP = 30, RA = 31,
};

constexpr u32 hi16(u32 a) { return (a + 0x8000u) & 0xFFFF0000u; }

// MenuScreenState.
constexpr u32 kSubState = 0x800B8BF8u, kPage = 0x800B8BF9u, kBusy = 0x800B8BFAu, kReq = 0x800B8BFBu;
constexpr u32 kTableCursor = 0x800B8BFCu, kBlink = 0x800B8C00u, kLayout = 0x800B8C01u, kSlotCount = 0x800B8C02u;
constexpr u32 kItemId = 0x800B8C03u, kRow0Variant = 0x800B8C04u, kPrevItem = 0x800B8C05u, kModelByte = 0x800B8C06u;
constexpr u32 kOpt4 = 0x800B8C07u, kFocus = 0x800B8C08u, kActState = 0x800B8C09u, kActSub = 0x800B8C0Au;
constexpr u32 kGridCursor = 0x800B8C0Bu, kRowCursor = 0x800B8C0Cu, kCombCursor = 0x800B8C0Du;
constexpr u32 kCombBlink = 0x800B8C0Eu, kAnim = 0x800B8C0Fu, kSlide = 0x800B8C10u;
constexpr u32 kSpreadH = 0x800B8C11u, kSpreadV = 0x800B8C12u;
constexpr u32 kWaveState = 0x800B8C16u, kWaveSet = 0x800B8C17u, kWaveColour = 0x800B8C18u, kTailColour = 0x800B8C1Bu;
constexpr u32 kLeadEnd = 0x800B8C1Eu, kPeriod = 0x800B8C20u, kTailEnd = 0x800B8C22u, kTailCount = 0x800B8C24u;
constexpr u32 kShape = 0x800B8C28u, kTailShape = 0x800B8C2Cu, kLastShape = 0x800B8C30u;
constexpr u32 kViewStep = 0x800B8C31u, kViewState = 0x800B8C32u;

// Game globals.
constexpr u32 kGameFlags0 = 0x800C3000u, kGameFlags1 = 0x800C3004u;
constexpr u32 kBufferIndex = 0x800C3010u, kFrameStep = 0x800C301Cu, kOtHeaders = 0x800C88A0u;
constexpr u32 kMappedPressed = 0x800C8682u, kRawHeld = 0x800CF84Cu, kRawPressed = 0x800CF850u;
constexpr u32 kFadeLevel = 0x800C8674u, kMessageByte = 0x800C8665u, kUsedItem = 0x800C8672u;
constexpr u32 kItemListPtr = 0x800BAC20u, kItemCount = 0x800C8667u, kItemSelected = 0x800C8689u;
constexpr u32 kItemSlots = 0x800BAD00u;
constexpr u32 kCentreX = 0x800B748Cu, kCentreY = 0x800B748Eu;
constexpr u32 kPlayer = 0x800C5124u, kHeldItem = 0x800C5126u, kPlayerType = 0x800C5125u;
constexpr u32 kHitValue = 0x800C51ACu, kHitMax = 0x800C5299u, kCondition = 0x800C5200u;
constexpr u32 kFlags8F60 = 0x800B8F60u, kFlags8694 = 0x800C8694u, kFlagWord870C = 0x800C870Cu;
constexpr u32 kSlotPositions = 0x8009290Cu;

// Scratchpad records.
constexpr u32 kSprite = 0x1F800380u, kBox = 0x1F800370u;
enum : u32 {
    kSpAttr = kSprite, kSpX = kSprite + 4u, kSpY = kSprite + 6u, kSpW = kSprite + 8u, kSpH = kSprite + 10u,
    kSpPage = kSprite + 12u, kSpU = kSprite + 14u, kSpV = kSprite + 15u, kSpClutX = kSprite + 16u,
    kSpClutY = kSprite + 18u, kSpR = kSprite + 20u, kSpG = kSprite + 21u, kSpB = kSprite + 22u,
    kSpPivotX = kSprite + 24u, kSpPivotY = kSprite + 26u, kSpRot = kSprite + 32u,
};

// Routines of other subsystems.
constexpr u32 kFnSortSprite = 0x80066E90u, kFnSortFastSprite = 0x80066D14u, kFnSortBox = 0x80066740u;
constexpr u32 kFnSortLine = 0x800664CCu, kFnSortShadedLine = 0x80066638u;
constexpr u32 kFnSound = 0x800523E4u, kFnText = 0x80034A08u, kFnMessage = 0x80035428u;
constexpr u32 kFnSleep = 0x800368A0u, kFnEndTask = 0x800368D4u, kFnFlagTest = 0x80048F54u;
constexpr u32 kFnFlagClear = 0x80048F28u, kFnView3d = 0x8002E1ECu;

}  // namespace gmenu

// Short forms over the compiled-routine frame (blocks of these units).
#define R(n) cpu->gpr[n]
#define LWA(addr, rt) (R(gmenu::AT) = gmenu::hi16(addr), psx_bh_lw(cpu, (addr), (rt), gmenu::AT))
#define LHUA(addr, rt) (R(gmenu::AT) = gmenu::hi16(addr), psx_bh_lhu(cpu, (addr), (rt), gmenu::AT))
#define LHA(addr, rt) (R(gmenu::AT) = gmenu::hi16(addr), psx_bh_lh(cpu, (addr), (rt), gmenu::AT))
#define LBUA(addr, rt) (R(gmenu::AT) = gmenu::hi16(addr), psx_bh_lbu(cpu, (addr), (rt), gmenu::AT))
#define LBA(addr, rt) (R(gmenu::AT) = gmenu::hi16(addr), psx_bh_lb(cpu, (addr), (rt), gmenu::AT))
#define SWA(pc, addr, rt) (R(gmenu::AT) = gmenu::hi16(addr), psx_bh_sw(cpu, (pc), (addr), (rt), gmenu::AT))
#define SHA(pc, addr, rt) (R(gmenu::AT) = gmenu::hi16(addr), psx_bh_sh(cpu, (pc), (addr), (rt), gmenu::AT))
#define SBA(pc, addr, rt) (R(gmenu::AT) = gmenu::hi16(addr), psx_bh_sb(cpu, (pc), (addr), (rt), gmenu::AT))
// Stores of a constant (through v0 unless named).
#define SBI(pc, addr, v) (R(gmenu::V0) = (v), SBA(pc, addr, gmenu::V0))
#define SHI(pc, addr, v) (R(gmenu::V0) = (v), SHA(pc, addr, gmenu::V0))
#define SWI(pc, addr, v) (R(gmenu::V0) = (v), SWA(pc, addr, gmenu::V0))
// The stack frame: n bytes, ra at ra_off; the saved registers as listed.
#define FRAME_PUSH(pc, n, ra_off) \
    (R(gmenu::SP) = R(gmenu::SP) - (n), psx_bh_sw(cpu, (pc), R(gmenu::SP) + (ra_off), gmenu::RA, gmenu::SP))
#define SAVE(pc, off, r) psx_bh_sw(cpu, (pc), R(gmenu::SP) + (off), (r), gmenu::SP)
#define RESTORE(off, r) psx_bh_lw(cpu, R(gmenu::SP) + (off), (r), gmenu::SP)
// Return through ra, popping n bytes in the delay slot.
#define RETURN_POP(n)                      \
    PSX_JUMP_REG_BEGIN(R(gmenu::RA))       \
        R(gmenu::SP) = R(gmenu::SP) + (n); \
    PSX_JUMP_REG_END(cpu)
#define RETURN_LEAF()                \
    PSX_JUMP_REG_BEGIN(R(gmenu::RA)) \
    PSX_JUMP_REG_END(cpu)
// a1 = the first ordering-table layer of the current display buffer.
#define OT_TO_A1() \
    (LBUA(gmenu::kBufferIndex, gmenu::V0), R(gmenu::A1) = gmenu::kOtHeaders + R(gmenu::V0) * 20u)
// Sort the scratch sprite record at depth d (a2), returning to ret.
#define SORT_SPRITE(d, ret)                       \
    do {                                          \
        R(gmenu::A0) = gmenu::kSprite;            \
        OT_TO_A1();                               \
        R(gmenu::A2) = (d);                       \
        PSX_CYC_ESTIMATE(5);                      \
        PSX_CALL(cpu, gmenu::kFnSortSprite, ret); \
    } while (0)
// A sound of bank group g, number n (a2 = 0), returning to ret.
#define PLAY_SOUND(g, n, ret)                \
    do {                                     \
        R(gmenu::A0) = (g);                  \
        R(gmenu::A1) = (n);                  \
        R(gmenu::A2) = 0;                    \
        PSX_CYC_ESTIMATE(3);                 \
        PSX_CALL(cpu, gmenu::kFnSound, ret); \
    } while (0)
// The name text of id register rid at (32, 186) less the screen centre.
#define ITEM_TEXT(rid, ret)                                       \
    do {                                                          \
        R(gmenu::A0) = R(rid) & 0xFFu;                            \
        R(gmenu::A1) = 0;                                         \
        LHUA(gmenu::kCentreX, gmenu::V0);                         \
        R(gmenu::A2) = (32u - R(gmenu::V0)) & 0xFFFFu;            \
        LHUA(gmenu::kCentreY, gmenu::V0);                         \
        R(gmenu::A3) = (186u - R(gmenu::V0)) & 0xFFFFu;           \
        PSX_CYC_ESTIMATE(6);                                      \
        PSX_CALL(cpu, gmenu::kFnText, ret);                       \
    } while (0)
// Continue in a shared body at one of its entries (the guest's jump
// through a table): the block exit at the entry, then the body.
#define ENTER_BODY(body, target)                 \
    do {                                         \
        psx_cu_block_exit(cpu, (target));        \
        cpu->pc = 0;                             \
        body(cpu, (target));                     \
        PSX_FN_EXIT();                           \
    } while (0)
// Continue in a shared body at one of its resume rows.
#define RESUME_BODY(body, row)                   \
    do {                                         \
        psx_cu_block_exit(cpu, (row));           \
        cpu->pc = (row);                         \
        body(cpu, 0);                            \
        PSX_FN_EXIT();                           \
    } while (0)
// A conditional branch whose taken target is a resume row of a shared body
// (the owner's code runs on into the body's blocks there).
#define PSX_BRANCH_END_BODY(cpu, body, taken_row, fall_through) \
    if (psx_take_) RESUME_BODY(body, taken_row);                \
    PSX_GOTO(cpu, fall_through);                                \
    }
// The same with the fall-through into the body.
#define PSX_BRANCH_END_BODY_FALL(cpu, body, taken, fall_row) \
    if (psx_take_) PSX_GOTO(cpu, taken);                     \
    RESUME_BODY(body, fall_row);                             \
    }
// MULT / MULTU / DIV of guest values: hi and lo set, the unit's ready
// cycle; MFLO / MFHI wait for it.
static inline void gmenu_mult(CPUState* cpu, u32 a, u32 b) {
    const PsxHiLo r = psx_mult(a, b);
    psx_muldiv_set(cpu, psx_mult_latency_s(static_cast<i32>(a)));
    cpu->hi = r.hi;
    cpu->lo = r.lo;
}
static inline void gmenu_multu(CPUState* cpu, u32 a, u32 b) {
    const PsxHiLo r = psx_multu(a, b);
    psx_muldiv_set(cpu, psx_mult_latency_u(a));
    cpu->hi = r.hi;
    cpu->lo = r.lo;
}
static inline void gmenu_div(CPUState* cpu, u32 a, u32 b) {
    const PsxHiLo r = psx_div(a, b);
    psx_muldiv_set(cpu, 37u);
    cpu->hi = r.hi;
    cpu->lo = r.lo;
}
static inline u32 gmenu_mflo(CPUState* cpu) {
    psx_muldiv_stall(cpu);
    return cpu->lo;
}
static inline u32 gmenu_mfhi(CPUState* cpu) {
    psx_muldiv_stall(cpu);
    return cpu->hi;
}
