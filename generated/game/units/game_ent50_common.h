// Shared by the object system's fragments of the unit "game_ent" (the
// object routines, the type registration and texture upload, the allocator,
// the release by key, the object pass with its placement, sprite emission,
// mirrored drawing and frame stepper, and the actor model loaders): the
// addresses they use and a small cursor for the behavioural form, through
// which every load and store of a block is timed and every store records
// its guest pc. Included after game_obj_frame.h, whose frame parameters the
// whole unit shares.
#pragma once
#include "game_obj_frame.h"

namespace gent50 {

using namespace gobj;

// Globals of the object system.
constexpr u32 kUpdateEnable = 0x800CAB00u;      // u16; bit 0x0008 lets objects act
constexpr u32 kScratchMatrix = 0x1F8003E0u;
constexpr u32 kShortVec = 0x1F8003C8u;
constexpr u32 kLongVec = 0x1F8003D0u;
constexpr u32 kSpriteRec = 0x1F800380u;
constexpr u32 kWorldScreen = 0x800B8B70u;
constexpr u32 kPlayerHeight = 0x800C51B2u;      // PlayerActor +142
constexpr u32 kBufferIndex = 0x800C3010u;       // u8
constexpr u32 kViewZonePtr = 0x800CAB0Cu;
constexpr u32 kRoomData = 0x800CAB10u;
constexpr u32 kWorkBuffer = 0x800CAB1Cu;
constexpr u32 kGameViewIndex = 0x800C8662u;     // u8
constexpr u32 kGameFlags = 0x800C3000u;
constexpr u32 kGameFlags2 = 0x800C3004u;
constexpr u32 kMirrorPlane = 0x800B899Eu;       // u16
constexpr u32 kOtHeaders = 0x800C88C8u;         // 20 bytes per buffer
constexpr u32 kTypeList = 0x800CF884u;          // u8 x 16
constexpr u32 kImagePointers = 0x800B8A00u;     // u32 x 8
constexpr u32 kTexCursor = 0x800CF878u;
constexpr u32 kCdFileTable = 0x80092B44u;       // 12-byte rows
constexpr u32 kTexturePageSlot = 0x800CAB04u;   // u8
constexpr u32 kClutRowSlot = 0x800CAB05u;       // u8
constexpr u32 kCurrentActorPtr = 0x800CAB14u;

// Callees.
constexpr u32 kFnRotY = 0x8006D754u, kFnRotVecS = 0x8006CB54u, kFnRotVecL = 0x8006CB04u;
constexpr u32 kFnSetTrans = 0x8006CDA4u, kFnSetRot = 0x8006CD14u, kFnProject = 0x8006D054u;
constexpr u32 kFnZone = 0x80017FF8u, kFnSortSprite = 0x80066818u;
constexpr u32 kFnMirrorView = 0x80030048u, kFnViewMatrix = 0x80068848u, kFnCompose = 0x80067CFCu;
constexpr u32 kFnMirrorTest = 0x80030104u;
constexpr u32 kFnUpdate = 0x8002267Cu, kFnMirrorDraw = 0x80022ECCu, kFnFrameStep = 0x800232A0u;
constexpr u32 kFnZeroFill = 0x80023450u, kFnReleaseKey = 0x80023470u;
constexpr u32 kFnRegister = 0x80021C80u, kFnUpload = 0x80021D2Cu;
constexpr u32 kFnFileRead = 0x8002ADB8u, kFnFileReadVsync = 0x8002AE94u;
constexpr u32 kFnImageInfo = 0x80068754u, kFnLoadImage = 0x80063B78u, kFnDrawSync = 0x800638B4u;

namespace {

// One block's loads and stores in the behavioural form: stores carry the
// guest pc of the instruction, counted on from the block's address.
struct Bh {
    CPUState* cpu;
    u32 pc;
    Bh(CPUState* c, u32 start) : cpu(c), pc(start) {}
    u32& r(u32 n) { return cpu->gpr[n & 31u]; }
    u32 lw(u32 rt, u32 addr, u32 base = AT) {
        pc += 4u;
        return psx_bh_lw(cpu, addr, rt, base);
    }
    u32 lh(u32 rt, u32 addr, u32 base = AT) {
        pc += 4u;
        return psx_bh_lh(cpu, addr, rt, base);
    }
    u32 lhu(u32 rt, u32 addr, u32 base = AT) {
        pc += 4u;
        return psx_bh_lhu(cpu, addr, rt, base);
    }
    u32 lb(u32 rt, u32 addr, u32 base = AT) {
        pc += 4u;
        return psx_bh_lb(cpu, addr, rt, base);
    }
    u32 lbu(u32 rt, u32 addr, u32 base = AT) {
        pc += 4u;
        return psx_bh_lbu(cpu, addr, rt, base);
    }
    void sw(u32 rt, u32 addr, u32 base = AT) {
        psx_bh_sw(cpu, pc, addr, rt, base);
        pc += 4u;
    }
    void sh(u32 rt, u32 addr, u32 base = AT) {
        psx_bh_sh(cpu, pc, addr, rt, base);
        pc += 4u;
    }
    void sb(u32 rt, u32 addr, u32 base = AT) {
        psx_bh_sb(cpu, pc, addr, rt, base);
        pc += 4u;
    }
    // Stores of a value: it goes through register rt first.
    void sw_v(u32 rt, u32 addr, u32 v, u32 base = AT) {
        psx_cu_set(cpu, rt, v);
        sw(rt, addr, base);
    }
    void sh_v(u32 rt, u32 addr, u32 v, u32 base = AT) {
        psx_cu_set(cpu, rt, v);
        sh(rt, addr, base);
    }
    void sb_v(u32 rt, u32 addr, u32 v, u32 base = AT) {
        psx_cu_set(cpu, rt, v);
        sb(rt, addr, base);
    }
    // A word at any alignment (LWL and LWR when it is not aligned).
    u32 lw_any(u32 rt, u32 addr, u32 base = AT) {
        if ((addr & 3u) == 0) return lw(rt, addr, base);
        pc += 8u;
        const u32 hi_word = psx_cyc_load_word(cpu, (addr + 3u) & ~3u, rt, PSX_RM(base));
        u32 v = psx_lwl_merge(r(rt), hi_word, (addr + 3u) & 3u);
        const u32 lo_word = psx_cyc_load_word(cpu, addr & ~3u, rt, PSX_RM(base));
        v = psx_lwr_merge(v, lo_word, addr & 3u);
        psx_cu_set(cpu, rt, v);
        return v;
    }
};

// The current slot's address (CurrentObjectIndex read again).
inline u32 cur_slot(Bh& b, u32 rd) {
    const u32 i = b.lbu(V0, kCurrentIndex);
    psx_cu_set(b.cpu, rd, kObjectTable + kSlotSize * i);
    return b.r(rd);
}

constexpr u32 s16v(u32 v) { return sext16(v); }

}  // namespace
}  // namespace gent50
