// The MIPS interpreter: results of every instruction class, the kernel-
// region load delay, guest exceptions, refusals, the coprocessors, the
// site hooks and the cycles it charges (the same model as compiled code).
#include "runtime/core/interpreter.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/core/code_integrity.h"
#include "runtime/core/compiled_unit.h"
#include "runtime/core/cycles.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/icache.h"
#include "runtime/core/memory.h"
#include "runtime/core/mips_decode.h"
#include "runtime/core/traps.h"
#include "runtime/devices/exceptions.h"
#include "runtime/devices/interrupts.h"
#include "runtime/fakes/fake_log.h"
#include "tests/harness/mips_asm.h"

namespace {

using namespace mips_asm;

constexpr u32 CODE = 0x80010000u;    // game RAM: no load delay
constexpr u32 KCODE = 0x80001000u;   // kernel RAM: exact load delay
constexpr u32 DATA = 0x80100000u;

class InterpTest : public testing::Test {
protected:
    void SetUp() override {
        static std::vector<u8> rom(PSX_ROM_SIZE);
        ASSERT_EQ(memory_init_with_rom(rom.data(), PSX_ROM_SIZE), 1);
        fake_devices_reset();
        fake_log_clear();
        fake_log_enable(false);
        psx_irq_set_check_observer(nullptr, nullptr);
        psx_cycles_reset_for_boot();
        g_psx_gcs_recip_q16 = 0x10000u;
        psx_icache_reset();
        g_psx_icache_active = 0;
        interp_reset();
        traps_reset();
        dirty_ram_dispatch_reset();
        g_interp_site_hooks = nullptr;
        g_dirty_ram_insns_run = 0;
        in_exception = 0;
        g_rfe_escape_pending = 0;
        psx_cpu_init(&cpu);
        psx_cpu_reset_load_delay(&cpu);
        cpu.cop0[PSX_COP0_SR] = 0;
    }
    void TearDown() override {
        g_interp_site_hooks = nullptr;
        psx_irq_set_check_observer(nullptr, nullptr);
        fake_log_enable(false);
        in_exception = 0;
        post_exception_cooldown_until = 0;
    }

    static u8* ram_at(u32 addr) { return g_psx_ram + (addr & 0x1FFFFFFFu & g_psx_ram_mask); }
    static void poke(u32 addr, u32 w) { std::memcpy(ram_at(addr), &w, 4); }
    static u32 peek(u32 addr) {
        u32 w;
        std::memcpy(&w, ram_at(addr), 4);
        return w;
    }
    static void code(u32 addr, std::initializer_list<u32> words) {
        for (u32 w : words) poke(addr, w), addr += 4;
    }
    // Executes the word at pc.
    int step(u32 pc, u32* next) { return exec_one_fetched(&cpu, pc, fetch_word(pc), next); }
    int step(u32 pc) {
        u32 next;
        return step(pc, &next);
    }
    // Runs from pc until stop (or a refusal, or max instructions); returns the pc reached.
    u32 run(u32 pc, u32 stop, u32 max = 10000) {
        for (u32 n = 0; pc != stop && n < max; ++n) {
            u32 next;
            int r = step(pc, &next);
            if (g_unsupported_seen) break;
            pc = r ? cpu.pc : next;
        }
        return pc;
    }
    u64 now() { return psx_get_cycle_count(); }
    // Cycles charged by executing the word at pc.
    u64 cost(u32 pc) {
        u64 before = now();
        step(pc);
        return now() - before;
    }

    CPUState cpu{};
};

// ------------------------------------------------------------ ALU

TEST_F(InterpTest, AluResultsWrapAndNeverTrap) {
    struct Case { u32 insn, a, b, want; };
    const Case cases[] = {
        {R(0x20, T2, T0, T1), 0x7FFFFFFFu, 1, 0x80000000u},   // ADD overflows without an exception
        {R(0x21, T2, T0, T1), 0xFFFFFFFFu, 2, 1},
        {R(0x22, T2, T0, T1), 0x80000000u, 1, 0x7FFFFFFFu},   // SUB overflows without an exception
        {R(0x23, T2, T0, T1), 3, 5, 0xFFFFFFFEu},
        {R(0x24, T2, T0, T1), 0xF0F0F0F0u, 0xFF00FF00u, 0xF000F000u},
        {R(0x25, T2, T0, T1), 0xF0F0F0F0u, 0x0F0F0000u, 0xFFFFF0F0u},
        {R(0x26, T2, T0, T1), 0xFFFF0000u, 0x0FF00FF0u, 0xF00F0FF0u},
        {R(0x27, T2, T0, T1), 0xF0F0F0F0u, 0x0F0F0000u, 0x00000F0Fu},
        {R(0x2A, T2, T0, T1), 0xFFFFFFFFu, 1, 1},
        {R(0x2A, T2, T0, T1), 1, 0xFFFFFFFFu, 0},
        {R(0x2B, T2, T0, T1), 0xFFFFFFFFu, 1, 0},
        {R(0x00, T2, 0, T1, 4), 0, 0x8000000Fu, 0x000000F0u},
        {R(0x02, T2, 0, T1, 31), 0, 0x80000000u, 1},
        {R(0x03, T2, 0, T1, 4), 0, 0x80000000u, 0xF8000000u},
        {R(0x04, T2, T0, T1), 33, 3, 6},                      // shift amounts modulo 32
        {R(0x06, T2, T0, T1), 32, 0x80000000u, 0x80000000u},
        {R(0x07, T2, T0, T1), 63, 0x80000000u, 0xFFFFFFFFu},
        {I(0x08, T2, T0, 0xFFFF), 0, 0, 0xFFFFFFFFu},          // ADDI
        {I(0x08, T2, T0, 1), 0x7FFFFFFFu, 0, 0x80000000u},     // ADDI overflow: no trap
        {I(0x09, T2, T0, 0x8000), 0x10000u, 0, 0x8000u},
        {I(0x0A, T2, T0, 0xFFFC), 0xFFFFFFFBu, 0, 1},          // SLTI -5 < -4
        {I(0x0A, T2, T0, 0xFFFC), 5, 0, 0},
        {I(0x0B, T2, T0, 0xFFFF), 5, 0, 1},                    // SLTIU: imm sign-extended, compared unsigned
        {I(0x0B, T2, T0, 0x0005), 5, 0, 0},
        {I(0x0C, T2, T0, 0x8000), 0xFFFFFFFFu, 0, 0x8000u},    // ANDI zero-extends
        {I(0x0D, T2, T0, 0xFFFF), 0x12340000u, 0, 0x1234FFFFu},
        {I(0x0E, T2, T0, 0xFFFF), 0x0000FF00u, 0, 0x000000FFu},
        {I(0x0F, T2, 0, 0x8001), 0, 0, 0x80010000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.insn);
        cpu.gpr[T0] = c.a;
        cpu.gpr[T1] = c.b;
        cpu.cop0[PSX_COP0_EPC] = 0;
        poke(CODE, c.insn);
        u32 next = 0;
        EXPECT_EQ(step(CODE, &next), 0);
        EXPECT_EQ(next, CODE + 4);
        EXPECT_EQ(cpu.gpr[T2], c.want);
        EXPECT_EQ(cpu.cop0[PSX_COP0_EPC], 0u);
    }
    EXPECT_FALSE(g_unsupported_seen);
}

TEST_F(InterpTest, RegisterZeroStaysZero) {
    cpu.gpr[T0] = 5;
    code(CODE, {addiu(0, T0, 7), R(0x21, 0, T0, T0), lw(0, 0, A0), I(0x0F, 0, 0, 0x1234)});
    cpu.gpr[A0] = DATA;
    poke(DATA, 0xDEADBEEFu);
    EXPECT_EQ(run(CODE, CODE + 16), CODE + 16);
    EXPECT_EQ(cpu.gpr[0], 0u);
}

TEST_F(InterpTest, MultiplyAndDivide) {
    struct Case { u32 fn, a, b, hi, lo; };
    const Case cases[] = {
        {0x18, 0xFFFFFFFEu, 3, 0xFFFFFFFFu, 0xFFFFFFFAu},   // MULT -2 * 3
        {0x19, 0xFFFFFFFEu, 3, 2, 0xFFFFFFFAu},             // MULTU
        {0x1A, 7, 0, 7, 0xFFFFFFFFu},                       // DIV 7 / 0
        {0x1A, 0xFFFFFFF9u, 0, 0xFFFFFFF9u, 1},             // DIV -7 / 0
        {0x1A, 0x80000000u, 0xFFFFFFFFu, 0, 0x80000000u},   // DIV INT_MIN / -1
        {0x1A, 0xFFFFFFF9u, 2, 0xFFFFFFFFu, 0xFFFFFFFDu},   // truncating: -7 / 2 = -3 rem -1
        {0x1B, 7, 0, 7, 0xFFFFFFFFu},                       // DIVU by 0
        {0x1B, 0xFFFFFFF9u, 2, 1, 0x7FFFFFFCu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.fn << " " << c.a << " " << c.b);
        cpu.gpr[T0] = c.a;
        cpu.gpr[T1] = c.b;
        poke(CODE, R(c.fn, 0, T0, T1));
        EXPECT_EQ(step(CODE), 0);
        EXPECT_EQ(cpu.hi, c.hi);
        EXPECT_EQ(cpu.lo, c.lo);
    }
    cpu.hi = 0x11;
    cpu.lo = 0x22;
    cpu.gpr[T0] = 0x33;
    code(CODE, {R(0x10, T1, 0, 0), R(0x12, T2, 0, 0), R(0x11, 0, T0, 0), R(0x13, 0, T0, 0)});
    run(CODE, CODE + 16);
    EXPECT_EQ(cpu.gpr[T1], 0x11u);
    EXPECT_EQ(cpu.gpr[T2], 0x22u);
    EXPECT_EQ(cpu.hi, 0x33u);
    EXPECT_EQ(cpu.lo, 0x33u);
}

TEST_F(InterpTest, NonR3000SpecialFunctionIsASilentNoOp) {
    for (u32 i = 1; i < 32; ++i) cpu.gpr[i] = 0x1000u * i;
    CPUState before = cpu;
    poke(CODE, R(0x0A, T2, T0, T1));
    u32 next = 0;
    EXPECT_EQ(step(CODE, &next), 0);
    EXPECT_EQ(next, CODE + 4);
    EXPECT_EQ(std::memcmp(cpu.gpr, before.gpr, sizeof cpu.gpr), 0);
    EXPECT_FALSE(g_unsupported_seen);
    EXPECT_EQ(g_dirty_ram_aborts, 0u);
}

// ------------------------------------------------------------ loads and stores

TEST_F(InterpTest, LoadsExtendAndMerge) {
    poke(DATA, 0x83828180u);
    poke(DATA + 4, 0x87868584u);
    cpu.gpr[A0] = DATA;
    struct Case { u32 insn; u32 want; };
    const Case cases[] = {
        {I(0x20, T0, A0, 0), 0xFFFFFF80u}, {I(0x24, T0, A0, 1), 0x81u},
        {I(0x21, T0, A0, 2), 0xFFFF8382u}, {I(0x25, T0, A0, 2), 0x8382u},
        {I(0x23, T0, A0, 4), 0x87868584u},
        {I(0x22, T0, A0, 4), 0x84BBCCDDu}, {I(0x22, T0, A0, 5), 0x8584CCDDu},
        {I(0x22, T0, A0, 6), 0x868584DDu}, {I(0x22, T0, A0, 7), 0x87868584u},
        {I(0x26, T0, A0, 4), 0x87868584u}, {I(0x26, T0, A0, 5), 0xAA878685u},
        {I(0x26, T0, A0, 6), 0xAABB8786u}, {I(0x26, T0, A0, 7), 0xAABBCC87u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.insn);
        cpu.gpr[T0] = 0xAABBCCDDu;
        poke(CODE, c.insn);
        EXPECT_EQ(step(CODE), 0);
        EXPECT_EQ(cpu.gpr[T0], c.want);
    }
}

TEST_F(InterpTest, StoresMergeAndRecordTheStorePc) {
    cpu.gpr[A0] = DATA;
    cpu.gpr[T0] = 0x11223344u;
    struct Case { u32 insn; u32 want; };
    const Case cases[] = {
        {I(0x28, T0, A0, 1), 0x87864484u}, {I(0x29, T0, A0, 2), 0x33448584u},
        {I(0x2B, T0, A0, 0), 0x11223344u},
        {I(0x2A, T0, A0, 0), 0x87868511u}, {I(0x2A, T0, A0, 1), 0x87861122u},
        {I(0x2A, T0, A0, 2), 0x87112233u}, {I(0x2A, T0, A0, 3), 0x11223344u},
        {I(0x2E, T0, A0, 0), 0x11223344u}, {I(0x2E, T0, A0, 1), 0x22334484u},
        {I(0x2E, T0, A0, 2), 0x33448584u}, {I(0x2E, T0, A0, 3), 0x44868584u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.insn);
        poke(DATA, 0x87868584u);
        g_debug_last_store_pc = 0;
        poke(CODE + 8, c.insn);
        EXPECT_EQ(step(CODE + 8), 0);
        EXPECT_EQ(peek(DATA), c.want);
        EXPECT_EQ(g_debug_last_store_pc, CODE + 8);
    }
}

// ------------------------------------------------------------ kernel-region load delay

TEST_F(InterpTest, LoadDelayIsExactOnlyInKernelRamAndRom) {
    struct Case { u32 base; bool delayed; };
    const Case cases[] = {{KCODE, true}, {0x0000F000u, true}, {0xA000F000u, true}, {0xBFC01000u, true},
                          {CODE, false}, {0x80010000u + 0x1000u, false},
                          {0x80200000u + 0x1000u, false}};  // a RAM mirror of kernel RAM
    poke(DATA, 0x12345678u);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.base);
        interp_reset();
        const u32 words[] = {lw(T0, 0, A0), addu(T1, T0, 0), addu(T2, T0, 0)};
        if ((c.base & 0x1FF80000u) == 0x1FC00000u)
            std::memcpy(bios_rom + (c.base & 0x7FFFFu), words, sizeof words);
        else
            for (u32 i = 0; i < 3; ++i) poke(c.base + 4 * i, words[i]);
        cpu.gpr[A0] = DATA;
        cpu.gpr[T0] = 0x11u;
        EXPECT_EQ(run(c.base, c.base + 12), c.base + 12);
        EXPECT_EQ(cpu.gpr[T1], c.delayed ? 0x11u : 0x12345678u);
        EXPECT_EQ(cpu.gpr[T2], 0x12345678u);
        EXPECT_EQ(cpu.gpr[T0], 0x12345678u);
    }
}

