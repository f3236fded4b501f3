// DMA controller and the GPU linked-list walker: completion timing, DICR
// flags and the DMA interrupt, OTC, SPU and PIO transfers, the length
// check, cancellation, the snapshot section, and lists that loop or point
// outside RAM.
#include "runtime/devices/dma.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/cycles.h"
#include "runtime/core/memory.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/mdec.h"
#include "runtime/devices/spu.h"
#include "runtime/fakes/fake_log.h"
#include "runtime/gpu/gpu.h"
#include "tests/harness/guest_harness.h"

namespace {

constexpr u32 kBase = 0x1F801080u;
constexpr u32 kDpcr = 0x1F8010F0u, kDicr = 0x1F8010F4u;
constexpr u32 BUSY = 1u << 24;
u32 madr(int n) { return kBase + 16 * n; }
u32 bcr(int n) { return kBase + 16 * n + 4; }
u32 chcr(int n) { return kBase + 16 * n + 8; }

std::jmp_buf g_fatal_jmp;
void on_fatal(const char*, void*) { std::longjmp(g_fatal_jmp, 1); }

class DmaTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake_log_clear();
        gpu_init();
        spu_init();
        // The GPU is the real one; its word hook records what reaches it.
        g_gpu_gp0_word_hook = [](u32 word) { fake_log_note("gpu_write_gp0", word, 0); };
        dma_write(kDpcr, 0x0FFFFFFFu);  // every channel enabled
    }
    void TearDown() override {
        g_gpu_gp0_word_hook = nullptr;
        fake_log_enable(false);
        fake_fatal_set_handler(nullptr, nullptr);
    }
    static std::vector<u32> gp0_words() {
        std::vector<u32> out;
        for (const FakeCall& c : fake_log())
            if (std::strcmp(c.fn, "gpu_write_gp0") == 0) out.push_back(c.a);
        return out;
    }
    // Cycles until channel n's busy bit clears, stepping by `step`.
    static u32 cycles_to_completion(int n, u32 step) {
        u32 t = 0;
        while ((dma_read(chcr(n)) & BUSY) && t < 1000000) {
            dma_advance(step);
            t += step;
        }
        return t;
    }
    harness::GuestHarness h;
};

TEST_F(DmaTest, GpuBlockTransferCompletesOneCyclePerWord) {
    for (u32 dicr : {0u, 1u << 18, (1u << 18) | (1u << 23)}) {
        SCOPED_TRACE(dicr);
        SetUp();
        dma_init();
        dma_write(kDpcr, 0x0FFFFFFFu);
        i_stat = 0;
        for (u32 i = 0; i < 16; ++i) h.write_word(0x80001000u + 4 * i, 0xA0000000u + i);
        dma_write(kDicr, dicr);
        fake_log_enable(true);
        dma_write(madr(2), 0x80001000u);
        dma_write(bcr(2), 16);
        dma_write(chcr(2), BUSY | 1u);  // immediate mode, from RAM
        EXPECT_EQ(gp0_words().size(), 16u);
        EXPECT_EQ(gp0_words().back(), 0xA000000Fu);
        EXPECT_EQ(dma_read(madr(2)), 0x1040u);
        EXPECT_EQ(dma_cycles_to_irq(1u << 3), 16u);
        dma_advance(15);
        EXPECT_NE(dma_read(chcr(2)) & BUSY, 0u);
        dma_advance(1);
        EXPECT_EQ(dma_read(chcr(2)) & BUSY, 0u);
        const bool flagged = dicr == ((1u << 18) | (1u << 23));
        EXPECT_EQ((dma_get_dicr() >> 26) & 1u, flagged ? 1u : 0u);
        EXPECT_EQ(dma_get_dicr() >> 31, flagged ? 1u : 0u);
        EXPECT_EQ(i_stat, flagged ? 1u << 3 : 0u);
    }
}

