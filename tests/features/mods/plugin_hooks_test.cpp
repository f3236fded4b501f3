// Plug-in activation and the hook tables on guest code placed in RAM: entry
// hooks in plan order with finish and filters, KSEG aliases, guest
// functions, instruction hooks with their word checks and the halt on a PC
// change, and the executable writes at the entry dispatch and after a restore.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "features/mods/mod_plugin_api.h"
#include "features/mods/runtime/netplay_mods.h"
#include "features/mods/packages/plugin_registry.h"
#include "runtime/core/memory.h"
#include "tests/features/mods/mod_runtime_fixture.h"

using CorvaneV4::ModPatchTarget;
using CorvaneV4::ModResolution;

namespace {

std::vector<std::string> g_calls;
bool g_finish = false;
std::int32_t g_filter_result = 0;

std::string current_id() {
    const auto* p = CorvaneV4::mod_runtime_state().current_plugin;
    return p ? p->id : "-";
}
void entry_a(CPUState* cpu, std::uint32_t pc) {
    g_calls.push_back("A:" + current_id() + ":" + std::to_string(pc));
    if (g_finish) psx_mod_finish_function(cpu);
}
void entry_b(CPUState*, std::uint32_t) { g_calls.push_back("B:" + current_id()); }
std::int32_t filter_b(CPUState*, std::uint32_t) {
    g_calls.push_back("filter");
    return g_filter_result;
}
void guest_body(CPUState* cpu, std::uint32_t) { cpu->gpr[PSX_REG_V0] = 77; }
void insn_hook(CPUState* cpu, std::uint32_t) { cpu->gpr[PSX_REG_T0] += 1; }
void insn_jumps(CPUState* cpu, std::uint32_t) { cpu->pc = 0x80020000u; }
void entry_throws(CPUState*, std::uint32_t) { throw std::runtime_error("boom"); }
void activate_a() { g_calls.push_back("activate:" + current_id()); }
void activate_b() { g_calls.push_back("activate:" + current_id()); }
void savestate_a() { g_calls.push_back("savestate:" + current_id()); }

class PluginHooks : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<u8> rom(PSX_ROM_SIZE);
        ASSERT_EQ(memory_init_with_rom(rom.data(), PSX_ROM_SIZE), 1);
        CorvaneV4::mod_clear_plugins_for_tests();
        g_calls.clear();
        g_finish = false;
        g_filter_result = 0;
        cpu = CPUState{};
        cpu.gpr[PSX_REG_RA] = 0x80012340u;
        cpu.pc = 0x80031294u;
    }
    void TearDown() override {
        mods_test::reset_runtime();
        CorvaneV4::mod_clear_plugins_for_tests();
    }
    // Commits a plan of plug-ins "mod.a" then "mod.b" and activates it.
    void activate(ModResolution plan = ModResolution{}) {
        mods_test::fresh_runtime("");
        plan.ok = true;
        plan.fingerprint = "fp";
        plan.plugins = {{"mod.a", "pkg", "a", false, false, false}, {"mod.b", "pkg", "b", false, false, false}};
        mods_test::install(std::move(plan));
        mod_runtime_activate_plugins();
    }
    CPUState cpu{};
};

TEST_F(PluginHooks, EntryHooksRunInPlanOrderAndFinishSkipsTheRest) {
    // Registered B first: the plan's order decides.
    ASSERT_EQ(psx_mod_register_function_entry_plugin("mod.b", 0x80031294u, entry_b), 1);
    ASSERT_EQ(psx_mod_register_function_entry_plugin("mod.a", 0x80031294u, entry_a), 1);
    ASSERT_EQ(psx_mod_register_activation_plugin("mod.b", activate_b), 1);
    ASSERT_EQ(psx_mod_register_activation_plugin("mod.a", activate_a), 1);
    activate();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"activate:mod.a", "activate:mod.b"}));
    EXPECT_EQ(current_id(), "-");
    EXPECT_EQ(g_psx_mod_function_entry_hooks, 2);
    g_calls.clear();
    EXPECT_EQ(psx_mod_function_entry(&cpu, 0xA0031294u), 0);  // the KSEG1 alias
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A:mod.a:" + std::to_string(0xA0031294u), "B:mod.b"}));
    EXPECT_EQ(cpu.pc, 0x80031294u);
    g_calls.clear();
    g_finish = true;
    EXPECT_EQ(psx_mod_function_entry(&cpu, 0x00031294u), 1);
    EXPECT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(cpu.pc, 0x80012340u);
    EXPECT_EQ(psx_mod_finish_function(&cpu), 0);  // outside a hook
    EXPECT_EQ(psx_mod_function_entry(&cpu, 0x80031298u), 0);  // no hook there
}