TEST_F(InterpTest, LwlThenLwrInTheDelaySlotMergeInKernelRam) {
    poke(DATA, 0x33221100u);
    poke(DATA + 4, 0x77665544u);
    cpu.gpr[A0] = DATA + 1;
    cpu.gpr[T0] = 0xAABBCCDDu;
    code(KCODE, {I(0x22, T0, A0, 3), I(0x26, T0, A0, 0), addu(T1, T0, 0), addu(T2, T0, 0)});
    run(KCODE, KCODE + 16);
    EXPECT_EQ(cpu.gpr[T1], 0x44BBCCDDu);  // the LWR's delay slot sees the LWL's merge
    EXPECT_EQ(cpu.gpr[T2], 0x44332211u);  // the unaligned word at DATA + 1
}

TEST_F(InterpTest, ABackToBackLoadOfTheSameRegisterDropsTheFirstValue) {
    poke(DATA, 0x1111u);
    poke(DATA + 4, 0x2222u);
    cpu.gpr[A0] = DATA;
    cpu.gpr[T0] = 0x9u;
    code(KCODE, {lw(T0, 0, A0), lw(T0, 4, A0), addu(T1, T0, 0), addu(T2, T0, 0)});
    run(KCODE, KCODE + 16);
    EXPECT_EQ(cpu.gpr[T1], 0x9u);
    EXPECT_EQ(cpu.gpr[T2], 0x2222u);
}

TEST_F(InterpTest, PendingLoadCanBeSavedDiscardedRestoredAndFlushed) {
    poke(DATA, 0x55u);
    cpu.gpr[A0] = DATA;
    cpu.gpr[T0] = 0x1u;
    poke(KCODE, lw(T0, 0, A0));
    step(KCODE);
    EXPECT_EQ(cpu.gpr[T0], 0x1u);
    DirtyRamLdDelay saved{};
    dirty_ram_ld_delay_save(&saved);
    EXPECT_EQ(saved.armed, 1u);
    EXPECT_EQ(saved.rt, T0);
    EXPECT_EQ(saved.val, 0x55u);
    EXPECT_EQ(saved.age, 0u);
    dirty_ram_ld_delay_discard();
    dirty_ram_ld_delay_flush(cpu.gpr);
    EXPECT_EQ(cpu.gpr[T0], 0x1u);  // discarded: nothing to write
    dirty_ram_ld_delay_restore(&saved);
    dirty_ram_ld_delay_flush(cpu.gpr);
    EXPECT_EQ(cpu.gpr[T0], 0x55u);
    dirty_ram_ld_delay_save(nullptr);   // null records are ignored
    dirty_ram_ld_delay_restore(nullptr);
}

// ------------------------------------------------------------ branches and jumps

TEST_F(InterpTest, ConditionalBranchesRunTheirSlotAndLink) {
    struct Case { u32 insn; u32 a, b; bool taken; bool link; };
    const Case cases[] = {
        {beq(T0, T1, 3), 5, 5, true, false},            {beq(T0, T1, 3), 5, 6, false, false},
        {I(0x05, T1, T0, 3), 5, 6, true, false},        {I(0x05, T1, T0, 3), 5, 5, false, false},
        {I(0x06, 0, T0, 3), 0, 0, true, false},         {I(0x06, 0, T0, 3), 0xFFFFFFFFu, 0, true, false},
        {I(0x06, 0, T0, 3), 1, 0, false, false},        {I(0x07, 0, T0, 3), 1, 0, true, false},
        {I(0x07, 0, T0, 3), 0, 0, false, false},        {regimm(0, T0, 3), 0x80000000u, 0, true, false},
        {regimm(0, T0, 3), 0, 0, false, false},         {regimm(1, T0, 3), 0, 0, true, false},
        {regimm(1, T0, 3), 0xFFFFFFFFu, 0, false, false}, {regimm(16, T0, 3), 0xFFFFFFFFu, 0, true, true},
        {regimm(16, T0, 3), 1, 0, false, true},         {regimm(17, T0, 3), 1, 0, true, true},
        {regimm(17, T0, 3), 0x80000000u, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.insn << " " << c.a << " " << c.b);
        cpu.gpr[T0] = c.a;
        cpu.gpr[T1] = c.b;
        cpu.gpr[T5] = 0;
        cpu.gpr[RA] = 0xDEADu;
        g_dirty_ram_insns_run = 0;
        code(CODE, {c.insn, addiu(T5, T5, 1)});
        EXPECT_EQ(step(CODE), 1);
        EXPECT_EQ(cpu.pc, c.taken ? CODE + 16 : CODE + 8);
        EXPECT_EQ(cpu.gpr[T5], 1u);  // the delay slot ran
        EXPECT_EQ(g_dirty_ram_insns_run, 1u);
        EXPECT_EQ(cpu.gpr[RA], c.link ? CODE + 8 : 0xDEADu);
    }
}