TEST_F(DmaTest, CompletionTimeDoesNotDependOnTheStepSize) {
    struct Case {
        int ch;
        u32 bcr_value, chcr_value, expect;
    };
    const Case cases[] = {
        {2, 16, BUSY | 1u, 16},
        {2, (3u << 16) | 5u, BUSY | (1u << 9) | 1u, 15},
        {4, 100, BUSY | 1u, 4800},
        {4, (2u << 16) | 10u, BUSY | (1u << 9), 960},
    };
    for (const Case& c : cases) {
        for (u32 step : {1u, 3u, 64u, 10000u}) {
            SCOPED_TRACE(testing::Message() << "channel " << c.ch << " step " << step);
            dma_init();
            dma_write(kDpcr, 0x0FFFFFFFu);
            dma_write(madr(c.ch), 0x80002000u);
            dma_write(bcr(c.ch), c.bcr_value);
            dma_write(chcr(c.ch), c.chcr_value);
            const u32 t = cycles_to_completion(c.ch, step);
            EXPECT_EQ(t, (c.expect + step - 1) / step * step);
            EXPECT_LE(t - c.expect, step - 1);
        }
    }
}

TEST_F(DmaTest, OrderingTableClearLinksDownwards) {
    dma_write(madr(6), 0x801FFFFCu);
    dma_write(bcr(6), 4);
    dma_write(chcr(6), 0x11000002u);
    EXPECT_EQ(h.read_word(0x801FFFFCu), 0x1FFFF8u);
    EXPECT_EQ(h.read_word(0x801FFFF8u), 0x1FFFF4u);
    EXPECT_EQ(h.read_word(0x801FFFF4u), 0x1FFFF0u);
    EXPECT_EQ(h.read_word(0x801FFFF0u), 0xFFFFFFu);
    EXPECT_EQ(dma_read(madr(6)), 0x801FFFFCu);
    EXPECT_EQ(dma_read(chcr(6)) & (BUSY | (1u << 28)), 0u);
}

TEST_F(DmaTest, OrderingTableClearAtTheBottomOfRamWrapsInsideRam) {
    dma_write(madr(6), 0x80000004u);
    dma_write(bcr(6), 4);
    dma_write(chcr(6), 0x11000002u);
    EXPECT_EQ(h.read_word(0x80000004u), 0x000000u);
    EXPECT_EQ(h.read_word(0x80000000u), 0xFFFFFCu);
    EXPECT_EQ(h.read_word(0x801FFFFCu), 0x1FFFF8u);
    EXPECT_EQ(h.read_word(0x801FFFF8u), 0xFFFFFFu);
}

TEST_F(DmaTest, InsaneBlockLengthStopsTheRun) {
    fake_fatal_set_handler(&on_fatal, nullptr);
    dma_write(madr(4), 0);
    dma_write(bcr(4), 0x80000010u);  // 0x10 words x 0x8000 blocks = all of RAM: accepted
    if (setjmp(g_fatal_jmp) == 0) {
        dma_write(chcr(4), BUSY | (1u << 9));
    } else {
        FAIL() << "0x80000 words refused: " << fake_fatal_last_reason();
    }
    dma_init();
    dma_write(kDpcr, 0x0FFFFFFFu);
    dma_write(bcr(4), 0x80010010u);
    if (setjmp(g_fatal_jmp) == 0) {
        dma_write(chcr(4), BUSY | (1u << 9));
        FAIL() << "0x80010 words accepted";
    }
    EXPECT_EQ(std::string(fake_fatal_last_reason()),
              "DMA ch4 insane transfer length 0x80010 words (MADR=0x00000000 BCR=0x80010010 CHCR=0x01000200)");
}

TEST_F(DmaTest, DicrForceRaisesOnceAndFlagsAcknowledge) {
    i_stat = 0;
    dma_write(kDicr, 1u << 15);
    EXPECT_EQ(i_stat, 1u << 3);
    EXPECT_EQ(dma_get_dicr() >> 31, 1u);
    i_stat = 0;
    dma_write(kDicr, 1u << 15);
    EXPECT_EQ(i_stat, 0u);
    // A completion flag is acknowledged by writing 1 to it.
    dma_write(kDicr, (1u << 23) | (1u << 22));
    dma_write(madr(6), 0x80000100u);
    dma_write(bcr(6), 1);
    dma_write(chcr(6), BUSY | (1u << 28) | 2u);
    EXPECT_EQ(dma_get_dicr() & (1u << 30), 1u << 30);
    dma_write(kDicr, (1u << 23) | (1u << 22) | (1u << 30));
    EXPECT_EQ(dma_get_dicr(), (1u << 23) | (1u << 22));
}

