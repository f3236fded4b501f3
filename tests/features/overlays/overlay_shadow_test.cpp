// The shadow comparison: a candidate runs once interpreted for real and once
// natively on a copy; agreement (registers, load-delay state and cycles)
// keeps it native, any difference keeps it in the interpreter with one
// record of what differed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "overlay_fixture.h"

namespace {

using namespace ovltest;
using ::testing::HasSubstr;

std::string shadow() {
    static char buf[65536];
    overlay_loader_dump_shadow(buf, sizeof buf);
    return buf;
}

TEST(OverlayShadow, AgreeingLibraryIsComparedThirtyTwoTimesThenRunsNatively) {
    Cache c;
    c.put("good", manifest());
    Loaded l(c);
    overlay_loader_set_diff_mode(1);
    for (int i = 0; i < 32; ++i) {
        harness::RunReport r = l.h.call(kEntry, {7u + i, 3});
        ASSERT_GT(r.interpreted, 0u) << i;  // the interpreted run is the real one
        ASSERT_EQ(l.h.cpu().gpr[2], 12u + i);
    }
    u64 calls = 0, divergences = 1;
    overlay_loader_get_shadow_summary(&calls, &divergences, nullptr);
    EXPECT_EQ(calls, 32u);
    EXPECT_EQ(divergences, 0u) << shadow();
    harness::RunReport r = l.h.call(kEntry, {100, 3});
    EXPECT_EQ(r.interpreted, 0u);
    EXPECT_EQ(l.h.cpu().gpr[2], 105u);
}

TEST(OverlayShadow, PlantedWrongLibraryDivergesOnceAndIsExcluded) {
    struct Case {
        const char* library;
        const char* record;
    } cases[] = {
        {"wrong_reg", "\"kind\":2,\"index\":3,\"reg\":3,\"reg_native\":\"0x00000005\",\"reg_interp\":\"0x00000004\""},
        {"wrong_cycles", "\"kind\":15,"},
    };
    for (const Case& k : cases) {
        Cache c;
        c.put(k.library, manifest());
        Loaded l(c);
        overlay_loader_set_diff_mode(1);
        for (int i = 0; i < 5; ++i) {
            ASSERT_GT(l.h.call(kEntry, {7, 3}).interpreted, 0u) << k.library;
            EXPECT_EQ(l.h.cpu().gpr[3], 4u) << k.library << ": the output stays right";
        }
        u64 calls = 0, divergences = 0;
        overlay_loader_get_shadow_summary(&calls, &divergences, nullptr);
        EXPECT_EQ(calls, 1u) << k.library;
        EXPECT_EQ(divergences, 1u) << k.library;
        EXPECT_THAT(shadow(), HasSubstr(k.record)) << k.library;
        overlay_loader_set_diff_mode(0);
        EXPECT_GT(l.h.call(kEntry, {7, 3}).interpreted, 0u) << k.library << " stays excluded";
    }
}

}  // namespace
