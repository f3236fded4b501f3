// Frame-generation recording without a GL context: commands fed to the
// recorder as the render thread's executor would, source notes matched to
// the triangle they describe, precise vertices, draws outside every display
// buffer, and the primitive list a finished frame becomes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/gl/gl_fg_state.h"
#include "render/gl/gl_state.h"

namespace {

void send(u16 op, std::vector<u32> words) {
    RtCommand c{};
    c.opcode = op;
    c.payload_size = static_cast<u32>(words.size() * 4);
    fg_record_command(&c, words.data());
    // The executor then runs the command; only the drawing area matters here.
    if (op == 20) g_gl.area_x1 = static_cast<i32>(words[0]), g_gl.area_y1 = static_cast<i32>(words[1]),
                  g_gl.area_x2 = static_cast<i32>(words[2]), g_gl.area_y2 = static_cast<i32>(words[3]);
}

void note(u32 key, i32 x0, i32 y0, i32 x1, i32 y1, i32 x2, i32 y2) {
    std::vector<u32> w(21, 0);
    w[0] = key, w[1] = key + 1, w[2] = key + 2;
    const i32 xy[6] = {x0, y0, x1, y1, x2, y2};
    for (int i = 0; i < 6; ++i) w[3 + i] = static_cast<u32>(xy[i]);
    for (int i = 0; i < 9; ++i) w[9 + i] = static_cast<u32>(100 + i);
    for (int i = 0; i < 3; ++i) w[18 + i] = 256;
    send(FG_OP_SOURCE_NOTE, w);
}

void flat(i32 x0, i32 y0, i32 x1, i32 y1, i32 x2, i32 y2) {
    send(9, {static_cast<u32>(x0), static_cast<u32>(y0), static_cast<u32>(x1), static_cast<u32>(y1),
             static_cast<u32>(x2), static_cast<u32>(y2), 0x1234u});
}

class FgRecorder : public ::testing::Test {
protected:
    void SetUp() override {
        g_fg.on.store(1);
        g_fg.nbuf = 0;
        g_fg.pending = false;
        fg_note_display(0, 0, 320, 240);
        fg_note_display(0, 240, 320, 240);
        fg_reset_records();
        send(20, {0, 240, 319, 479});
        send(7, {0, 240, 320, 240, 0});  // the opening fill starts the frame in buffer 1
    }
    void TearDown() override { g_fg.on.store(0); }
    const FgFrameRecord& close() {
        const int cur = g_fg.cur;
        fg_rotate();
        return g_fg.l[cur];
    }
};

TEST_F(FgRecorder, NotesBelongToTheNextTriangleWithinHalfAPixelAndOne) {
    note(10, 100, 340, 120, 340, 100, 360);
    flat(100, 340, 120, 340, 100, 360);  // keys from the note
    flat(100, 340, 120, 340, 100, 360);  // the note was consumed: keys 0
    note(20, 200, 341, 220, 341, 200, 362);
    flat(200, 340, 220, 340, 200, 360);  // 2 px off in one coordinate: keys 0
    note(30, 51, 300, 70, 300, 50, 320);
    flat(50, 300, 70, 300, 50, 320);  // 1 px off: keys kept
    // Precise vertices replace the payload's, divided by 65,536.
    send(5, {1, 10 << 16 | 0x8000, 250 << 16, 30 << 16, 250 << 16, 10 << 16, 270 << 16});
    flat(10, 250, 30, 250, 10, 270);
    EXPECT_EQ(g_fg.cur_buf, 1);
    const FgFrameRecord& L = close();
    ASSERT_EQ(L.valid, 1);
    ASSERT_EQ(L.prims.count, 5u);
    EXPECT_EQ(L.disp_y, 240);
    const u32 want_keys[5] = {10, 0, 0, 30, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(L.prims.items[i].src[0], want_keys[i]) << i;
    EXPECT_EQ(L.prims.items[0].src[2], 12u);
    EXPECT_FLOAT_EQ(L.prims.items[0].cam[2][2], 108.0f);
    EXPECT_FLOAT_EQ(L.prims.items[0].dist[1], 256.0f);
    // Vertices relative to the display origin; the view is the drawing area made relative.
    EXPECT_FLOAT_EQ(L.prims.items[0].sy[0], 100.0f);
    EXPECT_FLOAT_EQ(L.prims.items[4].sx[0], 10.5f);
    EXPECT_FLOAT_EQ(L.prims.items[0].view_rect[3], 239.0f);
    const u32 rel[4] = {0, 0, 319, 239};
    EXPECT_EQ(L.prims.items[0].view, fg_hash(FG_FNV_BASIS, rel, 4));
    // The identical first two triangles look alike; the map ties commands to primitives.
    EXPECT_EQ(L.prims.items[0].look, L.prims.items[1].look);
    EXPECT_EQ(L.cmd_to_prim[L.prims.items[3].cmd], 3);
    EXPECT_EQ(L.cmd_to_prim[0], -1);  // the opening fill has none
}

TEST_F(FgRecorder, DrawsOutsideEveryBufferDoNotStartAFrame) {
    flat(0, 300, 10, 300, 0, 310);
    ASSERT_EQ(g_fg.cur_buf, 1);
    send(20, {600, 0, 900, 200});  // an off-screen target
    flat(600, 10, 650, 10, 600, 60);
    EXPECT_EQ(g_fg.cur_buf, 1);
    const FgFrameRecord& L = close();
    EXPECT_EQ(L.count, 4u);          // the fill, both draws and the area are logged...
    EXPECT_EQ(L.prims.count, 1u);    // ...but only the one in the display becomes a primitive
    // A draw into the other buffer closes the frame being recorded.
    send(20, {0, 0, 319, 239});
    flat(5, 5, 15, 5, 5, 15);
    EXPECT_EQ(g_fg.cur_buf, 0);
    EXPECT_EQ(g_fg.l[g_fg.newer].valid, 1);
}

TEST_F(FgRecorder, AFrameBegunMidwayIsClosedInvalid) {
    flat(0, 300, 10, 300, 0, 310);
    g_fg.partial = 1;
    EXPECT_EQ(close().valid, 0);
    EXPECT_EQ(g_fg.partial, 0);
    flat(0, 300, 10, 300, 0, 310);
    EXPECT_EQ(close().valid, 1);
}

}  // namespace
