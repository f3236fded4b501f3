// The compiled RAM kernel's heaps: the examples of their behaviour and a
// model-based random sequence of allocations and releases.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <utility>

#include "kernel_fixture.h"

using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace kernel_test;

namespace {

constexpr u32 kHead0 = 0x80006544u;
constexpr u32 kEnd = 0x6538u;
constexpr u32 kAlloc0 = 0x2580, kFree0 = 0x2588, kResize0 = 0x2590, kInit0 = 0x2598;

using Blocks = std::vector<std::pair<u32, u32>>;  // (header address, size)

u32 run(GuestHarness& h, u32 fn, std::vector<u32> args) {
    RunReport r = h.call(fn, std::move(args));
    EXPECT_EQ(r.stop, Stop::Returned) << std::hex << fn << " " << r.fatal_reason;
    EXPECT_EQ(r.interpreted, 0u);
    return h.cpu().gpr[2];
}

Blocks free_list(GuestHarness& h, u32 head_word = kHead0) {
    Blocks out;
    u32 b = h.read_word(head_word);
    while (b != kEnd && out.size() < 10000) {
        out.push_back({b, h.read_word(0x80000000u | b | 4u)});
        b = h.read_word(0x80000000u | b);
    }
    return out;
}

// Writes a free list of the given blocks (in address order).
void make_free_list(GuestHarness& h, const Blocks& blocks) {
    h.write_word(kHead0, blocks.empty() ? kEnd : blocks[0].first);
    for (size_t i = 0; i < blocks.size(); ++i) {
        h.write_word(0x80000000u | blocks[i].first, i + 1 < blocks.size() ? blocks[i + 1].first : kEnd);
        h.write_word(0x80000000u | (blocks[i].first + 4), blocks[i].second);
    }
}

u32 size_of(GuestHarness& h, u32 ptr) { return h.read_word(0x80000000u | (ptr - 4)); }

// A heap pointer or free-list link that is not word aligned stops the run
// with the misaligned-access report before anything is written through it.
TEST(KernelHeap, AMisalignedPointerStopsTheRunWithoutWritingThroughIt) {
    const struct {
        const char* what;
        u32 fn, arg, head;
        const char* report;
    } cases[] = {
        {"release of a misaligned pointer", kFree0, 0x9002, 0x8010, "ADEL: addr=0x00008FFE "},
        {"allocation over a misaligned free-list head", kAlloc0, 8, 0x8012, "ADEL: addr=0x00008016 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GuestHarness h;
        boot_kernel(h);
        make_free_list(h, {{0x8010, 0x100}});
        h.write_word(kHead0, c.head);
        for (u32 a = 0x80008FF0u; a < 0x80009010u; a += 4) h.write_word(a, 0x22222222u);
        const RunReport r = h.call(c.fn, {c.arg, 0});
        EXPECT_EQ(r.stop, Stop::Fatal);
        EXPECT_EQ(r.fatal_reason.rfind(c.report, 0), 0u) << r.fatal_reason;
        EXPECT_EQ(h.read_word(kHead0), c.head);
        if (c.head == 0x8010) {
            EXPECT_EQ(free_list(h), (Blocks{{0x8010, 0x100}}));
        }
        for (u32 a = 0x80008FF0u; a < 0x80009010u; a += 4) EXPECT_EQ(h.read_word(a), 0x22222222u) << std::hex << a;
    }
}

TEST(KernelHeap, InitialiseAndBlockSizes) {
    GuestHarness h;
    boot_kernel(h);
    run(h, kInit0, {0x8001, 0x1000});
    EXPECT_EQ(free_list(h), (Blocks{{0x8008, 0xFF8}}));
    const std::pair<u32, u32> sizes[] = {{0, 8}, {1, 16}, {8, 16}, {9, 24}};
    for (auto [n, size] : sizes) {
        const u32 p = run(h, kAlloc0, {n});
        ASSERT_NE(p, 0u);
        EXPECT_EQ(size_of(h, p), size) << n;
    }
    // Heap 1 is independent.
    run(h, 0x25E0, {0x9000, 0x100});
    EXPECT_EQ(free_list(h, 0x80006540u), (Blocks{{0x9000, 0xF8}}));
    EXPECT_EQ(run(h, 0x25C8, {0x100}), 0u);  // larger than heap 1
    EXPECT_NE(run(h, 0x25C8, {0xF0}), 0u);
    EXPECT_EQ(free_list(h, 0x80006540u), (Blocks{}));
}

TEST(KernelHeap, BestFitTakesTheFirstExactBlockOrSplitsTheSmallest) {
    GuestHarness h;
    boot_kernel(h);
    make_free_list(h, {{0x8100, 64}, {0x8200, 32}, {0x8300, 32}});
    EXPECT_EQ(run(h, kAlloc0, {20}), 0x8208u);
    EXPECT_EQ(free_list(h), (Blocks{{0x8100, 64}, {0x8300, 32}}));

    make_free_list(h, {{0x8100, 64}, {0x8200, 48}});
    EXPECT_EQ(run(h, kAlloc0, {20}), 0x8208u);
    EXPECT_EQ(size_of(h, 0x8208), 32u);
    EXPECT_EQ(free_list(h), (Blocks{{0x8100, 64}, {0x8220, 16}}));

    make_free_list(h, {{0x8100, 16}});
    EXPECT_EQ(run(h, kAlloc0, {20}), 0u);
    EXPECT_EQ(free_list(h), (Blocks{{0x8100, 16}}));
}

TEST(KernelHeap, ReleaseCoalesces) {
    GuestHarness h;
    boot_kernel(h);
    run(h, kInit0, {0x8000, 0x61});
    const u32 a = run(h, kAlloc0, {24}), b = run(h, kAlloc0, {24}), c = run(h, kAlloc0, {24});
    EXPECT_EQ(free_list(h), (Blocks{}));
    run(h, kFree0, {a});
    run(h, kFree0, {c});
    EXPECT_EQ(free_list(h), (Blocks{{0x8000, 32}, {0x8040, 32}}));
    run(h, kFree0, {b});
    EXPECT_EQ(free_list(h), (Blocks{{0x8000, 0x60}}));

    // A block that ends where the head starts becomes the merged head.
    const u32 d = run(h, kAlloc0, {24});
    EXPECT_EQ(free_list(h), (Blocks{{0x8020, 0x40}}));
    run(h, kFree0, {d});
    EXPECT_EQ(free_list(h), (Blocks{{0x8000, 0x60}}));

    // Pointer 0, and a heap never initialised: nothing changes.
    run(h, kFree0, {0});
    EXPECT_EQ(free_list(h), (Blocks{{0x8000, 0x60}}));
    h.write_word(kHead0, 0);
    h.write_word(0x80008100u, 0x1111);
    h.write_word(0x80008104u, 32);
    run(h, kFree0, {0x8108});
    EXPECT_EQ(h.read_word(kHead0), 0u);
    EXPECT_EQ(h.read_word(0x80008100u), 0x1111u);
}

TEST(KernelHeap, ResizeInPlaceMovesOrFails) {
    GuestHarness h;
    boot_kernel(h);
    run(h, kInit0, {0x8000, 0x201});  // one block of 0x200
    const u32 p = run(h, kAlloc0, {24});  // 32 bytes at 0x8000
    EXPECT_EQ(run(h, kResize0, {p, 20}), p);  // same rounded size
    EXPECT_EQ(free_list(h), (Blocks{{0x8020, 0x1E0}}));
    // Grow into a larger successor: it shrinks from its front.
    EXPECT_EQ(run(h, kResize0, {p, 40}), p);
    EXPECT_EQ(size_of(h, p), 48u);
    EXPECT_EQ(free_list(h), (Blocks{{0x8030, 0x1D0}}));
    // Shrink: the tail merges with the free successor.
    EXPECT_EQ(run(h, kResize0, {p, 8}), p);
    EXPECT_EQ(free_list(h), (Blocks{{0x8010, 0x1F0}}));
    // Grow by exactly the successor's size: absorbed and unlinked.
    const u32 q = run(h, kAlloc0, {0x1E0});  // 0x1E8 at 0x8010, leaves 8 bytes free
    EXPECT_EQ(q, 0x8018u);
    EXPECT_EQ(free_list(h), (Blocks{{0x81F8, 8}}));
    EXPECT_EQ(run(h, kResize0, {q, 0x1E8}), q);
    EXPECT_EQ(free_list(h), (Blocks{}));
    // No free block: growing fails and leaves the block alone.
    EXPECT_EQ(run(h, kResize0, {q, 0x300}), 0u);
    EXPECT_EQ(size_of(h, q), 0x1F0u);
    // resize(p, 0) releases; resize(0, n) allocates.
    EXPECT_EQ(run(h, kResize0, {q, 0}), 0u);
    EXPECT_EQ(free_list(h), (Blocks{{0x8010, 0x1F0}}));
    EXPECT_EQ(run(h, kResize0, {0, 8}), 0x8018u);
}

TEST(KernelHeap, GrowingPastAnAllocatedNeighbourMovesTheData) {
    GuestHarness h;
    boot_kernel(h);
    run(h, kInit0, {0x8000, 0x101});  // 0x100
    const u32 a = run(h, kAlloc0, {16});  // 24 at 0x8000
    const u32 b = run(h, kAlloc0, {16});  // 24 at 0x8018
    for (u32 i = 0; i < 4; ++i) h.write_word(0x80000000u | (a + 4 * i), 0xA0A00000u + i);
    const u32 moved = run(h, kResize0, {a, 40});
    EXPECT_EQ(moved, 0x8038u);
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(h.read_word(0x80000000u | (moved + 4 * i)), 0xA0A00000u + i) << i;
    EXPECT_EQ(free_list(h), (Blocks{{0x8000, 24}, {0x8060, 0xA0}}));
    // The allocation of the move fails: 0, the block stays where it was.
    EXPECT_EQ(run(h, kResize0, {b, 0x200}), 0u);
    EXPECT_EQ(size_of(h, b), 24u);
    EXPECT_EQ(free_list(h), (Blocks{{0x8000, 24}, {0x8060, 0xA0}}));
}

TEST(KernelHeap, ClearedAllocationContinuesInKernelCall2B) {
    GuestHarness h;
    boot_kernel(h);
    run(h, kInit0, {0x8000, 0x101});
    u32 args[3] = {};
    h.kernel_stub(0xA0, 0x2B, [&](CPUState& cpu) {
        for (int i = 0; i < 3; ++i) args[i] = cpu.gpr[4 + i];
    });
    RunReport r = h.call(0x275C, {3, 10});
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(args[0], 0x8008u);
    EXPECT_EQ(args[1], 0u);
    EXPECT_EQ(args[2], 30u);
    EXPECT_EQ(size_of(h, 0x8008), 40u);
}

// The free list against a model of best fit with splitting and coalescing,
// and the data of every live block intact, over a random sequence.
TEST(KernelHeap, RandomAllocationsAndReleasesMatchTheModel) {
    GuestHarness h;
    boot_kernel(h);
    constexpr u32 kBase = 0x20000, kLength = 0x2001;
    run(h, kInit0, {kBase, kLength});
    Blocks model{{kBase, 0x2000}};
    std::map<u32, std::pair<u32, u32>> live;  // pointer -> (block size, fill word)
    std::mt19937 rng(12345);
    for (int op = 0; op < 400; ++op) {
        if (live.empty() || rng() % 5 < 3) {
            const u32 n = rng() % 300;
            const u32 need = (n + 15) & ~7u;
            // The model: the smallest fitting block, the first of equals.
            size_t best = model.size();
            for (size_t i = 0; i < model.size(); ++i)
                if (model[i].second >= need && (best == model.size() || model[i].second < model[best].second)) best = i;
            u32 expect = 0;
            if (best < model.size()) {
                expect = model[best].first + 8;
                if (model[best].second == need) model.erase(model.begin() + static_cast<long>(best));
                else model[best] = {model[best].first + need, model[best].second - need};
            }
            const u32 p = run(h, kAlloc0, {n});
            ASSERT_EQ(p, expect) << "op " << op << " alloc " << n;
            if (p) {
                const u32 fill = 0x5A000000u + static_cast<u32>(op);
                for (u32 a = p; a < p - 8 + need; a += 4) h.write_word(0x80000000u | a, fill);
                live[p] = {need, fill};
            }
        } else {
            auto it = live.begin();
            std::advance(it, static_cast<long>(rng() % live.size()));
            const u32 p = it->first, size = it->second.first;
            live.erase(it);
            run(h, kFree0, {p});
            const u32 hdr = p - 8;
            auto pos = std::lower_bound(model.begin(), model.end(), std::make_pair(hdr, 0u));
            pos = model.insert(pos, {hdr, size});
            if (pos + 1 != model.end() && pos->first + pos->second == (pos + 1)->first) {
                pos->second += (pos + 1)->second;
                model.erase(pos + 1);
            }
            if (pos != model.begin() && (pos - 1)->first + (pos - 1)->second == pos->first) {
                (pos - 1)->second += pos->second;
                model.erase(pos);
            }
        }
        ASSERT_EQ(free_list(h), model) << "op " << op;
        for (const auto& [p, info] : live)
            for (u32 a = p; a < p - 8 + info.first; a += 4)
                ASSERT_EQ(h.read_word(0x80000000u | a), info.second) << "op " << op << " block " << std::hex << p;
    }
}

}  // namespace
