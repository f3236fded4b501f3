// Shared helpers of the game's sound interface unit (game_snd_*): guest
// register names, the sound bookkeeping globals, the library and game
// routines it calls, and a block cursor over the guest loads, stores and
// arithmetic. The unit keeps the frame's defaults (every load clears the
// load-delay countdowns, run-ons are no block exits). Each block charges an
// estimate for its plain instructions besides its timed loads and stores.
#pragma once
#include "runtime/core/compiled_unit.h"
#include "runtime/core/guest_arith.h"
#include "runtime/core/icache.h"

namespace gsnd {

enum : u32 {
    ZR = 0, AT = 1, V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7,
    T0 = 8, T1 = 9, T2 = 10, T3 = 11, T4 = 12, T5 = 13, T6 = 14, T7 = 15,
    S0 = 16, S1 = 17, S2 = 18, S3 = 19, S4 = 20, S5 = 21, S6 = 22, S7 = 23,
    T8 = 24, T9 = 25, GP = 28, SP = 29, FP = 30, RA = 31,
};

// SoundSlotState.
constexpr u32 kSlot0 = 0x800CF628u, kSlot1 = 0x800CF629u, kSlot2 = 0x800CF62Au, kSlot3 = 0x800CF62Bu;
constexpr u32 kSlot4 = 0x800CF62Cu, kFadeStep = 0x800CF62Du, kSeqSlot = 0x800CF62Fu;
constexpr u32 kFadeRequest = 0x800CF86Du, kFadeLeft = 0x800B7484u, kFadeRight = 0x800B7486u;
constexpr u32 kMusicWord = 0x800B6368u, kPartVolumes = 0x800B8BB0u, kStagingPtr = 0x800B7488u;
constexpr u32 kHeader0 = 0x800BAB70u, kHeader1 = 0x800BABF8u, kHeader2 = 0x800BABFCu;
constexpr u32 kHeader3 = 0x800BAC00u, kHeader4 = 0x800BAC04u, kVoiceMask = 0x800BAC08u;
constexpr u32 kSeqArea = 0x800B7270u, kKeyStatus = 0x800BACE8u, kFadeDone = 0x800AF10Cu;
// SoundEffectVolumes.
constexpr u32 kVolLeft = 0x800B8984u, kVolRight = 0x800B8986u;
// Game globals.
constexpr u32 kRoomData = 0x800CAB10u, kCurrentActor = 0x800CAB14u, kWorkBuffer = 0x800CAB1Cu;
constexpr u32 kViewIndex = 0x800C8662u, kAuxEyeY = 0x800B69ECu;
constexpr u32 kFlags0 = 0x800C3000u, kFlags1 = 0x800C3004u, kPlayerAngle = 0x800C51B2u;
constexpr u32 kFileSizes = 0x80092B48u;
// Scratchpad.
constexpr u32 kSpVec = 0x1F8003C8u;

// Guest routines called.
constexpr u32 fnSndInit = 0x8007FD98u, fnSeqArea = 0x8007FDD8u, fnTickMode = 0x8007FFB8u;
constexpr u32 fnRevType = 0x80082A8Cu, fnRevClear = 0x8008A55Cu, fnRevOn = 0x80082A4Cu;
constexpr u32 fnRevOff = 0x80082A6Cu, fnRevDepth = 0x80082B40u, fnTickStart = 0x800803C8u;
constexpr u32 fnMasterVol = 0x8007D04Cu, fnRevOut = 0x8007D09Cu, fnCdInput = 0x8007D124u;
constexpr u32 fnCdVolume = 0x8007D1B8u, fnSeqClose = 0x8007FC20u, fnBankClose = 0x80081F3Cu;
constexpr u32 fnTickStop = 0x80080408u, fnSpuQuit = 0x800804ACu, fnMono = 0x80081F18u;
constexpr u32 fnStereo = 0x80081F2Cu, fnCdMix = 0x8007869Cu, fnReadFile = 0x8002ADB8u;
constexpr u32 fnBankOpen = 0x8008205Cu, fnBankXfer = 0x8008250Cu, fnXferDone = 0x800825DCu;
constexpr u32 fnSleep = 0x800368A0u, fnCopy = 0x800580BCu, fnKeyOn = 0x800869BCu;
constexpr u32 fnAtten = 0x80052890u, fnArea = 0x8002C77Cu, fnAngle = 0x8002C69Cu;
constexpr u32 fnIsqrt = 0x8006BD74u, fnKeyStatus = 0x8008B09Cu, fnKeyOnOff = 0x8008A70Cu;
constexpr u32 fnGetMaster = 0x8007CFCCu, fnPlayState = 0x8007FA0Cu, fnPartStop = 0x800818E0u;
constexpr u32 fnVoiceReset = 0x80087A20u, fnPartVolChange = 0x80081D38u;

constexpr u32 hi_of(u32 addr) { return (addr + 0x8000u) & 0xFFFF0000u; }

namespace {

// The guest work of one block: its estimate charged at the start, loads
// and stores through the timed accessors (each charges its own step),
// results in the guest registers.
struct Blk {
    CPUState* cpu;
    u32 pc;