// Clearing the mods for a netplay session drops the plan's hooks with their
// tables: a title's netplay hook registered afterwards does not bring them back.
TEST_F(PluginHooks, ClearingForNetplayDropsThePlansHooks) {
    ASSERT_EQ(psx_mod_register_function_entry_plugin("mod.a", 0x80031294u, entry_a), 1);
    activate();
    ASSERT_EQ(g_psx_mod_function_entry_hooks, 1);
    ASSERT_TRUE(CorvaneV4::mod_runtime_clear_for_netplay(nullptr));
    ASSERT_EQ(psx_game_register_netplay_function_entry(0x80040000u, entry_b), 1);
    EXPECT_EQ(g_psx_mod_function_entry_hooks, 1);  // the title's hook only
    g_calls.clear();
    EXPECT_EQ(psx_mod_function_entry(&cpu, 0x80031294u), 0);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(PluginHooks, AFilterDecidesWhetherTheGuestFunctionRuns) {
    ASSERT_EQ(psx_mod_register_function_filter_plugin("mod.b", 0x80031294u, filter_b), 1);
    activate();
    for (std::int32_t result : {0, 1}) {
        SCOPED_TRACE(result);
        g_filter_result = result;
        cpu.pc = 0x80031294u;
        EXPECT_EQ(psx_mod_function_entry(&cpu, 0x80031294u), result);
        EXPECT_EQ(cpu.pc, result ? 0x80012340u : 0x80031294u);
    }
    EXPECT_EQ(psx_mod_function_entry_active(), 0);
}

TEST_F(PluginHooks, GuestFunctionsAnswerCallsToTheirAddress) {
    ASSERT_EQ(psx_mod_register_guest_function_plugin("mod.a", 0x8F000010u, guest_body), 1);
    activate();
    EXPECT_EQ(g_psx_mod_guest_functions, 1);
    EXPECT_EQ(psx_mod_dispatch_guest_function(&cpu, 0x0F000010u), 1);
    EXPECT_EQ(cpu.gpr[PSX_REG_V0], 77u);
    EXPECT_EQ(cpu.pc, 0x80012340u);
    EXPECT_EQ(psx_mod_dispatch_guest_function(&cpu, 0x0F000014u), 0);
    EXPECT_EQ(psx_mod_dispatch_guest_function(&cpu, 0xC0000000u), 0);
}

TEST_F(PluginHooks, InstructionHooksCheckTheWordInRamAndTheWordPassed) {
    constexpr u32 kInsn = 0x27BDFFE8u;  // addiu sp, sp, -24
    psx_host_write_word(0x80010000u, kInsn);
    psx_host_write_word(0x80010004u, 0x00000000u);
    ASSERT_EQ(psx_mod_register_instruction_plugin("mod.a", 0x80010000u, kInsn, insn_hook), 1);
    ASSERT_EQ(psx_mod_register_instruction_plugin("mod.b", 0x80010004u, kInsn, insn_hook), 1);
    activate();
    struct Case {
        u32 pc, word;
        u32 fired;
    };
    const Case cases[] = {{0x80010000u, kInsn, 1}, {0xA0010000u, kInsn, 1}, {0x80010000u, 0x24020001u, 0},
                          {0x80010004u, kInsn, 0}};  // RAM holds another word there
    for (const Case& c : cases) {
        cpu.gpr[PSX_REG_T0] = 0;
        psx_mod_instruction(&cpu, c.pc, c.word);
        EXPECT_EQ(cpu.gpr[PSX_REG_T0], c.fired) << std::hex << c.pc << " " << c.word;
    }
}

TEST_F(PluginHooks, AnInstructionCallbackThatMovesThePcHaltsNamingThePlugin) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    psx_host_write_word(0x80010000u, 0x27BDFFE8u);
    ASSERT_EQ(psx_mod_register_instruction_plugin("mod.b", 0x80010000u, 0x27BDFFE8u, insn_jumps), 1);
    activate();
    EXPECT_DEATH(psx_mod_instruction(&cpu, 0x80010000u, 0x27BDFFE8u), "mod plug-in mod.b: .*changed the PC");
}

