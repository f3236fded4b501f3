// Widescreen diagnostics: the debug record, the bounded JSON fragments, the
// cone-site query and the debug classification of backdrop primitives.
#include <string>
#include <vector>

#include "runtime/core/scheduler_services.h"
#include "runtime/gpu/ws_debug.h"
#include "tests/runtime/gpu/gpu_test_util.h"

namespace {

class WidescreenDebug : public GpuTest {
protected:
    void TearDown() override {
        g_dbg_mode = 0;
        gpu_ws_configure(4, 3, 0, 0, 0);
        gpu_ws_set_full_2d(0);
        GpuTest::TearDown();
    }
};

TEST_F(WidescreenDebug, RecordReportsModeMarginAndSqueeze) {
    gpu_ws_set_full_2d(1);
    gpu_ws_configure(16, 9, 0, 0, 1);
    WsDebugRecord d;
    gpu_ws_get_debug(&d);
    EXPECT_EQ(d.configured, 1);
    EXPECT_EQ(d.active, 1);
    EXPECT_EQ(d.x_margin, 53);
    EXPECT_EQ(d.xnum * 10 + d.xden, 34);
    EXPECT_EQ(d.mode, 1);
    EXPECT_EQ(d.ot_rank, -1);
    gpu_ws_get_debug(nullptr);  // nothing happens
}

TEST_F(WidescreenDebug, BackdropRingKeepsTheLast512OldestFirst) {
    for (u32 i = 0; i < 600; ++i) psx_ws_backdrop_ring_note(i, 1, 0, 0, 0, 0, 0, 0, 0, 0);
    std::vector<char> buf(512 * 220);
    const int n = psx_ws_backdrop_ring_json(buf.data(), static_cast<int>(buf.size()));
    const std::string s(buf.data(), static_cast<size_t>(n));
    EXPECT_EQ(s.rfind("\"seq\":600,\"n\":512,\"ents\":[{\"f\":", 0), 0u) << s.substr(0, 80);
    EXPECT_NE(s.find("\"pc\":\"00000058\""), std::string::npos);  // record 88 first
    EXPECT_EQ(s.find("\"pc\":\"00000057\""), std::string::npos);
    EXPECT_EQ(s.back(), ']');
}

TEST_F(WidescreenDebug, SmallBufferClosesTheListsWellFormed) {
    char buf[700];
    const int n = psx_ws_ui_groups_json(buf, sizeof buf);
    const std::string s(buf, static_cast<size_t>(n));
    EXPECT_NE(s.find("\"rank_dropped\":[],\"items\":[]"), std::string::npos) << s;
    EXPECT_LT(n, static_cast<int>(sizeof buf));
}

TEST_F(WidescreenDebug, ConeQueryAndDebugModeSeven) {
    u32 out[18] = {7};
    EXPECT_EQ(gpu_ws_get_aspect_cone_site_debug(0x80012340u, out), 0);
    EXPECT_EQ(out[0], 7u);

    open_area();
    g_dbg_mode = 7;
    gp0({0x60FFFFFFu, 0, (4u << 16) | 4u});
    EXPECT_EQ(psx_ws_prim_in_backdrop(), 1);
    psx_ws_dbg_gate_frame_snapshot();
    EXPECT_EQ(psx_ws_prim_in_backdrop(), 1);
    psx_ws_dbg_gate_frame_snapshot();
    EXPECT_EQ(g_dbg_match_n, 1u);
    g_dbg_mode = 0;
    EXPECT_EQ(psx_ws_prim_in_backdrop(), 0);
}

}  // namespace
