// Shared helpers of the game's SPU library units: guest register names, the
// addresses of the library's state block, and the two busy loops that many
// of its routines write out inline (the settle delay and the bounded status
// wait's counter). Included after runtime/core/compiled_unit.h.
#pragma once

namespace spu {

// Guest registers by their names.
enum : u32 {
    ZR = 0, AT = 1, V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7,
    T0 = 8, T1 = 9, T2 = 10, T3 = 11, T4 = 12, T5 = 13, T6 = 14, T7 = 15,
    S0 = 16, S1 = 17, S2 = 18, S3 = 19, S4 = 20, S5 = 21, S6 = 22, S7 = 23,
    FP = 30, SP = 29, RA = 31,
};

// SpuLibState and the tables after it.
constexpr u32 kEventScratch = 0x800AE4D4u;
constexpr u32 kMethodCode = 0x800AE4D8u;
constexpr u32 kReverbEnabled = 0x800AE4DCu;
constexpr u32 kReverbReserved = 0x800AE4E0u;
constexpr u32 kReverbType = 0x800AE4E8u;
constexpr u32 kDepthLeft = 0x800AE4ECu;
constexpr u32 kDepthRight = 0x800AE4EEu;
constexpr u32 kReverbDelay = 0x800AE4F0u;
constexpr u32 kReverbFeedback = 0x800AE4F4u;
constexpr u32 kReverbAreaStart = 0x800AE4F8u;
constexpr u32 kKeyStatus = 0x800AE52Cu;
constexpr u32 kDmaEvent = 0x800AE530u;
constexpr u32 kStartScratch1 = 0x800AE538u;
constexpr u32 kStartScratch2 = 0x800AE53Cu;
constexpr u32 kZeroBlock = 0x800AE540u;
constexpr u32 kEventOpen = 0x800AE940u;
constexpr u32 kWaitCount = 0x800AE944u;
constexpr u32 kTransferAddress = 0x800AE948u;
constexpr u32 kSpuRegsPtr = 0x800AE94Cu;
constexpr u32 kMadrPtr = 0x800AE950u;
constexpr u32 kBcrPtr = 0x800AE954u;
constexpr u32 kChcrPtr = 0x800AE958u;
constexpr u32 kDpcrPtr = 0x800AE95Cu;
constexpr u32 kSpuDelayPtr = 0x800AE960u;
constexpr u32 kMethod = 0x800AE964u;
constexpr u32 kAddrConvert = 0x800AE968u;
constexpr u32 kAddrAlign = 0x800AE96Cu;
constexpr u32 kAddrShift = 0x800AE970u;
constexpr u32 kAddrUnit = 0x800AE974u;
constexpr u32 kAddrMask = 0x800AE978u;
constexpr u32 kTransferDone = 0x800AE97Cu;
constexpr u32 kCallback = 0x800AE980u;
constexpr u32 kResetScratch = 0x800AE984u;
constexpr u32 kResetBlock = 0x800AE988u;
constexpr u32 kDirection = 0x800AE998u;
constexpr u32 kDmaRamAddress = 0x800AE99Cu;
constexpr u32 kDmaBlockCount = 0x800AE9A0u;
constexpr u32 kTableCount = 0x800AE9A4u;
constexpr u32 kTableTail = 0x800AE9A8u;
constexpr u32 kTable = 0x800AE9ACu;
constexpr u32 kWorkAreaTable = 0x800AE9B0u;
constexpr u32 kPresetTable = 0x800AEA00u;
constexpr u32 kPresetSize = 68u;

// SPU register offsets from the register-file pointer.
constexpr u32 kRegMainL = 0x180u, kRegMainR = 0x182u;
constexpr u32 kRegDepthL = 0x184u, kRegDepthR = 0x186u;
constexpr u32 kRegKeyOnLo = 0x188u, kRegKeyOnHi = 0x18Au;
constexpr u32 kRegKeyOffLo = 0x18Cu, kRegKeyOffHi = 0x18Eu;
constexpr u32 kRegWorkArea = 0x1A2u;
constexpr u32 kRegTransferAddr = 0x1A6u, kRegTransferData = 0x1A8u;
constexpr u32 kRegControl = 0x1AAu, kRegTransferCtrl = 0x1ACu, kRegStatus = 0x1AEu;
constexpr u32 kRegReverb = 0x1C0u;

// Texts of the time-out diagnostics and the print that shows them.
constexpr u32 kFmtTimeout = 0x80011C20u;
constexpr u32 kPrint = 0x8005FE10u;

// The status waits give up when their count is no longer below this.
constexpr u32 kWaitLimit = 0x1389u;
// The read-back waits stop when their counter reaches this.
constexpr u32 kReadBackLimit = 0xF01u;

// The settle delay: 240 rounds of a loop over two stack words.
constexpr u32 kSettleRounds = 0xF0u;
constexpr u32 kSettleSeed = 13u;
constexpr u32 kSettleSetupInsns = 8u;
constexpr u32 kSettleLoopInsns = 16u;

// One instruction that is neither a load nor a store, with the registers it
// names (the load-delay model sees them).
static inline void step(CPUState* cpu, u32 mask) { psx_cyc_step(cpu, mask); }
static inline void steps(CPUState* cpu, u32 n) {
    for (u32 i = 0; i < n; ++i) psx_cyc_step(cpu, 0);
}

// An ALU result into a guest register, with its step.
static inline u32 set(CPUState* cpu, u32 rd, u32 v, u32 mask = 0) {
    psx_cyc_step(cpu, mask | PSX_RM(rd));
    psx_cu_set(cpu, rd, v);
    return v;
}

// lui at, hi(addr) then a load of the state word at addr through at.
static inline u32 lw_abs(CPUState* cpu, u32 addr, u32 rt) {
    set(cpu, AT, psx_lui((addr + 0x8000u) >> 16));
    return psx_bh_lw(cpu, addr, rt, AT);
}
static inline u32 lhu_abs(CPUState* cpu, u32 addr, u32 rt) {
    set(cpu, AT, psx_lui((addr + 0x8000u) >> 16));
    return psx_bh_lhu(cpu, addr, rt, AT);
}
// lui at, then a store of register rt to the state word at addr.
static inline void sw_abs(CPUState* cpu, u32 pc, u32 addr, u32 rt) {
    set(cpu, AT, psx_lui((addr + 0x8000u) >> 16));
    psx_bh_sw(cpu, pc, addr, rt, AT);
}
static inline void sh_abs(CPUState* cpu, u32 pc, u32 addr, u32 rt) {
    set(cpu, AT, psx_lui((addr + 0x8000u) >> 16));
    psx_bh_sh(cpu, pc, addr, rt, AT);
}

// The slice offer of a block that a helper runs (as PSX_BH_BLOCK does for a
// labelled block): 1 when the precise slice took the block and the caller
// must leave.
static inline int offer(CPUState* cpu, u32 addr, u32 ninsns) {
#if PSX_CU_PRECISE_SLICES
    if (PSX_CU_UNLIKELY(g_psx_precise_slice) && psx_slice_block_impl(cpu, addr, ninsns, 0)) return 1;
#endif
    psx_bh_fetch(cpu, addr, ninsns);
    return 0;
}

// The settle delay: X = 13 and C = 0 in the stack words at sp + x_off and
// sp + c_off, C read and tested (8 instructions, the last part of the block
// that starts at setup_pc when own_setup is 1, else the end of the caller's
// block), then 240 rounds of the 16-instruction loop block at loop_pc:
// X = X * 3, C = C + 1, C read twice and tested. Every round ends at a
// block exit. The values pass through v0 and v1. Returns 1 when a precise
// slice took a block (the caller leaves).
static inline int settle(CPUState* cpu, u32 setup_pc, int own_setup, u32 loop_pc, u32 c_off, u32 x_off) {
    if (own_setup && offer(cpu, setup_pc, kSettleSetupInsns)) return 1;
    const u32 sp = cpu->gpr[SP];
    set(cpu, V0, kSettleSeed);
    psx_bh_sw(cpu, setup_pc + 4u, sp + x_off, V0, SP);
    psx_bh_sw(cpu, setup_pc + 8u, sp + c_off, ZR, SP);
    psx_bh_lw(cpu, sp + c_off, V1, SP);
    steps(cpu, 1);
    set(cpu, V1, psx_slt(cpu->gpr[V1], kSettleRounds), PSX_RM(V1));
    step(cpu, PSX_RM(V1));  // beq v1, zero (never taken at entry)
    steps(cpu, 1);
    psx_cu_block_exit(cpu, loop_pc);
    for (;;) {
        if (offer(cpu, loop_pc, kSettleLoopInsns)) return 1;
        const u32 x = psx_bh_lw(cpu, sp + x_off, V0, SP);
        steps(cpu, 1);
        set(cpu, V1, x << 1, PSX_RM(V0));
        set(cpu, V0, x + cpu->gpr[V1], PSX_RM(V0) | PSX_RM(V1));
        psx_bh_sw(cpu, loop_pc + 16u, sp + x_off, V0, SP);
        const u32 c = psx_bh_lw(cpu, sp + c_off, V0, SP);
        steps(cpu, 1);
        set(cpu, V0, c + 1u, PSX_RM(V0));
        psx_bh_sw(cpu, loop_pc + 32u, sp + c_off, V0, SP);
        psx_bh_lw(cpu, sp + c_off, V0, SP);
        psx_bh_lw(cpu, sp + c_off, V1, SP);
        steps(cpu, 1);
        const u32 more = set(cpu, V1, psx_slt(cpu->gpr[V1], kSettleRounds), PSX_RM(V1));
        step(cpu, PSX_RM(V1));  // bne v1, zero, loop
        steps(cpu, 2);
        const u32 next = more ? loop_pc : loop_pc + 4u * kSettleLoopInsns;
        psx_cu_block_exit(cpu, next);
        if (!more) return 0;
    }
}

// A block exit in the middle of structured code (a branch whose way is
// already known): flush, interrupt check at next, and the slice offer of
// the block of ninsns instructions there. 1 when the caller must leave.
static inline int exit_to(CPUState* cpu, u32 next, u32 ninsns) {
    psx_cu_block_exit(cpu, next);
    return offer(cpu, next, ninsns);
}

// The selection test of one record item, as the attribute writers make it
// (bne all, zero, do; test the item's bit; beq bit, zero, skip): the block
// exits of the branches taken. 1 selected, 0 not, -1 the caller must leave.
// With exit_on_skip 0 a skip makes no block exit: the caller leaves to the
// skip block with PSX_GOTO.
static inline int item_selected(CPUState* cpu, u32 all_reg, bool all, bool bit, u32 test_pc, u32 do_pc,
                                u32 skip_pc, int exit_on_skip = 1) {
    step(cpu, PSX_RM(all_reg));  // bne all, zero, do
    steps(cpu, 1);               // andi (delay slot)
    if (all) return exit_to(cpu, do_pc, 3) ? -1 : 1;
    if (exit_to(cpu, test_pc, 2)) return -1;
    step(cpu, PSX_RM(V0));  // beq bit, zero, skip
    steps(cpu, 1);
    if (!bit && !exit_on_skip) return 0;
    if (exit_to(cpu, bit ? do_pc : skip_pc, 3)) return -1;
    return bit ? 1 : 0;
}

}  // namespace spu

