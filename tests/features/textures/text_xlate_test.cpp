// Text translation in process: tables loaded from a translations folder made
// per test, the dispatch hook over a prepared RAM image, the fixed-address
// passes, VRAM patches through real GPU uploads, and the JSON reports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "features/textures/text_xlate.h"
#include "features/textures/text_xlate_state.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "tests/harness/guest_harness.h"

namespace fs = std::filesystem;
using harness::GuestHarness;

namespace {

constexpr u32 kStr = 0x80020000u;
constexpr u32 kSp = 0x801FF000u;
constexpr u32 kScratch = kSp - 0x900u;

class TextXlate : public ::testing::Test {
protected:
    void SetUp() override {
        text_xlate_reset();
        unsetenv("PSX_LANG");
        unsetenv("PSX_XLATE_CAPTURE");
        unsetenv("PSX_XLATE_LE");
        unsetenv("PSX_XLATE_ALLOW_NUL");
        char tmpl[] = "/tmp/xlate_test_XXXXXX";
        root_ = mkdtemp(tmpl);
        fs::create_directories(root_ / "translations");
        h_.cpu().gpr[PSX_REG_SP] = kSp;
    }
    void TearDown() override {
        text_xlate_reset();
        unsetenv("PSX_LANG");
        unsetenv("PSX_XLATE_CAPTURE");
        unsetenv("PSX_XLATE_LE");
        unsetenv("PSX_XLATE_ALLOW_NUL");
        fs::remove_all(root_);
    }
    void file(const std::string& name, const std::string& text) {
        std::ofstream(root_ / "translations" / name, std::ios::binary) << text;
    }
    void load(const char* lang = "en") { text_xlate_init(root_.string().c_str(), lang); }
    std::string report(const char* sub, std::size_t size = 1 << 16) {
        std::string buf(size, '\0');
        const int n = text_xlate_debug_json(sub, buf.data(), size);
        buf.resize(std::min<std::size_t>(static_cast<std::size_t>(n), size ? size - 1 : 0));
        return buf;
    }
    void put(u32 addr, const std::vector<u8>& bytes) { h_.write_ram(addr, bytes.data(), static_cast<u32>(bytes.size())); }
    std::vector<u8> get(u32 addr, u32 n) {
        std::vector<u8> out(n);
        h_.read_ram(addr, out.data(), n);
        return out;
    }
    // One dispatch with a0..a3 as given.
    void dispatch(u32 a0, u32 a1 = 0, u32 a2 = 0, u32 a3 = 0) {
        CPUState& c = h_.cpu();
        c.gpr[4] = a0, c.gpr[5] = a1, c.gpr[6] = a2, c.gpr[7] = a3;
        text_xlate_on_dispatch(&c, 0x80030000u);
    }

    fs::path root_;
    GuestHarness h_;
};

std::vector<u8> bytes(const std::string& s, bool nul = true) {
    std::vector<u8> v(s.begin(), s.end());
    if (nul) v.push_back(0);
    return v;
}
std::string hex(const std::string& s) {
    static const char* d = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) out += {d[c >> 4], d[c & 15]};
    return out;
}

TEST_F(TextXlate, HexReadersAndKeyHash) {
    EXPECT_EQ(text_xlate_key_hash(nullptr, 0), 0x14650FB0739D0383ull);
    EXPECT_EQ(text_xlate_key_hash(reinterpret_cast<const u8*>("abc"), 3), 0xE16801510DB89EFDull);
    struct Case {
        const char* text;
        std::vector<u8> want;
    } cases[] = {{"826", {0x82}}, {"8 2", {}}, {"zz", {}}, {"a", {}}, {"0aFf", {0x0A, 0xFF}}};
    for (const Case& c : cases) EXPECT_EQ(hex_to_bytes(c.text), c.want) << c.text;
    EXPECT_EQ(hex_to_halfwords("0080FF7F"), (std::vector<u16>{0x8000, 0x7FFF}));
    EXPECT_TRUE(hex_to_halfwords("008000").empty());
}