TEST_F(InterpTest, BranchReadsItsOperandsBeforeTheDelaySlot) {
    cpu.gpr[T0] = 1;
    code(CODE, {beq(T0, 0, 3), addiu(T0, 0, 0)});  // the slot clears t0 after the test
    EXPECT_EQ(step(CODE), 1);
    EXPECT_EQ(cpu.pc, CODE + 8);
    cpu.gpr[T0] = 0x80020000u;
    code(CODE, {R(0x08, 0, T0, 0), addiu(T0, T0, 4)});  // jr t0; addiu t0, t0, 4
    EXPECT_EQ(step(CODE), 1);
    EXPECT_EQ(cpu.pc, 0x80020000u);
    EXPECT_EQ(cpu.gpr[T0], 0x80020004u);
}

TEST_F(InterpTest, JumpTargetsStayInTheSlotRegion) {
    code(CODE, {j(0x80123450u), addiu(T5, T5, 1)});
    EXPECT_EQ(step(CODE), 1);
    EXPECT_EQ(cpu.pc, 0x80123450u);
    EXPECT_EQ(cpu.gpr[T5], 1u);
}

TEST_F(InterpTest, CallsLinkAndStayInterpretedInsideTheSpan) {
    dirty_ram_span_set(CODE & 0x1FFFFFFFu, (CODE & 0x1FFFFFFFu) + 0x100);
    code(CODE, {jal(0x80012340u), addiu(T5, T5, 1)});
    EXPECT_EQ(step(CODE), 1);
    EXPECT_EQ(cpu.pc, 0x80012340u);
    EXPECT_EQ(cpu.gpr[RA], CODE + 8);
    EXPECT_EQ(cpu.gpr[T5], 1u);
    // JALR links through rd and reads its target before the slot.
    cpu.gpr[T0] = 0x80015550u;
    code(CODE + 0x20, {R(0x09, T1, T0, 0), addiu(T0, 0, 0)});
    EXPECT_EQ(step(CODE + 0x20), 1);
    EXPECT_EQ(cpu.pc, 0x80015550u);
    EXPECT_EQ(cpu.gpr[T1], CODE + 0x28);
    dirty_ram_span_set(0, 0);
}

TEST_F(InterpTest, TransferInADelaySlotIsRefusedAndTheOuterBranchCompletes) {
    cpu.gpr[RA] = 0x1234u;
    const u32 slot = jal(0x80050000u);  // a JAL in the slot: never executed
    for (int taken = 0; taken < 2; ++taken) {
        interp_reset();
        cpu.gpr[T0] = taken ? 0 : 1;
        code(CODE, {beq(T0, 0, 5), slot});
        EXPECT_EQ(step(CODE), 1);
        EXPECT_EQ(cpu.pc, taken ? CODE + 24 : CODE + 8);
        EXPECT_EQ(cpu.gpr[RA], 0x1234u);
        EXPECT_EQ(g_unsupported_seen, 1u);
        EXPECT_EQ(g_unsupported_pc, CODE + 4);
        EXPECT_EQ(g_unsupported_insn, slot);
        EXPECT_STREQ(g_unsupported_reason, "control-transfer in delay slot");
        EXPECT_EQ(g_dirty_ram_aborts, 1u);
    }
}

// ------------------------------------------------------------ exceptions and refusals

TEST_F(InterpTest, MisalignedAccessesRaiseAddressErrors) {
    struct Case { u32 insn; u32 base; u32 bad; u32 code; };
    const Case cases[] = {
        {lw(T0, 2, A0), DATA, DATA + 2, 4},           {I(0x21, T0, A0, 1), DATA, DATA + 1, 4},
        {I(0x25, T0, A0, 3), DATA, DATA + 3, 4},      {I(0x29, T0, A0, 1), DATA, DATA + 1, 5},
        {sw(T0, 3, A0), DATA, DATA + 3, 5},           {R(0x08, 0, A0, 0), DATA + 2, DATA + 2, 4},
        {R(0x09, RA, A0, 0), DATA + 1, DATA + 1, 4},
    };
    for (int bev = 0; bev < 2; ++bev) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << std::hex << c.insn << " bev " << bev);
            cpu.gpr[A0] = c.base;
            cpu.gpr[T0] = 0x77u;
            cpu.gpr[RA] = 0x99u;
            poke(DATA, 0);
            cpu.cop0[PSX_COP0_SR] = 0x00000003u | (bev ? 0x00400000u : 0u);
            cpu.cop0[PSX_COP0_CAUSE] = 0x80000300u;  // branch-delay bit is cleared, IP bits kept
            poke(CODE, c.insn);
            poke(CODE + 4, addiu(T5, T5, 1));
            cpu.gpr[T5] = 0;
            EXPECT_EQ(step(CODE), 1);
            EXPECT_EQ(cpu.pc, bev ? 0xBFC00180u : 0x80000080u);
            EXPECT_EQ(cpu.cop0[PSX_COP0_BADVADDR], c.bad);
            EXPECT_EQ(cpu.cop0[PSX_COP0_CAUSE], 0x00000300u | (c.code << 2));
            EXPECT_EQ(cpu.cop0[PSX_COP0_EPC], CODE);
            EXPECT_EQ(cpu.cop0[PSX_COP0_SR], 0x0000000Cu | (bev ? 0x00400000u : 0u));
            EXPECT_EQ(cpu.gpr[T0], 0x77u);   // nothing loaded
            EXPECT_EQ(cpu.gpr[RA], 0x99u);   // no link written
            EXPECT_EQ(cpu.gpr[T5], 0u);      // no delay slot run
            EXPECT_EQ(peek(DATA), 0u);       // nothing stored
        }
    }
}

TEST_F(InterpTest, UnalignedLoadsAndStoresOfOtherKindsDoNotFault) {
    cpu.gpr[A0] = DATA + 1;
    code(CODE, {I(0x20, T0, A0, 0), I(0x24, T0, A0, 0), I(0x22, T0, A0, 0), I(0x26, T0, A0, 0),
                I(0x28, T0, A0, 0), I(0x2A, T0, A0, 0), I(0x2E, T0, A0, 0)});
    EXPECT_EQ(run(CODE, CODE + 28), CODE + 28);
    EXPECT_EQ(cpu.cop0[PSX_COP0_EPC], 0u);
}

TEST_F(InterpTest, AddressErrorInADelaySlotKeepsTheException) {
    cpu.gpr[A0] = DATA;
    code(CODE, {beq(0, 0, 8), lw(T0, 2, A0)});
    EXPECT_EQ(step(CODE), 1);
    EXPECT_EQ(cpu.pc, 0x80000080u);
    EXPECT_EQ(cpu.cop0[PSX_COP0_EPC], CODE);  // the branch re-runs after the handler
    EXPECT_EQ(cpu.cop0[PSX_COP0_CAUSE], 0x80000010u);
    EXPECT_EQ(cpu.cop0[PSX_COP0_BADVADDR], DATA + 2);
}

TEST_F(InterpTest, RefusedEncodingsAreReportedAndNotExecuted) {
    struct Case { u32 insn; const char* reason; };
    const Case cases[] = {
        {I(0x11, T0, 0, 0), "primary opcode"},     {I(0x13, T0, 0, 0), "primary opcode"},
        {I(0x27, T0, A0, 0), "primary opcode"},    {I(0x30, T0, A0, 0), "primary opcode"},
        {I(0x38, T0, A0, 0), "primary opcode"},    {I(0x3F, T0, A0, 0), "primary opcode"},
        {regimm(2, T0, 1), "REGIMM rt"},           {cop2(1, T0, 3), "COP2 op"},
        {cop2(8, T0, 3), "COP2 op"},               {I(0x10, T0, 1, 0), "COP0 op"},
        {I(0x10, T0, 0x10, 1), "COP0 op"},
    };
    u64 aborts = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.insn);
        g_unsupported_seen = 0;
        cpu.gpr[T0] = 0x5A5Au;
        cpu.gpr[A0] = DATA;
        poke(CODE + 4, c.insn);
        EXPECT_EQ(step(CODE + 4), 1);
        EXPECT_EQ(g_unsupported_seen, 1u);
        EXPECT_EQ(g_unsupported_pc, CODE + 4);
        EXPECT_EQ(g_unsupported_insn, c.insn);
        EXPECT_STREQ(g_unsupported_reason, c.reason);
        EXPECT_EQ(g_dirty_ram_aborts, ++aborts);
        EXPECT_EQ(cpu.gpr[T0], 0x5A5Au);
    }
}

