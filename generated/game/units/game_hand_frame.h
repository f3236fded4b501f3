// The frame of the player-handler units "game_hand" (0x8003CF94-0x8004078B:
// the nine-entry sequence body, aiming, the effect quads, reactions, push,
// climb, the aim, stance, weapon-use and attack handlers) and "game_weap"
// (from 0x8004078C: the weapon animation, refill, target turn, stance,
// attack, stepping and part-chain routines). Both use the frame's defaults:
// word and halfword loads clear the countdowns of every named register but
// r0, block starts offer the precise slice, a commit of 0 cycles does
// nothing, a block that runs on into the next one and a routine that runs on
// into the next routine neither flush nor check interrupts, and a shared
// body returns without flushing. Every fragment of these two units includes
// this header, then its unit's generated rows header.
//
// The guest text of these routines is not at hand: they are written in the
// behavioural form, block by block, with a cursor that charges the timed
// loads and stores and an estimate for each block's other instructions.
#pragma once
#include "runtime/core/compiled_unit.h"

namespace ghand {

// Guest registers by their names.
enum : u32 {
    ZR = 0, AT = 1, V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7,
    T0 = 8, T1 = 9, T2 = 10, T3 = 11, T4 = 12, T5 = 13, T6 = 14, T7 = 15,
    S0 = 16, S1 = 17, S2 = 18, S3 = 19, S4 = 20, S5 = 21, S6 = 22, S7 = 23,
    T8 = 24, T9 = 25, GP = 28, SP = 29, FP = 30, RA = 31,
};

// The player's record and the entity array.
constexpr u32 kPlayer = 0x800C5124u;
constexpr u32 kEntities = 0x800C52A4u;
constexpr u32 kEntitySize = 396u;
constexpr u32 kEntityCount = 0x800C3022u;
constexpr u32 kCurrentActor = 0x800CAB14u;
constexpr u32 kPlayerPos = kPlayer + 52u;   // 0x800C5158, the position of the sounds
constexpr u32 kPlayerQuad = kPlayer + 228u; // 0x800C5208, the ground quad

// ActorRecord fields.
enum : u32 {
    kFlags = 0u, kType = 1u, kWeapon = 2u, kFlags3 = 3u, kMatrix = 32u,
    kX = 52u, kY = 56u, kZ = 60u, kCopyX = 108u, kCopyY = 110u, kCopyZ = 112u,
    kAngles = 114u, kFacing = 116u,
    kMain = 132u, kSub = 133u, kState = 134u, kStep = 135u, kHitValue = 136u, kHitByte = 138u,
    kBlend = 140u, kGround = 142u, kOwnPose = 144u, kOwnAnims = 148u, kParts = 152u,
    kPartWord20 = 156u, kPartWord24 = 160u, kTarget = 184u, kAnimWord = 188u, kAnim = 189u,
    kFrame = 190u, kHold = 191u, kSpeed = 194u, kTimer = 196u, kWalkX = 198u, kWalkZ = 200u,
    kFlags220 = 220u, kFlags224 = 224u, kQuad = 228u,
    kWeapPose = 348u, kWeapAnims = 352u, kActPose = 356u, kActAnims = 360u,
    kReactPose = 364u, kReactAnims = 368u, kStance = 374u, kAimLock = 376u,
};
constexpr u32 kPartSize = 124u;

// Globals.
constexpr u32 kFlagWord0 = 0x800C3000u, kFlagWord1 = 0x800C3004u;
constexpr u32 kBufferIndex = 0x800C3010u;
constexpr u32 kStageRoom = 0x800C8660u, kRoomByte = 0x800C8661u;
constexpr u32 kHeld = 0x800C8680u, kPressed = 0x800C8682u;
constexpr u32 kRawHeld = 0x800CF84Cu, kRawPressed = 0x800CF850u;
constexpr u32 kControl = 0x800CAB00u;
constexpr u32 kRoomData = 0x800CAB10u;
constexpr u32 kItemSelection = 0x800C8689u, kItemList = 0x800BAC20u;
constexpr u32 kFlagBits = 0x800C8700u;
constexpr u32 kObjectTable = 0x800C3024u;
constexpr u32 kObjectSize = 132u;
constexpr u32 kAimByte = 0x80091144u;

// Scratchpad words.
constexpr u32 kSp0 = 0x1F800000u, kSp4 = 0x1F800004u, kSp8 = 0x1F800008u;
constexpr u32 kSpC = 0x1F80000Cu, kSp10 = 0x1F800010u, kSp1C = 0x1F80001Cu, kSp2C = 0x1F80002Cu;
constexpr u32 kSpShort = 0x1F8003C8u;   // three s16
constexpr u32 kSpVector = 0x1F8003D0u;  // SpawnVector: x, y, z, w
constexpr u32 kSpMatrix = 0x1F8003E0u;  // scratch GuestMatrix

// Routines of other subsystems.
constexpr u32 kFnAnimStep = 0x8002F7E4u;
constexpr u32 kFnSound = 0x80052210u;
constexpr u32 kFnStepSound = 0x80052588u;
constexpr u32 kFnSide = 0x8005C6D4u;
constexpr u32 kFnTurnTo = 0x8005C760u;
constexpr u32 kFnForward = 0x8005DB20u;
constexpr u32 kFnSpawn = 0x8002202Cu;
constexpr u32 kFnHitPass = 0x800120F0u;
constexpr u32 kFnIsqrt = 0x8006BD74u;
constexpr u32 kFnNormalise = 0x8006BEA4u;
constexpr u32 kFnCross = 0x8006CFE0u;
constexpr u32 kFnItemCount = 0x80042838u;
constexpr u32 kFnHasStock = 0x8004294Cu;
constexpr u32 kFnMarkItem = 0x80042978u;
constexpr u32 kFnRefill = 0x800429BCu;
constexpr u32 kFnCameraSpawn = 0x80042AECu;
constexpr u32 kFnHeightBand = 0x800426A4u;
constexpr u32 kFnFlagBit = 0x80048F54u;
constexpr u32 kFnExtraPart = 0x80031264u;
constexpr u32 kFnQuadExtents = 0x8003E0F0u;

constexpr u32 hi_of(u32 addr) { return (addr + 0x8000u) & 0xFFFF0000u; }

// The stance offset t of the weapon handlers: 3 for stance bit 0x80, 6 for
// bit 0x20 (both: 9).
constexpr u32 stance_t(u32 s) { return 3u * ((s & 0xFFu) >> 7) + 6u * ((s & 0x20u) ? 1u : 0u); }

namespace {

// The guest work of one block: loads and stores through the timed
// accessors (each charges its own instruction), register results written
// into the guest registers; the block's other instructions are charged by
// the estimate the block ends with. pc follows the timed instructions so
// that each store records a plausible guest address.
struct Blk {
    CPUState* cpu;
    u32 pc;

