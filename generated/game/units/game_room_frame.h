// Frame helpers of the room-script unit (the room-script interpreter, the
// flag bit arrays, the screen-module driver and the second half of the
// script opcode handlers): the shared game-unit frame (word and halfword
// loads clear the load-delay countdowns of registers 1 to 29; run-ons are
// no block exits), the globals and tables these routines share and the
// handlers' common frame. The guest text is not at hand: every block
// charges an estimate besides its timed loads and stores.
#pragma once
#include <initializer_list>

#include "game_common.h"

namespace game {
namespace groom {

// RoomScriptState.
constexpr u32 kScriptPtr = 0x800CF640u;
constexpr u32 kBlockSp = 0x800CF644u;
constexpr u32 kBlockStack = 0x800CF648u;
constexpr u32 kNesting = 0x800CF63Au;
constexpr u32 kHandlerTable = 0x80091CE4u;

// Flag bit arrays.
constexpr u32 kFlagsMain = 0x800C3008u;
constexpr u32 kFlagsScreen = 0x800C8700u;
constexpr u32 kFlagsObject = 0x800C86DCu;
constexpr u32 kFlagsEntity = 0x800C86BCu;

// Room block and room objects.
constexpr u32 kRoomData = 0x800CAB10u;
constexpr u32 kObjList = 0x800B88C8u, kObjList2 = 0x800B7F88u;
constexpr u32 kSetupCount1 = 0x800B899Cu, kSetupLast1 = 0x800B8924u;
constexpr u32 kSavedSlot1 = 0x800AEDE4u, kSavedRow1 = 0x800AEDE8u;
constexpr u32 kSetupCount2 = 0x800B8BF1u, kSetupLast2 = 0x800B8920u;
constexpr u32 kSavedSlot2 = 0x800AEDD8u, kSavedRow2 = 0x800AEDDCu;
constexpr u32 kTexSlot = 0x800CAB04u, kPalRow = 0x800CAB05u;
constexpr u32 kTriggers = 0x800B8D78u, kTriggerEnd = 0x800B8AF0u;
constexpr u32 kPlayerCoord = 0x800C5140u;
constexpr u32 kEntityCoord0 = 0x800C52C0u;
constexpr u32 kPosBlock = 0x1F8003D0u;
constexpr u32 kWorkPool = 0x800B89A0u;
constexpr u32 kEntityWord = 0x800910C4u;
constexpr u32 kWorkBuffer = 0x800CAB1Cu;

// Routines of other subsystems.
constexpr u32 kFnFlagSet = 0x80048F00u, kFnFlagClear = 0x80048F28u, kFnFlagTest = 0x80048F54u;
constexpr u32 kFnImageUpload = 0x8005A7C4u;
constexpr u32 kFnRetarget = 0x8005A5F8u;
constexpr u32 kFnModelSetup = 0x8005A744u;
constexpr u32 kFnCoordInit = 0x80067AC0u;
constexpr u32 kFnObjAlloc = 0x8002202Cu;
constexpr u32 kFnCarryOver = 0x80025B6Cu;
constexpr u32 kFnFadeQueue = 0x80015D7Cu;
constexpr u32 kFnCdAudio = 0x80014C60u;
constexpr u32 kFnGroupShow = 0x8003783Cu, kFnGroupHide = 0x800377C4u;

// The handlers' 24-byte frame: ra at +16, s0 at +20.
constexpr u32 kHFrame = 24u;
inline void open_hframe(Blk& b) {
    b.set(SP, b.r(SP) - kHFrame);
    b.save(RA, 16);
    b.save(S0, 20);
}
inline void close_hframe(Blk& b) {
    b.restore(RA, 16);
    b.restore(S0, 20);
}

// The script pointer into s0 (P, the instruction's opcode byte).
inline u32 load_p(Blk& b) { return b.lw_g(S0, kScriptPtr); }

// Script pointer = P + len and v0 = 1 (the end every handler shares).
inline void finish(Blk& b, u32 len) {
    b.set(V0, b.r(S0) + len);
    b.sw_g(V0, kScriptPtr);
    b.set(V0, 1u);
}

// A 16-bit value stored twice: the halfword at hoff and its sign
// extension at woff of the record in register rec.
inline void store_coord(Blk& b, u32 rec, u32 v, u32 hoff, u32 woff) {
    b.set(V1, v & 0xFFFFu);
    b.sh(V1, b.r(rec) + hoff, rec);
    b.set(V1, psx_sext16(v));
    b.sw(V1, b.r(rec) + woff, rec);
}

}  // namespace groom
}  // namespace game

// Return to the caller through ra, the frame (size bytes) popped in the
// jump's delay slot.
#define GROOM_RETURN(cpu, frame)                   \
    PSX_JUMP_REG_BEGIN((cpu)->gpr[31])             \
    (cpu)->gpr[29] = (cpu)->gpr[29] + (frame);     \
    PSX_JUMP_REG_END(cpu)