TEST_F(InterpTest, WordsTheInterpreterRunsLookDecodable) {
    struct Case { u32 word; int want; };
    const Case cases[] = {
        {0xFFFFFFFFu, 0}, {0xFFFFFFFDu, 0}, {0x00000000u, 1}, {R(0x0C, 0, 0, 0), 1}, {R(0x0A, 0, 0, 0), 0},
        {R(0x01, 0, 0, 0), 0}, {R(0x2B, 1, 2, 3), 1}, {regimm(16, 1, 0), 1}, {regimm(2, 1, 0), 0},
        {I(0x10, 0, 4, 0), 1}, {I(0x11, 0, 0, 0), 0}, {I(0x12, 0, 0, 0), 1}, {I(0x27, 0, 0, 0), 0},
        {I(0x2E, 0, 0, 0), 1}, {I(0x2F, 0, 0, 0), 0}, {I(0x30, 0, 0, 0), 1}, {I(0x38, 0, 0, 0), 1},
        {I(0x3A, 0, 0, 0), 1}, {I(0x3B, 0, 0, 0), 0}, {I(0x31, 0, 0, 0), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(dirty_ram_word_looks_decodable(c.word), c.want) << std::hex << c.word;
}

TEST_F(InterpTest, SyscallRunsTheKernelCallAndContinues) {
    cpu.gpr[A0] = 1;  // EnterCriticalSection
    cpu.cop0[PSX_COP0_SR] = 0x401u;
    poke(CODE, R(0x0C, 0, 0, 0));
    u32 next = 0;
    EXPECT_EQ(step(CODE, &next), 0);
    EXPECT_EQ(next, CODE + 4);
    EXPECT_EQ(cpu.gpr[V0], 1u);
    EXPECT_EQ(cpu.cop0[PSX_COP0_SR], 0x400u);
}

// ------------------------------------------------------------ COP0

TEST_F(InterpTest, Cop0MovesAndCauseWrites) {
    cpu.cop0[PSX_COP0_SR] = 0x00000400u;
    code(CODE, {mfc0(T0, PSX_COP0_SR), addu(T1, T0, 0)});
    run(CODE, CODE + 8);
    EXPECT_EQ(cpu.gpr[T1], 0x00000400u);  // no delay for MFC0
    // Only the software-interrupt bits of Cause are writable.
    cpu.cop0[PSX_COP0_CAUSE] = 0x8000047Cu;
    cpu.gpr[T0] = 0xFFFFFFFFu;
    poke(CODE, mtc0(T0, PSX_COP0_CAUSE));
    EXPECT_EQ(step(CODE), 0);
    EXPECT_EQ(cpu.cop0[PSX_COP0_CAUSE], 0x8000077Cu);
    cpu.gpr[T0] = 0;
    step(CODE);
    EXPECT_EQ(cpu.cop0[PSX_COP0_CAUSE], 0x8000047Cu);
    // Other registers are written whole.
    cpu.gpr[T0] = 0x12345678u;
    poke(CODE, mtc0(T0, PSX_COP0_EPC));
    step(CODE);
    EXPECT_EQ(cpu.cop0[PSX_COP0_EPC], 0x12345678u);
}

struct IrqProbe {
    u32 calls = 0;
    u32 resume_seen = 0;
    u32 redirect = 0;
};

void irq_probe(CPUState* cpu, u32, void* user) {
    auto* p = static_cast<IrqProbe*>(user);
    ++p->calls;
    p->resume_seen = g_dirty_safe_resume_pc;
    if (p->redirect) cpu->pc = p->redirect;
}

TEST_F(InterpTest, SoftwareInterruptIsTestedRightAfterTheWrite) {
    IrqProbe probe;
    psx_irq_set_check_observer(irq_probe, &probe);
    cpu.cop0[PSX_COP0_SR] = 0x00000101u;
    post_exception_cooldown_until = ~0ull;  // the observer stands in for the delivery
    cpu.gpr[T0] = 0x100u;
    poke(CODE, mtc0(T0, PSX_COP0_CAUSE));
    u32 next = 0;
    EXPECT_EQ(step(CODE, &next), 0);  // not taken: go on
    EXPECT_EQ(probe.calls, 1u);
    EXPECT_EQ(probe.resume_seen, CODE + 4);
    EXPECT_EQ(g_dirty_safe_resume_pc, 0u);
    probe.redirect = 0x80000080u;
    EXPECT_EQ(step(CODE), 1);         // taken
    EXPECT_EQ(cpu.pc, 0x80000080u);
    // Interrupts disabled, or nothing pending in both: no check.
    cpu.cop0[PSX_COP0_SR] = 0x00000100u;
    step(CODE);
    cpu.cop0[PSX_COP0_SR] = 0x00000201u;
    step(CODE);
    EXPECT_EQ(probe.calls, 2u);
}

TEST_F(InterpTest, RfePopsTheModeStackAndMarksTheEscape) {
    // Funct 0x10 is RFE for every rs with the coprocessor-operation bit.
    for (u32 rs : {0x10u, 0x11u, 0x1Fu}) {
        SCOPED_TRACE(rs);
        in_exception = 1;
        g_rfe_escape_pending = 0;
        cpu.cop0[PSX_COP0_SR] = 0x0040003Cu;
        poke(CODE, I(0x10, 0, rs, 0x10));
        EXPECT_EQ(step(CODE), 0);
        EXPECT_EQ(cpu.cop0[PSX_COP0_SR], 0x0040003Fu);
        EXPECT_EQ(g_rfe_escape_pending, 1);
        EXPECT_EQ(g_unsupported_seen, 0u);
    }
}

// ------------------------------------------------------------ COP2

TEST_F(InterpTest, Cop2MovesLoadsStoresAndCommands) {
    cpu.gpr[T0] = 0x11112222u;
    cpu.gpr[A0] = DATA;
    poke(DATA, 0xCAFEF00Du);
    // VXY0 (data 0), TRZ (control 7) and VXY1 (data 2) keep all 32 bits.
    code(CODE, {cop2(4, T0, 0), cop2(0, T1, 0), cop2(6, T0, 7), cop2(2, T2, 7),
                I(0x32, 2, A0, 0), I(0x3A, 2, A0, 4)});
    EXPECT_EQ(run(CODE, CODE + 24), CODE + 24);
    EXPECT_EQ(cpu.gte_data[0], 0x11112222u);
    EXPECT_EQ(cpu.gpr[T1], 0x11112222u);
    EXPECT_EQ(cpu.gte_ctrl[7], 0x11112222u);
    EXPECT_EQ(cpu.gpr[T2], 0x11112222u);
    EXPECT_EQ(cpu.gte_data[2], 0xCAFEF00Du);
    EXPECT_EQ(peek(DATA + 4), 0xCAFEF00Du);
    EXPECT_EQ(g_debug_last_store_pc, CODE + 20);
    // AVSZ3: OTZ = ZSF3 * (SZ1 + SZ2 + SZ3) >> 12.
    cpu.gte_data[17] = cpu.gte_data[18] = cpu.gte_data[19] = 0x1000u;
    cpu.gte_ctrl[29] = 0x555u;
    poke(CODE, 0x4B00002Du);
    EXPECT_EQ(step(CODE), 0);
    EXPECT_EQ(cpu.gte_data[7], 0xFFFu);
}

// ------------------------------------------------------------ cycles

TEST_F(InterpTest, StraightLineCodeChargesOneCyclePerInstruction) {
    code(CODE, {nop, addu(T0, T0, T0), nop, nop});
    u64 before = now();
    run(CODE, CODE + 16);
    EXPECT_EQ(now() - before, 4u);
}

TEST_F(InterpTest, InstructionCacheCostsRefillsAndUncachedFetches) {
    g_psx_icache_active = 1;
    code(CODE, {nop, nop, nop, nop});
    u64 before = now();
    run(CODE, CODE + 16);
    EXPECT_EQ(now() - before, 7u + 4u);
    before = now();
    run(CODE, CODE + 16);
    EXPECT_EQ(now() - before, 4u);
    before = now();
    run(0xA0010000u, 0xA0010010u);  // uncached mirror
    EXPECT_EQ(now() - before, 4u * 5u);
}

TEST_F(InterpTest, MultiplyLatencyIsWaitedOutByMflo) {
    struct Case { u32 rs; u64 wait; };
    const Case cases[] = {{0x7FF, 7}, {0x800, 10}, {static_cast<u32>(-0x800), 7}, {0x7FFFFFFFu, 14}};
    for (const Case& c : cases) {
        cpu.gpr[T0] = c.rs;
        cpu.gpr[T1] = 3;
        code(CODE, {R(0x18, 0, T0, T1), R(0x12, T2, 0, 0)});
        step(CODE);
        EXPECT_EQ(cost(CODE + 4), c.wait) << std::hex << c.rs;  // MFLO's own cycle included
    }
}

TEST_F(InterpTest, DivideLatencyLastCycleIsFree) {
    struct Case { u32 nops; u64 mflo_cost; };
    const Case cases[] = {{0, 37}, {34, 3}, {35, 1}, {36, 1}};
    for (const Case& c : cases) {
        cpu.gpr[T0] = 100;
        cpu.gpr[T1] = 7;
        poke(CODE, R(0x1A, 0, T0, T1));
        for (u32 i = 0; i < c.nops; ++i) poke(CODE + 4 + 4 * i, nop);
        poke(CODE + 4 + 4 * c.nops, R(0x12, T2, 0, 0));
        run(CODE, CODE + 4 + 4 * c.nops);
        EXPECT_EQ(cost(CODE + 4 + 4 * c.nops), c.mflo_cost) << c.nops;
        EXPECT_EQ(cpu.gpr[T2], 14u);
    }
}

TEST_F(InterpTest, GteReadStallsAndLetsIndependentCodeRunFree) {
    code(CODE, {addu(T5, T5, T5), cop2(0, T0, 7), nop, nop, nop, nop});
    psx_gte_set(&cpu, psx_gte_cmd_latency(0x2D));  // AVSZ3: 4 cycles
    EXPECT_EQ(cost(CODE), 1u);
    EXPECT_EQ(cost(CODE + 4), 3u);   // its own cycle and the 2 left
    EXPECT_EQ(cost(CODE + 8), 1u);   // commits t0 with a 2-cycle shadow
    EXPECT_EQ(cost(CODE + 12), 0u);
    EXPECT_EQ(cost(CODE + 16), 0u);
    EXPECT_EQ(cost(CODE + 20), 1u);
}

TEST_F(InterpTest, GteWriteWaitsForTheRunningCommand) {
    poke(CODE, cop2(4, T0, 1));
    psx_gte_set(&cpu, 22);
    EXPECT_EQ(cost(CODE), 22u);
}

TEST_F(InterpTest, ChargesTheSameCyclesAsTheCompiledCodeStep) {
    // The same instructions through the compiled-code helpers and through
    // the interpreter leave the same time and the same load-delay state.
    const u32 prog[] = {lw(T0, 0, A0), addu(T1, T1, T1), addu(T2, T2, T2), addu(T1, T0, T1),
                        lw(T2, 4, A0), lw(T2, 8, A0), sw(T1, 12, A0), addiu(T5, T5, 1), addu(T1, T1, T2)};
    cpu.gpr[A0] = DATA;
    CPUState ref = cpu;
    psx_cpu_reset_load_delay(&ref);
    u64 t0 = now();
    for (u32 w : prog) {
        if (mips_op(w) == MIPS_OP_LW)
            psx_cyc_load_word(&ref, ref.gpr[mips_rs(w)] + mips_simm(w), mips_rt(w), 1u << mips_rs(w));
        else
            psx_cyc_step(&ref, psx_cyc_dep_res_mask(w));
    }
    psx_cyc_batch_flush();
    u64 compiled = now() - t0;
    for (u32 i = 0; i < 9; ++i) poke(CODE + 4 * i, prog[i]);
    u64 t1 = now();
    run(CODE, CODE + 36);
    EXPECT_EQ(now() - t1, compiled);
    EXPECT_EQ(std::memcmp(cpu.ld_countdown, ref.ld_countdown, sizeof cpu.ld_countdown), 0);
    EXPECT_EQ(cpu.ld_current, ref.ld_current);
    EXPECT_EQ(cpu.ld_pending, ref.ld_pending);
    EXPECT_EQ(cpu.ld_latency, ref.ld_latency);
}

// Everything the interpreter changes, for comparing two runs.
struct RunOutcome {
    u32 gpr[32], hi, lo;
    u8 ld[40];
    u64 cycles;
    u32 data[8];
};

// Runs a mixed loop (loads of every width, a kernel-region load, ALU,
// MULT/MFLO, a store, branches with slots) from a fresh state.
RunOutcome run_mixed_program(CPUState& cpu, const PsxInterpSiteHooks* hooks) {
    static std::vector<u8> rom(PSX_ROM_SIZE);
    memory_init_with_rom(rom.data(), PSX_ROM_SIZE);
    psx_cycles_reset_for_boot();
    psx_icache_reset();
    g_psx_icache_active = 1;
    interp_reset();
    psx_cpu_init(&cpu);
    psx_cpu_reset_load_delay(&cpu);
    cpu.cop0[PSX_COP0_SR] = 0;
    const u32 data_words[8] = {0x80818283u, 0x7F00FF01u, 3, 4, 5, 6, 7, 8};
    for (u32 i = 0; i < 8; ++i) std::memcpy(g_psx_ram + (DATA & 0x1FFFFFu) + 4 * i, &data_words[i], 4);
    const u32 kernel[] = {lw(T1, 4, A0), addu(T2, T1, T2), R(0x08, 0, RA, 0), nop};  // jr ra
    for (u32 i = 0; i < 4; ++i) std::memcpy(g_psx_ram + (KCODE & 0x1FFFFFu) + 4 * i, &kernel[i], 4);
    const u32 prog[] = {
        addiu(T8, 0, 40),                         // 00
        lw(T0, 0, A0), addu(T2, T2, T2),          // 04 08 t0 becomes the shadow
        R(0x18, 0, T0, T4), addu(T7, T7, T7),     // 0C 10 mult names t0: the shadow ends
        I(0x20, T3, A0, 1), I(0x25, T4, A0, 2),   // 14 18 lb, lhu
        I(0x21, T5, A0, 6), R(0x12, T6, 0, 0),    // 1C 20 lh, mflo
        R(0x26, T7, T6, T3), sw(T7, 16, A0),      // 24 28
        jal(KCODE), addiu(T9, T9, 3),             // 2C 30 jal kernel code (slot)
        I(0x22, T5, A0, 5), I(0x26, T5, A0, 2),   // 34 38 lwl, lwr
        addiu(T8, T8, 0xFFFF),                    // 3C
        I(0x05, 0, T8, 0xFFF0),                   // 40 bne t8, zero, 04
        R(0x00, T9, 0, T9, 1),                    // 44 slot
        nop,                                      // 48
    };
    for (u32 i = 0; i < sizeof prog / 4; ++i) std::memcpy(g_psx_ram + (CODE & 0x1FFFFFu) + 4 * i, &prog[i], 4);
    cpu.gpr[A0] = DATA;
    dirty_ram_span_set(CODE & 0x1FFFFFFFu, (CODE & 0x1FFFFFFFu) + 0x100);
    g_interp_site_hooks = hooks;
    const u64 start = psx_get_cycle_count();
    u32 pc = CODE;
    for (u32 n = 0; n < 2000 && pc != CODE + 0x48 && !g_unsupported_seen; ++n) {
        u32 next;
        const int r = exec_one_fetched(&cpu, pc, fetch_word(pc), &next);
        pc = r ? cpu.pc : next;
    }
    g_interp_site_hooks = nullptr;
    dirty_ram_span_set(0, 0);
    RunOutcome o{};
    std::memcpy(o.gpr, cpu.gpr, sizeof o.gpr);
    o.hi = cpu.hi;
    o.lo = cpu.lo;
    std::memcpy(o.ld, cpu.ld_countdown, sizeof o.ld);
    o.cycles = psx_get_cycle_count() - start;
    std::memcpy(o.data, g_psx_ram + (DATA & 0x1FFFFFu), sizeof o.data);
    return o;
}

TEST_F(InterpTest, ShortcutAndFullStepsAgree) {
    // An installed but empty site table sends every instruction through the
    // full sequence of steps; without one most take the shortcut.
    const PsxInterpSiteHooks empty{};
    const RunOutcome fast = run_mixed_program(cpu, nullptr);
    ASSERT_FALSE(g_unsupported_seen);
    const RunOutcome full = run_mixed_program(cpu, &empty);
    ASSERT_FALSE(g_unsupported_seen);
    EXPECT_EQ(std::memcmp(fast.gpr, full.gpr, sizeof fast.gpr), 0);
    EXPECT_EQ(fast.hi, full.hi);
    EXPECT_EQ(fast.lo, full.lo);
    EXPECT_EQ(std::memcmp(fast.ld, full.ld, sizeof fast.ld), 0);
    EXPECT_EQ(fast.cycles, full.cycles);
    EXPECT_EQ(std::memcmp(fast.data, full.data, sizeof fast.data), 0);
    EXPECT_EQ(fast.gpr[T8], 0u);  // the loop ran to its end
    EXPECT_GT(fast.cycles, 40u * 16u);
}

// ------------------------------------------------------------ randomized agreement

// Random programs run once on the shortcut path and once through the full
// sequence of steps (an empty site table installed) from the same state;
// everything the interpreter changes must come out the same after every
// instruction.

// xorshift32: the same sequence for a seed on every host.
struct FuzzRng {
    u32 s;
    explicit FuzzRng(u32 seed) : s(seed * 0x9E3779B1u ^ 0xA5A5A5A5u) {
        if (s == 0) s = 1;
    }
    u32 next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    u32 below(u32 n) { return next() % n; }
    bool percent(u32 p) { return below(100) < p; }
    // A register value, biased to the edges of the arithmetic.
    u32 value() {
        switch (below(6)) {
        case 0: return 0;
        case 1: return static_cast<u32>(static_cast<i32>(below(17)) - 8);
        case 2: return 0x80000000u + below(3) - 1u;
        case 3: return 0xFFFF8000u + below(3) - 1u;
        default: return next();
        }
    }
    u32 imm16() {
        switch (below(5)) {
        case 0: return below(16);
        case 1: return 0x10000u - 1u - below(16);
        case 2: return 0x7FFFu + below(2);
        default: return next() & 0xFFFFu;
        }
    }
};

constexpr u32 k_fuzz_seeds = 400;
constexpr u32 k_fuzz_max_steps = 1000;
constexpr u32 k_fuzz_data_bytes = 256;          // at DATA, the only RAM the programs write
constexpr u32 k_fuzz_ptr_table = DATA + 0x100;  // four views of DATA + 0x80, read only
constexpr u32 k_fuzz_scratch = 0x1F800100u;     // a scratchpad area
constexpr u32 k_fuzz_scratch_bytes = 64;
constexpr u32 k_fuzz_exc_vector = 0x80000080u;  // SR.BEV clear
// Trampolines sit this far past the code: the same instruction-cache lines
// and decoded-form entries as the code.
constexpr u32 k_fuzz_far = 0x4000u;
constexpr u32 k_fuzz_no_reg = 32;
// Registers the random instructions never write: the data bases (the
// pointer register changes only by its own loads, always to a view of the
// data) and the pass counter (counted down by the tail); k1 belongs to the
// exception handler.
constexpr u32 k_fuzz_base = S5;      // DATA, offsets 0..255
constexpr u32 k_fuzz_alias = S6;     // a view of DATA + 0x80, offsets -128..127
constexpr u32 k_fuzz_ptr = FP;       // loaded from the pointer table, offsets -128..127
constexpr u32 k_fuzz_sp_base = K0;   // the scratchpad area, offsets 0..63
constexpr u32 k_fuzz_passes = S7;
constexpr u32 k_fuzz_dst[] = {AT, V0, V1, A0, A1, A2, A3, T0, T1, T2, T3, T4,
                              T5, T6, T7, S0, S1, S2, S3, S4, T8, T9, RA};
constexpr u32 k_fuzz_fixed[] = {ZERO, k_fuzz_base, k_fuzz_alias, k_fuzz_ptr, k_fuzz_sp_base, k_fuzz_passes};
// Where the code runs (weighted by repetition): game RAM, its mirrors,
// kernel RAM (loads delayed) and the ROM (loads delayed).
constexpr u32 k_fuzz_code_bases[] = {0x80010000u, 0x80010000u, 0x80010000u, 0x00010000u, 0xA0010000u,
                                     0x80004000u, 0x80004000u, 0x00004000u, 0xA000C000u, 0xBFC08000u};
// Views of DATA + 0x80: cached, uncached, user segment, the 2 MiB RAM
// mirrors, and KSEG2 (stores ignored; word and halfword loads see RAM,
// byte loads go through the memory map).
constexpr u32 k_fuzz_views[] = {0x80100080u, 0xA0100080u, 0x00100080u,
                                0x80300080u, 0x00700080u, 0xC0100080u};

struct FuzzProgram {
    u32 base = 0, end = 0, far_base = 0;
    std::vector<u32> words, far;
    u32 handler[4] = {};  // at the exception vector: on to end
    u32 gpr[32] = {}, hi = 0, lo = 0;
    u8 data[k_fuzz_data_bytes] = {};
    u32 ptr_table[4] = {};
    u8 scratch[k_fuzz_scratch_bytes] = {};
    int icache_active = 0, load_delay = 1;
    bool faults = false;  // some accesses misaligned
};

// Builds a body of ALU, shift, multiply/divide, load and store
// instructions (with a few coprocessor moves) and forward branches and
// jumps inside it, then a tail that runs the body again while the pass
// counter lasts. Some jumps go through trampolines that evict the body's
// cache lines and decoded forms. A load often feeds the next instruction
// (the kernel-region delay and the countdowns); bursts of loads fill the
// charge batch; the pointer register is loaded and soon used as a base.
class FuzzGen {
public:
    FuzzGen(FuzzRng& rng, u32 base, bool faults) : r_(rng), base_(base), faults_(faults) {}

    u32 far_base() const { return far_base_; }
    const std::vector<u32>& far() const { return far_; }

    std::vector<u32> build() {
        const u32 len = 24 + r_.below(72);
        far_base_ = base_ + k_fuzz_far + 4u * r_.below(len);
        while (body_.size() < len) {
            const u32 k = r_.below(100);
            if (k < 14 && body_.size() + 2 <= len) {
                branch(len);
            } else if (k < 16 && body_.size() + 2 <= len) {
                trampoline(len);
            } else if (k < 20) {
                // A divide by a register with a bit forced on.
                const u32 d = pool();
                emit(ori(d, src(), 1u << r_.below(16)));
                const u32 n = src();
                emit(r_.percent(50) ? div_(n, d) : divu(n, d));
            } else if (k < 24) {
                // The unaligned word idioms.
                u32 b, off;
                mem(1, &b, &off);
                if (r_.percent(50)) {
                    const u32 rt = dst();
                    emit(lwl(rt, off + 3u, b));
                    emit(lwr(rt, off, b));
                } else {
                    const u32 rt = src();
                    emit(swl(rt, off + 3u, b));
                    emit(swr(rt, off, b));
                }
            } else if (k < 26) {
                for (u32 n = 6 + r_.below(12); n > 0; --n) emit(load());
            } else if (k < 30) {
                // A pointer load, soon used as a base.
                emit(lw(k_fuzz_ptr, k_fuzz_ptr_table - DATA + 4u * r_.below(4), k_fuzz_base));
                for (u32 n = r_.below(3); n > 0; --n) emit(simple());
                emit(r_.percent(50) ? load(k_fuzz_ptr) : store(k_fuzz_ptr));
            } else {
                emit(simple());
            }
        }
        const u32 body = static_cast<u32>(body_.size());
        emit(addiu(k_fuzz_passes, k_fuzz_passes, 0xFFFF));
        emit(bne(k_fuzz_passes, ZERO, -static_cast<i32>(body + 2)));
        emit(slot());
        return body_;
    }

private:
    void emit(u32 insn, std::vector<u32>* out = nullptr) {
        (out ? out : &body_)->push_back(insn);
        hot_ = mips_is_load(insn) && mips_rt(insn) != 0 ? mips_rt(insn) : k_fuzz_no_reg;
    }
    u32 pool() { return k_fuzz_dst[r_.below(sizeof k_fuzz_dst / 4)]; }
    // A destination: sometimes the register a load just wrote, rarely r0.
    u32 dst() {
        if (hot_ != k_fuzz_no_reg && hot_ != k_fuzz_ptr && r_.percent(15)) return hot_;
        if (r_.percent(3)) return ZERO;
        return pool();
    }
    // A source: often the register a load just wrote.
    u32 src() {
        if (hot_ != k_fuzz_no_reg && r_.percent(60)) return hot_;
        if (r_.percent(12)) return k_fuzz_fixed[r_.below(sizeof k_fuzz_fixed / 4)];
        return pool();
    }
    // A data address for an access of align bytes: base register (any, or
    // the one given) and offset, misaligned now and then when faults are on.
    void mem(u32 align, u32* base, u32* off, u32 forced = k_fuzz_no_reg) {
        const u32 k = forced == k_fuzz_no_reg ? r_.below(10) : forced == k_fuzz_ptr ? 7 : 0;
        if (k < 4) {
            *base = k_fuzz_base;
            *off = r_.below(k_fuzz_data_bytes);
        } else if (k < 9) {
            *base = k < 7 ? k_fuzz_alias : k_fuzz_ptr;
            *off = static_cast<u32>(static_cast<i32>(r_.below(k_fuzz_data_bytes)) - 128);
        } else {
            *base = k_fuzz_sp_base;
            *off = r_.below(k_fuzz_scratch_bytes);
        }
        *off &= ~(align - 1u);
        if (faults_ && align > 1 && r_.percent(8)) *off |= 1u + r_.below(align - 1u);
    }
    u32 load(u32 base_reg = k_fuzz_no_reg) {
        constexpr u32 (*ops[])(u32, u32, u32) = {lb, lbu, lh, lhu, lw, lwl, lwr};
        constexpr u32 align[] = {1, 1, 2, 2, 4, 1, 1};
        const u32 i = r_.below(7);
        u32 base, off;
        mem(align[i], &base, &off, base_reg);
        return ops[i](dst(), off, base);
    }
    u32 store(u32 base_reg = k_fuzz_no_reg) {
        constexpr u32 (*ops[])(u32, u32, u32) = {sb, sh, sw, swl, swr};
        constexpr u32 align[] = {1, 2, 4, 1, 1};
        const u32 i = r_.below(5);
        u32 base, off;
        mem(align[i], &base, &off, base_reg);
        return ops[i](src(), off, base);
    }
    // One instruction that is not a control transfer.
    u32 simple() {
        const u32 k = r_.below(100);
        if (k < 18) {
            constexpr u32 (*ops[])(u32, u32, u32) = {add, addu, sub, subu, and_, or_, xor_, nor, slt, sltu};
            return ops[r_.below(10)](dst(), src(), src());
        }
        if (k < 24) {
            constexpr u32 (*ops[])(u32, u32, u32) = {sll, srl, sra};
            return ops[r_.below(3)](dst(), src(), r_.below(32));
        }
        if (k < 28) {
            constexpr u32 (*ops[])(u32, u32, u32) = {sllv, srlv, srav};
            return ops[r_.below(3)](dst(), src(), src());
        }
        if (k < 41) {
            constexpr u32 (*ops[])(u32, u32, u32) = {addi, addiu, slti, sltiu, andi, ori, xori};
            return ops[r_.below(7)](dst(), src(), r_.imm16());
        }
        if (k < 44) return lui(dst(), r_.imm16());
        if (k < 47) return r_.percent(50) ? mult(src(), src()) : multu(src(), src());
        if (k < 52) return r_.percent(50) ? mflo(dst()) : mfhi(dst());
        if (k < 53) return r_.percent(50) ? mtlo(src()) : mthi(src());
        if (k < 73) return load();
        if (k < 90) return store();
        if (k < 92) {
            // COP0 reads of the registers an address error sets; EPC writes.
            constexpr u32 regs[] = {PSX_COP0_SR, PSX_COP0_CAUSE, PSX_COP0_EPC, PSX_COP0_BADVADDR};
            return r_.percent(75) ? mfc0(dst(), regs[r_.below(4)]) : mtc0(src(), PSX_COP0_EPC);
        }
        if (k < 96) {
            // GTE register moves (MFC2 0, CFC2 2, MTC2 4, CTC2 6).
            const u32 code = 2u * r_.below(4);
            return cop2(code, code < 4 ? dst() : src(), r_.below(32));
        }
        if (k < 98) {
            u32 base, off;
            mem(4, &base, &off);
            const u32 reg = r_.below(32);
            return r_.percent(50) ? lwc2(reg, off & ~3u, base) : swc2(reg, off & ~3u, base);
        }
        return nop;
    }
    // A delay slot: a simple instruction, or (faults on) now and then a
    // misaligned access.
    u32 slot() {
        if (!faults_ || !r_.percent(15)) return simple();
        constexpr u32 (*ops[])(u32, u32, u32) = {lh, lhu, lw, sh, sw};
        const u32 i = r_.below(5);
        u32 base, off;
        mem(4, &base, &off);
        return ops[i](i < 3 ? dst() : src(), off | (i == 2 || i == 4 ? 1u + r_.below(3) : 1u), base);
    }
    // A branch or J forward to a word of the body (or the tail).
    void branch(u32 len) {
        const u32 i = static_cast<u32>(body_.size());
        const u32 target = i + 2 + r_.below(len - i - 1);  // i + 2 .. len
        const i32 off = static_cast<i32>(target - (i + 1));
        const u32 a = src(), b = src();
        switch (r_.below(9)) {
        case 0: emit(beq(a, b, off)); break;
        case 1: emit(bne(a, b, off)); break;
        case 2: emit(blez(a, off)); break;
        case 3: emit(bgtz(a, off)); break;
        case 4: emit(bltz(a, off)); break;
        case 5: emit(bgez(a, off)); break;
        case 6: emit(bltzal(a, off)); break;
        case 7: emit(bgezal(a, off)); break;
        default: emit(j(base_ + 4u * target)); break;
        }
        emit(slot());
    }
    // J to a trampoline that runs a few instructions and jumps forward into
    // the body.
    void trampoline(u32 len) {
        const u32 i = static_cast<u32>(body_.size());
        const u32 target = i + 2 + r_.below(len - i - 1);
        emit(j(far_base_ + 4u * static_cast<u32>(far_.size())));
        emit(slot());
        for (u32 n = r_.below(4); n > 0; --n) emit(simple(), &far_);
        emit(j(base_ + 4u * target), &far_);
        emit(slot(), &far_);
    }

    FuzzRng& r_;
    const u32 base_;
    const bool faults_;
    u32 far_base_ = 0;
    std::vector<u32> body_, far_;
    u32 hot_ = k_fuzz_no_reg;
};

FuzzProgram fuzz_program(u32 seed) {
    FuzzRng rng(seed);
    FuzzProgram p;
    p.base = k_fuzz_code_bases[rng.below(sizeof k_fuzz_code_bases / 4)];
    p.icache_active = rng.percent(50) ? 1 : 0;
    p.load_delay = rng.percent(90) ? 1 : 0;
    p.faults = rng.percent(30);
    FuzzGen gen(rng, p.base, p.faults);
    p.words = gen.build();
    p.far = gen.far();
    p.far_base = gen.far_base();
    p.end = p.base + 4u * static_cast<u32>(p.words.size());
    const u32 handler[4] = {lui(K1, p.end >> 16), ori(K1, K1, p.end & 0xFFFFu), jr(K1), nop};
    std::memcpy(p.handler, handler, sizeof handler);
    for (u32 i = 1; i < 32; ++i) p.gpr[i] = rng.value();
    p.gpr[k_fuzz_base] = DATA;
    p.gpr[k_fuzz_alias] = k_fuzz_views[rng.below(sizeof k_fuzz_views / 4)];
    p.gpr[k_fuzz_ptr] = k_fuzz_views[rng.below(sizeof k_fuzz_views / 4)];
    p.gpr[k_fuzz_sp_base] = k_fuzz_scratch;
    p.gpr[k_fuzz_passes] = 1 + rng.below(3);
    p.hi = rng.value();
    p.lo = rng.value();
    for (u8& b : p.data) b = static_cast<u8>(rng.next());
    for (u32& v : p.ptr_table) v = k_fuzz_views[rng.below(sizeof k_fuzz_views / 4)];
    for (u8& b : p.scratch) b = static_cast<u8>(rng.next());
    return p;
}

// Everything the interpreter changes in a fuzz run, and where it stopped.
struct FuzzOutcome {
    u32 gpr[32], hi, lo, cop0[32], gte_data[32], gte_ctrl[32];
    u8 ld[40];
    u64 muldiv_ready, gte_ready, cycles;
    DirtyRamLdDelay pend;
    u8 data[k_fuzz_data_bytes];
    u8 scratch[k_fuzz_scratch_bytes];
    u32 pc, steps, last_pc, last_insn;
    bool refused;
};

void fuzz_capture(const CPUState& cpu, FuzzOutcome* o) {
    std::memcpy(o->gpr, cpu.gpr, sizeof o->gpr);
    o->hi = cpu.hi;
    o->lo = cpu.lo;
    std::memcpy(o->cop0, cpu.cop0, sizeof o->cop0);
    std::memcpy(o->gte_data, cpu.gte_data, sizeof o->gte_data);
    std::memcpy(o->gte_ctrl, cpu.gte_ctrl, sizeof o->gte_ctrl);
    std::memcpy(o->ld, cpu.ld_countdown, sizeof o->ld);
    o->muldiv_ready = cpu.muldiv_ready;
    o->gte_ready = cpu.gte_ready;
    o->cycles = psx_get_cycle_count();
    dirty_ram_ld_delay_save(&o->pend);
    std::memcpy(o->data, g_psx_ram + (DATA & g_psx_ram_mask), sizeof o->data);
    std::memcpy(o->scratch, scratchpad + (k_fuzz_scratch & (PSX_SCRATCH_SIZE - 1u)), sizeof o->scratch);
    o->refused = g_unsupported_seen != 0;
}

// A digest of the captured state, for comparing two runs after every step.
u64 fuzz_digest(const FuzzOutcome& o) {
    u64 h = 0xCBF29CE484222325ull;
    auto mix = [&h](const void* p, size_t n) {
        const u8* b = static_cast<const u8*>(p);
        for (size_t i = 0; i + 4 <= n; i += 4) {
            u32 w;
            std::memcpy(&w, b + i, 4);
            h = (h ^ w) * 0x100000001B3ull;
        }
    };
    mix(&o, offsetof(FuzzOutcome, muldiv_ready));  // gpr .. ld
    const u64 wide[] = {o.muldiv_ready, o.gte_ready, o.cycles};
    mix(wide, sizeof wide);
    mix(&o.pend, sizeof o.pend);
    mix(&o.pc, sizeof o.pc);
    mix(o.data, sizeof o.data);
    mix(o.scratch, sizeof o.scratch);
    return h;
}

void fuzz_place(u32 addr, const u32* words, size_t n) {
    u8* dst = (addr & 0x1FF80000u) == 0x1FC00000u ? bios_rom + (addr & (PSX_ROM_SIZE - 1u))
                                                   : g_psx_ram + (addr & g_psx_ram_mask);
    if (n) std::memcpy(dst, words, 4 * n);
    for (size_t i = 0; i < n; ++i) {  // not executed yet
        const u32 pc = addr + 4u * static_cast<u32>(i), phys = pc & 0x1FFFFFFFu;
        if (phys < g_psx_ram_size) g_dirty_ram_exec_pc_bitmap[phys >> 7] &= ~(1u << ((pc >> 2) & 31u));
    }
}

// Runs at most max_steps instructions (a transfer with its slot counts as
// one) of p from the same state each time: memory as the last
// memory_init_with_rom left it (a program writes only its code, data and
// scratchpad areas, which are put back here, and marks its words as
// executed, which is undone here) and the execution core freshly reset.
// With a trace, the digest of the state after each step is appended.
FuzzOutcome run_fuzz(CPUState& cpu, const FuzzProgram& p, const PsxInterpSiteHooks* hooks, u32 max_steps,
                     std::vector<u64>* trace) {
    psx_cycles_reset_for_boot();
    psx_icache_reset();
    g_psx_icache_active = p.icache_active;
    g_psx_load_delay = p.load_delay;
    interp_reset();
    psx_cpu_init(&cpu);
    psx_cpu_reset_load_delay(&cpu);
    cpu.cop0[PSX_COP0_SR] = 0;
    fuzz_place(p.base, p.words.data(), p.words.size());
    fuzz_place(p.far_base, p.far.data(), p.far.size());
    fuzz_place(k_fuzz_exc_vector, p.handler, 4);
    std::memcpy(g_psx_ram + (DATA & g_psx_ram_mask), p.data, sizeof p.data);
    std::memcpy(g_psx_ram + (k_fuzz_ptr_table & g_psx_ram_mask), p.ptr_table, sizeof p.ptr_table);
    std::memcpy(scratchpad + (k_fuzz_scratch & (PSX_SCRATCH_SIZE - 1u)), p.scratch, sizeof p.scratch);
    std::memcpy(cpu.gpr, p.gpr, sizeof cpu.gpr);
    cpu.hi = p.hi;
    cpu.lo = p.lo;
    g_interp_site_hooks = hooks;
    FuzzOutcome o{};
    u32 pc = p.base;
    while (o.steps < max_steps && pc != p.end && !g_unsupported_seen) {
        o.last_pc = pc;
        o.last_insn = fetch_word(pc);
        u32 next;
        const int r = exec_one_fetched(&cpu, pc, o.last_insn, &next);
        pc = r ? cpu.pc : next;
        ++o.steps;
        if (trace) {
            o.pc = pc;
            fuzz_capture(cpu, &o);
            trace->push_back(fuzz_digest(o));
        }
    }
    g_interp_site_hooks = nullptr;
    fuzz_capture(cpu, &o);
    o.pc = pc;
    return o;
}

// The fields in which two outcomes differ, "" when they agree.
std::string fuzz_diff(const FuzzOutcome& f, const FuzzOutcome& g) {
    std::ostringstream os;
    os << std::hex;
    auto field = [&os](const std::string& name, u64 a, u64 b) {
        if (a != b) os << " " << name << " shortcut 0x" << a << " full 0x" << b << ";";
    };
    auto words = [&field](const char* name, const u32* a, const u32* b, u32 n) {
        for (u32 i = 0; i < n; ++i) field(std::string(name) + "[" + std::to_string(i) + "]", a[i], b[i]);
    };
    auto bytes = [&field](const char* name, const u8* a, const u8* b, u32 n) {
        for (u32 i = 0; i < n; ++i) field(std::string(name) + " +" + std::to_string(i), a[i], b[i]);
    };
    words("gpr", f.gpr, g.gpr, 32);
    field("hi", f.hi, g.hi);
    field("lo", f.lo, g.lo);
    words("cop0", f.cop0, g.cop0, 32);
    words("gte_data", f.gte_data, g.gte_data, 32);
    words("gte_ctrl", f.gte_ctrl, g.gte_ctrl, 32);
    bytes("load-delay byte", f.ld, g.ld, sizeof f.ld);
    field("muldiv_ready", f.muldiv_ready, g.muldiv_ready);
    field("gte_ready", f.gte_ready, g.gte_ready);
    field("cycles", f.cycles, g.cycles);
    field("pending rt", f.pend.rt, g.pend.rt);
    field("pending val", f.pend.val, g.pend.val);
    field("pending age", f.pend.age, g.pend.age);
    field("pending armed", f.pend.armed, g.pend.armed);
    bytes("data", f.data, g.data, sizeof f.data);
    bytes("scratch", f.scratch, g.scratch, sizeof f.scratch);
    field("pc", f.pc, g.pc);
    field("steps", f.steps, g.steps);
    field("refused", f.refused, g.refused);
    return os.str();
}

TEST_F(InterpTest, ShortcutAndFullStepsAgreeOnRandomPrograms) {
    const PsxInterpSiteHooks empty{};
    const int saved_load_delay = g_psx_load_delay;
    static std::vector<u8> rom(PSX_ROM_SIZE);
    u32 failures = 0, delayed = 0, faulted = 0, slot_faulted = 0;
    std::vector<u64> fast_trace, full_trace;
    FuzzOutcome fast, full;
    for (u32 seed = 1; seed <= k_fuzz_seeds && failures < 3; ++seed) {
        const FuzzProgram p = fuzz_program(seed);
        memory_init_with_rom(rom.data(), PSX_ROM_SIZE);
        // Odd seeds run the full steps first, so that the shortcut finds the
        // program's decoded forms already cached and takes its first pass
        // too; even seeds start it with other code's forms cached.
        auto run_both = [&](u32 max_steps, bool traced) {
            fast_trace.clear();
            full_trace.clear();
            if (seed & 1u) full = run_fuzz(cpu, p, &empty, max_steps, traced ? &full_trace : nullptr);
            fast = run_fuzz(cpu, p, nullptr, max_steps, traced ? &fast_trace : nullptr);
            if (!(seed & 1u)) full = run_fuzz(cpu, p, &empty, max_steps, traced ? &full_trace : nullptr);
        };
        run_both(k_fuzz_max_steps, true);
        EXPECT_FALSE(full.refused) << "seed " << seed;
        EXPECT_EQ(full.pc, p.end) << "seed " << seed;  // the program (or the handler) ran to its end
        if (full.pend.rt != 0) ++delayed;                // a kernel-region load was held back
        if (full.cop0[PSX_COP0_BADVADDR] != 0) ++faulted;
        if (full.cop0[PSX_COP0_CAUSE] & 0x80000000u) ++slot_faulted;
        if (fast_trace == full_trace && fuzz_diff(fast, full).empty()) continue;
        ++failures;
        // Replay both ways up to the first step after which they differ.
        u32 n = 0;
        while (n < fast_trace.size() && n < full_trace.size() && fast_trace[n] == full_trace[n]) ++n;
        run_both(n + 1, false);
        ADD_FAILURE() << "seed " << seed << std::hex << " (code at 0x" << p.base << ", icache " << p.icache_active
                      << ", load delay " << p.load_delay << "): step " << std::dec << n + 1 << std::hex << " pc 0x"
                      << full.last_pc << " insn 0x" << full.last_insn << ":" << fuzz_diff(fast, full);
    }
    g_psx_load_delay = saved_load_delay;
    EXPECT_EQ(failures, 0u);
    // The programs reach the kernel-region delay, address errors and
    // address errors in delay slots.
    EXPECT_GT(delayed, k_fuzz_seeds / 8);
    EXPECT_GT(faulted, k_fuzz_seeds / 20);
    EXPECT_GT(slot_faulted, k_fuzz_seeds / 40);
}

TEST_F(InterpTest, NoCyclesAreChargedDuringALockstepReplay) {
    code(CODE, {nop, nop});
    g_ls_replay_active = 1;
    u64 before = psx_cycle_count;
    run(CODE, CODE + 8);
    g_ls_replay_active = 0;
    EXPECT_EQ(psx_cycle_count, before);
}

// ------------------------------------------------------------ fetch and bookkeeping

TEST_F(InterpTest, RawFetchReachesEveryRegionAndNothingElse) {
    poke(0x80000010u, 0x0BADF00Du);
    u32 sp = 0x5C5C5C5Cu;
    std::memcpy(scratchpad + 0x100, &sp, 4);
    u32 rom = 0x13579BDFu;
    std::memcpy(bios_rom + 0x7FFFC, &rom, 4);
    EXPECT_EQ(fetch_word(0x80000010u), 0x0BADF00Du);
    EXPECT_EQ(fetch_word(0x80200010u), 0x0BADF00Du);   // 2 MiB mirrors
    EXPECT_EQ(fetch_word(0xA0600010u), 0x0BADF00Du);
    EXPECT_EQ(fetch_word(0x00000010u), 0x0BADF00Du);
    EXPECT_EQ(fetch_word(0x80000013u), 0x0BADF00Du);   // low bits ignored
    EXPECT_EQ(fetch_word(0x1F800100u), 0x5C5C5C5Cu);
    EXPECT_EQ(fetch_word(0xBFC7FFFCu), 0x13579BDFu);
    const u32 elsewhere[] = {0x1F000000u, 0x1F801070u, 0x1FC80000u, 0x00800000u, 0xFFFFFFFCu, 0xFFFFFFFFu, 0x9F7FFFFCu};
    for (u32 a : elsewhere) EXPECT_EQ(fetch_word(a), 0u) << std::hex << a;
}

TEST_F(InterpTest, ExecutedWordsAreMarked) {
    const u32 pc = 0x80012344u;
    poke(pc, nop);
    const u32 phys = pc & 0x1FFFFFFFu;
    EXPECT_EQ(g_dirty_ram_exec_pc_bitmap[phys >> 7] & (1u << ((pc >> 2) & 31u)), 0u);
    step(pc);
    EXPECT_NE(g_dirty_ram_exec_pc_bitmap[phys >> 7] & (1u << ((pc >> 2) & 31u)), 0u);
    EXPECT_NE(g_dirty_ram_exec_page_bitmap[phys >> 17] & (1u << ((pc >> 12) & 31u)), 0u);
}

// ------------------------------------------------------------ site hooks

struct HookState {
    i32 margin = 53;
    u32 site = 0;
    int preload = 0;
};
HookState g_hooks;

i32 hook_margin() { return g_hooks.margin; }
int hook_is_site(u32 pc) { return (pc & 0x1FFFFFFFu) == (g_hooks.site & 0x1FFFFFFFu); }
u32 hook_xclip(u32) { return 0x7FFFFFFFu; }
int hook_cull_slti(i32 x, i32 imm) { return x < imm + g_hooks.margin; }
int hook_preload() { return g_hooks.preload; }
int hook_angle_site(u32 pc, u32, int* out) {
    if (!hook_is_site(pc)) return 0;
    *out = 0x400;
    return 1;
}
int hook_backdrop_site(CPUState* cpu, u32 pc, u32) {
    if (!hook_is_site(pc)) return 0;
    cpu->gpr[T2] = 0xBDBDu;
    return 1;
}

TEST_F(InterpTest, WidescreenSitesReplacePlainResults) {
    PsxInterpSiteHooks hooks{};
    hooks.ws_x_margin = hook_margin;
    hooks.ws_activation_margin = hook_margin;
    hooks.ws_is_cull_branch_keep_site = hook_is_site;
    hooks.ws_is_cull_bias_site = hook_is_site;
    hooks.ws_is_cull_xclip_load_site = hook_is_site;
    hooks.ws_xclip_bound = hook_xclip;
    hooks.ws_is_cull_slti_site = hook_is_site;
    hooks.ws_cull_slti = hook_cull_slti;
    g_interp_site_hooks = &hooks;
    g_hooks = HookState{};
    g_hooks.site = CODE;

    cpu.gpr[T0] = 5;
    poke(CODE, beq(T0, T0, 4));  // a taken branch at a keep site is not taken
    EXPECT_EQ(step(CODE), 1);
    EXPECT_EQ(cpu.pc, CODE + 8);
    poke(CODE, addiu(T1, T0, 10));  // bias site: + activation margin
    step(CODE);
    EXPECT_EQ(cpu.gpr[T1], 5u + 10u + 53u);
    cpu.gpr[T0] = 372;
    poke(CODE, I(0x0A, T1, T0, 320));  // SLTI x < 320 widened by 53
    step(CODE);
    EXPECT_EQ(cpu.gpr[T1], 1u);
    cpu.gpr[T0] = 373;
    step(CODE);
    EXPECT_EQ(cpu.gpr[T1], 0u);
    cpu.gpr[A0] = DATA;
    poke(DATA, 100);
    poke(CODE, lw(T1, 0, A0));
    step(CODE);
    EXPECT_EQ(cpu.gpr[T1], 0x7FFFFFFFu);
    // The same code elsewhere keeps its plain results.
    poke(CODE + 4, addiu(T1, T0, 10));
    step(CODE + 4);
    EXPECT_EQ(cpu.gpr[T1], 373u + 10u);
    // An angle site gives the result of ADDI and ADDIU alike.
    hooks.ws_angle_site = hook_angle_site;
    for (u32 op : {0x08u, 0x09u}) {
        cpu.gpr[T1] = 0;
        poke(CODE, I(op, T1, T0, 10));
        step(CODE);
        EXPECT_EQ(cpu.gpr[T1], 0x400u) << op;
    }
}

TEST_F(InterpTest, BackdropSitesWriteTheirValueInsteadOfExecuting) {
    PsxInterpSiteHooks hooks{};
    hooks.ws_backdrop_preload = hook_preload;
    hooks.ws_backdrop_site = hook_backdrop_site;
    g_interp_site_hooks = &hooks;
    g_hooks = HookState{};
    g_hooks.site = CODE;
    poke(CODE, addiu(T2, T0, 1));
    cpu.gpr[T0] = 7;
    step(CODE);
    EXPECT_EQ(cpu.gpr[T2], 8u);  // preload off: executed
    g_hooks.preload = 1;
    u32 next = 0;
    EXPECT_EQ(step(CODE, &next), 0);
    EXPECT_EQ(next, CODE + 4);
    EXPECT_EQ(cpu.gpr[T2], 0xBDBDu);
}

}  // namespace