TEST_F(TextXlate, LoaderSchemaAndLanguage) {
    file("a.toml",
         "[[entry]]\nsrc_hex = \"" + hex("Hello") + "\"\nen = \"first\"\n"
         "[[entry]]\nsrc_hex = \"" + hex("Hello") + "\"\nen = \"second\"\nterm = \"FFFF\"\n"
         "[[entry]]\nsrc_hex = \"4 1\"\nen = \"bad hex\"\n"
         "[[entry]]\nsrc_hex = \"414243\"\nde = \"\"\nen = \"lang key wins\"\n"
         "[[glyph_label]]\naddr = 0x80020000\nsrc_hex = \"41424344\"\nen = \"Hi\"\n"
         "[[glyph_label]]\naddr = 0x80020000\nsrc_hex = \"41424344\"\nen = \"Hi\"\nwidth = 2\n"
         "[[glyph_label]]\naddr = \"0x80020000\"\nsrc_hex = \"41\"\nen = \"Hi\"\n"
         "[[vram_patch]]\nsrc_hex = \"0000\"\nen_hex = \"0080\"\nx = 1023\ny = 0\nw = 1\nh = 1\n"
         "[[vram_patch]]\nsrc_hex = \"0000\"\nen_hex = \"0080\"\nx = 1024\ny = 0\nw = 1\nh = 1\n"
         "[[vram_patch]]\nsrc_hex = \"0000\"\nen_hex = \"0080\"\nx = 0x7FFFFFFF\ny = 0\nw = 2\nh = 1\n"
         "[[vram_patch]]\nsrc_hex = \"0000\"\nen_hex = \"00800080\"\nx = 0\ny = 0\nw = 1\nh = 1\n"
         "[[msg_sep]]\naddr = 0x80020010\n");
    file("b.toml", "entry = [1, 2]\n[[msg_sep]]\naddr = 0\n");
    file("broken.toml", "[[entry]\n");
    file("c.TOML", "[[entry]]\nsrc_hex = \"58595A\"\nen = \"never\"\n");
    load();
    // Hello twice (the later one wins), 414243; one glyph label, one VRAM
    // patch, one separator; the broken file and the capital extension skipped.
    EXPECT_EQ(g_xlate.table.size(), 2u);
    EXPECT_EQ(g_xlate.table[text_xlate_key_hash(reinterpret_cast<const u8*>("Hello"), 5)].text, "second");
    EXPECT_EQ(g_xlate.table[text_xlate_key_hash(reinterpret_cast<const u8*>("Hello"), 5)].term, 2u);
    EXPECT_EQ(g_xlate.glyph_labels.size(), 1u);
    EXPECT_EQ(g_xlate.glyph_labels[0].width, 4u);
    ASSERT_EQ(g_xlate.vram_patches.size(), 1u);
    EXPECT_EQ(g_xlate.vram_patches[0].x, 1023);
    EXPECT_EQ(g_xlate.msg_seps.size(), 1u);
    EXPECT_TRUE(g_xlate.apply_armed);

    // Under de the present, empty de key skips 414243 although en holds text.
    text_xlate_set_language("de");
    EXPECT_EQ(g_xlate.table.size(), 1u);
    // A source language loads entries but nothing to apply.
    text_xlate_set_language("jp");
    EXPECT_EQ(g_xlate.table.size(), 2u);
    EXPECT_TRUE(g_xlate.glyph_labels.empty());
    EXPECT_TRUE(g_xlate.vram_patches.empty());
    EXPECT_FALSE(g_xlate.apply_armed);
    // PSX_LANG wins over the language handed in.
    setenv("PSX_LANG", "de", 1);
    text_xlate_set_language("fr");
    EXPECT_EQ(g_xlate.lang, "de");
}

