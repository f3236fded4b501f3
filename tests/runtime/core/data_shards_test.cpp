// Data shards: a fixture guest function (interpreted) is captured into a
// shard file, replayed from memory and from the file in a fresh run, and
// a tampered or foreign file is refused with nothing changed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/core/cycles.h"
#include "runtime/core/data_shards.h"
#include "runtime/core/memory.h"
#include "runtime/devices/interrupts.h"
#include "tests/harness/guest_harness.h"
#include "tests/harness/mips_asm.h"

namespace {

namespace fs = std::filesystem;
using namespace mips_asm;
using harness::GuestHarness;
using harness::Stop;

constexpr u32 kFn = 0x80050000u;
constexpr u32 kData = 0x80060000u;
constexpr u32 kSp = 0x801FFE00u;

// f(p, k): p[1] = p[0] + k; the caller's word at sp-4 = k; returns p[1] + 1.
std::vector<u8> fixture_text() {
    const u32 words[] = {lw(T0, 0, A0), addu(T0, T0, A1), sw(T0, 4, A0), sw(A1, 0xFFFC, SP), jr(RA), addiu(V0, T0, 1)};
    std::vector<u8> bytes(sizeof words);
    std::memcpy(bytes.data(), words, sizeof words);
    return bytes;
}

std::string stats() {
    char buf[1024];
    ds_stats_json(buf, sizeof buf);
    return buf;
}
bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

struct DataShards : testing::Test {
    GuestHarness h;
    fs::path root;
    void SetUp() override {
        ds_reset();
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        root = fs::path(testing::TempDir()) / ("ds_" + std::to_string(getpid()) + "_" + info->name());
        fs::remove_all(root);
        ds_init(root.string().c_str(), "GAME-00001");
        ds_set_enabled(1);
        h.load_text(kFn, fixture_text());
        h.write_word(kData, 40);
        h.write_word(kData + 4, 0);
    }
    void TearDown() override {
        ds_reset();
        fs::remove_all(root);
    }
    fs::path dir() const { return root / "GAME-00001" / "datashards"; }

    // One call of f as an instrumented compiled dispatch would make it.
    int call(u32 k) {
        CPUState& c = h.cpu();
        c.gpr[4] = kData, c.gpr[5] = k, c.gpr[29] = kSp, c.gpr[31] = GuestHarness::kSentinel;
        if (psx_datashard_enter(&c, kFn)) return 1;
        auto r = h.call(kFn, {kData, k});
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        psx_datashard_ret(&c);
        return 0;
    }
    std::vector<fs::path> files() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir())) out.push_back(e.path());
        return out;
    }
};

TEST_F(DataShards, StartUpCreatesTheFolder) { EXPECT_TRUE(fs::is_directory(dir())); }

TEST_F(DataShards, ACaptureIsReplayedFromMemoryAndFromItsFile) {
    ASSERT_EQ(call(2), 0);
    EXPECT_EQ(h.read_word(kData + 4), 42u);
    EXPECT_EQ(h.cpu().gpr[2], 43u);
    EXPECT_TRUE(has(stats(), "\"captures_ok\":1,")) << stats();
    const auto written = files();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].filename().string().substr(0, 9), "80050000_");

    // The same call again: replayed, not run.
    h.write_word(kData + 4, 0);
    h.write_word(kSp - 4, 0);
    h.cpu().gpr[2] = 0;
    const u64 before = psx_get_cycle_count();
    ASSERT_EQ(call(2), 1);
    EXPECT_EQ(h.read_word(kData + 4), 42u);
    EXPECT_EQ(h.read_word(kSp - 4), 2u);
    EXPECT_EQ(h.cpu().gpr[2], 43u);
    EXPECT_EQ(h.cpu().pc, GuestHarness::kSentinel);
    EXPECT_GT(psx_get_cycle_count(), before);
    EXPECT_TRUE(has(stats(), "\"replays\":1,")) << stats();

    // Another argument: no shard fits, a second capture is made.
    ASSERT_EQ(call(3), 0);
    EXPECT_EQ(h.read_word(kData + 4), 43u);

    // A fresh run loads the shards from the files.
    ds_reset();
    ds_init(root.string().c_str(), "GAME-00001");
    ds_set_enabled(1);
    h.write_word(kData + 4, 0);
    ASSERT_EQ(call(2), 1) << stats();
    EXPECT_EQ(h.read_word(kData + 4), 42u);
    EXPECT_TRUE(has(stats(), "\"shards\":2,")) << stats();

    // A changed input byte: the shard does not verify, the call runs.
    h.write_word(kData, 50);
    ASSERT_EQ(call(2), 0);
    EXPECT_EQ(h.read_word(kData + 4), 52u);
    EXPECT_TRUE(has(stats(), "\"verify_fail\":1,")) << stats();
}

