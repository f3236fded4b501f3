// The GTE and precision tracking as guest code reaches them: a hand-assembled
// program run by the interpreter loads a vertex, projects it with RTPS,
// stores SXY2 with SWC2, copies the word with LW/SW and reads depth with
// MFC2; the registers hold the console's results and the copied word still
// answers the GPU's precise-vertex query.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime/core/cycles.h"
#include "runtime/core/gte.h"
#include "runtime/core/interpreter.h"
#include "runtime/core/memory.h"
#include "runtime/core/pgxp.h"
#include "runtime/fakes/fake_log.h"
#include "tests/harness/mips_asm.h"

using namespace mips_asm;

namespace {

constexpr u32 CODE = 0x80010000u;
constexpr u32 DATA = 0x80100000u;

struct GteGuest : ::testing::Test {
    CPUState cpu{};
    void SetUp() override {
        static std::vector<u8> rom(PSX_ROM_SIZE);
        ASSERT_EQ(memory_init_with_rom(rom.data(), PSX_ROM_SIZE), 1);
        fake_devices_reset();
        psx_cycles_reset_for_boot();
        interp_reset();
        psx_cpu_init(&cpu);
        psx_cpu_reset_load_delay(&cpu);
        cpu.cop0[PSX_COP0_SR] = 0x40000000u;  // COP2 usable
    }
    void TearDown() override {
        pgxp_set_enabled(0);
        pgxp_set_tolerance(0.5f);
    }
    static void poke(u32 addr, u32 w) { std::memcpy(g_psx_ram + (addr & 0x1FFFFFu), &w, 4); }
    static u32 peek(u32 addr) {
        u32 w;
        std::memcpy(&w, g_psx_ram + (addr & 0x1FFFFFu), 4);
        return w;
    }
    // Runs the program until pc reaches end.
    void run(const std::vector<u32>& prog) {
        for (size_t i = 0; i < prog.size(); ++i) poke(CODE + 4 * static_cast<u32>(i), prog[i]);
        u32 pc = CODE;
        const u32 end = CODE + 4 * static_cast<u32>(prog.size());
        for (int steps = 0; pc != end && steps < 1000; ++steps) {
            u32 next;
            const int r = exec_one_fetched(&cpu, pc, fetch_word(pc), &next);
            pc = r ? cpu.pc : next;
        }
        ASSERT_EQ(pc, end);
    }
};

constexpr u32 cop2_cmd(u32 command) { return (0x12u << 26) | (1u << 25) | (command & 0x01FFFFFFu); }

TEST_F(GteGuest, ProjectStoreCopyAndQuery) {
    pgxp_set_enabled(1);
    pgxp_set_tolerance(-1);
    // Data: vertex (5, -3, 0) and a matrix/translation set through CTC2.
    poke(DATA, 0xFFFD0005u);
    poke(DATA + 4, 0);
    run({
        lui(A0, DATA >> 16),
        ori(T0, 0, 0x1000),
        cop2(6, T0, 0),          // ctc2 t0, RT11/RT12
        cop2(6, T0, 2),          // RT22/RT23
        cop2(6, T0, 4),          // RT33
        ori(T1, 0, 1000),
        cop2(6, T1, 7),          // TRZ
        ori(T1, 0, 700),
        cop2(6, T1, 26),         // H
        lwc2(0, 0, A0),          // VXY0
        lwc2(1, 4, A0),          // VZ0
        nop,
        cop2_cmd(0x00080001u),   // RTPS, sf
        nop,
        swc2(14, 8, A0),         // SXY2 -> DATA + 8
        lw(T2, 8, A0),
        nop,
        sw(T2, 12, A0),          // copied by the CPU
        cop2(0, T3, 19),         // mfc2 t3, SZ3
        nop,
    });
    EXPECT_EQ(peek(DATA + 8), 0xFFFD0003u);  // (3.5, -2.1) rounds down to (3, -3)
    EXPECT_EQ(peek(DATA + 12), 0xFFFD0003u);
    EXPECT_EQ(cpu.gpr[T3], 1000u);
    i32 x, y;
    u16 z;
    ASSERT_EQ(pgxp_get_precise_vertex(DATA + 12, 0xFFFD0003u, 3, -3, &x, &y, &z), 2);
    EXPECT_NEAR(x / 65536.0, 3.5, 0.01);
    EXPECT_NEAR(y / 65536.0, -2.1, 0.01);
    EXPECT_EQ(z, 1000);
}

TEST_F(GteGuest, UndefinedCommandWordEndsTheRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run({cop2_cmd(0x00080015u)}), ::testing::ExitedWithCode(1), "GTE unknown command 0x15");
}

}  // namespace
