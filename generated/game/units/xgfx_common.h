// Shared helpers of the game's extended graphics library unit "xgfx" (screen
// start-up, double buffer, offsets and screen clear, ordering-table headers,
// the sprite sorter, coordinate systems and matrix composition): guest
// register names, the library's global words in guest RAM, and a cursor
// that charges each block exactly its guest instruction count. Included
// after runtime/core/compiled_unit.h; the unit uses the frame's default
// parameters.
#pragma once
#include <initializer_list>
#include <utility>

namespace xgfx {

// Guest registers by their names.
enum : u32 {
    ZR = 0, AT = 1, V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7,
    T0 = 8, T1 = 9, T2 = 10, T3 = 11, T4 = 12, T5 = 13, T6 = 14, T7 = 15,
    S0 = 16, S1 = 17, S2 = 18, S3 = 19, S4 = 20, S5 = 21, S6 = 22, S7 = 23,
    T8 = 24, T9 = 25, GP = 28, SP = 29, FP = 30, RA = 31,
};

// The library's globals (scattered over guest RAM).
constexpr u32 kClearPackets = 0x800B3808u;       // two 16-byte screen-clear packets
constexpr u32 kOriginX = 0x800B69B0u;            // s16[2]
constexpr u32 kOriginY = 0x800B69B4u;            // s16[2]
constexpr u32 kOriginCopyX = 0x800B7474u;        // s16[2]
constexpr u32 kOriginCopyY = 0x800B7480u;        // s16[2]
constexpr u32 kCentreX = 0x800B748Cu, kCentreY = 0x800B748Eu;
constexpr u32 kPacketPtr = 0x800B7490u;
constexpr u32 kViewCopy = 0x800B74E0u;
constexpr u32 kLightDir = 0x800B7F68u;
constexpr u32 kDrawEnv = 0x800B8928u;            // DrawEnvRecord, 92 bytes
constexpr u32 kDispEnv = 0x800B8988u;            // DispEnvRecord, 20 bytes
constexpr u32 kSortOffsetX = 0x800B89AAu, kSortOffsetY = 0x800B89B0u;
constexpr u32 kLightColour = 0x800B89B8u;
constexpr u32 kScreenW = 0x800B8AFCu, kScreenH = 0x800B8B0Cu;
constexpr u32 kIdentity = 0x800B8B18u;
constexpr u32 kView = 0x800B8B70u;
constexpr u32 kDefault3FFF = 0x800B8D70u;
constexpr u32 kAspect = 0x800B8E98u;
constexpr u32 kClipX = 0x800B8ED0u, kClipY = 0x800B8ED2u, kClipW = 0x800B8ED4u, kClipH = 0x800B8ED6u;
constexpr u32 kChain = 0x800BAAD8u;              // CoordinateChainArray
constexpr u32 kLightMode = 0x800BAB5Cu;
constexpr u32 kSetting = 0x800BAB6Cu;
constexpr u32 kSwapCounter = 0x800BAC14u;
constexpr u32 kBufferIndex = 0x800BAC18u;
constexpr u32 kOffsetMode = 0x800BAC38u;

// Routines outside the unit.
constexpr u32 kFnConsolePrint = 0x8005FE10u;
constexpr u32 kFnOtLink = 0x80062D38u;
constexpr u32 kFnGfxReset = 0x800633F4u;
constexpr u32 kFnDisplayOn = 0x80063818u;
constexpr u32 kFnVramFill = 0x80063A48u;
constexpr u32 kFnOtClear = 0x80063DBCu;
constexpr u32 kFnPutDrawEnv = 0x80063F28u;
constexpr u32 kFnPutDispEnv = 0x80064180u;
constexpr u32 kFnSortLink = 0x800665A4u;
constexpr u32 kFnGteStart = 0x8006BCECu;
constexpr u32 kFnProduct3 = 0x8006C3D4u;         // C.R = A.R * B.R
constexpr u32 kFnApplyVec = 0x8006C644u;         // out = floor(M.R v / 4096)
constexpr u32 kFnProductA = 0x8006C8E4u;         // A.R = A.R * B.R
constexpr u32 kFnProductB = 0x8006C9F4u;         // B.R = A.R * B.R
constexpr u32 kFnSetRot = 0x8006CD14u;
constexpr u32 kFnSetLight = 0x8006CD44u;
constexpr u32 kFnSetTrans = 0x8006CDA4u;
constexpr u32 kFnFarColour = 0x8006CDF4u;
constexpr u32 kFnGeomOffset = 0x8006CE14u;
constexpr u32 kFnVideoMode = 0x8007CE90u;

// The unit's own routines that others in it call.
constexpr u32 kFnStartEnvs = 0x8006715Cu, kFnGeomDefaults = 0x80068708u, kFnScreenParams = 0x80067344u;
constexpr u32 kFnClipArea = 0x80067808u, kFnCentreOffset = 0x800676F4u;
constexpr u32 kFnCompose = 0x80067CFCu, kFnComposeInto0 = 0x80067D80u;

// The instructions of one block. Each call is one guest instruction; pad()
// charges the rest of the block (moves, constants, branches and delay
// slots written as plain register arithmetic), so that the block costs its
// given count. Every block must charge exactly its count: the first block
// found otherwise is kept here (the tests check it stays 0).
inline u32 g_blk_open_pc = 0, g_blk_open_end = 0, g_blk_open_start = 0;
inline u32 g_blk_miscounted = 0;

namespace {

struct Blk {
    CPUState* cpu;
    u32 pc;
    u32 end;