    Blk(CPUState* c, u32 start) : cpu(c), pc(start) {}

    u32& r(u32 i) { return cpu->gpr[i & 31u]; }
    u32 set(u32 rd, u32 v) {
        psx_cu_set(cpu, rd, v);
        return v;
    }

    u32 lw(u32 rt, u32 addr, u32 base) { pc += 4u; return psx_bh_lw(cpu, addr, rt, base); }
    u32 lh(u32 rt, u32 addr, u32 base) { pc += 4u; return psx_bh_lh(cpu, addr, rt, base); }
    u32 lhu(u32 rt, u32 addr, u32 base) { pc += 4u; return psx_bh_lhu(cpu, addr, rt, base); }
    u32 lb(u32 rt, u32 addr, u32 base) { pc += 4u; return psx_bh_lb(cpu, addr, rt, base); }
    u32 lbu(u32 rt, u32 addr, u32 base) { pc += 4u; return psx_bh_lbu(cpu, addr, rt, base); }
    // Loads of a global: lui at, then the load through at.
    u32 lw_g(u32 rt, u32 addr) { set(AT, hi_of(addr)); return lw(rt, addr, AT); }
    u32 lh_g(u32 rt, u32 addr) { set(AT, hi_of(addr)); return lh(rt, addr, AT); }
    u32 lhu_g(u32 rt, u32 addr) { set(AT, hi_of(addr)); return lhu(rt, addr, AT); }
    u32 lbu_g(u32 rt, u32 addr) { set(AT, hi_of(addr)); return lbu(rt, addr, AT); }