TEST_F(DmaTest, DisabledChannelKeepsItsBusyBitAndMovesNothing) {
    dma_write(kDpcr, 0);
    dma_write(madr(6), 0x80000100u);
    dma_write(bcr(6), 2);
    dma_write(chcr(6), BUSY | 2u);
    EXPECT_EQ(dma_read(chcr(6)) & BUSY, BUSY);
    EXPECT_EQ(h.read_word(0x80000100u), 0u);
}

TEST_F(DmaTest, CancellingEndsTransfersWithoutAFlag) {
    dma_write(kDicr, (1u << 23) | 0x7Fu << 16);
    // A running MDEC-out transfer (the MDEC, given no command, has no output).
    dma_write(madr(1), 0x80003000u);
    dma_write(bcr(1), (4u << 16) | 16u);
    dma_write(chcr(1), BUSY | (1u << 9));
    dma_advance(1000);
    EXPECT_EQ(dma_read(chcr(1)) & BUSY, BUSY);
    dma_write(chcr(1), 0);
    // A linked-list walk stopped half way.
    h.write_word(0x80004000u, 0x00004004u);
    h.write_word(0x80004004u, 0x00FFFFFFu);
    dma_write(madr(2), 0x80004000u);
    psx_in_device_service = 1;  // started inside a service step: the CPU is not held
    dma_write(chcr(2), BUSY | (2u << 9) | 1u);
    psx_in_device_service = 0;
    EXPECT_TRUE(dma_gpu_linked_list_active());
    dma_write(chcr(2), (2u << 9) | 1u);
    EXPECT_FALSE(dma_gpu_linked_list_active());
    dma_advance(100);
    EXPECT_EQ(dma_get_dicr() & 0x7F000000u, 0u);
}

TEST_F(DmaTest, SpuTransferMovesEveryWordAtTheStart) {
    fake_log_enable(true);
    for (u32 i = 0; i < 4; ++i) h.write_word(0x80005000u + 4 * i, 0x51000000u + i);
    dma_write(madr(4), 0x80005000u);
    dma_write(bcr(4), 4);
    dma_write(chcr(4), BUSY | 1u);
    // The words are in sound RAM at the transfer address (0 after a reset).
    for (u32 n = 0; n < 4; ++n) {
        u32 w;
        std::memcpy(&w, spu_get_ram() + 4 * n, 4);
        EXPECT_EQ(w, 0x51000000u + n);
    }
    EXPECT_EQ(dma_read(madr(4)), 0x5010u);
    EXPECT_EQ(dma_cycles_to_internal_event(), 4u * 48u);
}

TEST_F(DmaTest, RegistersAnswerEveryAddressWithoutHarm) {
    EXPECT_EQ(dma_read(kBase + 12), 0u);
    EXPECT_EQ(dma_read(0x1F8010F8u), 0u);
    EXPECT_EQ(dma_read(kBase + 2), 0u);
    dma_write(0x1F8010FCu, 0xFFFFFFFFu);
    dma_write(kBase + 12, 0xFFFFFFFFu);
    for (u32 a = kBase; a < 0x1F801100u; a += 4) dma_write(a, 0x5A5A5A5Au & ~BUSY);
    EXPECT_EQ(dma_read(kDpcr), 0x5A5A5A5Au & ~BUSY);
}

// ------------------------------------------------------------------ walker

struct WalkLog {
    std::vector<u32> emitted;
    int completions = 0, limited = -1;
};