TEST_F(TextXlate, RedirectsAKnownStringToItsFullWidthTranslation) {
    file("t.toml", "[[entry]]\nsrc_hex = \"" + hex("HELLO") + "\"\nen = \"Hi\\n\"\n"
                   "[[entry]]\nsrc_hex = \"" + hex("WORLD") + "\"\nen = \"Hi\\n\"\nterm = \"ffff\"\n");
    load();
    put(kStr, bytes("HELLO"));
    put(kStr + 0x100, bytes("WORLD"));
    dispatch(kStr, kStr + 0x100);
    // Only the first translatable register is redirected; the line feed is
    // dropped with the zero terminator.
    EXPECT_EQ(h_.cpu().gpr[4], kScratch);
    EXPECT_EQ(h_.cpu().gpr[5], kStr + 0x100);
    EXPECT_EQ(get(kScratch, 5), (std::vector<u8>{0x82, 0x67, 0x82, 0x89, 0x00}));
    EXPECT_EQ(get(kStr, 6), bytes("HELLO"));  // the game's own string is untouched

    // A pointer into the recent scratch area is never translated again.
    dispatch(kScratch);
    EXPECT_EQ(h_.cpu().gpr[4], kScratch);
    EXPECT_EQ(g_xlate.hits.load(), 1u);

    // Style ffff: the line feed becomes FE FF, the end FF FF.
    h_.cpu().gpr[PSX_REG_SP] = kSp - 0x1000;
    dispatch(kStr + 0x100);
    EXPECT_EQ(get(kScratch - 0x1000, 8), (std::vector<u8>{0x82, 0x67, 0x82, 0x89, 0xFE, 0xFF, 0xFF, 0xFF}));

    // A stack pointer below 0x80001000 leaves the register alone.
    h_.cpu().gpr[PSX_REG_SP] = 0x80000FF8u;
    dispatch(kStr);
    EXPECT_EQ(h_.cpu().gpr[4], kStr);
}

TEST_F(TextXlate, StringScanBoundsAndGuards) {
    std::string text(511, 'A');
    file("t.toml", "[[entry]]\nsrc_hex = \"" + hex(text) + "\"\nen = \"ok\"\n"
                   "[[entry]]\nsrc_hex = \"" + hex(text + "A") + "\"\nen = \"ok\"\n"
                   "[[entry]]\nsrc_hex = \"41424301\"\nen = \"ok\"\n"
                   "[[entry]]\nsrc_hex = \"4142\"\nen = \"ok\"\n");
    load();
    struct Case {
        std::vector<u8> ram;
        bool redirected;
    } cases[] = {
        {bytes(text), true},         // 511 bytes of text
        {bytes(text + "A"), false},  // 512: no terminator within the scan
        {{0x41, 0x42, 0x43, 0x01, 0x00}, false},  // a control byte marks binary data
        {{0x41, 0x42, 0x00}, false},        // two visible characters are no string
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        put(kStr, cases[i].ram);
        h_.cpu().gpr[PSX_REG_SP] = kSp - 0x2000 * static_cast<u32>(i);  // a fresh scratch area each time
        dispatch(kStr);
        EXPECT_EQ(h_.cpu().gpr[4] != kStr, cases[i].redirected) << "case " << i;
    }
    // PSX_XLATE_ALLOW_NUL lets the control byte through.
    setenv("PSX_XLATE_ALLOW_NUL", "1", 1);
    text_xlate_reset_env_switches();
    put(kStr, {0x41, 0x42, 0x43, 0x01, 0x00});
    h_.cpu().gpr[PSX_REG_SP] = kSp - 0x10000;
    dispatch(kStr);
    EXPECT_NE(h_.cpu().gpr[4], kStr);
}

TEST_F(TextXlate, CapturesJapaneseStringsOnly) {
    setenv("PSX_XLATE_CAPTURE", "1", 1);
    load();
    const std::vector<u8> kana = {0x00, 0x83, 0x41, 0x83, 0x43, 0x83, 0x45, 0x00};
    put(kStr - 1, kana);
    put(kStr + 0x40, bytes("ABCDEFG"));
    dispatch(kStr, kStr + 0x40, kStr + 1);  // the third points into the middle
    dispatch(kStr);
    EXPECT_EQ(g_xlate.inv.size(), 1u);
    const XlateCaptured& c = g_xlate.inv.begin()->second;
    EXPECT_EQ(c.len, 6u);
    EXPECT_EQ(c.count, 2u);
    EXPECT_FALSE(c.xl);
    const std::string todo = report("todo");
    EXPECT_NE(todo.find("\"hex\":\"834183438345\""), std::string::npos) << todo;
    EXPECT_NE(todo.find("\"len\":6,\"count\":2"), std::string::npos) << todo;
}

