// Lookups over generated dispatch tables and the entry into compiled game
// code, with the small test table generated from test_dispatch.toml.
#include "runtime/core/dispatch_table.h"
#include "runtime/core/vsync_query.h"
#include "runtime/devices/interrupts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/code_integrity.h"
#include "runtime/core/memory.h"
#include "runtime/fakes/fake_log.h"
#include "tests/runtime/core/dispatch_test_units.h"
#include "test_dispatch_rows.h"

extern const PsxDispatchRow k_test_dispatch_dispatch[];
extern const u32 k_test_dispatch_dispatch_count;
extern const u32 k_test_dispatch_code_range_count;

namespace {

constexpr u32 k_text_lo = 0x11CA8;
constexpr u32 k_text_hi = 0xAEF98;  // exclusive

u8 text_byte(u32 phys) { return static_cast<u8>(phys * 7 + (phys >> 8)); }

class DispatchTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::vector<u8> rom(PSX_ROM_SIZE, 0);
        ASSERT_EQ(memory_init_with_rom(rom.data(), PSX_ROM_SIZE), 1);
        code_integrity_reset_all();
        g_text_image_lo = 0x10000;
        g_overlay_region_floor = k_text_hi;
        text_.resize(k_text_hi - k_text_lo);
        for (u32 i = 0; i < text_.size(); ++i) text_[i] = text_byte(k_text_lo + i);
        std::memcpy(g_psx_ram + k_text_lo, text_.data(), text_.size());
        dirty_ram_register_text_image(k_text_lo, text_.data(), static_cast<u32>(text_.size()));
        psx_dispatch_tables_install(&k_test_dispatch_tables);
        test_dispatch_units_reset();
        fake_log_clear();
        fake_log_enable(true);
        std::memset(&cpu_, 0, sizeof cpu_);
        psx_install_accessors(&cpu_);
    }
    void TearDown() override {
        fake_log_enable(false);
        fake_log_clear();
        psx_dispatch_tables_install(nullptr);
    }
    std::vector<std::string> log_names() const {
        std::vector<std::string> names;
        for (const FakeCall& c : fake_log()) names.push_back(c.fn);
        return names;
    }
    std::vector<u8> text_;
    CPUState cpu_;
};

TEST_F(DispatchTableTest, GeneratedTableShape) {
    EXPECT_EQ(k_test_dispatch_dispatch_count, 10u);
    EXPECT_EQ(k_test_dispatch_code_range_count, 4u);
    EXPECT_EQ(k_test_dispatch_tables.window_lo_phys, 0x11CA8u);
    EXPECT_EQ(k_test_dispatch_tables.window_words, 160956u);
    for (u32 i = 1; i < k_test_dispatch_dispatch_count; ++i)
        EXPECT_LT(k_test_dispatch_dispatch[i - 1].addr, k_test_dispatch_dispatch[i].addr);
    // The resume row of the page-spanning function carries that function's range.
    const PsxDispatchRow* row = psx_game_lookup(0x80021010);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->resume_pc, 0x80021010u);
    EXPECT_EQ(row->range_count, 1u);
    EXPECT_EQ(k_test_dispatch_tables.ranges[2 * row->range_index], 0x80020F80u);
    EXPECT_EQ(k_test_dispatch_tables.ranges[2 * row->range_index + 1], 0x100u);
    EXPECT_EQ(k_test_dispatch_tables.ranges[2 * k_test_dispatch_code_range_count], 0u);
}