u32 w_resolve(void*, u32 a) { return a & 0x1FFFFCu; }
u32 w_read(void*, u32 a) { return psx_read_word(a); }
void w_emit(void* ctx, u32, u32 word) { static_cast<WalkLog*>(ctx)->emitted.push_back(word); }
void w_complete(void* ctx, int limited) {
    auto* l = static_cast<WalkLog*>(ctx);
    ++l->completions;
    l->limited = limited;
}
const PsxGpuLinkedListOps kOps = {w_resolve, w_read, nullptr, nullptr, w_emit, w_complete};

u32 walk_cycles(PsxGpuLinkedList* w, WalkLog* log) {
    u32 t = 0;
    while (w->active && t < 10000000) {
        dma_gpu_ll_advance(w, 1, &kOps, log);
        ++t;
    }
    return t;
}

TEST_F(DmaTest, WalkerCostsOneCyclePerHeaderAndWord) {
    // Three empty nodes.
    h.write_word(0x80006000u, 0x00006010u);
    h.write_word(0x80006010u, 0x00006020u);
    h.write_word(0x80006020u, 0x00FFFFFFu);
    PsxGpuLinkedList w;
    WalkLog log;
    dma_gpu_ll_start(&w, 0x6000, PSX_GPU_LL_NODE_LIMIT);
    EXPECT_EQ(walk_cycles(&w, &log), 3u);
    EXPECT_EQ(w.rank, 2);
    EXPECT_EQ(log.limited, 0);
    // One node of four words: five cycles, five words processed.
    h.write_word(0x80006100u, 0x04FFFFFFu);
    for (u32 i = 0; i < 4; ++i) h.write_word(0x80006104u + 4 * i, 0xC0DE0000u + i);
    log = WalkLog{};
    dma_gpu_ll_start(&w, 0x6100, PSX_GPU_LL_NODE_LIMIT);
    EXPECT_EQ(walk_cycles(&w, &log), 5u);
    EXPECT_EQ(w.words, 5u);
    EXPECT_EQ(log.emitted, (std::vector<u32>{0xC0DE0000u, 0xC0DE0001u, 0xC0DE0002u, 0xC0DE0003u}));
    // A budget of one after a start does the first header step only.
    dma_gpu_ll_start(&w, 0x6100, PSX_GPU_LL_NODE_LIMIT);
    log = WalkLog{};
    dma_gpu_ll_advance(&w, 1, &kOps, &log);
    EXPECT_EQ(w.nodes, 1u);
    EXPECT_TRUE(log.emitted.empty());
    EXPECT_EQ(dma_gpu_ll_cycles_to_event(&w), 1u);
    // The whole walk at once emits the same words as cycle by cycle.
    dma_gpu_ll_advance(&w, 0xFFFFFFFFu, &kOps, &log);
    EXPECT_EQ(log.emitted.size(), 4u);
    EXPECT_EQ(log.completions, 1);
}

TEST_F(DmaTest, LoopingListEndsAtTheNodeLimitWithMadrAtTheNodeReached) {
    h.write_word(0x80007000u, 0x01007008u);
    h.write_word(0x80007004u, 0x11111111u);
    h.write_word(0x80007008u, 0x00007000u);  // back to the first node
    dma_write(kDicr, (1u << 23) | (1u << 18));
    i_stat = 0;
    dma_write(madr(2), 0x80007000u);
    dma_write(chcr(2), BUSY | (2u << 9) | 1u);  // the CPU is held until the walk ends
    EXPECT_FALSE(dma_gpu_linked_list_active());
    EXPECT_EQ(dma_gpu_walker()->nodes, PSX_GPU_LL_NODE_LIMIT);
    EXPECT_EQ(dma_gpu_walker()->ended, 1);
    EXPECT_EQ(dma_read(madr(2)), 0x7000u);
    EXPECT_EQ(dma_read(chcr(2)) & BUSY, 0u);
    EXPECT_EQ(i_stat & (1u << 3), 1u << 3);
}

