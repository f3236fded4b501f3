// The frame of the game unit "game_pctl" (0x8003AB04-0x8003CF93): the
// per-frame input update, the player update with its main states, state
// groups and dispatchers, the action selection and the player's state
// routines. Word loads clear the load-delay countdowns of registers 1 to
// 29, halfword loads those of registers 1 to 16; every fragment of the
// unit includes this header first, then the unit's generated rows header.
//
// Beside the register names and the guest addresses the fragments share it
// gives short forms for the loads and stores of fixed guest addresses (the
// guest forms them with lui at plus the low half) and of PlayerActor's
// fields.
#pragma once
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#define PSX_CU_HALF_LOAD_CLEAR_MASK 0x0001FFFEu
#include "runtime/core/compiled_unit.h"

namespace gpctl {

// Guest registers by their names.
enum : u32 {
    ZR = 0, AT = 1, V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7,
    T0 = 8, T1 = 9, T2 = 10, T3 = 11, T4 = 12, T5 = 13, T6 = 14, T7 = 15,
    S0 = 16, S1 = 17, S2 = 18, S3 = 19, S4 = 20, S5 = 21, S6 = 22, S7 = 23,
    T8 = 24, T9 = 25, GP = 28, SP = 29, FP = 30, RA = 31,
};

// The upper half of a guest address as LUI forms it for a signed low half.
constexpr u32 hi16(u32 a) { return (a + 0x8000u) & 0xFFFF0000u; }

// PadState.
constexpr u32 kPadRaw = 0x800CF844u, kPadRawPressed = 0x800CF848u;
constexpr u32 kPadHeld16 = 0x800CF84Cu, kPadHeldHi16 = 0x800CF84Eu;
constexpr u32 kPadPressed16 = 0x800CF850u, kPadPressedHi16 = 0x800CF852u;
constexpr u32 kPadPrevMapped = 0x800CF854u;
constexpr u32 kMappedHeld = 0x800C8680u, kMappedPressed = 0x800C8682u;

// The key tables.
constexpr u32 kKeyTablePointers = 0x80091090u;
constexpr u32 kKeyConfigByte = 0x800C889Cu;

// Input replay.
constexpr u32 kReplayCounter = 0x800B759Eu;
constexpr u32 kReplayWords = 0x800B75C0u;

// Game globals.
constexpr u32 kGameFlags0 = 0x800C3000u, kGameFlags1 = 0x800C3004u;
constexpr u32 kControlFlags = 0x800CAB00u;
constexpr u32 kCurrentActorPointer = 0x800CAB14u;
constexpr u32 kZonePointer = 0x800CAB0Cu;
constexpr u32 kRoomDataPointer = 0x800CAB10u;
constexpr u32 kGameViewIndex = 0x800C8662u;
constexpr u32 kTriggerStatePointer = 0x800B89E4u;
constexpr u32 kEntityArray = 0x800C52A4u, kEntityBytes = 396u, kEntityCount = 0x800C3022u;

// Game data tables.
constexpr u32 kMainStateTable = 0x800910D0u;
constexpr u32 kActionTable = 0x800910E4u;
constexpr u32 kStateGroupTable = 0x800910F4u;
constexpr u32 kPartListTable = 0x800910C4u;
constexpr u32 kActionJumpTable = 0x800104FCu;
constexpr u32 kWeaponJumpTable = 0x80010544u;
constexpr u32 kReactionJumpTable = 0x8001056Cu;
constexpr u32 kDirectionJumpTable = 0x80010584u;
constexpr u32 kEngagedDirTable = 0x800105BCu;
constexpr u32 kCrossingTable = 0x800105ECu;
constexpr u32 kGaitTable = 0x800105B4u;

// PlayerActor and its fields.
constexpr u32 kPlayer = 0x800C5124u;
enum : u32 {
    kFlags = 0, kType = 1, kItem = 2, kFlags3 = 3, kPartList = 4, kPartOffsets = 8,
    kCoordFlag = 28, kX = 52, kY = 56, kZ = 60, kCopyX = 108, kCopyY = 110, kCopyZ = 112,
    kAngleX = 114, kFacing = 116, kAngleZ = 118, kStepX = 120, kStepY = 122, kStepZ = 124,
    kMain = 132, kGroup = 133, kAction = 134, kSub = 135, kHealth = 136, kHit = 138, kBlend = 140,
    kHeight = 142, kPose = 144, kAnims = 148, kAnimNo = 189, kFrameNo = 190, kHold = 191,
    kSpeed = 194, kCounter = 196, kStatus = 220, kQuadFlags = 224, kCountdown = 226, kQuad = 228,
    kPose2 = 348, kAnims2 = 352,
};
constexpr u32 P(u32 field) { return kPlayer + field; }

// Routines of other subsystems.
constexpr u32 kFnAnimStep = 0x8002F7E4u;
constexpr u32 kFnStepSound = 0x80052588u;
constexpr u32 kFnMoveForward = 0x8005DB20u;

// The scratchpad work vector and matrix.
constexpr u32 kSpVector = 0x1F8003C8u;
constexpr u32 kSpMatrix = 0x1F8003E0u;

}  // namespace gpctl