    Blk(CPUState* c, u32 start, u32 ninsns) : cpu(c), pc(start), end(start + 4u * ninsns) {
        if (g_blk_open_pc != g_blk_open_end && !g_blk_miscounted) g_blk_miscounted = g_blk_open_start;
        g_blk_open_start = start;
        g_blk_open_pc = start;
        g_blk_open_end = end;
    }
    void advance() {
        pc += 4u;
        if (pc > end && !g_blk_miscounted) g_blk_miscounted = g_blk_open_start;
        g_blk_open_pc = pc;
    }

    u32& r(u32 i) { return cpu->gpr[i & 31u]; }
    // An instruction naming the registers of mask.
    void op(u32 mask = 0) {
        psx_cyc_step(cpu, mask);
        advance();
    }
    // An instruction writing v into rd.
    void set(u32 rd, u32 v, u32 mask = 0) {
        op(mask | PSX_RM(rd));
        psx_cu_set(cpu, rd, v);
    }
    // The rest of the block.
    void pad() {
        while (pc < end) op(0);
    }
    // Timed loads into rt (base names the address register).
    u32 lw(u32 rt, u32 addr, u32 base = AT) {
        advance();
        return psx_bh_lw(cpu, addr, rt, base);
    }
    u32 lh(u32 rt, u32 addr, u32 base = AT) {
        advance();
        return psx_bh_lh(cpu, addr, rt, base);
    }
    u32 lhu(u32 rt, u32 addr, u32 base = AT) {
        advance();
        return psx_bh_lhu(cpu, addr, rt, base);
    }
    u32 lbu(u32 rt, u32 addr, u32 base = AT) {
        advance();
        return psx_bh_lbu(cpu, addr, rt, base);
    }
    // Stores of register rt at the instruction's pc.
    void sw(u32 rt, u32 addr, u32 base = AT) {
        psx_bh_sw(cpu, pc, addr, rt, base);
        advance();
    }
    void sh(u32 rt, u32 addr, u32 base = AT) {
        psx_bh_sh(cpu, pc, addr, rt, base);
        advance();
    }
    void sb(u32 rt, u32 addr, u32 base = AT) {
        psx_bh_sb(cpu, pc, addr, rt, base);
        advance();
    }
    // A 32-byte GuestMatrix copied as eight words through register t.
    void copy32(u32 dst, u32 src, u32 t, u32 dbase = AT, u32 sbase = AT) {
        for (u32 k = 0; k < 32u; k += 4u) {
            lw(t, src + k, sbase);
            sw(t, dst + k, dbase);
        }
    }
    // MULT rs, rt: the signed product into hi and lo, with its latency.
    void mult(u32 rs, u32 rt) {
        op(PSX_RM(rs) | PSX_RM(rt));
        const PsxHiLo p = psx_mult(r(rs), r(rt));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_pgxp_muldiv(cpu, (rs << 21) | (rt << 16) | 0x18u, p.hi, p.lo, r(rs), r(rt));
        psx_muldiv_set(cpu, psx_mult_latency_s(static_cast<i32>(r(rs))));
    }
    // DIV rs, rt: the R3000A quotient and remainder (no trap), 37 cycles.
    void div(u32 rs, u32 rt) {
        op(PSX_RM(rs) | PSX_RM(rt));
        const PsxHiLo p = psx_div(r(rs), r(rt));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_pgxp_muldiv(cpu, (rs << 21) | (rt << 16) | 0x1Au, p.hi, p.lo, r(rs), r(rt));
        psx_muldiv_set(cpu, 37u);
    }
    void mflo(u32 rd) {
        op(PSX_RM(rd));
        psx_cu_set(cpu, rd, cpu->lo);
        psx_muldiv_stall(cpu);
    }
    void mfhi(u32 rd) {
        op(PSX_RM(rd));
        psx_cu_set(cpu, rd, cpu->hi);
        psx_muldiv_stall(cpu);
    }
    // Stack frame words.
    void save(u32 rt, u32 off) { sw(rt, r(SP) + off, SP); }
    void restore(u32 rt, u32 off) { lw(rt, r(SP) + off, SP); }
    // Frame open and close (addiu sp).
    void frame(u32 bytes) { set(SP, r(SP) - bytes, PSX_RM(SP)); }
    void unframe(u32 bytes) { set(SP, r(SP) + bytes, PSX_RM(SP)); }
};

}  // namespace

static inline u32 sext16(u32 v) { return psx_sext16(v & 0xFFFFu); }

}  // namespace xgfx