TEST_F(DmaTest, LongListDeliversEveryWordInOrderAndTakesItsCycles) {
    constexpr u32 kNodes = 5000, kBase = 0x80010000u;
    for (u32 i = 0; i < kNodes; ++i) {
        const u32 node = kBase + 8 * i;
        const u32 next = i + 1 == kNodes ? 0xFFFFFFu : ((node + 8) & 0xFFFFFFu);
        h.write_word(node, (1u << 24) | next);
        h.write_word(node + 4, 0x60000000u + i);
    }
    fake_log_enable(true);
    psx_devices_service_to_now();
    const u64 start = psx_get_cycle_count();
    dma_write(madr(2), kBase);
    dma_write(chcr(2), BUSY | (2u << 9) | 1u);
    const std::vector<u32> words = gp0_words();
    ASSERT_EQ(words.size(), kNodes);
    for (u32 i = 0; i < kNodes; ++i) ASSERT_EQ(words[i], 0x60000000u + i);
    EXPECT_EQ(psx_get_cycle_count() - start, 2u * kNodes);  // the CPU was held for the walk
    EXPECT_EQ(dma_read(madr(2)), 0xFFFFFFu);
}

TEST_F(DmaTest, LinksOutsideRamStayInsideGuestRam) {
    // Every link has high bits set that lie beyond 2 MiB of RAM; the walk
    // reads the masked RAM offsets instead and ends normally.
    h.write_word(0x80000010u, 0x02E00020u);  // node at 0x10 (reached as 0xE00010), next 0xE00020
    h.write_word(0x80000014u, 0xAAAA0001u);
    h.write_word(0x80000018u, 0xAAAA0002u);
    h.write_word(0x80000020u, 0x00FFFFFFu);
    fake_log_enable(true);
    dma_write(madr(2), 0x00E00010u);
    dma_write(chcr(2), BUSY | (2u << 9) | 1u);
    EXPECT_EQ(gp0_words(), (std::vector<u32>{0xAAAA0001u, 0xAAAA0002u}));
    EXPECT_EQ(dma_read(madr(2)), 0xFFFFFFu);
}

TEST_F(DmaTest, SnapshotRoundTripsAndRefusesBadBodiesWhole) {
    dma_write(kDicr, (1u << 23) | (1u << 20));
    dma_write(madr(4), 0x80005000u);
    dma_write(bcr(4), 10);
    dma_write(chcr(4), BUSY | 1u);
    dma_advance(100);
    std::vector<u8> body(dma_snapshot_bytes());
    ASSERT_EQ(body.size(), 253u);
    dma_snapshot_write(body.data());
    dma_init();
    EXPECT_EQ(dma_snapshot_read(body.data(), 252), 0);
    EXPECT_EQ(dma_get_dpcr(), PSX_DPCR_RESET);
    // A walker with a state out of range is refused before anything is applied.
    std::vector<u8> bad = body;
    bad[146 + 1] = 7;
    EXPECT_EQ(dma_snapshot_read(bad.data(), 253), 0);
    EXPECT_EQ(dma_get_dpcr(), PSX_DPCR_RESET);
    EXPECT_EQ(dma_read(madr(4)), 0u);
    ASSERT_EQ(dma_snapshot_read(body.data(), 253), 1);
    EXPECT_EQ(dma_read(chcr(4)) & BUSY, BUSY);
    EXPECT_EQ(dma_cycles_to_internal_event(), 10u * 48u - 100u);
    dma_advance(380);
    EXPECT_EQ(dma_read(chcr(4)) & BUSY, 0u);
    EXPECT_EQ(dma_get_dicr() & (1u << 28), 1u << 28);
}

TEST_F(DmaTest, HostCdromWriteChecksItsRange) {
    const u8 data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(dma_host_cdrom_write(0x80008001u, data, 8, 1), 0);
    EXPECT_EQ(dma_host_cdrom_write(0x80008000u, data, 6, 1), 0);
    EXPECT_EQ(dma_host_cdrom_write(0x801FFFFCu, data, 8, 1), 0);
    EXPECT_EQ(dma_host_cdrom_write(0x80008000u, nullptr, 0, 1), 1);
    const u64 before = cd_dma_log_get_total();
    ASSERT_EQ(dma_host_cdrom_write(0x80008000u, data, 8, 42), 1);
    EXPECT_EQ(h.read_word(0x80008004u), 0x08070605u);
    EXPECT_EQ(cd_dma_log_get_total(), before + 1);
    i32 tag = 0;
    u32 addr = 0, len = 0;
    cd_dma_log_get_entry(before, &tag, &addr, &len);
    EXPECT_EQ(tag, 42);
    EXPECT_EQ(addr, 0x8000u);
    EXPECT_EQ(len, 8u);
    cd_dma_log_get_entry(before + 5, &tag, nullptr, nullptr);
    EXPECT_EQ(tag, -1);
}

