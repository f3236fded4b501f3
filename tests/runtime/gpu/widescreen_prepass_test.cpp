// An ordering table of our own classified by the linked-list prepass, then
// executed the way the DMA walker executes it: the interface parts of the
// front rank (and the panel behind them) are grouped and squeezed about
// their group's anchor at 16:9; a packet rewritten after the prepass
// discards the records and the frame draws unsqueezed.
#include <vector>

#include "runtime/core/memory.h"
#include "runtime/gpu/widescreen.h"
#include "tests/runtime/gpu/gpu_test_util.h"

namespace {

constexpr u32 kOt = 0x00040000u, kPackets = 0x00041000u, kEnd = 0x00FFFFFFu;
constexpr u32 kRanks = 4;  // empty nodes ot[3] .. ot[0], walked in that order

// Packets linked into ordering-table slots; slot 3 is walked first (rank 0),
// slot 0 last (rank 3, the front). `lead` is a packet placed before the
// first empty node, so it has no rank.
class Table {
public:
    void init() {
        for (u32 i = 0; i < kRanks; ++i) psx_write_word(kOt + 4 * i, i == 0 ? kEnd : ((kOt + 4 * (i - 1)) & kEnd));
    }
    u32 add(u32 slot, const std::vector<u32>& words) {
        const u32 addr = next_;
        const u32 t = tails_[slot] ? tails_[slot] : kOt + 4 * slot;
        psx_write_word(addr, static_cast<u32>(words.size()) << 24 | (psx_read_word(t) & kEnd));
        for (u32 i = 0; i < words.size(); ++i) psx_write_word(addr + 4 * (i + 1), words[i]);
        psx_write_word(t, (psx_read_word(t) & 0xFF000000u) | addr);
        tails_[slot] = addr;
        next_ += 4 * (static_cast<u32>(words.size()) + 1);
        return addr;
    }
    u32 lead(const std::vector<u32>& words) {
        start_ = next_;
        psx_write_word(next_, static_cast<u32>(words.size()) << 24 | (kOt + 4 * (kRanks - 1)));
        for (u32 i = 0; i < words.size(); ++i) psx_write_word(next_ + 4 * (i + 1), words[i]);
        next_ += 4 * (static_cast<u32>(words.size()) + 1);
        return start_;
    }
    u32 start() const { return start_; }

private:
    u32 tails_[kRanks] = {};
    u32 next_ = kPackets;
    u32 start_ = kOt + 4 * (kRanks - 1);
};

// What DMA channel 2 does with the list: prepass, then every node checked
// and its words sent with their source addresses.
void execute(u32 start) {
    gpu_ws_begin_linked_list();
    gpu_ws_prepass_linked_list(start);
    for (u32 addr = start, guard = 0; guard < 4096; ++guard) {
        const u32 header = psx_read_word(addr);
        gpu_ws_validate_linked_list_header(addr, header);
        const u32 n = header >> 24;
        gpu_ws_validate_linked_list_node(addr, n);
        gpu_set_gp0_linked_list_node(addr, static_cast<int>(n));
        for (u32 i = 1; i <= n; ++i) {
            gpu_set_gp0_source(addr + 4 * i);
            gpu_write_gp0(psx_read_word(addr + 4 * i));
        }
        if ((header & kEnd) == kEnd) break;
        addr = header & kEnd;
    }
    gpu_ws_end_linked_list();
    gpu_set_gp0_source(0xFFFFFFFFu);
}

const WsPrepassItem* item_at(u32 packet) {
    for (u32 i = 0; i < ws_ui_prepass_count; ++i)
        if (ws_ui_prepass[i].key == packet + 4) return &ws_ui_prepass[i];
    return nullptr;
}

class WidescreenPrepass : public GpuTest {
protected:
    void SetUp() override {
        rom_.assign(PSX_ROM_SIZE, 0);
        ASSERT_EQ(memory_init_with_rom(rom_.data(), PSX_ROM_SIZE), 1);
        GpuTest::SetUp();
        gpu_write_gp1(0x08000001u);
        gpu_write_gp1(0x06000000u | (0xC60u << 12) | 0x260u);
        gpu_write_gp1(0x07000000u | (256u << 10) | 16u);
        gpu_ws_set_full_2d(1);
        gpu_ws_configure(16, 9, 0, 0, 1);
        gpu_ws_set_auto_ui_squash(1);

        t_.init();
        t_.lead({0x60202020u, (50u << 16) | 50u, (4u << 16) | 4u});  // no rank yet
        t_.add(3, {0xE3000000u, 0xE4000000u | 239u << 10 | 319u, 0xE5000000u});
        t_.add(3, {0x60100000u, 0, (240u << 16) | 320u});  // background: too large
        world_ = t_.add(2, {0x20808080u, (60u << 16) | 100u, (90u << 16) | 120u, (60u << 16) | 140u});
        panel_ = t_.add(2, {0x60400000u, (200u << 16) | 30u, (30u << 16) | 100u});
        bar_ = t_.add(0, {0x6000FF00u, (205u << 16) | 40u, (8u << 16) | 60u});
        score_ = t_.add(0, {0x60FFFFFFu, (10u << 16) | 260u, (10u << 16) | 40u});
        sprite_ = t_.add(0, {0x7000FFFFu, (20u << 16) | 150u});
        t_.add(0, {0x40FFFFFFu, (30u << 16) | 10u, (30u << 16) | 20u});  // a line
    }
    void TearDown() override {
        gpu_ws_set_auto_ui_squash(0);
        gpu_ws_set_full_2d(0);
        gpu_ws_configure(4, 3, 0, 0, 0);
        GpuTest::TearDown();
    }
    std::vector<u8> rom_;
    Table t_;
    u32 world_ = 0, panel_ = 0, bar_ = 0, score_ = 0, sprite_ = 0;
};

TEST_F(WidescreenPrepass, ClassifiesTheFrontRankAndItsPanel) {
    gpu_ws_prepass_linked_list(t_.start());
    EXPECT_EQ(ws_ui_prepass_rank, 3u);
    ASSERT_EQ(ws_ui_prepass_count, 4u);
    EXPECT_EQ(ws_ui_reject[3], 1u);  // the background
    EXPECT_EQ(ws_ui_reject[5], 1u);  // the world triangle behind the front rank
    EXPECT_EQ(ws_ui_reject[7], 1u);  // the panel, promoted for enclosing the bar
    EXPECT_EQ(ws_ui_rankdrop_count, 1u);
    EXPECT_EQ(ws_ui_rankdrop[0].opcode, 0x20u);
    EXPECT_EQ(item_at(world_), nullptr);

    struct Want {
        const char* what;
        u32 packet;
        i32 anchor_x, anchor_y;
        u16 rank;
    };
    const Want wants[] = {
        {"bar joins the panel's group, left third", bar_, 0, 230, 3},
        {"panel", panel_, 0, 230, 1},
        {"score, right third", score_, 320, 10, 3},
        {"sprite, centre third", sprite_, 160, 20, 3},
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(w.what);
        const WsPrepassItem* it = item_at(w.packet);
        ASSERT_NE(it, nullptr);
        EXPECT_EQ(it->anchor_x, w.anchor_x);
        EXPECT_EQ(it->anchor_y, w.anchor_y);
        EXPECT_EQ(it->rank, w.rank);
    }
    EXPECT_EQ(item_at(bar_)->group, item_at(panel_)->group);
}

TEST_F(WidescreenPrepass, ExecutedFrameIsSqueezedAboutGroupAnchors) {
    execute(t_.start());
    // The bar (x 40, 60 wide) about anchor 0: x 30, 45 wide.
    EXPECT_EQ(px(29, 207), 0x2000u);
    EXPECT_EQ(px(30, 207), 0x03E0u);
    EXPECT_EQ(px(74, 207), 0x03E0u);
    EXPECT_EQ(px(75, 207), 0x2000u);
    // The score (x 260, 40 wide) about anchor 320: x 275, 30 wide.
    EXPECT_EQ(px(274, 12), 0x0800u);
    EXPECT_EQ(px(275, 12), 0x7FFFu);
    EXPECT_EQ(px(304, 12), 0x7FFFu);
    EXPECT_EQ(px(305, 12), 0x0800u);
    EXPECT_EQ(ws_auto_ui_transform_count, 4u);
}

TEST_F(WidescreenPrepass, RewrittenPacketDiscardsTheRecords) {
    gpu_ws_begin_linked_list();
    gpu_ws_prepass_linked_list(t_.start());
    ASSERT_EQ(ws_ui_prepass_count, 4u);
    psx_write_word(score_ + 4, 0x60FF0000u);  // the game changes a colour
    const u32 gen = ws_ui_prepass_gen;
    gpu_ws_validate_linked_list_node(score_, 3);
    EXPECT_EQ(ws_ui_prepass_count, 0u);
    EXPECT_EQ(ws_ui_stale_why[5], 1u);
    EXPECT_EQ(ws_ui_stale_why[6], score_);
    EXPECT_EQ(ws_ui_reject[6], 1u);
    EXPECT_NE(ws_ui_prepass_gen, gen);

    execute(t_.start());  // a fresh prepass; the bar drawn now is squeezed again
    EXPECT_EQ(px(30, 207), 0x03E0u);
}

TEST(WidescreenGroups, JoinRules) {
    struct Case {
        const char* what;
        WsUiGroupRecord a, b, c;  // c sits between a and b in the list when `between`
        bool between, dense, joined;
    };
    const Case cases[] = {
        {"same band, 20 apart", {1, 10, 20, 0, 8, 0, 0}, {1, 50, 20, 30, 8, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, false, false, true},
        {"same band, 30 apart, consecutive, far vertically", {1, 10, 20, 0, 8, 0, 0}, {1, 60, 20, 30, 8, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, false, false, false},
        {"other bands, 20 apart, consecutive, 4 lines apart", {1, 10, 20, 0, 8, 0, 0}, {2, 50, 20, 12, 8, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, false, false, true},
        {"other bands, 20 apart, not consecutive", {1, 10, 20, 0, 8, 0, 0}, {2, 50, 20, 12, 8, 0, 0}, {3, 200, 10, 100, 8, 0, 0}, true, false, false},
        {"dense: each alone, anchored at the centre", {1, 10, 20, 0, 8, 0, 0}, {1, 50, 20, 0, 8, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WsUiGroupRecord r[3] = {c.a, c.between ? c.c : c.b, c.between ? c.b : c.c};
        ws_ui_group_assign(r, c.between ? 3 : 2, 320, c.dense, 0);
        const WsUiGroupRecord& b = c.between ? r[2] : r[1];
        EXPECT_EQ(r[0].root == b.root, c.joined);
        if (c.dense) {
            EXPECT_EQ(r[0].anchor, 160);
        }
    }
}

TEST_F(WidescreenPrepass, NothingRecordedAt43OrWithoutAnEnd) {
    gpu_ws_configure(4, 3, 0, 0, 1);
    gpu_ws_prepass_linked_list(t_.start());
    EXPECT_EQ(ws_ui_prepass_count, 0u);
    EXPECT_EQ(ws_ui_prepass_rank, 0xFFFFu);

    gpu_ws_configure(16, 9, 0, 0, 1);
    psx_write_word(kOt, 0x00000000u | kOt);  // the last empty node points at itself
    gpu_ws_prepass_linked_list(t_.start());
    EXPECT_EQ(ws_ui_prepass_count, 0u);
    EXPECT_EQ(ws_ui_reject[4], 1u);  // node capacity reached on the loop
}

}  // namespace
