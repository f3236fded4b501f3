// The trace rings: wrap-around, watched writes, the trigger freeze and the
// event ring's text dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagnostics/trace_rings.h"

namespace {

u32 zero_reader(u32, void*) { return 0; }

TEST(ParityTrace, WrapsAndKeepsTheNewest) {
    parity_trace_reset();
    parity_trace_config(0, 0, 136, 0, nullptr, 0);
    parity_trace_arm(1);
    for (u32 i = 0; i < PSX_PARITY_RING + 1; ++i) parity_trace_record(0, i, 0, 0, i, zero_reader, nullptr);
    std::vector<ParityTraceRecord> out(200000);
    ASSERT_EQ(parity_trace_get(out.data(), 200000), PSX_PARITY_RING);
    EXPECT_EQ(out[0].seq, 1u);
    EXPECT_EQ(out[PSX_PARITY_RING - 1].seq, PSX_PARITY_RING);
    parity_trace_arm(0);
    parity_trace_reset();
}

TEST(ParityTrace, WatchedWritesAndTrigger) {
    parity_trace_reset();
    const u32 watch[] = {0x80001000};
    parity_trace_config(0, 0x80005000, 136, 0, watch, 1);
    parity_trace_arm(1);
    struct Case {
        u32 addr, len;
        bool noted;
    } const cases[] = {{0x80000FFC, 4, false}, {0x00001003, 1, true}, {0x80001004, 4, false}, {0x80000FFF, 0, false}};
    for (const Case& c : cases) {
        parity_trace_config(0, 0x80005000, 136, 0, watch, 1);  // clears the history
        parity_trace_note_write(c.addr, c.len, 0x1234);
        parity_trace_record(0, 0, 0, 0, 0, zero_reader, nullptr);
        ParityTraceRecord r{};
        parity_trace_get(&r, 1);
        EXPECT_EQ(r.wwpc[0], c.noted ? 0x1234u : 0u) << std::hex << c.addr;
    }
    parity_trace_record(0, 0x80005000, 0, 0, 0x80005000, zero_reader, nullptr);
    EXPECT_TRUE(parity_trace_is_frozen());
    const u64 total = parity_trace_total();
    parity_trace_record(0, 0, 0, 0, 0, zero_reader, nullptr);
    EXPECT_EQ(parity_trace_total(), total);
    ParityTraceRecord last{};
    parity_trace_get(&last, 1);
    EXPECT_EQ(last.kind, 6u);
    parity_trace_arm(0);
    parity_trace_reset();
    EXPECT_FALSE(parity_trace_is_frozen());
}

TEST(EventRing, TextDump) {
    event_ring_clear();
    event_ring_record(0, 0);
    char buf[4096];
    event_ring_dump_json(buf, 600, 10);
    EXPECT_STREQ(buf, "{\"total\":1,\"events\":[]}");
    event_ring_dump_json(buf, sizeof buf, 10);
    EXPECT_NE(std::string(buf).find("\"kind\":\"NONE\""), std::string::npos) << buf;
    event_ring_clear();
}

}  // namespace