TEST_F(DispatchTableTest, LookupFindsExactKseg0RowsOnly) {
    struct Case { u32 addr; bool found; u32 resume_pc; };
    const Case cases[] = {
        {0x80011CA8, true, 0},           // first indexed word: entry row
        {0xA0011CA8, false, 0},          // same word through KSEG1
        {0x00011CA8, false, 0},          // same word through KUSEG
        {0x80011CB8, true, 0x80011CB8},  // resume row
        {0x80011CAC, false, 0},          // inside a function, no row
        {0x80011CAA, false, 0},          // misaligned
        {0x80011CA4, false, 0},          // word before the window
        {0x800AEF94, true, 0x800AEF94},  // last indexed word
        {0x800AEF98, false, 0},          // word after the window
        {0x800AEF80, true, 0},
        {0xA0020010, false, 0},
        {0x80020040, true, 0x80020040},  // chosen rows are in test tables
        {0x00000000, false, 0},
        {0xFFFFFFFC, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.addr);
        const PsxDispatchRow* row = psx_game_lookup(c.addr);
        EXPECT_EQ(row != nullptr, c.found);
        EXPECT_EQ(psx_game_is_function_entry(c.addr), c.found ? 1 : 0);
        EXPECT_EQ(psx_game_text_native_ok(c.addr), c.found ? 1 : 0);
        if (row) {
            EXPECT_EQ(row->addr, c.addr);
            EXPECT_EQ(row->resume_pc, c.resume_pc);
        }
    }
}

TEST_F(DispatchTableTest, AddressInTextIsAPageTestInEverySegment) {
    struct Case { u32 phys; int in; };
    const Case cases[] = {{0x10000, 1}, {0xAEFFC, 1}, {0x11CA8, 1}, {0xFFFC, 0}, {0xAF000, 0}, {0x0, 0}};
    for (u32 seg : {0x00000000u, 0x80000000u, 0xA0000000u, 0xC0000000u}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << std::hex << (seg | c.phys));
            EXPECT_EQ(psx_game_address_in_text(seg | c.phys), c.in);
        }
    }
}

TEST_F(DispatchTableTest, EntryRowRunsFromTheStart) {
    // The vertical-sync shortcut is offered the entry first; this call is
    // not a query (a0 is not -1), so it declines and the body runs.
    psx_vsync_query_hle_reset();
    psx_vsync_query_hle_configure(0x80020000u, 0x80001000u, 0x80001004u, 0x80001008u, 0x8000100Cu);
    cpu_.gpr[4] = 0;
    cpu_.pc = 0x12345678;
    u64 paths[6];
    psx_interrupt_check_path_diag(paths);
    const u64 checks_before = paths[0];
    EXPECT_EQ(psx_dispatch_game_compiled(&cpu_, 0x80020000), 1);
    psx_interrupt_check_path_diag(paths);
    EXPECT_EQ(paths[0], checks_before + 1);  // one interrupt check at the entry
    EXPECT_EQ(g_test_dispatch_calls, 1);
    EXPECT_EQ(g_test_dispatch_last.fn_entry, 0x80020000u);
    EXPECT_EQ(g_test_dispatch_last.pc_on_entry, 0u);
    EXPECT_EQ(g_test_dispatch_last.resumed_at, 0u);
    EXPECT_EQ(cpu_.pc, k_test_dispatch_next_pc);
    char stats[1024];
    psx_vsync_query_hle_stats_json(stats, sizeof stats);
    EXPECT_NE(std::string(stats).find("\"calls\":1,\"handled\":0,\"fallback_mode\":1,"), std::string::npos) << stats;
    psx_vsync_query_hle_reset();
}

TEST_F(DispatchTableTest, ResumeRowsEnterAtTheirOwnAddress) {
    for (u32 addr : {0x80020010u, 0x80020040u, 0x80021010u, 0x800AEF94u}) {
        SCOPED_TRACE(testing::Message() << std::hex << addr);
        test_dispatch_units_reset();
        EXPECT_EQ(psx_dispatch_game_compiled(&cpu_, addr), 1);
        EXPECT_EQ(g_test_dispatch_calls, 1);
        EXPECT_EQ(g_test_dispatch_last.pc_on_entry, addr);
        EXPECT_EQ(g_test_dispatch_last.resumed_at, addr);  // found in the generated resume list
    }
}