TEST_F(DmaTest, MdecInputMovesOneWordPerCycleOfCredit) {
    for (u32 i = 0; i < 8; ++i) h.write_word(0x80009000u + 4 * i, 0x3D000000u + i);
    mdec_init();
    MdecDebugState before;
    mdec_debug_get_state(&before);
    dma_write(madr(0), 0x80009000u);
    dma_write(bcr(0), (2u << 16) | 4u);
    dma_write(chcr(0), BUSY | (1u << 9) | 1u);
    EXPECT_EQ(dma_cycles_to_internal_event(), 1u);
    dma_advance(5);
    EXPECT_EQ(dma_read(madr(0)), 0x9014u);  // five words moved
    EXPECT_NE(dma_read(chcr(0)) & BUSY, 0u);
    dma_advance(3);
    EXPECT_EQ(dma_read(chcr(0)) & BUSY, 0u);
    // The MDEC counted the eight words of the finished transfer.
    MdecDebugState after;
    mdec_debug_get_state(&after);
    EXPECT_EQ(after.values[18] - before.values[18], 8u);  // dma_in_words
    // A transfer in the wrong direction ends at its first step.
    dma_write(bcr(0), 4);
    dma_write(chcr(0), BUSY | (1u << 9));
    dma_advance(1);
    EXPECT_EQ(dma_read(chcr(0)) & BUSY, 0u);
}

TEST_F(DmaTest, DiagnosticsRecordStartsCompletionsWalksAndHolds) {
    dma_debug_clear_trace();
    dma_write(kDicr, 1u << 23);
    dma_write(madr(6), 0x80000100u);
    dma_write(bcr(6), 2);
    dma_write(chcr(6), BUSY | 2u);
    u64 seq = 0;
    const PsxDmaTraceRecord* t = dma_debug_get_trace(&seq);
    ASSERT_EQ(seq, 3u);
    EXPECT_EQ(t[0].kind, 'W');
    EXPECT_EQ(t[0].dicr_after, 1u << 23);
    EXPECT_EQ(t[1].kind, 'S');
    EXPECT_EQ(t[1].channel, 6);
    EXPECT_EQ(t[1].words, 2u);
    EXPECT_EQ(t[2].kind, 'C');
    // A held walk of three empty nodes.
    h.write_word(0x80006000u, 0x00006010u);
    h.write_word(0x80006010u, 0x00006020u);
    h.write_word(0x80006020u, 0x00FFFFFFu);
    dma_write(madr(2), 0x80006000u);
    dma_write(chcr(2), BUSY | (2u << 9) | 1u);
    const PsxGpuOtStats* st = dma_debug_get_gpu_ot_stats();
    EXPECT_EQ(st->walks, 1u);
    EXPECT_EQ(st->last_nodes, 3u);
    EXPECT_EQ(st->last_cycles, 3u);
    const PsxGpuHoldRecord* ring = nullptr;
    u64 holds = 0;
    const PsxGpuHoldStats* hs = dma_debug_get_gpu_hold(&ring, &holds);
    ASSERT_EQ(holds, 1u);
    EXPECT_EQ(hs->cycles, 3u);
    EXPECT_EQ(ring[0].words, 3u);
    EXPECT_EQ(ring[0].still_running, 0);
    PsxDmaDebugState state;
    dma_debug_get_state(&state);
    EXPECT_EQ(state.dpcr, 0x0FFFFFFFu);
    EXPECT_EQ(state.channels[2].madr, 0xFFFFFFu);
}

}  // namespace
