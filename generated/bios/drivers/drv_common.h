// What the compiled device drivers of the RAM kernel share: the kernel
// frame, the ROM label of a RAM-kernel address and small store helpers.
#pragma once
#include "generated/bios/kernel/kernel_core.h"

namespace psx_drv {

// The ROM storage address that labels the block of RAM-kernel address ram.
constexpr u32 rom(u32 ram) { return 0xBFC1E4D4u + (ram - 0x500u); }

// A guest register set to a value, then stored as a byte / word at addr
// (the guest's store of that register at pc).
inline void sb_imm(CPUState* cpu, u32 pc, u32 addr, u32 rt, u32 value, u32 base) {
    psx_cu_set(cpu, rt, value);
    psx_bh_sb(cpu, rom(pc), addr, rt, base);
}
inline void sw_imm(CPUState* cpu, u32 pc, u32 addr, u32 rt, u32 value, u32 base) {
    psx_cu_set(cpu, rt, value);
    psx_bh_sw(cpu, rom(pc), addr, rt, base);
}
inline void sh_imm(CPUState* cpu, u32 pc, u32 addr, u32 rt, u32 value, u32 base) {
    psx_cu_set(cpu, rt, value);
    psx_bh_sh(cpu, rom(pc), addr, rt, base);
}

}  // namespace psx_drv