TEST_F(TextXlate, FixedAddressPatches) {
    const u32 g8 = kStr, g5 = kStr + 0x20, g1 = kStr + 0x40, m1 = kStr + 0x60, m0 = kStr + 0x80, m2 = kStr + 0xA0,
              one = kStr + 0xC0, sep = kStr + 0xE0;
    file("t.toml",
         "[[glyph_label]]\naddr = " + std::to_string(g8) + "\nsrc_hex = \"4142434445464748\"\nen = \"Hi\"\n"
         "[[glyph_label]]\naddr = " + std::to_string(g5) + "\nsrc_hex = \"4142434445\"\nen = \"Hi\"\n"
         "[[glyph_label]]\naddr = " + std::to_string(g1) + "\nsrc_hex = \"41\"\nen = \"Hi\"\n"
         "[[entry]]\nsrc_hex = \"313233343536\"\nen = \"Hello\"\nram_addr = " + std::to_string(m1) + "\n"
         "[[entry]]\nsrc_hex = \"414243444546\"\nen = \"H\"\nterm = \"none\"\nram_addr = " + std::to_string(m0) + "\n"
         "[[entry]]\nsrc_hex = \"616263646566\"\nen = \"\\n\"\nterm = \"ffff\"\nram_addr = " + std::to_string(m2) + "\n"
         "[[entry]]\nsrc_hex = \"7A\"\nen = \"Hi\"\nram_addr = " + std::to_string(one) + "\n"
         "[[msg_sep]]\naddr = " + std::to_string(sep) + "\n");
    load();
    put(g8, bytes("ABCDEFGH", false));
    put(g5, bytes("ABCDE", false));
    put(g1, bytes("A", false));
    put(m1, bytes("123456", false));
    put(m0, bytes("ABCDEF", false));
    put(m2, bytes("abcdef", false));
    put(one, bytes("z", false));
    put(sep, {0x81, 0x40});  // high byte first: not a separator yet
    dispatch(0);             // the first dispatch is a pulse
    EXPECT_EQ(get(g8, 8), (std::vector<u8>{0x67, 0x82, 0x89, 0x82, 0x40, 0x81, 0x40, 0x81}));
    EXPECT_EQ(get(g5, 5), (std::vector<u8>{0x67, 0x82, 0x89, 0x82, 'E'}));
    EXPECT_EQ(get(g1, 1), bytes("A", false));
    EXPECT_EQ(get(m1, 7), (std::vector<u8>{0x67, 0x82, 0x85, 0x82, 0x8C, 0x82, 0x00}));
    EXPECT_EQ(get(m0, 6), (std::vector<u8>{0x67, 0x82, 'C', 'D', 'E', 'F'}));
    EXPECT_EQ(get(m2, 8), (std::vector<u8>{0xFE, 0xFF, 0x40, 0x81, 0x40, 0x81, 0xFF, 0xFF}));
    EXPECT_EQ(get(one, 1), bytes("z", false));
    EXPECT_EQ(get(sep, 2), (std::vector<u8>{0x81, 0x40}));
    EXPECT_EQ(g_xlate.glyph_pending.load(), 1);
    EXPECT_EQ(g_xlate.msg_inplace_pending.load(), 0);
    EXPECT_EQ(g_xlate.msg_sep_pending.load(), 1);

    // Not before the next pulse, 512 dispatches after the first.
    put(sep, {0x40, 0x81});
    for (int i = 1; i < 512; ++i) dispatch(0);
    EXPECT_EQ(get(sep, 2), (std::vector<u8>{0x40, 0x81}));
    dispatch(0);
    EXPECT_EQ(get(sep, 2), (std::vector<u8>{0xFF, 0xFF}));
    EXPECT_EQ(g_xlate.msg_sep_pending.load(), 0);
    char want[80];
    std::snprintf(want, sizeof want, "[{\"addr\":\"%08x\",\"width\":8,\"patched\":true,\"en\":\"Hi\"},", g8);
    EXPECT_EQ(report("glyph").rfind(want, 0), 0u) << report("glyph");
}