    void sw(u32 rt, u32 addr, u32 base) { psx_bh_sw(cpu, pc, addr, rt, base); pc += 4u; }
    void sh(u32 rt, u32 addr, u32 base) { psx_bh_sh(cpu, pc, addr, rt, base); pc += 4u; }
    void sb(u32 rt, u32 addr, u32 base) { psx_bh_sb(cpu, pc, addr, rt, base); pc += 4u; }
    void sw_g(u32 rt, u32 addr) { set(AT, hi_of(addr)); sw(rt, addr, AT); }
    void sh_g(u32 rt, u32 addr) { set(AT, hi_of(addr)); sh(rt, addr, AT); }
    void sb_g(u32 rt, u32 addr) { set(AT, hi_of(addr)); sb(rt, addr, AT); }

    // Unaligned word copies: LWL/LWR of the word at addr into rt (the
    // aligned words through the timed load), SWL/SWR of rt to addr (read,
    // merge and write back through the accessors).
    u32 lw_u(u32 rt, u32 addr, u32 base) {
        const u32 old = r(rt);
        const u32 hi = psx_cyc_load_word(cpu, (addr + 3u) & ~3u, rt, PSX_RM(base));
        u32 v = psx_lwl_merge(old, hi, (addr + 3u) & 3u);
        const u32 lo = psx_cyc_load_word(cpu, addr & ~3u, rt, PSX_RM(base));
        v = psx_lwr_merge(v, lo, addr & 3u);
        pc += 8u;
        return set(rt, v);
    }
    void sw_u(u32 rt, u32 addr, u32 base) {
        const u32 v = r(rt);
        psx_bh_store_step(cpu, pc, rt, base);
        {
            const u32 a = (addr + 3u) & ~3u;
            cpu->write_word(a, psx_swl_merge(cpu->read_word(a), v, (addr + 3u) & 3u));
        }
        pc += 4u;
        psx_bh_store_step(cpu, pc, rt, base);
        {
            const u32 a = addr & ~3u;
            cpu->write_word(a, psx_swr_merge(cpu->read_word(a), v, addr & 3u));
        }
        pc += 4u;
    }

    // Stack frame slots.
    void save(u32 rt, u32 off) { sw(rt, r(SP) + off, SP); }
    void restore(u32 rt, u32 off) { lw(rt, r(SP) + off, SP); }

    // MULT rs, rt then MFLO rd: the low word of the signed product.
    u32 mul(u32 rd, u32 a, u32 b) {
        const PsxHiLo p = psx_mult(a, b);
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_muldiv_set(cpu, psx_mult_latency_s(static_cast<i32>(a)));
        psx_muldiv_stall(cpu);
        return set(rd, p.lo);
    }
    // MULT rs, rt then MFHI rd: the high word of the signed product.
    u32 mulhi(u32 rd, u32 a, u32 b) {
        const PsxHiLo p = psx_mult(a, b);
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_muldiv_set(cpu, psx_mult_latency_s(static_cast<i32>(a)));
        psx_muldiv_stall(cpu);
        return set(rd, p.hi);
    }
    // MULTU rs, rt then MFHI rd: the high word of the unsigned product.
    u32 mulhiu(u32 rd, u32 a, u32 b) {
        const PsxHiLo p = psx_multu(a, b);
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_muldiv_set(cpu, psx_mult_latency_u(a));
        psx_muldiv_stall(cpu);
        return set(rd, p.hi);
    }
    // Signed division by 18 as the guest forms it: the high word of the
    // product with 0x38E38E39, shifted right by 2, less the sign word.
    u32 div18(u32 rd, u32 v) {
        const u32 h = mulhi(rd, v, 0x38E38E39u);
        return set(rd, psx_sra(h, 2) - psx_sra(v, 31));
    }
    // Unsigned division of a 16-bit value by 18 (the unsigned product).
    u32 divu18(u32 rd, u32 v) {
        const u32 h = mulhiu(rd, v, 0x38E38E39u);
        return set(rd, h >> 2);
    }

    // The byte offset of the current actor's field through CurrentActorPointer.
    u32 actor(u32 rd) { return lw_g(rd, kCurrentActor); }
};

}  // namespace

}  // namespace ghand