// Short forms over the compiled-routine frame, for blocks of this unit:
// loads into rt from a fixed address (through at), stores of rt to one,
// with pc the store's guest address.
#define R(n) cpu->gpr[n]
#define LWA(addr, rt) (R(gpctl::AT) = gpctl::hi16(addr), psx_bh_lw(cpu, (addr), (rt), gpctl::AT))
#define LHUA(addr, rt) (R(gpctl::AT) = gpctl::hi16(addr), psx_bh_lhu(cpu, (addr), (rt), gpctl::AT))
#define LHA(addr, rt) (R(gpctl::AT) = gpctl::hi16(addr), psx_bh_lh(cpu, (addr), (rt), gpctl::AT))
#define LBUA(addr, rt) (R(gpctl::AT) = gpctl::hi16(addr), psx_bh_lbu(cpu, (addr), (rt), gpctl::AT))
#define SWA(pc, addr, rt) (R(gpctl::AT) = gpctl::hi16(addr), psx_bh_sw(cpu, (pc), (addr), (rt), gpctl::AT))
#define SHA(pc, addr, rt) (R(gpctl::AT) = gpctl::hi16(addr), psx_bh_sh(cpu, (pc), (addr), (rt), gpctl::AT))
#define SBA(pc, addr, rt) (R(gpctl::AT) = gpctl::hi16(addr), psx_bh_sb(cpu, (pc), (addr), (rt), gpctl::AT))
// PlayerActor fields through s-register-free absolute addressing.
#define LWP(f, rt) LWA(gpctl::P(f), rt)
#define LHUP(f, rt) LHUA(gpctl::P(f), rt)
#define LHP(f, rt) LHA(gpctl::P(f), rt)
#define LBUP(f, rt) LBUA(gpctl::P(f), rt)
#define SWP(pc, f, rt) SWA(pc, gpctl::P(f), rt)
#define SHP(pc, f, rt) SHA(pc, gpctl::P(f), rt)
#define SBP(pc, f, rt) SBA(pc, gpctl::P(f), rt)
// Stores of a constant: the value into rt first (li rt, v).
#define SBPI(pc, f, v, rt) (R(rt) = (v), SBP(pc, f, rt))
#define SHPI(pc, f, v, rt) (R(rt) = (v), SHP(pc, f, rt))
#define SWPI(pc, f, v, rt) (R(rt) = (v), SWP(pc, f, rt))
// The stack frame: push n bytes with ra at +n-4; pop it again.
#define FRAME_PUSH(pc, n) (R(gpctl::SP) = R(gpctl::SP) - (n), \
                           psx_bh_sw(cpu, (pc), R(gpctl::SP) + (n) - 4u, gpctl::RA, gpctl::SP))
#define FRAME_POP(n) (psx_bh_lw(cpu, R(gpctl::SP) + (n) - 4u, gpctl::RA, gpctl::SP))
// Return through ra, popping n bytes in the delay slot.
#define RETURN_POP(n)                  \
    PSX_JUMP_REG_BEGIN(R(gpctl::RA))    \
        R(gpctl::SP) = R(gpctl::SP) + (n); \
    PSX_JUMP_REG_END(cpu)
// Animation step a0 = 0, a1 = pose, a2 = table, a3 = weight of the
// player's set (pose field f), returning to ret.
#define ANIM_STEP(f, weight, ret)                   \
    do {                                            \
        R(gpctl::A0) = 0;                           \
        LWP(f, gpctl::A1);                          \
        LWP((f) + 4u, gpctl::A2);                   \
        R(gpctl::A3) = (weight);                    \
        PSX_CYC_ESTIMATE(2);                        \
        PSX_CALL(cpu, gpctl::kFnAnimStep, ret);     \
    } while (0)
