// The game unit "game_player", fragment "keys": the two button layouts of
// the key table in RAM (16 raw-button masks, entry i setting mapped bit
// 1 << i) and the mapped held word cleared. The layouts differ in entry 7
// only (Square or Cross).
#include "game_task_frame.h"
#include "game_player_rows.h"

using namespace gtask;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kKeyTable = 0x800C887Cu;
constexpr u32 kMappedHeld = 0x800C8680u;
constexpr u16 kPreset1[16] = {0x1000, 0x2000, 0x4000, 0x8000, 0x1000, 0x4000, 0x0080, 0x0080,
                              0x0008, 0x0020, 0x0008, 0x0004, 0x0020, 0x0010, 0x0040, 0x0080};
constexpr u16 kPreset2[16] = {0x1000, 0x2000, 0x4000, 0x8000, 0x1000, 0x4000, 0x0080, 0x0040,
                              0x0008, 0x0020, 0x0008, 0x0004, 0x0020, 0x0010, 0x0040, 0x0080};

// One store per entry (li v0, mask; sh v0, entry(at)), then the mapped
// held word 0, and the return. entry = the routine's first address.
inline void write_preset(CPUState* cpu, u32 entry, const u16* preset) {
    R(AT) = hi16(kKeyTable);
    for (u32 i = 0; i < 16u; ++i) {
        R(V0) = preset[i];
        psx_bh_sh(cpu, entry + 8u + 8u * i, kKeyTable + 2u * i, V0, AT);
    }
    R(AT) = hi16(kMappedHeld);
    psx_bh_sh(cpu, entry + 0xA8u, kMappedHeld, ZR, AT);
    PSX_CYC_ESTIMATE(18);
}

}  // namespace

void func_8003A994(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003A994);
    PSX_BH_BLOCK(cpu, 0x8003A994, 46);
    write_preset(cpu, 0x8003A994u, kPreset1);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

void func_8003AA4C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003AA4C);
    PSX_BH_BLOCK(cpu, 0x8003AA4C, 46);
    write_preset(cpu, 0x8003AA4Cu, kPreset2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
