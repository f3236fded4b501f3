// Frame helpers of the screen-module unit (the module's dispatch, the
// toggle grid, the picture screen with its text entry, playback, checks,
// choice menu and collapse): the shared game-unit frame (word and halfword
// loads clear the load-delay countdowns of registers 1 to 29; run-ons are
// no block exits), the module's globals and the routines of other
// subsystems it calls. The guest text is not at hand: every block charges
// an estimate besides its timed loads and stores.
#pragma once
#include "game_common.h"

namespace game {
namespace gscr {

// ScreenModuleContext and its pointer word.
constexpr u32 kContext = 0x800B6378u;
constexpr u32 kCtxPtr = 0x800BAB64u;
constexpr u32 kCtxTimer = 0x10u, kCtxCount = 0x12u;

// Module globals.
constexpr u32 kBoxShown = 0x800AEDFCu;
constexpr u32 kGrid = 0x800AEE00u;
constexpr u32 kDraw4State = 0x800AEE10u, kDraw4Pic = 0x800AEE14u;
constexpr u32 kChosen = 0x800AEE18u, kJitter = 0x800AEE1Cu;
constexpr u32 kFadeR = 0x800AEE20u, kFadeG = 0x800AEE24u, kFadeB = 0x800AEE28u;
constexpr u32 kRecords = 0x800AEE2Cu, kRecSize = 28u;
constexpr u32 kRec3 = 0x800AEE80u;
constexpr u32 kRecPtr = 0x800AEE9Cu;
constexpr u32 kRows = 0x800AEEA0u, kRowSize = 18u, kRowText = 0x800AEEA6u;
constexpr u32 kCursor = 0x800AEEC4u;
constexpr u32 kPlay = 0x800AEED8u, kPlayPtr = 0x800AEEECu;
constexpr u32 kViewChange = 0x800AEEF0u, kViewDelay = 0x800AEEF4u;
constexpr u32 kSavedLights = 0x800AEEF8u, kSavedAmbient = 0x800AEF34u;
constexpr u32 kSavedView = 0x800B69E0u;
constexpr u32 kStepProgress = 0x800B8B68u;
constexpr u32 kSpText = 0x1F800040u, kSpSprite = 0x1F800380u;

// Game globals outside the module.
constexpr u32 kPadHeld = 0x800CF84Cu, kPadPressed = 0x800CF850u;
constexpr u32 kMappedHeld = 0x800C8680u, kMappedPressed = 0x800C8682u;
constexpr u32 kViewIndex = 0x800C8662u;
constexpr u32 kControl = 0x800CAB00u;
constexpr u32 kRoomPtr = 0x800CAB10u;
constexpr u32 kPlayerY = 0x800C515Cu, kPlayerTypeByte = 0x800C5125u;
constexpr u32 kCmd0 = 0x800C52A6u, kCmd1 = 0x800C5432u;
constexpr u32 kScreenFlags = 0x800C8700u;

// Routines of other subsystems.
constexpr u32 kFnSound = 0x800523E4u;
constexpr u32 kFnFlagSet = 0x80048F00u, kFnFlagClear = 0x80048F28u, kFnFlagTest = 0x80048F54u;
constexpr u32 kFnZoneUpdate = 0x80017F8Cu, kFnViewTest = 0x80017EA4u;
constexpr u32 kFnAmbient = 0x80068688u;
constexpr u32 kFnFormat = 0x80060668u, kFnText = 0x8003523Cu;
constexpr u32 kFnShowOverlay = 0x8003783Cu, kFnHideOverlay = 0x800377C4u;
constexpr u32 kFnStrcmp = 0x8005FD68u;
constexpr u32 kFnSprite = 0x80066818u;
constexpr u32 kFnRecordFill = 0x8004CDBCu, kFnFadeStep = 0x8004E288u, kFnStepList = 0x8004E470u;
constexpr u32 kFnSpriteTable = 0x8004D59Cu, kFnGameFlag = 0x80033ED4u;

// The context address into register rd (loaded from the pointer word).
inline u32 ctx(Blk& b, u32 rd) { return b.lw_g(rd, kCtxPtr); }

// A frame of size bytes with ra at ra_off.
inline void open_frame(Blk& b, u32 size, u32 ra_off) {
    b.set(SP, b.r(SP) - size);
    b.save(RA, ra_off);
}

// Halfword countdown at +off of the record in register base: load,
// subtract 1, store; returns the low 16 bits of the new value.
inline u32 count_down(Blk& b, u32 base, u32 off) {
    b.lhu(V0, b.r(base) + off, base);
    b.set(V0, b.r(V0) - 1u);
    b.sh(V0, b.r(base) + off, base);
    return b.r(V0) & 0xFFFFu;
}

// A byte at +off of the record in register base raised by 1.
inline void raise_byte(Blk& b, u32 base, u32 off) {
    b.lbu(V0, b.r(base) + off, base);
    b.set(V0, b.r(V0) + 1u);
    b.sb(V0, b.r(base) + off, base);
}

// An immediate stored through a scratch register.
inline void store_b(Blk& b, u32 tmp, u32 value, u32 addr, u32 base) {
    b.set(tmp, value);
    b.sb(tmp, addr, base);
}
inline void store_h(Blk& b, u32 tmp, u32 value, u32 addr, u32 base) {
    b.set(tmp, value);
    b.sh(tmp, addr, base);
}
inline void store_w(Blk& b, u32 tmp, u32 value, u32 addr, u32 base) {
    b.set(tmp, value);
    b.sw(tmp, addr, base);
}
inline void store_bg(Blk& b, u32 tmp, u32 value, u32 addr) {
    b.set(tmp, value);
    b.sb_g(tmp, addr);
}
inline void store_hg(Blk& b, u32 tmp, u32 value, u32 addr) {
    b.set(tmp, value);
    b.sh_g(tmp, addr);
}
inline void store_wg(Blk& b, u32 tmp, u32 value, u32 addr) {
    b.set(tmp, value);
    b.sw_g(tmp, addr);
}

}  // namespace gscr
}  // namespace game

// Return to the caller through ra, the frame (size bytes) popped in the
// jump's delay slot.
#define GSCR_RETURN(cpu, frame)                    \
    PSX_JUMP_REG_BEGIN((cpu)->gpr[31])             \
    (cpu)->gpr[29] = (cpu)->gpr[29] + (frame);     \
    PSX_JUMP_REG_END(cpu)

