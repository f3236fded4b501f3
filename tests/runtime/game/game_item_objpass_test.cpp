// The 3-D item view's object pass through the dispatcher with the geometry
// and sorter routines as recording stubs: wrapped root angles, the pass
// order for one and two objects, and the buffer's second layer.
#include <gmock/gmock.h>

#include <vector>

#include "runtime/core/compiled_unit.h"
#include "generated/game/units/game_item_frame.h"
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace gitem;

constexpr u32 kPass = 0x8002EEECu;
constexpr u32 kItemLo = 0x8002CD78u, kItemHi = 0x8002FD7Cu;
constexpr u32 kScreen = 0x80069230u, kLight = 0x80067B98u, kSet = 0x80067B68u, kSort = 0x80069E6Cu;

struct ObjPass {
    GuestHarness h;
    ObjPass(u32 objects, u32 buffer) {
        h.load_text(kItemLo, std::vector<u8>(kItemHi - kItemLo, 0));
        for (u32 fn : {kFnRotMatrix, kScreen, kLight, kSet, kSort}) h.stub(fn);
        const u8 n = static_cast<u8>(objects), b = static_cast<u8>(buffer);
        h.write_ram(0x800B8C33u, &n, 1);
        h.write_ram(0x800C3010u, &b, 1);
        // Handle h holds record 1 - h.
        for (u32 hd = 0; hd < 2; ++hd) h.write_word(0x800B8C54u + 20u * hd + 4u, 0x800B8C7Cu + 80u * (1u - hd));
        for (u32 r = 0; r < 3; ++r) h.write_word(0x800B8C7Cu + 80u * r, 1);
    }
    RunReport call() {
        RunReport r = h.call(kPass, {});
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
};

TEST(GameItemObjPass, WrapsTheRootAngles) {
    ObjPass p(1, 0);
    const u16 angles[3] = {4300, 0xFFF0, 17};
    p.h.write_ram(0x800B8C4Cu, angles, sizeof angles);
    const RunReport r = p.call();
    u16 out[3];
    p.h.read_ram(0x800B8C4Cu, out, sizeof out);
    EXPECT_EQ(out[0], 204u);
    EXPECT_EQ(out[1], 4080u);
    EXPECT_EQ(out[2], 17u);
    EXPECT_EQ(r.calls[0].target, kFnRotMatrix);
    EXPECT_EQ(r.calls[0].args[0], 0x800B8C4Cu);
    EXPECT_EQ(r.calls[0].args[1], 0x800B8D20u);
    for (u32 rec = 1; rec < 3; ++rec) EXPECT_EQ(p.h.read_word(0x800B8C7Cu + 80u * rec), 0u);
    EXPECT_EQ(p.h.read_word(0x800B8C7Cu), 1u);  // record 0 untouched with one object
}

TEST(GameItemObjPass, PassesDrawTheOtherRecordsObject) {
    for (u32 objects : {1u, 2u}) {
        ObjPass p(objects, 1);
        const RunReport r = p.call();
        std::vector<u32> order;
        for (const GuestCall& c : r.calls) order.push_back(c.target);
        std::vector<u32> want = {kFnRotMatrix};
        for (u32 n = 0; n < objects; ++n) want.insert(want.end(), {kFnRotMatrix, kScreen, kLight, kSet, kSort});
        EXPECT_EQ(order, want) << objects;
        for (u32 n = 0; n < objects; ++n) {
            const u32 i = 1u - n;
            const GuestCall* c = &r.calls[1u + 5u * n];
            EXPECT_EQ(c[0].args[0], 0x800B8C3Cu + 8u * i);
            EXPECT_EQ(c[0].args[1], 0x800B8C80u + 80u * i);
            EXPECT_EQ(c[1].args[0], 0x800B8C7Cu + 80u * (1u - i));
            EXPECT_EQ(c[1].args[1], 0x1F800180u);
            EXPECT_EQ(c[2].args[0], 0x1F800180u);
            EXPECT_EQ(c[3].args[0], 0x1F800180u);
            EXPECT_EQ(c[4].args[0], 0x800B8C54u + 20u * i);
            EXPECT_EQ(c[4].args[1], 0x800C88C8u + 20u);
            EXPECT_EQ(c[4].args[2], 4u);
            EXPECT_EQ(c[4].args[3], 0x1F800000u);
        }
    }
}

TEST(GameItemObjPass, ThreeObjectsRunPastHandleZero) {
    ObjPass p(3, 0);
    const RunReport r = p.call();
    std::vector<u32> sorted;
    for (const GuestCall& c : r.calls)
        if (c.target == kSort) sorted.push_back(c.args[0]);
    EXPECT_THAT(sorted, testing::ElementsAre(0x800B8C68u, 0x800B8C54u, 0x800B8C40u));
}

}  // namespace
