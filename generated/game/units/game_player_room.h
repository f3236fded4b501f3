// Additions to the frame of "game_player" for its room-object, options and
// key-table fragments: the guest addresses they share and short forms for
// loads and stores of fixed guest addresses (lui at plus the low half).
// Included after game_task_frame.h.
#pragma once

namespace gtask {

// Room objects.
constexpr u32 kRoomObjectList = 0x800B88C8u;
constexpr u32 kRoomPropList = 0x800B7F88u;
constexpr u32 kRoomDataPointer = 0x800CAB10u;
constexpr u32 kRoomObjectCount = 0x800B899Cu;
constexpr u32 kPushedRoomObject = 0x800BAD58u;
constexpr u32 kEngagedRoomObject = 0x800BAF30u;
constexpr u32 kEntityArray = 0x800C52A4u, kEntityBytes = 396u, kEntityCount = 0x800C3022u;
constexpr u32 kObjPushCounter = 134u, kObjBox = 4u, kObjFacing = 116u;
constexpr u32 kObjCopyX = 108u, kObjCopyZ = 112u;

// Player and control words.
constexpr u32 kControlFlags = 0x800CAB00u;
constexpr u32 kMappedHeld = 0x800C8680u, kMappedPressed = 0x800C8682u;
constexpr u32 kPlayerFlags3 = 3u, kPlayerAction = 134u, kPlayerHit = 138u, kPlayerCounter = 196u;

// Routines these fragments call.
constexpr u32 kFnMoverTest = 0x80039A08u;
constexpr u32 kFnObjectTest = 0x80039BFCu;
constexpr u32 kFnProbeTest = 0x80039F70u;
constexpr u32 kFnRoomBoxes = 0x80050024u;

}  // namespace gtask

#define R(n) cpu->gpr[n]
#define LWA(addr, rt) (R(gtask::AT) = gtask::hi16(addr), psx_bh_lw(cpu, (addr), (rt), gtask::AT))
#define LHUA(addr, rt) (R(gtask::AT) = gtask::hi16(addr), psx_bh_lhu(cpu, (addr), (rt), gtask::AT))
#define LHA(addr, rt) (R(gtask::AT) = gtask::hi16(addr), psx_bh_lh(cpu, (addr), (rt), gtask::AT))
#define LBUA(addr, rt) (R(gtask::AT) = gtask::hi16(addr), psx_bh_lbu(cpu, (addr), (rt), gtask::AT))
#define SWA(pc, addr, rt) (R(gtask::AT) = gtask::hi16(addr), psx_bh_sw(cpu, (pc), (addr), (rt), gtask::AT))
#define SHA(pc, addr, rt) (R(gtask::AT) = gtask::hi16(addr), psx_bh_sh(cpu, (pc), (addr), (rt), gtask::AT))
#define SBA(pc, addr, rt) (R(gtask::AT) = gtask::hi16(addr), psx_bh_sb(cpu, (pc), (addr), (rt), gtask::AT))
