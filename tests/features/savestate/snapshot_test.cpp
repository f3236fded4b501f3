// Snapshots of the machine: a round trip through the compressed format
// restores registers, memory, VRAM, SPU RAM and the interrupt controller;
// the compatibility check's reasons; and every structural fault refuses the
// snapshot before anything is applied.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "features/savestate/snapshot.h"
#include "runtime/bios/bios_module.h"
#include "runtime/core/memory.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/spu.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "tests/harness/guest_harness.h"

namespace {

constexpr u32 kBios = 0x12345678u, kEntry = 0x80010000u;

struct Section {
    u32 id, flag;
    std::vector<u8> payload;
};

std::vector<u8> take(u8* block, size_t len) {
    std::vector<u8> v(block, block + len);
    std::free(block);
    return v;
}

std::vector<u8> snapshot(CPUState& cpu) {
    u8* block = nullptr;
    size_t len = 0;
    EXPECT_EQ(boot_state_save_buffer(&cpu, kBios, kEntry, &block, &len), 1);
    return take(block, len);
}

u32 word(const std::vector<u8>& b, size_t at) {
    u32 v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

std::vector<Section> sections(const std::vector<u8>& s) {
    std::vector<Section> out;
    size_t pos = BOOT_STATE_HEADER_BYTES;
    for (u32 i = 0; i < word(s, 28); ++i) {
        u64 len;
        std::memcpy(&len, s.data() + pos + 8, 8);
        out.push_back({word(s, pos), word(s, pos + 4),
                       std::vector<u8>(s.begin() + static_cast<long>(pos) + 16,
                                       s.begin() + static_cast<long>(pos + 16 + len))});
        pos += 16 + len;
    }
    return out;
}

std::vector<u8> rebuild(const std::vector<u8>& s, const std::vector<Section>& list) {
    std::vector<u8> out(s.begin(), s.begin() + BOOT_STATE_HEADER_BYTES);
    const u32 n = static_cast<u32>(list.size());
    std::memcpy(out.data() + 28, &n, 4);
    for (const Section& c : list) {
        const u64 len = c.payload.size();
        u8 head[16];
        std::memcpy(head, &c.id, 4);
        std::memcpy(head + 4, &c.flag, 4);
        std::memcpy(head + 8, &len, 8);
        out.insert(out.end(), head, head + 16);
        out.insert(out.end(), c.payload.begin(), c.payload.end());
    }
    return out;
}

int load(const std::vector<u8>& s, CPUState& cpu) { return boot_state_load_buffer(s.data(), s.size(), kBios, kEntry, &cpu); }

class Snapshot : public ::testing::Test {
protected:
    void SetUp() override {
        gr_set_backend(0);
        gpu_init();
        u8* ram = memory_get_ram_ptr();
        for (u32 i = 0; i < memory_get_ram_bytes(); ++i) ram[i] = static_cast<u8>(i * 7u + (i >> 11));
        std::memset(memory_get_scratchpad_ptr(), 0x5A, 1024);
        for (int r = 1; r < 32; ++r) h_.cpu().gpr[r] = 0x1000u * static_cast<u32>(r);
        h_.cpu().pc = 0x80010040u;
        h_.cpu().gte_data[30] = 0x00F00000u;
        h_.cpu().gte_data[31] = 123;
        std::vector<u16> px(64 * 32);
        for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<u16>(i * 37u);
        gr_vram_transfer_in(100, 200, 64, 32, px.data());
        spu_get_ram_ptr()[0x1234] = 0xC3;
        i_mask = 0x0D;
    }
    // Changes everything the round trip must bring back.
    void scramble() {
        std::memset(memory_get_ram_ptr(), 0, memory_get_ram_bytes());
        std::memset(memory_get_scratchpad_ptr(), 0, 1024);
        for (int r = 1; r < 32; ++r) h_.cpu().gpr[r] = 0;
        h_.cpu().pc = 0;
        std::vector<u16> zero(64 * 32, 0);
        gr_vram_transfer_in(100, 200, 64, 32, zero.data());
        spu_get_ram_ptr()[0x1234] = 0;
        i_mask = 0;
    }
    harness::GuestHarness h_;
};

TEST_F(Snapshot, RoundTripRestoresTheMachine) {
    const std::vector<u8> s = snapshot(h_.cpu());
    const std::vector<u8> ram(memory_get_ram_ptr(), memory_get_ram_ptr() + memory_get_ram_bytes());
    std::vector<u16> vram(64 * 32);
    gr_vram_transfer_out(100, 200, 64, 32, vram.data());
    EXPECT_EQ(word(s, 0), BOOT_STATE_MAGIC);
    EXPECT_EQ(word(s, 4), 9u);
    EXPECT_EQ(word(s, 16), PSX_CODEGEN_HASH);
    // No mod arena and a cycle scale of 1: 19 sections in the catalogue's order.
    std::vector<u32> ids;
    for (const Section& c : sections(s)) ids.push_back(c.id);
    EXPECT_EQ(ids, (std::vector<u32>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 14, 18, 21, 20}));
    scramble();
    ASSERT_EQ(load(s, h_.cpu()), 1);
    EXPECT_EQ(std::memcmp(memory_get_ram_ptr(), ram.data(), ram.size()), 0);
    EXPECT_EQ(memory_get_scratchpad_ptr()[1023], 0x5A);
    EXPECT_EQ(h_.cpu().gpr[31], 0x1F000u);
    EXPECT_EQ(h_.cpu().pc, 0x80010040u);
    EXPECT_EQ(h_.cpu().gte_data[31], 8u);  // the leading count of 0x00F00000, not what the context held
    std::vector<u16> back(64 * 32);
    gr_vram_transfer_out(100, 200, 64, 32, back.data());
    EXPECT_EQ(back, vram);
    EXPECT_EQ(spu_get_ram_ptr()[0x1234], 0xC3);
    EXPECT_EQ(i_mask, 0x0Du);
}

TEST_F(Snapshot, CompatibilityReasons) {
    const std::vector<u8> s = snapshot(h_.cpu());
    char reason[256];
    auto check = [&](std::vector<u8> v, u32 bios, u32 entry) {
        const int ok = boot_state_check_buffer(v.data(), v.size(), bios, entry, reason, sizeof reason);
        return std::to_string(ok) + ":" + reason;
    };
    EXPECT_EQ(check(s, kBios, kEntry), "1:");
    EXPECT_EQ(check(s, 1, 2), "0:bios=12345678(want 00000001),entry=80010000(want 00000002)");
    std::vector<u8> foreign = s;
    foreign[0] ^= 1;
    foreign[32] ^= 0x10;
    EXPECT_EQ(check(foreign, 1, 2),
              "0:magic=50535843(want 50535842),enhancement_memory_layout_or_execution_profile");
    std::vector<u8> ram8 = s;
    const u32 cookie = word(s, 32) ^ BOOT_STATE_RAM_COOKIE;
    std::memcpy(ram8.data() + 32, &cookie, 4);
    EXPECT_EQ(check(ram8, kBios, kEntry), "0:main_ram=8MiB(want 2MiB)");
    EXPECT_EQ(check(std::vector<u8>(s.begin(), s.begin() + 35), kBios, kEntry), "0:missing_or_truncated");
    // 36 bytes pass the check, but no section follows.
    std::vector<u8> head(s.begin(), s.begin() + 36);
    EXPECT_EQ(check(head, kBios, kEntry), "1:");
    EXPECT_EQ(load(head, h_.cpu()), 0);
    // Without a reason buffer, or with one byte, the verdict is the same.
    EXPECT_EQ(boot_state_check_buffer(s.data(), s.size(), 1, kEntry, nullptr, 0), 0);
    EXPECT_EQ(boot_state_check_buffer(s.data(), s.size(), 1, kEntry, reason, 1), 0);
}

// Each fault is found before the first section is applied: RAM stays as the
// test left it.
TEST_F(Snapshot, StructuralFaultsChangeNothing) {
    const std::vector<u8> s = snapshot(h_.cpu());
    const std::vector<Section> all = sections(s);
    auto without = [&](u32 id) {
        std::vector<Section> l;
        for (const Section& c : all)
            if (c.id != id) l.push_back(c);
        return rebuild(s, l);
    };
    auto with_extra = [&](Section extra) {
        std::vector<Section> l = all;
        l.push_back(extra);
        return rebuild(s, l);
    };
    std::vector<u8> flipped = s;
    // A byte inside the compressed RAM section's stream.
    flipped[BOOT_STATE_HEADER_BYTES + 16 + all[0].payload.size() + 16 + 40] ^= 0xFF;
    std::vector<u8> bomb_payload(4 + 64);
    const u32 huge = 0x4000000u;
    std::memcpy(bomb_payload.data(), &huge, 4);
    const u32 two = 2;
    const struct {
        const char* name;
        std::vector<u8> bytes;
        int loads;
    } cases[] = {
        {"intact", s, 1},
        {"flipped stream byte", flipped, 0},
        {"truncated", std::vector<u8>(s.begin(), s.end() - 100), 0},
        {"no serial port section", without(13), 0},
        {"no cache section", without(16), 1},
        {"no game-started section in version 9", without(18), 0},
        {"second game-started section", with_extra({18, 0, std::vector<u8>(4, 0)}), 0},
        {"game-started flag of 2", [&] {
             std::vector<Section> l = all;
             for (Section& c : l)
                 if (c.id == 18) std::memcpy(c.payload.data(), &two, 4);
             return rebuild(s, l);
         }(),
         0},
        {"unknown section 30", with_extra({30, 1, std::vector<u8>(8, 0xEE)}), 1},
        {"RAM section declaring 64 MiB", [&] {
             std::vector<Section> l = all;
             l[1] = {2, 1, bomb_payload};
             return rebuild(s, l);
         }(),
         0},
        {"bad flag", [&] {
             std::vector<Section> l = all;
             l[2].flag = 2;
             return rebuild(s, l);
         }(),
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scramble();
        memory_get_ram_ptr()[0x100] = 0x77;
        EXPECT_EQ(load(c.bytes, h_.cpu()), c.loads);
        if (!c.loads) {
            EXPECT_EQ(memory_get_ram_ptr()[0x100], 0x77);
            EXPECT_EQ(h_.cpu().pc, 0u);
        }
    }
    // A version-8 snapshot needs no game-started section.
    std::vector<u8> v8 = without(18);
    const u32 eight = 8;
    std::memcpy(v8.data() + 4, &eight, 4);
    EXPECT_EQ(load(v8, h_.cpu()), 1);
}

TEST(SnapshotFraming, CompressesFrom256Bytes) {
    std::vector<u8> data(256, 0xAB);
    for (u64 len : {255u, 256u}) {
        BootStateSink sink{nullptr, nullptr, 0, 0, 0};
        ASSERT_EQ(boot_state_write_section(&sink, 9, data.data(), len), 1);
        u32 flag;
        std::memcpy(&flag, sink.block + 4, 4);
        EXPECT_EQ(flag, len == 256 ? 1u : 0u) << len;
        std::free(sink.block);
    }
    BootStateSink raw{nullptr, nullptr, 0, 0, 1};
    ASSERT_EQ(boot_state_write_section(&raw, 9, data.data(), 256), 1);
    EXPECT_EQ(raw.used, 16u + 256u);
    std::free(raw.block);
}

}  // namespace
