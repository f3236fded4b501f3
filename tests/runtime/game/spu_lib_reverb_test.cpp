// The reverb attribute setter as (state, record) -> (SPU writes, state, v0),
// the register block writer, the work-area clear, the reverb enable and
// key on/off.
#include <gmock/gmock.h>

#include <utility>
#include <vector>

#include "spu_lib_fixture.h"

namespace spulibtest {
namespace {

constexpr u32 kSetter = 0x80089AFCu, kClear = 0x8008A55Cu, kEnable = 0x80089944u, kKey = 0x8008A70Cu;
constexpr u32 kNoise = 0x8008986Cu, kCommand = 0x80088C34u;
constexpr u32 kRecord = 0x80110000u, kTableAddr = 0x800B62E0u;
constexpr u32 kDepthL = 0x1F801D84u, kDepthR = 0x1F801D86u, kWorkReg = 0x1F801DA2u;
constexpr u32 kType3Mask = 0x8000F00Fu;

u32 reg_addr(u32 i) { return 0x1F801DC0u + 2u * i; }

using Writes = std::vector<std::pair<u32, u32>>;
Writes spu_writes(const RunReport& r) {
    Writes w;
    for (const MmioAccess& m : r.mmio)
        if (m.write) w.emplace_back(m.phys, m.value);
    return w;
}
// The preset registers of type t its mask selects, in order, with changes.
Writes preset_writes(u32 type, u32 mask, const std::vector<std::pair<u32, u32>>& changes = {}) {
    Writes w;
    for (u32 i = 0; i < 32; ++i) {
        if (mask && !(mask >> i & 1u)) continue;
        u32 v = preset_value(type, i);
        for (auto [reg, value] : changes)
            if (reg == i) v = value & 0xFFFFu;
        w.emplace_back(reg_addr(i), v);
    }
    return w;
}

struct Reverb {
    GuestHarness h;
    explicit Reverb(u32 control = 0xC000) {
        u32 masks[10] = {};
        masks[3] = kType3Mask;
        prepare(h, masks);
        plant_address_constants(h);
        spu_write(kSpuControl, control);
        h.write_word(kTable, kTableAddr);
        h.write_word(kTableAddr, 0x40001010u);  // only the tail: no overlap
        h.write_word(kTableAddr + 4, 0x7EFF0u);
        h.stub(kClear);
    }
    RunReport set(u32 mask, u32 mode, u16 depth_l = 0, u16 depth_r = 0, u32 delay = 0, u32 feedback = 0) {
        h.write_word(kRecord, mask);
        h.write_word(kRecord + 4, mode);
        put_half(h, kRecord + 8, depth_l);
        put_half(h, kRecord + 10, depth_r);
        h.write_word(kRecord + 12, delay);
        h.write_word(kRecord + 16, feedback);
        RunReport r = h.call(kSetter, {kRecord});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
    std::vector<u32> state() const {
        return {h.read_word(kReverbType), h.read_word(kDepth), h.read_word(kDelay), h.read_word(kFeedback),
                h.read_word(kAreaStart)};
    }
};

TEST(SpuLibReverb, TypeChangeSwitchesTheReverbOffAroundThePreset) {
    for (u32 control : {0xC080u, 0xC000u}) {
        Reverb rv(control);
        RunReport r = rv.set(0x01, 3);
        EXPECT_EQ(rv.h.cpu().gpr[V0], 0u);
        Writes want;
        if (control & 0x80u) want.emplace_back(kSpuControl, 0xC000u);
        want.emplace_back(kDepthL, 0);
        want.emplace_back(kDepthR, 0);
        for (auto w : preset_writes(3, kType3Mask)) want.push_back(w);
        want.emplace_back(kWorkReg, kWorkAreas[3]);
        if (control & 0x80u) want.emplace_back(kSpuControl, 0xC080u);
        EXPECT_EQ(spu_writes(r), want) << control;
        EXPECT_EQ(rv.state(), (std::vector<u32>{3, 0, 0, 0, kWorkAreas[3]}));
        EXPECT_EQ(calls_to(r, kClear), 0u);
    }
}

TEST(SpuLibReverb, ClearFlagClearsTheNewTypesWorkArea) {
    Reverb rv;
    RunReport r = rv.set(0x01, 0x105);
    EXPECT_EQ(rv.h.read_word(kReverbType), 5u);
    ASSERT_EQ(calls_to(r, kClear), 1u);
    for (const GuestCall& c : r.calls)
        if (c.target == kClear) { EXPECT_EQ(c.args[0], 5u); }
    EXPECT_EQ(spu_writes(r).back(), std::make_pair(kWorkReg, kWorkAreas[5]));
}

TEST(SpuLibReverb, RefusalsWriteNothing) {
    for (u32 mode : {10u, 0x200u, 0xFFFFFFFFu}) {
        Reverb rv;
        rv.h.write_word(kReverbType, 4);
        RunReport r = rv.set(0x01, mode);
        EXPECT_EQ(rv.h.cpu().gpr[V0], 0xFFFFFFFFu) << mode;
        EXPECT_TRUE(spu_writes(r).empty());
        EXPECT_EQ(rv.h.read_word(kReverbType), 4u);
    }
    Reverb rv;  // an allocated block inside type 6's work area
    rv.h.write_word(kTableAddr, 0x78000u);
    rv.h.write_word(kTableAddr + 4, 0x1000u);
    rv.h.write_word(kTableAddr + 8, 0x40079000u);
    RunReport r = rv.set(0x01, 6);
    EXPECT_EQ(rv.h.cpu().gpr[V0], 0xFFFFFFFFu);
    EXPECT_TRUE(spu_writes(r).empty());
    EXPECT_EQ(rv.h.read_word(kReverbType), 0u);
}

TEST(SpuLibReverb, DelayAndFeedbackOfTypesSevenAndEight) {
    {  // mask 0, type 7: depth not applied, delay and feedback in the registers
        Reverb rv;
        RunReport r = rv.set(0, 7, 0x3FFF, 0x3FFF, 64, 64);
        auto p = [](u32 i) { return preset_value(7, i); };
        Writes want{{kDepthL, 0}, {kDepthR, 0}};
        for (auto w : preset_writes(7, 0, {{10, 4128 - p(0)}, {11, 2064 - p(1)}, {16, 2064 + p(17)},
                                           {12, 2064 + p(13)}, {26, 2064 + p(28)}, {27, 2064 + p(29)}, {7, 16642}}))
            want.push_back(w);
        want.emplace_back(kWorkReg, kWorkAreas[7]);
        EXPECT_EQ(spu_writes(r), want);
        EXPECT_EQ(rv.state(), (std::vector<u32>{7, 0, 64, 64, kWorkAreas[7]}));
    }
    struct Case {
        u32 type, mask, delay, feedback;
        std::vector<std::pair<u32, u32>> changes;
        u32 reg_mask;
    };
    auto p8 = [](u32 i) { return preset_value(8, i); };
    auto p7 = [](u32 i) { return preset_value(7, i); };
    const Case cases[] = {
        {8, 0x08, 127, 0, {{10, 8192 - p8(0)}, {11, 4096 - p8(1)}, {16, 4096 + p8(17)}, {12, 4096 + p8(13)},
                           {26, 4096 + p8(28)}, {27, 4096 + p8(29)}}, 0x0C011C00u},
        {8, 0x08, 0xFFFFFFFFu, 0, {{10, 0u - 64 - p8(0)}, {11, 0u - 32 - p8(1)}, {16, 0u - 32 + p8(17)},
                                   {12, 0u - 32 + p8(13)}, {26, 0u - 32 + p8(28)}, {27, 0u - 32 + p8(29)}}, 0x0C011C00u},
        {7, 0x10, 0, 127, {{7, 0x8100}}, 0x80u},
        {7, 0x10, 0, 126, {{7, 0x7FFB}}, 0x80u},
        {7, 0x18, 127, 127, {{10, 8192 - p7(0)}, {11, 4096 - p7(1)}, {16, 4096 + p7(17)}, {12, 4096 + p7(13)},
                             {26, 4096 + p7(28)}, {27, 4096 + p7(29)}, {7, 0x8100}}, 0x0C011C80u},
    };
    for (const Case& k : cases) {
        Reverb rv;
        rv.h.write_word(kReverbType, k.type);
        RunReport r = rv.set(k.mask, 0, 0x1111, 0x2222, k.delay, k.feedback);
        EXPECT_EQ(rv.h.cpu().gpr[V0], 0u);
        EXPECT_EQ(spu_writes(r), preset_writes(k.type, k.reg_mask, k.changes)) << k.type << " " << k.mask;
        if (k.mask & 0x08) { EXPECT_EQ(rv.h.read_word(kDelay), k.delay); }
        if (k.mask & 0x10) { EXPECT_EQ(rv.h.read_word(kFeedback), k.feedback); }
    }
}

TEST(SpuLibReverb, OtherMasks) {
    {  // delay and feedback on type 2: stored as 0, nothing written
        Reverb rv;
        rv.h.write_word(kReverbType, 2);
        rv.h.write_word(kDelay, 9);
        rv.h.write_word(kFeedback, 9);
        RunReport r = rv.set(0x18, 0, 0, 0, 50, 50);
        EXPECT_TRUE(spu_writes(r).empty());
        EXPECT_EQ(rv.h.read_word(kDelay), 0u);
        EXPECT_EQ(rv.h.read_word(kFeedback), 0u);
    }
    {  // depths only
        Reverb rv;
        RunReport r = rv.set(0x06, 0, 0x1234, 0x5678);
        EXPECT_EQ(spu_writes(r), (Writes{{kDepthL, 0x1234}, {kDepthR, 0x5678}}));
        EXPECT_EQ(rv.h.read_word(kDepth), 0x56781234u);
    }
    {  // nothing the setter knows
        Reverb rv;
        RunReport r = rv.set(0x20, 3);
        EXPECT_EQ(r.mmio_count, 0u);
        EXPECT_EQ(rv.h.cpu().gpr[V0], 0u);
        EXPECT_EQ(rv.h.read_word(kReverbType), 0u);
    }
}

TEST(SpuLibReverb, WorkAreaClearInChunksOfOneKilobyte) {
    struct Case {
        u32 start_units, transfers, last;
    } cases[] = {{0xF800, 16, 0x400}, {0xF7E0, 17, 0x100}};
    for (const Case& k : cases) {
        GuestHarness h;
        prepare(h);
        plant_address_constants(h);
        h.write_word(kTable, kTableAddr);
        h.write_word(kTableAddr, 0x40001010u);
        h.write_word(kWorkAreaTable + 4, k.start_units);
        h.write_word(kDmaEvent, 0xF1000002u);
        h.write_word(kMethod, 1);
        h.write_word(kCallback, 0x80123450u);
        u32 seen_method = 9, seen_callback = 9;
        h.stub(kCommand, [&](CPUState& c) {
            seen_method = h.read_word(kMethod);
            seen_callback = h.read_word(kCallback);
            c.gpr[V0] = 0;
        });
        h.kernel_stub(0xB0, 0x0A, [](CPUState& c) { c.gpr[V0] = 1; });
        RunReport r = h.call(kClear, {1});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 0u);
        ASSERT_EQ(r.calls.size(), 4u * k.transfers);
        for (u32 i = 0; i < k.transfers; ++i) {
            const GuestCall* c = &r.calls[4 * i];
            EXPECT_EQ((std::vector<u32>{c[0].args[0], c[0].args[1]}), (std::vector<u32>{2, (k.start_units << 3) + 0x400 * i}));
            EXPECT_EQ(c[1].args[0], 1u);
            EXPECT_EQ((std::vector<u32>{c[2].args[0], c[2].args[1], c[2].args[2]}),
                      (std::vector<u32>{3, kZeroBlock, i + 1 == k.transfers ? k.last : 0x400u}));
            EXPECT_EQ((std::vector<u32>{c[3].target, c[3].function, c[3].args[0]}), (std::vector<u32>{0xB0, 0x0A, 0xF1000002u}));
        }
        EXPECT_EQ(seen_method, 0u);
        EXPECT_EQ(seen_callback, 0u);
        EXPECT_EQ(h.read_word(kMethod), 1u);
        EXPECT_EQ(h.read_word(kCallback), 0x80123450u);
    }
    GuestHarness h;  // type 0: the last 128 bytes; bad types refused at once
    prepare(h);
    plant_address_constants(h);
    h.write_word(kTable, kTableAddr);
    h.write_word(kTableAddr, 0x40001010u);
    h.stub(kCommand);
    h.kernel_stub(0xB0, 0x0A, [](CPUState& c) { c.gpr[V0] = 1; });
    RunReport r = h.call(kClear, {0});
    expect_returned(r);
    ASSERT_EQ(r.calls.size(), 4u);
    EXPECT_EQ(r.calls[0].args[1], 0x7FF80u);
    EXPECT_EQ(r.calls[2].args[2], 0x80u);
    for (u32 bad : {10u, 0xFFFFFFFFu}) {
        RunReport q = h.call(kClear, {bad});
        expect_returned(q);
        EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
        EXPECT_TRUE(q.calls.empty());
    }
}

TEST(SpuLibReverb, EnableRefusedOnOverlap) {
    Reverb rv(0xC000);
    rv.h.write_word(kAreaStart, 0xF000);  // 0x78000 bytes
    RunReport on = rv.h.call(kEnable, {1});
    expect_returned(on);
    EXPECT_EQ(rv.h.cpu().gpr[V0], 1u);
    EXPECT_EQ(spu_read(kSpuControl), 0xC080u);
    rv.h.write_word(kTableAddr, 0x78000u);  // an allocated block in the work area
    rv.h.write_word(kTableAddr + 4, 0x100u);
    rv.h.write_word(kTableAddr + 8, 0x40078100u);
    expect_returned(rv.h.call(kEnable, {1}));
    EXPECT_EQ(rv.h.cpu().gpr[V0], 0u);
    EXPECT_EQ(spu_read(kSpuControl), 0xC000u);
    rv.h.write_word(kReserved, 1);  // reserved: no walk
    expect_returned(rv.h.call(kEnable, {1}));
    EXPECT_EQ(rv.h.cpu().gpr[V0], 1u);
    RunReport other = rv.h.call(kEnable, {2});
    expect_returned(other);
    EXPECT_EQ(rv.h.cpu().gpr[V0], 1u);
    EXPECT_TRUE(spu_writes(other).empty());
}

TEST(SpuLibReverb, KeyOnOffAndNoise) {
    Reverb rv;
    rv.h.write_word(kKeyStatus, 0x2);
    RunReport on = rv.h.call(kKey, {1, 0x00800001u});
    expect_returned(on);
    EXPECT_EQ(spu_writes(on), (Writes{{0x1F801D88u, 0x0001}, {0x1F801D8Au, 0x0080}}));
    EXPECT_EQ(rv.h.read_word(kKeyStatus), 0x00800003u);
    RunReport off = rv.h.call(kKey, {0, 3});
    expect_returned(off);
    EXPECT_EQ(spu_writes(off), (Writes{{0x1F801D8Cu, 0x0003}, {0x1F801D8Eu, 0}}));
    EXPECT_EQ(rv.h.read_word(kKeyStatus), 0x00800000u);
    RunReport none = rv.h.call(kKey, {5, 0x00FFFFFFu});
    expect_returned(none);
    EXPECT_EQ(none.mmio_count, 0u);

    spu_write(0x1F801D94u, 0x0F00);
    spu_write(0x1F801D96u, 0xAB12);
    RunReport n = rv.h.call(kNoise, {1, 0x01000001u});
    expect_returned(n);
    EXPECT_EQ(rv.h.cpu().gpr[V0], 0x120F01u);
    EXPECT_EQ(spu_writes(n), (Writes{{0x1F801D94u, 0x0F01}, {0x1F801D96u, 0xAB12}}));
    expect_returned(rv.h.call(kNoise, {0, 0x00FFFFFFu}));
    EXPECT_EQ(rv.h.cpu().gpr[V0], 0u);
    EXPECT_EQ(spu_read(0x1F801D96u), 0xAB00u);
    expect_returned(rv.h.call(kNoise, {2, 0}));
    EXPECT_EQ(rv.h.cpu().gpr[V0], 0u);
}

TEST(SpuLibReverb, KernelStubResumedAtItsFourthWordRunsOnIntoKeyOnOff) {
    Reverb rv;
    rv.h.cpu().gpr[A0] = 1;
    rv.h.cpu().gpr[A1] = 0x4;
    rv.h.cpu().gpr[RA] = GuestHarness::kSentinel;
    RunReport r = rv.h.run(0x8008A708u);
    expect_returned(r);
    EXPECT_EQ(dispatches_of(r, kKey), 0u);  // entered natively
    EXPECT_EQ(spu_writes(r), (Writes{{0x1F801D88u, 0x0004}, {0x1F801D8Au, 0}}));
    EXPECT_EQ(rv.h.read_word(kKeyStatus), 4u);
}

}  // namespace
}  // namespace spulibtest