TEST_F(TextXlate, VramPatchesFollowUploadsThatHoldTheirPixels) {
    file("t.toml",
         "[[vram_patch]]\nsrc_hex = \"1100220033004400\"\nen_hex = \"AA00BB00CC00DD00\"\nx = 10\ny = 20\nw = 2\nh = 2\n"
         "[[vram_patch]]\nsrc_hex = \"3300\"\nen_hex = \"EE00\"\nx = 10\ny = 21\nw = 1\nh = 1\n");
    load();
    gr_set_backend(0);
    gpu_init();
    auto upload = [](int x, int y, int w, int h, const std::vector<u16>& px) {
        gpu_write_gp0(0xA0000000u);
        gpu_write_gp0(static_cast<u32>(y) << 16 | static_cast<u32>(x));
        gpu_write_gp0(static_cast<u32>(h) << 16 | static_cast<u32>(w));
        for (std::size_t i = 0; i < px.size(); i += 2)
            gpu_write_gp0(px[i] | (i + 1 < px.size() ? static_cast<u32>(px[i + 1]) << 16 : 0u));
    };
    const u16* vram = gpu_get_vram();
    const XlateVramPatch& a = g_xlate.vram_patches[0];
    const XlateVramPatch& b = g_xlate.vram_patches[1];
    // One pixel narrower than the 2x2 patch: only the 1x1 patch inside applies.
    upload(10, 20, 1, 2, {0x11, 0x33});
    EXPECT_EQ(vram[20 * 1024 + 10], 0x11);
    EXPECT_EQ(vram[21 * 1024 + 10], 0xEE);
    EXPECT_EQ(a.applied, 0u);
    EXPECT_EQ(b.applied, 1u);
    // The exact rectangle, twice: applied each time; the 1x1 patch then
    // finds the 2x2 patch's pixel, not its own.
    upload(10, 20, 2, 2, {0x11, 0x22, 0x33, 0x44});
    upload(10, 20, 2, 2, {0x11, 0x22, 0x33, 0x44});
    EXPECT_EQ(vram[20 * 1024 + 10], 0xAA);
    EXPECT_EQ(vram[21 * 1024 + 11], 0xDD);
    EXPECT_EQ(a.applied, 2u);
    EXPECT_EQ(b.applied, 1u);
    // One pixel off: the 2x2 patch writes nothing at all.
    upload(10, 20, 2, 2, {0x11, 0x22, 0x33, 0x45});
    EXPECT_EQ(vram[20 * 1024 + 10], 0x11);
    EXPECT_EQ(vram[21 * 1024 + 11], 0x45);
    EXPECT_EQ(a.applied, 2u);
    // The forced pass applies whatever VRAM holds now, without an upload.
    gr_vram_write(10, 21, 0x33);
    const std::string v = report("vpatch");
    EXPECT_EQ(v.rfind("{\"applied_now\":1,", 0), 0u) << v;
    EXPECT_EQ(vram[21 * 1024 + 10], 0xEE);
}

TEST_F(TextXlate, ReportsStayWithinTheBuffer) {
    file("t.toml", "[[glyph_label]]\naddr = 0x80020000\nsrc_hex = \"41\"\nen = \"say \\\"hi\\\"\"\n");
    load();
    EXPECT_EQ(text_xlate_debug_json("stats", nullptr, 10), 0);
    char small[16];
    std::memset(small, 'x', sizeof small);
    const int n = text_xlate_debug_json("stats", small, 8);
    EXPECT_GT(n, 8);
    EXPECT_EQ(small[7], '\0');
    EXPECT_EQ(small[8], 'x');
    EXPECT_NE(report("glyph").find("\"en\":\"say \\\"hi\\\"\""), std::string::npos);
    EXPECT_EQ(report("reload"), "{\"reloaded\":true,\"entries\":0}");
    EXPECT_EQ(report("STATS"), "[]");  // any other selector lists the inventory
    const std::string stats = report(nullptr);
    EXPECT_EQ(stats.substr(0, 28), "{\"lang\":\"en\",\"apply\":true,\"c") << stats;
}

}  // namespace