    Blk(CPUState* c, u32 start, u32 n) : cpu(c), pc(start) { PSX_CYC_ESTIMATE(n); }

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
    u32 lw_g(u32 rt, u32 addr) { set(AT, hi_of(addr)); return lw(rt, addr, AT); }
    u32 lh_g(u32 rt, u32 addr) { set(AT, hi_of(addr)); return lh(rt, addr, AT); }
    u32 lhu_g(u32 rt, u32 addr) { set(AT, hi_of(addr)); return lhu(rt, addr, AT); }
    u32 lb_g(u32 rt, u32 addr) { set(AT, hi_of(addr)); return lb(rt, addr, AT); }
    u32 lbu_g(u32 rt, u32 addr) { set(AT, hi_of(addr)); return lbu(rt, addr, AT); }

    void sw(u32 rt, u32 addr, u32 base) { psx_bh_sw(cpu, pc, addr, rt, base); pc += 4u; }
    void sh(u32 rt, u32 addr, u32 base) { psx_bh_sh(cpu, pc, addr, rt, base); pc += 4u; }
    void sb(u32 rt, u32 addr, u32 base) { psx_bh_sb(cpu, pc, addr, rt, base); pc += 4u; }
    void sw_g(u32 rt, u32 addr) { set(AT, hi_of(addr)); sw(rt, addr, AT); }
    void sh_g(u32 rt, u32 addr) { set(AT, hi_of(addr)); sh(rt, addr, AT); }
    void sb_g(u32 rt, u32 addr) { set(AT, hi_of(addr)); sb(rt, addr, AT); }

    // Stack frame: allocate and save, restore.
    void frame(u32 size) { set(SP, r(SP) - size); }
    void save(u32 rt, u32 off) { sw(rt, r(SP) + off, SP); }
    void restore(u32 rt, u32 off) { lw(rt, r(SP) + off, SP); }

    // MULT then MFLO / MFHI.
    u32 mul(u32 rd, u32 a, u32 b) {
        const PsxHiLo p = psx_mult(a, b);
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_muldiv_set(cpu, psx_mult_latency_s(static_cast<i32>(a)));
        psx_muldiv_stall(cpu);
        return set(rd, p.lo);
    }
    u32 mul_hi(u32 rd, u32 a, u32 b) {
        const PsxHiLo p = psx_mult(a, b);
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_muldiv_set(cpu, psx_mult_latency_s(static_cast<i32>(a)));
        psx_muldiv_stall(cpu);
        return set(rd, p.hi);
    }
    // DIV then MFLO: the console's results for a zero divisor and
    // 0x80000000 / -1; the guard behind the division does nothing.
    u32 div(u32 rd, u32 a, u32 b) {
        const PsxHiLo q = psx_div(a, b);
        cpu->hi = q.hi;
        cpu->lo = q.lo;
        psx_muldiv_set(cpu, PSX_DIV_LATENCY);
        psx_muldiv_stall(cpu);
        return set(rd, q.lo);
    }
};

inline i32 s32v(u32 v) { return static_cast<i32>(v); }

}  // namespace

}  // namespace gsnd

#define R(n) cpu->gpr[n]
// jr ra with the frame released in its delay slot.
#define SND_RETURN(size)                   \
    do {                                   \
        const u32 ret_ = cpu->gpr[31];     \
        cpu->gpr[29] += (size);            \
        PSX_LEAVE(cpu, ret_);              \
    } while (0)
