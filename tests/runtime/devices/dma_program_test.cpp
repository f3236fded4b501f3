// A cross-built guest program of our own clears an ordering table with DMA
// OTC, links two packets into it and sends it to the GPU with a linked-list
// transfer: the GPU must receive exactly the packets'
// words, from their guest addresses, in list order.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/core/code_integrity.h"
#include "runtime/devices/dma.h"
#include "runtime/fakes/fake_log.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_regs.h"
#include "tests/harness/guest_harness.h"

using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

namespace {

constexpr u32 kEntry = 0x80010000u;

TEST(DmaProgramTest, OrderingTableClearAndLinkedListWalkDeliverThePackets) {
    std::vector<u8> image;
    try {
        image = GuestHarness::read_fixture("dma_ot.bin");
    } catch (const std::exception& e) {
        GTEST_SKIP() << e.what() << " (the dma_ot fixture is not built in this tree)";
    }
    auto sym = [](const char* name) { return GuestHarness::fixture_symbol("dma_ot.sym", name); };
    GuestHarness h;
    static const PsxDispatchTables empty{nullptr, 0, nullptr, 0, 0, nullptr, 0};
    h.use_tables(&empty);
    h.write_ram(kEntry, image.data(), static_cast<u32>(image.size()));
    dirty_ram_mark_executable_range(kEntry & 0x1FFFFFFFu, static_cast<u32>(image.size()));
    gpu_init();
    // The GPU is the real one; its word hook records what reaches it.
    g_gpu_gp0_word_hook = [](u32 word) { fake_log_note("gpu_write_gp0", word, gp0_next_source_addr); };
    fake_log_enable(true);
    RunReport r = h.call(kEntry);
    fake_log_enable(false);
    g_gpu_gp0_word_hook = nullptr;
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;

    const u32 ot = sym("ot"), a = sym("pkt_a"), b = sym("pkt_b");
    const u32 ram = 0x1FFFFFu & 0x7FFFFCu;
    // The cleared table: each entry links the one below, the first ends the list;
    // slots 5 and 2 now lead to the packets.
    for (u32 i = 0; i < 8; ++i) {
        u32 expect = i == 0 ? 0x00FFFFFFu : ((ot + 4 * (i - 1)) & ram);
        if (i == 5) expect = a & ram;
        if (i == 2) expect = b & ram;
        EXPECT_EQ(h.read_word(ot + 4 * i), expect) << "slot " << i;
    }
    EXPECT_EQ(h.read_word(a), (3u << 24) | ((ot + 16) & ram));
    EXPECT_EQ(h.read_word(b), (2u << 24) | ((ot + 4) & ram));

    struct Word {
        u32 value, source;
        bool operator==(const Word& o) const { return value == o.value && source == o.source; }
    };
    std::vector<Word> gp0;
    for (const FakeCall& c : fake_log())
        if (std::strcmp(c.fn, "gpu_write_gp0") == 0) gp0.push_back({c.a, c.b});
    const std::vector<Word> expect = {
        {0x20112233u, (a + 4) & ram}, {0x00100010u, (a + 8) & ram}, {0x00200020u, (a + 12) & ram},
        {0xE1000555u, (b + 4) & ram}, {0xE2000666u, (b + 8) & ram},
    };
    EXPECT_EQ(gp0, expect);
    // The walk ended at the end marker and completed the channel.
    EXPECT_EQ(h.cpu().gpr[2], 0x00FFFFFFu);
    EXPECT_EQ(dma_channel(DMA_GPU)->chcr & 0x01000000u, 0u);
    EXPECT_EQ(dma_gpu_walker()->active, 0);
    EXPECT_EQ(dma_gpu_walker()->nodes, 10u);
    EXPECT_EQ(dma_gpu_walker()->words, 15u);
    EXPECT_EQ(dma_gpu_walker()->rank, 7);
}

}  // namespace