TEST_F(DispatchTableTest, NothingRunsWithoutARow) {
    for (u32 addr : {0x80020004u, 0xA0020000u, 0x80020002u, 0x800AEF98u}) {
        EXPECT_EQ(psx_dispatch_game_compiled(&cpu_, addr), 0);
    }
    EXPECT_EQ(g_test_dispatch_calls, 0);
    EXPECT_TRUE(fake_log().empty());
}

TEST_F(DispatchTableTest, ChangedTextRefusesUntilRestored) {
    const u32 phys = 0x20F90;  // inside test_func_80020F80, whose range spans two pages
    const u8 original = g_psx_ram[phys];
    psx_write_byte(0x80000000 | phys, static_cast<u8>(original ^ 0xFF));
    for (u32 addr : {0x80020F80u, 0x80021010u}) {
        EXPECT_EQ(psx_dispatch_game_compiled(&cpu_, addr), 0);
        EXPECT_EQ(psx_game_text_native_ok(addr), 0);
        EXPECT_EQ(psx_game_text_native_ok_full(addr), 0);
    }
    EXPECT_EQ(g_test_dispatch_calls, 0);
    EXPECT_TRUE(fake_log().empty());
    // Another function on the same page keeps running.
    EXPECT_EQ(psx_dispatch_game_compiled(&cpu_, 0x80020000), 1);

    psx_write_byte(0x80000000 | phys, original);
    EXPECT_EQ(psx_dispatch_game_compiled(&cpu_, 0x80021010), 1);
    EXPECT_EQ(g_test_dispatch_last.fn_entry, 0x80020F80u);
}

TEST_F(DispatchTableTest, NothingRunsWithoutATextImage) {
    code_integrity_reset_all();
    EXPECT_EQ(psx_dispatch_game_compiled(&cpu_, 0x80020000), 0);
    EXPECT_EQ(psx_game_text_native_ok(0x80020000), 0);
    EXPECT_EQ(g_test_dispatch_calls, 0);
}

TEST_F(DispatchTableTest, RowWithoutRangesNeverRuns) {
    static u16 index[4] = {1, 2, 0, 0};
    static const u32 ranges[] = {0x80011CA8, 0x10, 0, 0};
    static const PsxDispatchRow rows[] = {
        {0x80011CA8, 0, 0, 0, &test_func_80011CA8},  // no ranges
        {0x80011CAC, 0x80011CAC, 1, 1, &test_func_80011CA8},  // ranges beyond the table
    };
    static const PsxDispatchTables tables = {rows, 2, index, 0x11CA8, 4, ranges, 1};
    psx_dispatch_tables_install(&tables);
    EXPECT_EQ(psx_game_is_function_entry(0x80011CA8), 1);
    EXPECT_EQ(psx_game_text_native_ok(0x80011CA8), 0);
    EXPECT_EQ(psx_dispatch_game_compiled(&cpu_, 0x80011CA8), 0);
    EXPECT_EQ(psx_dispatch_game_compiled(&cpu_, 0x80011CAC), 0);
    EXPECT_EQ(g_test_dispatch_calls, 0);
}

TEST_F(DispatchTableTest, InstallNullRestoresTheGameTables) {
    psx_dispatch_tables_install(nullptr);
    EXPECT_EQ(g_psx_dispatch_tables, &k_psx_game_tables);
    EXPECT_EQ(k_psx_game_tables.rows, k_psx_game_dispatch);
    EXPECT_EQ(k_psx_game_tables.row_count, k_psx_game_dispatch_count);
    EXPECT_EQ(k_psx_game_tables.window_lo_phys, 0x11CA8u);
    EXPECT_EQ(k_psx_game_tables.window_words, 160956u);
    EXPECT_EQ(k_psx_game_code_ranges[2 * k_psx_game_code_range_count], 0u);
}

TEST_F(DispatchTableTest, LinkingTheGameMarksContinuationPassing) { EXPECT_EQ(g_psx_cps_mode, 1); }

}  // namespace