TEST_F(DataShards, AnotherStackIsAnotherKey) {
    ASSERT_EQ(call(2), 0);
    CPUState& c = h.cpu();
    c.gpr[4] = kData, c.gpr[5] = 2, c.gpr[29] = kSp - 0x100, c.gpr[31] = GuestHarness::kSentinel;
    EXPECT_EQ(psx_datashard_enter(&c, kFn), 0);  // armed anew, not replayed
    EXPECT_TRUE(has(stats(), "\"captures_armed\":2,")) << stats();
}

TEST_F(DataShards, TamperedAndForeignFilesAreRefused) {
    ASSERT_EQ(call(2), 0);
    const fs::path good = files().at(0);
    std::vector<char> bytes((std::istreambuf_iterator<char>(std::ifstream(good, std::ios::binary).rdbuf())),
                            std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), PSX_DS_HEADER_BYTES);
    const u32 nreads = static_cast<u8>(bytes[16]);
    const u32 read_bytes = static_cast<u8>(bytes[24]);
    const size_t write_range = PSX_DS_HEADER_BYTES + 8 * nreads + read_bytes;

    struct Case {
        const char* what;
        std::vector<char> data;
    };
    std::vector<Case> cases;
    auto with = [&](const char* what, auto edit) {
        std::vector<char> b = bytes;
        edit(b);
        cases.push_back({what, b});
    };
    with("write range beyond RAM", [&](std::vector<char>& b) { b[write_range + 2] = 0x7F; });
    with("write length past the data", [&](std::vector<char>& b) { b[write_range + 4] = 0x7F; });
    with("truncated", [&](std::vector<char>& b) { b.pop_back(); });
    with("another key", [&](std::vector<char>& b) { b[4] = 0x04; });
    with("read count larger than its bytes", [&](std::vector<char>& b) { b[16] = 0x40; });

    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ds_reset();
        fs::remove_all(dir());
        ds_init(root.string().c_str(), "GAME-00001");
        ds_set_enabled(1);
        std::ofstream(good, std::ios::binary).write(k.data.data(), static_cast<std::streamsize>(k.data.size()));
        h.write_word(kData + 4, 0x1234);
        const std::vector<u8> ram_before(g_psx_ram, g_psx_ram + g_psx_ram_size);
        CPUState& c = h.cpu();
        c.gpr[4] = kData, c.gpr[5] = 2, c.gpr[29] = kSp, c.gpr[31] = GuestHarness::kSentinel;
        EXPECT_EQ(psx_datashard_enter(&c, kFn), 0);
        EXPECT_TRUE(has(stats(), "\"shards\":0,")) << stats();
        EXPECT_TRUE(std::equal(ram_before.begin(), ram_before.end(), g_psx_ram));
        ds_reset();
    }
}

TEST_F(DataShards, DeviceAccessesAndReentryPoisonTheCapture) {
    CPUState& c = h.cpu();
    c.gpr[4] = kData, c.gpr[5] = 2, c.gpr[29] = kSp, c.gpr[31] = GuestHarness::kSentinel;
    ASSERT_EQ(psx_datashard_enter(&c, kFn), 0);
    ds_note_read(0x1F801814u, 4);  // GPU status
    psx_datashard_ret(&c);
    EXPECT_TRUE(has(stats(), "\"captures_poisoned\":1,")) << stats();
    EXPECT_TRUE(has(stats(), "\"poison_mmio\":1,")) << stats();
    EXPECT_TRUE(has(stats(), "\"shards\":0,")) << stats();

    ASSERT_EQ(psx_datashard_enter(&c, kFn), 0);
    EXPECT_EQ(psx_datashard_enter(&c, kFn), 0);  // the armed function again
    psx_datashard_ret(&c);
    EXPECT_TRUE(has(stats(), "\"poison_stale\":1")) << stats();
}

}  // namespace


namespace {

std::vector<u64> g_check_cycles;
void note_check(CPUState*, u32, void*) { g_check_cycles.push_back(psx_get_cycle_count()); }

TEST_F(DataShards, ReplayedCyclesAreCreditedInStepsOf2048WithAnInterruptCheckAfterEach) {
    DataShard s{};
    s.key = kFn;
    s.cycles = 5000;
    CPUState& c = h.cpu();
    c.gpr[31] = GuestHarness::kSentinel;
    g_check_cycles.clear();
    psx_irq_set_check_observer(note_check, nullptr);
    const u64 start = psx_get_cycle_count();
    ds_apply(&c, &s);
    psx_irq_set_check_observer(nullptr, nullptr);
    ASSERT_EQ(g_check_cycles.size(), 3u);
    EXPECT_EQ(g_check_cycles[0] - start, 2048u);
    EXPECT_EQ(g_check_cycles[1] - start, 4096u);
    EXPECT_EQ(g_check_cycles[2] - start, 5000u);
}

}  // namespace