// A settle delay inside a compiled function (leaves when a slice took over).
#define SPU_SETTLE(cpu, setup_pc, own_setup, loop_pc, c_off, x_off) \
    do {                                                            \
        if (spu::settle((cpu), (setup_pc), (own_setup), (loop_pc), (c_off), (x_off))) goto psx_fn_exit; \
    } while (0)
// A branch's block exit at next, the block there offered to the slice.
#define SPU_EXIT_TO(cpu, next, ninsns) \
    do {                                \
        if (spu::exit_to((cpu), (next), (ninsns))) goto psx_fn_exit; \
    } while (0)
// The selection test of an item inside a compiled function: sel = 1 or 0.
#define SPU_ITEM(cpu, sel, all_reg, all, bit, test_pc, do_pc, skip_pc)                          \
    do {                                                                                    \
        sel = spu::item_selected((cpu), (all_reg), (all), (bit), (test_pc), (do_pc), (skip_pc)); \
        if (sel < 0) goto psx_fn_exit;                                                      \
    } while (0)
// The selection test of an item whose skip leaves to the labelled block
// skip (a bare hexadecimal literal).
#define SPU_ITEM_OR_GOTO(cpu, all_reg, all, bit, test_pc, do_pc, skip)                         \
    do {                                                                                    \
        const int psx_sel_ = spu::item_selected((cpu), (all_reg), (all), (bit), (test_pc), (do_pc), (skip), 0); \
        if (psx_sel_ < 0) goto psx_fn_exit;                                                 \
        if (psx_sel_ == 0) PSX_GOTO(cpu, skip);                                             \
    } while (0)
// The slice offer of an inline loop block.
#define SPU_LOOP_BLOCK(cpu, addr, ninsns) \
    do {                                  \
        if (spu::offer((cpu), (addr), (ninsns))) goto psx_fn_exit; \
    } while (0)
