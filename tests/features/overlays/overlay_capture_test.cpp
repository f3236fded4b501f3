// Overlay capture: the evidence of interpreted RAM code written as snapshot
// files, preserved before a transfer overwrites it, and the auto-capture
// loop that hands it to the compile command until the code runs natively.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "features/overlays/overlay_autocompile.h"
#include "features/overlays/overlay_capture.h"
#include "overlay_fixture.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/fntrace.h"
#include "runtime/core/memory.h"
#include "runtime/core/scheduler_services.h"

namespace {

using namespace ovltest;
using ::testing::HasSubstr;
using ::testing::Not;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// FNV-1a, 64 bits, with the capture store's starting value.
u64 fnv(const std::string& s) {
    u64 h = 0x14650FB0739D0383ull;
    for (unsigned char c : s) h = (h ^ c) * 0x100000001B3ull;
    return h;
}

struct Captured {
    Cache c;
    Loaded l{c};
    fs::path store = c.root / "captures.json";
    Captured() {
        overlay_capture_set_path(store.c_str());
        overlay_capture_set_enabled(1);
        overlay_capture_configure_history(0, nullptr, kGame);
    }
    ~Captured() { overlay_capture_wait_pending(); }
    void start_game() {
        fntrace_restore_game_started(1);
        overlay_capture_on_dma(0x100000u, 16, g_psx_ram + 0x100000u);
    }
};

TEST(OverlayCapture, SnapshotHoldsTheInterpretedCodeItsEntriesAndItsHash) {
    Captured k;
    ASSERT_GT(k.l.h.call(kEntry, {7, 3}).interpreted, 0u);
    overlay_capture_on_dma(0x100000u, 16, g_psx_ram + 0x100000u);
    EXPECT_EQ(overlay_capture_count(), 0) << "nothing is recorded before the game starts";
    EXPECT_EQ(overlay_capture_write_current("x", 0, g_psx_ram_size, 0), 0u);
    k.start_game();
    EXPECT_EQ(overlay_capture_count(), 1);
    const u64 hash = overlay_capture_write_current("shutdown-or-manual", 0, g_psx_ram_size, 0);
    ASSERT_NE(hash, 0u);
    const std::string json = slurp(k.store);
    EXPECT_EQ(fnv(json), hash);
    EXPECT_THAT(json, HasSubstr("\"load_addr\": \"0x80100000\",\n    \"size\": 4100,\n    \"guard_bytes\": 4,\n"));
    // addiu v0,a0,5 = 0x24820005, little-endian 05 00 82 24: Base64 "BQCCJA".
    EXPECT_THAT(json, HasSubstr("\"bytes_b64\": \"BQCCJ"));
    EXPECT_THAT(json, HasSubstr("\"executed_pcs\": [\"0x80100000\", \"0x80100004\", \"0x80100008\", \"0x8010000C\"]"));
    EXPECT_THAT(json, HasSubstr("\"dispatch_entry_segments\": {\"kuseg\": [], \"kseg0\": [\"0x80100000\"], \"kseg1\": []}"));
    char entry[32];
    std::snprintf(entry, sizeof entry, "%016llX.json", static_cast<unsigned long long>(hash));
    EXPECT_EQ(slurp(k.c.root / "captures.json.d" / entry), json);
    // The same evidence again: one content entry.
    EXPECT_EQ(overlay_capture_write_current("again", 0, g_psx_ram_size, 0), hash);
    EXPECT_EQ(std::distance(fs::directory_iterator(k.c.root / "captures.json.d"), fs::directory_iterator{}), 1);
}

TEST(OverlayCapture, TransferOverExecutedCodePreservesItAndClearsTheWindow) {
    Captured k;
    k.start_game();
    ASSERT_GT(k.l.h.call(kEntry, {7, 3}).interpreted, 0u);
    const u32 word = 0x100000u >> 7;
    ASSERT_NE(g_dirty_ram_exec_pc_bitmap[word], 0u);
    overlay_capture_before_dma(0x180000u, 0x1000);  // pages without executed code
    EXPECT_NE(g_dirty_ram_exec_pc_bitmap[word], 0u);
    overlay_capture_before_dma(0x100000u, 0x800);
    EXPECT_EQ(g_dirty_ram_exec_pc_bitmap[word], 0u);
    EXPECT_EQ(g_dirty_ram_dispatch_pc_bitmap[word], 0u);
    overlay_capture_wait_pending();  // the preserve writer drains its queue
    EXPECT_THAT(slurp(k.store), HasSubstr("\"executed_pcs\": [\"0x80100000\""));
}

TEST(OverlayCapture, HistoryWithoutFolderWritesOneLinePerDistinctSnapshot) {
    Captured k;
    overlay_capture_configure_history(1, nullptr, "Ab c/1");
    k.start_game();
    ASSERT_GT(k.l.h.call(kEntry, {7, 3}).interpreted, 0u);
    ASSERT_NE(overlay_capture_write_json(), 0u);
    ASSERT_NE(overlay_capture_write_json(), 0u);
    const std::string add = slurp(k.c.root / "overlay_captures.addendum.jsonl");
    EXPECT_EQ(std::count(add.begin(), add.end(), '\n'), 1);
    EXPECT_THAT(add, HasSubstr("\"schema\":\"corvane overlay capture addendum v1\",\"game\":\"Ab_c_1\""));
    EXPECT_THAT(add, HasSubstr("\"captures\":[{\"schema\":\"corvane overlay capture v3\",\"load_addr\":\"0x80100000\""));
}

TEST(OverlayCapture, AutoCaptureFeedsTheCompileCommandUntilTheCodeRunsNatively) {
    Captured k;
    k.start_game();
    autocompile_set_cache_paths(k.c.root.c_str(), k.store.c_str());
    std::string hex;
    for (u32 w : guest_words())
        for (int b = 0; b < 4; ++b) {
            char x[3];
            std::snprintf(x, sizeof x, "%02x", (w >> (8 * b)) & 0xFF);
            hex += x;
        }
    autocompile_configure_argv({"python3", std::string(CORVANE_OVERLAY_TESTS) + "/fake_compile.py", "from_capture",
                                k.c.folder().string(), lib("good"), hex},
                               k.c.root.c_str());
    overlay_autocapture_set_enabled(1);
    autocompile_reset_backoff();
    u32 fails_before = 0;
    autocompile_get_counts(nullptr, &fails_before, nullptr, nullptr);
    for (int i = 0; i < 200; ++i) ASSERT_GT(k.l.h.call(kEntry, {7, 3}).interpreted, 0u);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    u32 runs_before = 0, runs = 0;
    autocompile_get_counts(&runs_before, nullptr, nullptr, nullptr);
    int native_at = -1;
    for (int frame = 0; std::chrono::steady_clock::now() < until && native_at < 0; ++frame) {
        s_frame_count += 121;
        overlay_autocapture_tick();
        autocompile_poll_main();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        autocompile_get_counts(&runs, nullptr, nullptr, nullptr);
        if (runs > runs_before && !autocompile_busy() && k.l.h.call(kEntry, {7, 3}).interpreted == 0) native_at = frame;
    }
    EXPECT_GE(native_at, 0) << overlay_loader_last_msg();
    EXPECT_EQ(k.l.h.cpu().gpr[2], 12u);
    u32 fails = 0;
    autocompile_get_counts(nullptr, &fails, nullptr, nullptr);
    EXPECT_EQ(fails, fails_before);
    autocompile_shutdown();
    overlay_autocapture_shutdown();
}

}  // namespace