TEST_F(PluginHooks, AnExceptionLeavingAHookHaltsAtTheHookBoundary) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_EQ(psx_mod_register_function_entry_plugin("mod.a", 0x80031294u, entry_throws), 1);
    activate();
    EXPECT_DEATH(psx_mod_function_entry(&cpu, 0x80031294u), "mod plug-in mod.a: boom");
}

ModResolution::Write main_write(u32 address, std::vector<u8> expected, std::vector<u8> replace) {
    ModResolution::Write w;
    w.target = ModPatchTarget::main_exe;
    w.address = address;
    w.expected = std::move(expected);
    w.replace = std::move(replace);
    return w;
}

TEST_F(PluginHooks, ExecutableWritesWaitForTheEntryAndAreAllOrNothing) {
    struct Case {
        const char* name;
        u32 dispatched;
        u8 second_guard;
        bool written;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {"KSEG0 entry", 0x80010000u, 0x22, true, "corvane: applied mod plan fp\n", ""},
        {"KSEG1 entry", 0xA0010000u, 0x22, true, "corvane: applied mod plan fp\n", ""},
        {"KUSEG entry", 0x00010000u, 0x22, true, "corvane: applied mod plan fp\n", ""},
        {"second guard fails", 0x80010000u, 0x99, false, "",
         "corvane: mod plan fp rejected at 0x80010011 (expected-byte guard failed; booting unmodified)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        psx_host_write_word(0x80010000u, 0x11111111u);
        psx_host_write_word(0x80010010u, 0x22222222u);
        ModResolution plan;
        plan.writes = {main_write(0x80010000u, {0x11, 0x11}, {0xAA, 0xBB}),
                       main_write(0x80010010u, {0x22, c.second_guard}, {0xCC, 0xDD})};
        activate(plan);
        CorvaneV4::mod_runtime_state().entry_pc = 0x00010000u;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        mod_runtime_on_dispatch(0x80010004u);  // not the entry
        mod_runtime_on_dispatch(c.dispatched);
        EXPECT_EQ(psx_read_word(0x80010000u), c.written ? 0x1111BBAAu : 0x11111111u);
        psx_host_write_word(0x80010000u, 0x11111111u);
        mod_runtime_on_dispatch(c.dispatched);  // once only
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.out);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.err);
        EXPECT_EQ(psx_read_word(0x80010010u), c.written ? 0x2222DDCCu : 0x22222222u);
    }
}

TEST_F(PluginHooks, ARestoreReappliesTheWritesUnlessTheEntryRefusedThem) {
    ASSERT_EQ(psx_mod_register_savestate_plugin("mod.a", savestate_a), 1);
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        g_calls.clear();
        psx_host_write_word(0x80010000u, 0x11111111u);
        ModResolution plan;
        plan.writes = {main_write(0x80010000u, {0x11, static_cast<u8>(refused ? 0x99 : 0x11)}, {0xAA, 0xBB})};
        activate(plan);
        CorvaneV4::mod_runtime_state().entry_pc = 0x00010000u;
        ::testing::internal::CaptureStderr();
        mod_runtime_on_dispatch(0x80010000u);
        ::testing::internal::GetCapturedStderr();
        psx_host_write_word(0x80010000u, 0x11111111u);  // the state loaded holds the stock bytes
        ::testing::internal::CaptureStdout();
        mod_runtime_on_savestate_loaded();
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("corvane: reapplied mod plan fp after savestate restore\n") != std::string::npos, !refused)
            << out;
        EXPECT_EQ(psx_read_word(0x80010000u), refused ? 0x11111111u : 0x1111BBAAu);
        EXPECT_EQ(g_calls, std::vector<std::string>{"savestate:mod.a"});
    }
}

TEST_F(PluginHooks, ARestoreBeforeTheEntryToleratesBytesThePlanWrites) {
    psx_host_write_word(0x80010000u, 0x1111BBAAu);  // a state taken after the writes
    ModResolution plan;
    plan.writes = {main_write(0x80010000u, {0x11, 0x11}, {0xAA, 0xBB})};
    activate(plan);
    ::testing::internal::CaptureStdout();
    mod_runtime_on_savestate_loaded();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "corvane: reapplied mod plan fp after savestate restore\n");
    EXPECT_TRUE(CorvaneV4::mod_runtime_state().main_writes_handled);
}

}  // namespace
