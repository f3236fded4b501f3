// The compiled memory-card file system over a fake card kernel: an
// in-memory card image behind the kernel's card calls (frame read, frame
// write, probe), whose transfers end at the next interrupt check with the
// outcome a test chooses (done, error, time-out, new card) or are refused.
// Covers the frame and chain routines, the directory load over card images,
// the format's bytes, the write-back's order and escape, the search
// patterns, files created, written and read back, the mends of delete and
// rename after a failed write-back, the completion driver's asynchronous
// transfers and every resume row of the four card units.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "card_core_rows.h"
#include "card_dir_rows.h"
#include "card_files_rows.h"
#include "card_io_rows.h"
#include "card_report_rows.h"
#include "kernel_fixture.h"

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace kernel_test;

namespace {

constexpr u32 kChecksum = 0xBFC0039C, kCheck = 0xBFC003C4, kValidate = 0xBFC003F8, kFormat = 0xBFC006C8,
              kLoad = 0xBFC00894, kDriver = 0xBFC00EE0, kWriteBack = 0xBFC0175C, kFormatSlot = 0xBFC019B4,
              kSearch = 0xBFC01A84, kOpen = 0xBFC01BC4, kDelete = 0xBFC01EEC, kFirst = 0xBFC02258,
              kNext = 0xBFC02144, kRename = 0xBFC023C8, kChain = 0xBFC02594, kRemap = 0xBFC025EC,
              kRead = 0xBFC02640, kWrite = 0xBFC029A4, kLoadStart = 0xBFC016C0, kReport = 0xBFC01A44;
constexpr u32 kState = 0x80004BA4u, kAuto = 0x80004BA0u, kList = 0x80004C88u, kBuffer = 0x80004D28u,
              kCache = 0x80004E28u, kDone = 0x80004C00u, kFail = 0x800051E8u, kIndex = 0x800051F0u,
              kLeft = 0x80004BC4u, kSearchMode = 0x800051E0u;
constexpr u32 kFcb = 0x80100000u, kFcb2 = 0x80100100u, kText = 0x80101000u, kData = 0x80110000u,
              kRecord = 0x80102000u, kFrame = 0x80103000u;
constexpr u32 kFrameBytes = 128, kFrames = 1024, kBlock = 8192;

enum class Out { Done, Error, Timeout, NewCard, Refuse };

std::vector<u8> frame_with_checksum(std::vector<u8> f) {
    f.resize(kFrameBytes);
    u8 x = 0;
    for (u32 i = 0; i < 127; ++i) x ^= f[i];
    f[127] = x;
    return f;
}

std::vector<u8> entry_bytes(u32 state, u32 size, u16 link, const std::string& name) {
    std::vector<u8> e(32, 0);
    std::memcpy(&e[0], &state, 4);
    std::memcpy(&e[4], &size, 4);
    std::memcpy(&e[8], &link, 2);
    std::memcpy(&e[10], name.data(), std::min<size_t>(name.size(), 20));
    return e;
}

// A machine with the kernel, the card calls answered by the fake card.
struct Card {
    GuestHarness h;
    std::vector<u8> image = std::vector<u8>(kFrameBytes * kFrames, 0);
    std::function<Out(u32 call, u32 frame)> plan = [](u32, u32) { return Out::Done; };
    std::vector<std::pair<u32, u32>> transfers;  // (call, frame) accepted, in order
    std::vector<std::pair<u32, u32>> events;     // B0:07h (class, specifier)
    int pending = -1;
    u32 pending_unit = 0;

    Card() {
        boot_kernel(h);
        h.set_dispatch_budget(20000000);
        h.set_cycle_budget(2000000000);
        h.kernel_stub(0xB0, 0x4F, [this](CPUState& c) { transfer(c, 0x4F); });
        h.kernel_stub(0xB0, 0x4E, [this](CPUState& c) { transfer(c, 0x4E); });
        h.kernel_stub(0xB0, 0x4D, [this](CPUState& c) { transfer(c, 0x4D); });
        h.kernel_stub(0xB0, 0x50, [](CPUState& c) { c.gpr[2] = 0; });
        h.kernel_stub(0xB0, 0x58, [this](CPUState& c) { c.gpr[2] = pending_unit; });
        h.kernel_stub(0xB0, 0x07, [this](CPUState& c) { events.push_back({c.gpr[4], c.gpr[5]}); });
        h.kernel_stub(0xB0, 0x20, [](CPUState&) {});
        // The card search mode's set and get, on the kernel's word.
        h.kernel_stub(0xC0, 0x1A, [this](CPUState& c) { h.write_word(kSearchMode, c.gpr[4]); });
        h.kernel_stub(0xC0, 0x1D, [this](CPUState& c) { c.gpr[2] = h.read_word(kSearchMode); });
        // The transfer in flight ends at the next interrupt check, as the
        // card driver's end report does for an idle port: the done flag (a
        // probe's end also returns port state 1 to idle), or a failure flag.
        h.script_irq_checks([this](CPUState&, u32, u32) {
            if (pending < 0) return;
            const Out o = static_cast<Out>(pending);
            pending = -1;
            const u32 state = kState + 4 * (pending_unit / 16);
            if (o == Out::Done) {
                h.write_word(kDone, 1);
                if (h.read_word(state) == 1) h.write_word(state, 0);
                return;
            }
            h.write_word(o == Out::Error ? 0x8000AE9Cu : o == Out::Timeout ? 0x8000AEA0u : 0x8000AEA4u, 1);
            h.write_word(state, 0);
        });
    }

    void transfer(CPUState& c, u32 call) {
        const u32 unit = c.gpr[4], frame = c.gpr[5], buf = c.gpr[6];
        const Out o = plan(call, call == 0x4D ? 0u : frame);
        if (o == Out::Refuse || (call != 0x4D && frame >= kFrames)) {
            c.gpr[2] = 0;
            return;
        }
        transfers.push_back({call, call == 0x4D ? 0u : frame});
        if (o == Out::Done && call == 0x4F) h.write_ram(0x80000000u | buf, &image[frame * kFrameBytes], kFrameBytes);
        if (o == Out::Done && call == 0x4E) h.read_ram(0x80000000u | buf, &image[frame * kFrameBytes], kFrameBytes);
        pending = static_cast<int>(o);
        pending_unit = unit;
        c.gpr[2] = 1;
    }

    void put_frame(u32 frame, const std::vector<u8>& bytes) {
        std::memcpy(&image[frame * kFrameBytes], bytes.data(), std::min<size_t>(bytes.size(), kFrameBytes));
    }
    std::vector<u8> frame(u32 f) const {
        return std::vector<u8>(image.begin() + f * kFrameBytes, image.begin() + (f + 1) * kFrameBytes);
    }
    // A formatted card, then the given directory entries in their frames.
    void format_image(const std::vector<std::pair<u32, std::vector<u8>>>& entries = {}) {
        std::vector<u8> header(kFrameBytes, 0);
        header[0] = 'M';
        header[1] = 'C';
        put_frame(0, frame_with_checksum(header));
        for (u32 k = 1; k <= 15; ++k) put_frame(k, frame_with_checksum(entry_bytes(0xA0, 0, 0xFFFF, "")));
        std::vector<u8> slot(kFrameBytes, 0);
        std::memset(slot.data(), 0xFF, 4);
        for (u32 j = 16; j < 36; ++j) put_frame(j, frame_with_checksum(slot));
        for (const auto& [index, e] : entries) put_frame(index + 1, frame_with_checksum(e));
    }
    std::vector<u8> cache_entry(u32 port, u32 i) {
        std::vector<u8> e(32);
        h.read_ram(kCache + 480 * port + 32 * i, e.data(), 32);
        return e;
    }
    void set_cache_entry(u32 port, u32 i, const std::vector<u8>& e) {
        h.write_ram(kCache + 480 * port + 32 * i, e.data(), 32);
    }
    u32 word_of(u32 port, u32 i, u32 off) { return h.read_word(kCache + 480 * port + 32 * i + off); }
    void text(u32 addr, const std::string& s) { h.write_ram(addr, s.c_str(), static_cast<u32>(s.size() + 1)); }
    void fcb(u32 addr, u32 unit, u32 flags = 0) {
        for (u32 i = 0; i < 44; i += 4) h.write_word(addr + i, 0);
        h.write_word(addr + 0x00, flags);
        h.write_word(addr + 0x04, unit);
        h.write_word(addr + 0x28, 5);
    }
    RunReport call(u32 entry, std::vector<u32> args = {}) {
        RunReport r = h.call(entry, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        return r;
    }
    u32 v0() { return h.cpu().gpr[2]; }
    // Loads port 0's directory from the image; the result.
    u32 load() {
        call(kLoad, {0});
        return v0();
    }
    std::vector<u32> frames_of(u32 call) const {
        std::vector<u32> out;
        for (const auto& [c, f] : transfers)
            if (c == call) out.push_back(f);
        return out;
    }
};

// ---------------------------------------------------------------------------
TEST(CardFrames, ChecksumCheckChainAndRemap) {
    Card k;
    std::vector<u8> f(kFrameBytes, 0);
    for (u32 i = 0; i < 127; ++i) f[i] = static_cast<u8>(i * 3 + 1);
    k.h.write_ram(kFrame, f.data(), kFrameBytes);
    k.call(kChecksum, {kFrame});
    EXPECT_EQ(k.v0(), 127u);
    u8 sum = 0;
    k.h.read_ram(kFrame + 127, &sum, 1);
    EXPECT_EQ(sum, frame_with_checksum(f)[127]);
    k.call(kCheck, {kFrame});
    EXPECT_EQ(k.v0(), 1u);
    sum ^= 1;
    k.h.write_ram(kFrame + 127, &sum, 1);
    k.call(kCheck, {kFrame});
    EXPECT_EQ(k.v0(), 0u);

    // Chain 3 -> 7 -> 2; a link out of the directory ends the chain.
    k.set_cache_entry(0, 3, entry_bytes(0x51, 3 * kBlock, 7, "A"));
    k.set_cache_entry(0, 7, entry_bytes(0x52, 0, 2, ""));
    k.set_cache_entry(0, 2, entry_bytes(0x53, 0, 0xFFFF, ""));
    k.set_cache_entry(0, 9, entry_bytes(0x51, 2 * kBlock, 20, "B"));
    struct {
        u32 first, n, want;
    } chains[] = {{3, 5, 64 * 4 + 5}, {3, 130, 64 * 3 + 2}, {2, 64, 0xFFFFFFFF}, {9, 64, 0xFFFFFFFF}};
    for (const auto& c : chains) {
        k.call(kChain, {0, c.first, c.n});
        EXPECT_EQ(k.v0(), c.want) << c.first << " " << c.n;
    }
    // Remap: the first slot wins; -1 finds the first empty slot.
    for (u32 i = 0; i < 20; ++i) k.h.write_word(kList + 4 * i, i == 3 || i == 7 ? 300 : 1000 + i);
    k.h.write_word(kList + 4 * 12, 0xFFFFFFFF);
    k.call(kRemap, {0, 300});
    EXPECT_EQ(k.v0(), 39u);
    k.call(kRemap, {0, 0xFFFFFFFF});
    EXPECT_EQ(k.v0(), 48u);
    k.call(kRemap, {0, 5});
    EXPECT_EQ(k.v0(), 0xFFFFFFFFu);
}

TEST(CardFrames, ValidatorResetsOnlyBrokenChains) {
    struct Case {
        const char* what;
        std::vector<std::pair<u32, std::vector<u8>>> entries;
        u32 want;
        std::vector<u32> freed;  // entries free afterwards (state 0xA0, next -1)
    } cases[] = {
        {"intact chain", {{0, entry_bytes(0x51, 3 * kBlock, 1, "A")}, {1, entry_bytes(0x52, 0, 2, "")},
                          {2, entry_bytes(0x53, 0, 0xFFFF, "")}}, 0, {}},
        {"in use into deleted", {{0, entry_bytes(0x51, 3 * kBlock, 1, "A")}, {1, entry_bytes(0xA2, 0, 2, "x")},
                                 {2, entry_bytes(0xA3, 0, 0xFFFF, "y")}}, 1, {0, 1, 2}},
        {"deleted into in use", {{0, entry_bytes(0xA1, 2 * kBlock, 1, "A")}, {1, entry_bytes(0x52, 0, 0xFFFF, "")}},
         1, {0, 1}},
        {"short size", {{0, entry_bytes(0x51, kBlock + 5, 1, "A")}, {1, entry_bytes(0xA0, 0, 0xFFFF, "")}}, 0, {}},
        {"neither class", {{0, entry_bytes(0x51, 2 * kBlock, 1, "A")}, {1, entry_bytes(0, 0, 0xFFFF, "")}}, 0, {}},
        {"loop", {{0, entry_bytes(0x51, 3 * kBlock, 1, "A")}, {1, entry_bytes(0x52, 0, 0, "")}}, 1, {0, 1}},
        {"out of range", {{0, entry_bytes(0x51, 2 * kBlock, 40, "A")}}, 1, {0}},
    };
    for (const auto& c : cases) {
        Card k;
        for (u32 i = 0; i < 15; ++i) k.set_cache_entry(0, i, entry_bytes(0xA0, 0, 0xFFFF, ""));
        for (const auto& [i, e] : c.entries) k.set_cache_entry(0, i, e);
        k.call(kValidate, {0, 0});
        EXPECT_EQ(k.v0(), c.want) << c.what;
        for (u32 i : c.freed) {
            EXPECT_EQ(k.word_of(0, i, 0), 0xA0u) << c.what << " " << i;
            EXPECT_EQ(k.word_of(0, i, 8) & 0xFFFF, 0xFFFFu) << c.what << " " << i;
        }
        if (c.want == 0)
            for (const auto& [i, e] : c.entries) {
                EXPECT_EQ(k.cache_entry(0, i), e) << c.what << " " << i;
            }
    }
}

// ---------------------------------------------------------------------------
TEST(CardDirectory, LoadsCardImages) {
    {  // formatted: every entry free, the list empty, frame 63 = frame 0
        Card k;
        k.format_image();
        EXPECT_EQ(k.load(), 1u);
        for (u32 i = 0; i < 15; ++i) {
            EXPECT_EQ(k.cache_entry(0, i), entry_bytes(0xA0, 0, 0xFFFF, "")) << i;
        }
        for (u32 i = 0; i < 20; ++i) {
            EXPECT_EQ(k.h.read_word(kList + 4 * i), 0xFFFFFFFFu);
        }
        EXPECT_EQ(k.frame(63), k.frame(0));
        EXPECT_EQ(k.frames_of(0x4E), std::vector<u32>{63});
    }
    {  // a 3-block file, an orphan middle block and a deleted chain
        Card k;
        k.format_image({{2, entry_bytes(0x51, 0x6000, 5, "FILE")}, {5, entry_bytes(0x52, 0, 7, "")},
                        {7, entry_bytes(0x53, 0, 0xFFFF, "")}, {9, entry_bytes(0x52, 0, 0xFFFF, "ORPHAN")},
                        {10, entry_bytes(0xA1, 0x4000, 11, "GONE")}, {11, entry_bytes(0xA3, 0, 0xFFFF, "")}});
        EXPECT_EQ(k.load(), 1u);
        EXPECT_EQ(k.cache_entry(0, 2), entry_bytes(0x51, 0x6000, 5, "FILE"));
        EXPECT_EQ(k.cache_entry(0, 7), entry_bytes(0x53, 0, 0xFFFF, ""));
        EXPECT_EQ(k.cache_entry(0, 9), entry_bytes(0xA0, 0, 0xFFFF, "ORPHAN"));
        EXPECT_EQ(k.cache_entry(0, 11), entry_bytes(0xA3, 0, 0xFFFF, ""));
    }
    {  // a looping chain and a link out of the directory: freed, the load ends
        Card k;
        k.format_image({{0, entry_bytes(0x51, 3 * kBlock, 1, "LOOP")}, {1, entry_bytes(0x52, 0, 0, "")},
                        {4, entry_bytes(0x51, 2 * kBlock, 0x7FFF, "FAR")}});
        EXPECT_EQ(k.load(), 1u);
        EXPECT_EQ(k.word_of(0, 0, 0), 0xA0u);
        EXPECT_EQ(k.word_of(0, 1, 0), 0xA0u);
        EXPECT_EQ(k.word_of(0, 4, 0), 0xA0u);
    }
    struct Bad {
        const char* what;
        std::function<void(Card&)> spoil;
        std::vector<u32> reads;
    } bad[] = {
        {"no MC", [](Card& k) { k.image[0] = 'X'; }, {0}},
        {"bad directory checksum", [](Card& k) { k.image[9 * kFrameBytes + 127] ^= 1; },
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"bad list checksum", [](Card& k) { k.image[35 * kFrameBytes + 127] ^= 1; }, {}},
    };
    for (const auto& b : bad) {
        Card k;
        k.format_image({{0, entry_bytes(0x51, kBlock, 0xFFFF, "KEEP")}});
        b.spoil(k);
        EXPECT_EQ(k.load(), 0u) << b.what;
        for (u32 i = 0; i < 15; ++i) {
            EXPECT_EQ(k.cache_entry(0, i), std::vector<u8>(32, 0)) << b.what;
        }
        for (u32 i = 0; i < 20; ++i) {
            EXPECT_EQ(k.h.read_word(kList + 4 * i), 0xFFFFFFFFu) << b.what;
        }
        if (!b.reads.empty()) {
            EXPECT_EQ(k.frames_of(0x4F), b.reads) << b.what;
        }
    }
    {  // no MC with the auto-format word set: formatted
        Card k;
        k.h.write_word(kAuto, 1);
        EXPECT_EQ(k.load(), 1u);
        EXPECT_EQ(k.image[0], 'M');
        EXPECT_EQ(k.frames_of(0x4E).size(), 36u);
    }
}

TEST(CardDirectory, FormatWritesExactFramesAndAFailureReloadsTheDirectory) {
  {
    Card k;
    std::fill(k.image.begin(), k.image.end(), 0x55);
    k.fcb(kFcb, 0);
    k.call(kFormatSlot, {kFcb});
    EXPECT_EQ(k.v0(), 0u);
    EXPECT_EQ(k.h.read_word(kFcb + 0x18), 0u);
    std::vector<u8> header(127, 0);
    header[0] = 'M';
    header[1] = 'C';
    EXPECT_EQ(k.frame(0), frame_with_checksum(header));
    EXPECT_EQ(k.frame(0)[127], 0x0E);
    for (u32 f = 1; f <= 15; ++f) {
        EXPECT_EQ(k.frame(f), frame_with_checksum(entry_bytes(0xA0, 0, 0xFFFF, ""))) << f;
    }
    std::vector<u8> slot(kFrameBytes, 0);
    std::memset(slot.data(), 0xFF, 4);
    slot[8] = slot[9] = 0xFF;
    for (u32 f = 16; f < 36; ++f) {
        EXPECT_EQ(k.frame(f), frame_with_checksum(slot)) << f;
    }
    EXPECT_EQ(k.frame(36), std::vector<u8>(kFrameBytes, 0x55));
    EXPECT_EQ(k.frame(63), std::vector<u8>(kFrameBytes, 0x55));
    for (u32 i = 0; i < 15; ++i) {
        EXPECT_EQ(k.cache_entry(0, i), entry_bytes(0xA0, 0, 0xFFFF, ""));
    }
  }
  {
    // A card with a file whose frame 7 write is refused: failure (0x10), and
    // the cache is read back from the card, where the file still stands.
    Card j;
    j.format_image({{9, entry_bytes(0x51, kBlock, 0xFFFF, "SAVE")}});
    j.plan = [](u32 call, u32 frame) { return call == 0x4E && frame == 7 ? Out::Refuse : Out::Done; };
    j.fcb(kFcb, 0);
    j.call(kFormatSlot, {kFcb});
    EXPECT_EQ(j.v0(), 1u);
    EXPECT_EQ(j.h.read_word(kFcb + 0x18), 0x10u);
    EXPECT_EQ(j.cache_entry(0, 9), entry_bytes(0x51, kBlock, 0xFFFF, "SAVE"));
  }
    // Busy port: nothing written.
    Card b;
    b.h.write_word(kState, 1);
    b.fcb(kFcb, 0);
    b.call(kFormatSlot, {kFcb});
    EXPECT_EQ(b.v0(), 1u);
    EXPECT_TRUE(b.transfers.empty());
}

TEST(CardDirectory, WriteBackOrderAndEscape) {
    constexpr u32 kWriteList = 0x80104000u;
    struct Case {
        std::vector<std::pair<u32, u32>> marks;
        std::function<Out(u32, u32)> plan;
        u32 want;
        std::vector<std::pair<u32, u32>> transfers;
    } cases[] = {
        {{}, nullptr, 0, {{0x4D, 0}, {0x4D, 0}}},
        {{{3, 0x52}, {4, 0x52}, {1, 0x51}, {6, 0x53}}, nullptr, 0,
         {{0x4E, 4}, {0x4E, 5}, {0x4D, 0}, {0x4E, 2}, {0x4D, 0}}},
        {{{3, 0x52}, {4, 0x52}, {1, 0x51}}, [](u32 c, u32 f) { return c == 0x4E && f == 4 ? Out::Error : Out::Done; },
         1, {{0x4E, 4}}},
        {{{3, 0x52}, {1, 0x51}}, [](u32 c, u32 f) { return c == 0x4E && f == 4 ? Out::Refuse : Out::Done; }, 1, {}},
    };
    for (const auto& c : cases) {
        Card k;
        k.format_image();
        EXPECT_EQ(k.load(), 1u);
        k.transfers.clear();
        if (c.plan) k.plan = c.plan;
        for (u32 i = 0; i < 15; ++i) k.h.write_word(kWriteList + 4 * i, 0);
        for (const auto& [i, m] : c.marks) {
            k.h.write_word(kWriteList + 4 * i, m);
            k.set_cache_entry(0, i, entry_bytes(m, 0, 0xFFFF, "E" + std::to_string(i)));
        }
        k.call(kWriteBack, {0, kWriteList});
        EXPECT_EQ(k.v0(), c.want);
        EXPECT_EQ(k.transfers, c.transfers);
        EXPECT_EQ(k.h.read_word(kState), 0u);
        if (c.want == 0 && !c.marks.empty()) {
            EXPECT_EQ(k.frame(2), frame_with_checksum(entry_bytes(0x51, 0, 0xFFFF, "E1")));
        }
    }
}

TEST(CardDirectory, SearchPatterns) {
    struct Case {
        const char* pattern;
        std::vector<u32> found;  // indices listed from the start
    } cases[] = {
        {"AB?", {0, 1}},  {"A?C", {1, 3}}, {"ABC", {1}},        {"", {0, 1, 2, 3}},
        {"*", {0, 1, 2, 3, 4}}, {"AB*X", {0, 1, 2}}, {"TWENTY_BYTES_NAME_XX", {4}},
    };
    for (const auto& c : cases) {
        Card k;
        k.format_image({{0, entry_bytes(0x51, 0, 0xFFFF, "AB")}, {1, entry_bytes(0x51, 0, 0xFFFF, "ABC")},
                        {2, entry_bytes(0x51, 0, 0xFFFF, "ABCD")}, {3, entry_bytes(0x51, 0, 0xFFFF, "A")},
                        {4, entry_bytes(0x51, 0, 0xFFFF, "TWENTY_BYTES_NAME_XX")},
                        {5, entry_bytes(0xA1, 0, 0xFFFF, "AB")}, {6, entry_bytes(0x52, 0, 0xFFFF, "AB")}});
        EXPECT_EQ(k.load(), 1u);
        k.fcb(kFcb, 0);
        k.text(kText, c.pattern);
        std::vector<u32> found;
        k.call(kFirst, {kFcb, kText, kRecord});
        while (k.v0() != 0 && found.size() < 16) {
            found.push_back(k.h.read_word(kRecord + 0x20) / 64 - 1);
            k.call(kNext, {kFcb, kRecord});
        }
        EXPECT_EQ(found, c.found) << c.pattern;
        EXPECT_EQ(k.h.read_word(kFcb + 0x18), 2u) << c.pattern;
    }
}

TEST(CardDirectory, DeletedFilesListedInSearchMode1) {
    Card k;
    k.format_image({{5, entry_bytes(0xA1, kBlock, 0xFFFF, "OLD")}});
    EXPECT_EQ(k.load(), 1u);
    k.h.write_word(kSearchMode, 1);
    k.fcb(kFcb, 0);
    k.text(kText, "");
    k.call(kFirst, {kFcb, kText, kRecord});
    EXPECT_EQ(k.v0(), kRecord);
    EXPECT_EQ(k.h.read_word(kRecord + 0x14), 0xA0u);
    EXPECT_EQ(k.h.read_word(kRecord + 0x18), kBlock);
    EXPECT_EQ(k.h.read_word(kIndex), 5u);
}

// ---------------------------------------------------------------------------
// Creates name with blocks blocks on port 0's card; the open's result.
u32 create(Card& k, const std::string& name, u32 blocks) {
    k.fcb(kFcb, 0);
    k.text(kText, name);
    k.call(kOpen, {kFcb, kText, 0x200u | (blocks << 16)});
    return k.v0();
}

TEST(CardFiles, CreateWriteReadAcrossNonAdjacentBlocks) {
    Card k;
    k.format_image({{1, entry_bytes(0x51, kBlock, 0xFFFF, "OTHER")}});
    EXPECT_EQ(k.load(), 1u);
    EXPECT_EQ(create(k, "SAVE", 3), 0u);
    EXPECT_EQ(k.h.read_word(kFcb + 0x24), 0u);
    EXPECT_EQ(k.h.read_word(kFcb + 0x20), 3 * kBlock);
    EXPECT_EQ(k.cache_entry(0, 0), entry_bytes(0x51, 3 * kBlock, 2, "SAVE"));
    EXPECT_EQ(k.cache_entry(0, 2), entry_bytes(0x52, 0, 3, ""));
    EXPECT_EQ(k.cache_entry(0, 3), entry_bytes(0x53, 0, 0xFFFF, ""));
    // The first block's frame is the last directory frame written.
    EXPECT_EQ(k.frames_of(0x4E), (std::vector<u32>{63, 3, 4, 1}));
    EXPECT_EQ(k.frame(1), frame_with_checksum(k.cache_entry(0, 0)));
    EXPECT_EQ(create(k, "SAVE", 1), 1u);
    EXPECT_EQ(k.h.read_word(kFcb + 0x18), 0x11u);
    EXPECT_EQ(create(k, "BIG", 13), 1u);
    EXPECT_EQ(k.h.read_word(kFcb + 0x18), 0x1Cu);

    std::vector<u8> data(3 * kBlock);
    for (u32 i = 0; i < data.size(); ++i) data[i] = static_cast<u8>(i * 7 + i / 128);
    k.h.write_ram(kData, data.data(), static_cast<u32>(data.size()));
    k.fcb(kFcb, 0);
    k.text(kText, "SAVE");
    k.call(kOpen, {kFcb, kText, 2});
    ASSERT_EQ(k.v0(), 0u);
    // A time-out in the second chunk: minus 2, the first chunk counted.
    k.transfers.clear();
    k.plan = [](u32 c, u32 f) { return c == 0x4E && f == 3 * 64 + 10 ? Out::Timeout : Out::Done; };
    k.call(kWrite, {kFcb, kData, 3 * kBlock});
    EXPECT_EQ(k.v0(), 0xFFFFFFFEu);
    EXPECT_EQ(k.h.read_word(kFcb + 0x10), kBlock);
    EXPECT_EQ(k.h.read_word(kFail), 2u);
    EXPECT_EQ(k.h.read_word(kState), 0u);
    // The rest, then a count past the chain: it ends at the chain's end.
    k.plan = [](u32, u32) { return Out::Done; };
    k.call(kWrite, {kFcb, kData + kBlock, 2 * kBlock});
    EXPECT_EQ(k.v0(), 2 * kBlock);
    k.h.write_word(kFcb + 0x10, 2 * kBlock);
    k.transfers.clear();
    k.call(kWrite, {kFcb, kData + 2 * kBlock, 2 * kBlock});
    EXPECT_EQ(k.v0(), 0xFFFFFFFEu);  // minus the failure word, still 2
    EXPECT_EQ(k.h.read_word(kFcb + 0x10), 3 * kBlock);
    for (const auto& [c, f] : k.transfers)
        if (c == 0x4E) {
            EXPECT_GE(f, 4u * 64) << "a frame outside the file's chain was written";
        }
    EXPECT_EQ(std::vector<u8>(k.image.begin() + 64 * kFrameBytes, k.image.begin() + 128 * kFrameBytes),
              std::vector<u8>(data.begin(), data.begin() + kBlock));
    EXPECT_EQ(std::vector<u8>(k.image.begin() + 3 * 64 * kFrameBytes, k.image.begin() + 5 * 64 * kFrameBytes),
              std::vector<u8>(data.begin() + kBlock, data.end()));
    // Read back from position 128.
    k.h.write_word(kFcb + 0x10, 128);
    std::vector<u8> zero(3 * kBlock, 0);
    k.h.write_ram(kData, zero.data(), static_cast<u32>(zero.size()));
    k.call(kRead, {kFcb, kData, 3 * kBlock - 128});
    EXPECT_EQ(k.v0(), 3 * kBlock - 128);
    EXPECT_EQ(k.h.read_word(kFcb + 0x10), 3 * kBlock);
    std::vector<u8> back(3 * kBlock - 128);
    k.h.read_ram(kData, back.data(), static_cast<u32>(back.size()));
    EXPECT_TRUE(back == std::vector<u8>(data.begin() + 128, data.end()));
    // Invalid positions and a busy port.
    k.call(kRead, {kFcb, kData, 128});
    EXPECT_EQ(k.v0(), 0xFFFFFFFFu);
    EXPECT_EQ(k.h.read_word(kFcb + 0x18), 0x16u);
    k.h.write_word(kFcb + 0x10, 0);
    k.h.write_word(kState, 3);
    k.call(kRead, {kFcb, kData, 128});
    EXPECT_EQ(k.v0(), 0xFFFFFFFFu);
}

TEST(CardFiles, FailedWriteBacksKeepTheCardsFiles) {
    Card k;
    k.format_image();
    EXPECT_EQ(k.load(), 1u);
    EXPECT_EQ(create(k, "SAVE1", 2), 0u);
    const std::vector<u8> first = k.cache_entry(0, 0), second = k.cache_entry(0, 1);
    // Delete: its first directory write refused; the file stays in use.
    k.plan = [](u32 c, u32) { return c == 0x4E ? Out::Refuse : Out::Done; };
    k.fcb(kFcb, 0);
    k.text(kText, "SAVE1");
    k.call(kDelete, {kFcb, kText});
    EXPECT_EQ(k.v0(), 1u);
    EXPECT_EQ(k.h.read_word(kFcb + 0x18), 0x10u);
    EXPECT_EQ(k.cache_entry(0, 0), first);
    EXPECT_EQ(k.cache_entry(0, 1), second);
    // Rename by a pattern: the real old name comes back.
    k.fcb(kFcb2, 0);
    k.text(kText, "SAV?1");
    k.text(kText + 0x100, "A_NEW_NAME_LONGER_THAN_THE_FIELD");
    k.call(kRename, {kFcb, kText, kFcb2, kText + 0x100});
    EXPECT_EQ(k.v0(), 1u);
    EXPECT_EQ(k.cache_entry(0, 0), first);
    // Rename that succeeds: at most the field's 20 bytes.
    k.plan = [](u32, u32) { return Out::Done; };
    k.call(kRename, {kFcb, kText, kFcb2, kText + 0x100});
    EXPECT_EQ(k.v0(), 0u);
    EXPECT_EQ(k.cache_entry(0, 0), entry_bytes(0x51, 2 * kBlock, 1, "A_NEW_NAME_LONGER_TH"));
    EXPECT_EQ(k.word_of(0, 1, 0), 0x53u);
    // Delete that succeeds: deleted states, the last block's frame first.
    k.transfers.clear();
    k.text(kText, "A_NEW_NAME_LONGER_TH");
    k.call(kDelete, {kFcb, kText});
    EXPECT_EQ(k.v0(), 0u);
    EXPECT_EQ(k.word_of(0, 0, 0), 0xA1u);
    EXPECT_EQ(k.word_of(0, 1, 0), 0xA3u);
    EXPECT_EQ(k.frames_of(0x4E), (std::vector<u32>{2, 1}));
    // Unit numbers outside 0x00-0x1F are refused.
    k.fcb(kFcb, 0x20);
    k.text(kText, "X");
    k.call(kOpen, {kFcb, kText, 0x10200});
    EXPECT_EQ(k.v0(), 1u);
    EXPECT_EQ(k.h.read_word(kFcb + 0x18), 0x10u);
}

TEST(CardFiles, AsynchronousTransfersThroughTheCompletionDriver) {
    Card k;
    k.format_image();
    EXPECT_EQ(k.load(), 1u);
    EXPECT_EQ(create(k, "ASYNC", 1), 0u);
    for (u32 i = 0; i < 2 * kFrameBytes; ++i) k.image[64 * kFrameBytes + i] = static_cast<u8>(i + 9);
    k.h.write_word(kFcb, 0x8000);
    k.transfers.clear();
    k.events.clear();
    k.h.script_irq_checks({});  // the driver is called here as the card driver would
    // Read two frames: the position moves by one frame (the last is not counted).
    k.call(kRead, {kFcb, kData, 2 * kFrameBytes});
    EXPECT_EQ(k.v0(), 0u);
    EXPECT_EQ(k.h.read_word(kState), 2u);
    EXPECT_EQ(k.h.read_word(kLeft), 2u);
    k.call(kDriver);
    EXPECT_EQ(k.h.read_word(kFcb + 0x10), kFrameBytes);
    k.call(kDriver);
    EXPECT_EQ(k.transfers, (std::vector<std::pair<u32, u32>>{{0x4F, 64}, {0x4F, 65}}));
    EXPECT_EQ(k.h.read_word(kState), 0u);
    EXPECT_EQ(k.h.read_word(kFcb + 0x10), kFrameBytes);
    EXPECT_EQ(k.events, (std::vector<std::pair<u32, u32>>{{0xF4000001u, 4}, {5, 4}}));
    std::vector<u8> got(2 * kFrameBytes);
    k.h.read_ram(kData, got.data(), static_cast<u32>(got.size()));
    EXPECT_EQ(got, std::vector<u8>(k.image.begin() + 64 * kFrameBytes, k.image.begin() + 66 * kFrameBytes));
    // Write two frames: the closing probe (state 7), then the file event
    // first; the position moves by both frames.
    k.transfers.clear();
    k.events.clear();
    k.h.write_word(kFcb + 0x10, 0);
    k.call(kWrite, {kFcb, kData, 2 * kFrameBytes});
    EXPECT_EQ(k.v0(), 0u);
    k.call(kDriver);
    k.call(kDriver);
    EXPECT_EQ(k.h.read_word(kState), 7u);
    k.call(kDriver);
    EXPECT_EQ(k.transfers, (std::vector<std::pair<u32, u32>>{{0x4E, 64}, {0x4E, 65}, {0x4D, 0}}));
    EXPECT_EQ(k.h.read_word(kState), 0u);
    EXPECT_EQ(k.h.read_word(kFcb + 0x10), 2 * kFrameBytes);
    EXPECT_EQ(k.events, (std::vector<std::pair<u32, u32>>{{5, 4}, {0xF4000001u, 4}}));
    // A negative count is refused; a transfer past the chain fails (specifier 0x8000).
    k.call(kWrite, {kFcb, kData, 0xFFFFFF00u});
    EXPECT_EQ(k.v0(), 0xFFFFFFFFu);
    EXPECT_EQ(k.h.read_word(kFcb + 0x18), 0x16u);
    k.h.write_word(kFcb + 0x10, kBlock - kFrameBytes);
    k.events.clear();
    k.call(kRead, {kFcb, kData, 2 * kFrameBytes});
    k.call(kDriver);
    EXPECT_EQ(k.events, (std::vector<std::pair<u32, u32>>{{0xF4000001u, 0x8000}}));
    EXPECT_EQ(k.h.read_word(kState), 0u);
}

TEST(CardDirectory, InterruptDrivenLoad) {
    // Each completion runs one step; the load ends with one card event.
    auto run = [](Card& k) {
        k.h.script_irq_checks({});
        k.events.clear();
        k.call(kLoadStart, {0});
        EXPECT_EQ(k.v0(), 1u);
        u32 steps = 0;
        while (k.h.read_word(kState) == 4 && steps < 100) {
            k.call(kDriver);
            ++steps;
        }
        return steps;
    };
    {
        Card k;
        k.format_image({{2, entry_bytes(0x51, 0x6000, 5, "FILE")}, {5, entry_bytes(0x52, 0, 7, "")},
                        {7, entry_bytes(0x53, 0, 0xFFFF, "")}, {9, entry_bytes(0x52, 0, 0xFFFF, "ORPHAN")},
                        {10, entry_bytes(0xA1, 0x4000, 11, "GONE")}, {11, entry_bytes(0xA3, 0, 0xFFFF, "")},
                        {12, entry_bytes(0x51, kBlock, 0xFFFF, "BROKEN")}});
        k.image[13 * kFrameBytes + 20] ^= 0x40;  // frame 13 (entry 12) fails its check
        EXPECT_EQ(run(k), 36u);
        EXPECT_EQ(k.events, (std::vector<std::pair<u32, u32>>{{0xF4000001u, 4}}));
        EXPECT_EQ(k.cache_entry(0, 2), entry_bytes(0x51, 0x6000, 5, "FILE"));
        EXPECT_EQ(k.cache_entry(0, 7), entry_bytes(0x53, 0, 0xFFFF, ""));
        EXPECT_EQ(k.cache_entry(0, 9), entry_bytes(0xA0, 0, 0xFFFF, "ORPHAN"));
        EXPECT_EQ(k.word_of(0, 10, 0), 0xA0u);  // deleted files are not kept here
        EXPECT_EQ(k.cache_entry(0, 12), entry_bytes(0xA0, 0, 0xFFFF, ""));
        for (u32 i = 0; i < 20; ++i) EXPECT_EQ(k.h.read_word(kList + 4 * i), 0xFFFFFFFFu);
        EXPECT_TRUE(k.frames_of(0x4E).empty());
    }
    {
        Card k;
        k.format_image();
        k.image[1] = 'X';
        k.set_cache_entry(0, 3, entry_bytes(0x51, kBlock, 0xFFFF, "KEPT"));
        EXPECT_EQ(run(k), 1u);
        EXPECT_EQ(k.events, (std::vector<std::pair<u32, u32>>{{0xF4000001u, 0x2000}}));
        EXPECT_EQ(k.h.read_word(0x8000AEA4u), 1u);
        EXPECT_EQ(k.cache_entry(0, 3), entry_bytes(0x51, kBlock, 0xFFFF, "KEPT"));
    }
    {  // a refused read of a directory frame: the failure exit
        Card k;
        k.format_image();
        k.plan = [](u32 c, u32 f) { return c == 0x4F && f == 4 ? Out::Refuse : Out::Done; };
        EXPECT_EQ(run(k), 4u);
        EXPECT_EQ(k.events, (std::vector<std::pair<u32, u32>>{{0xF4000001u, 0x8000}}));
        EXPECT_EQ(k.h.read_word(0x8000AE9Cu), 1u);
        EXPECT_EQ(k.h.read_word(kDone), 0u);
    }
}

TEST(CardFiles, FailureCallbacksEndOnlyPendingRequests) {
    struct Case {
        u32 entry, flag, specifier;
    } cases[] = {{0xBFC01570, 0x8000AE9Cu, 0x8000}, {0xBFC015E0, 0x8000AEA0u, 0x100}, {0xBFC01650, 0x8000AEA4u, 0x2000}};
    for (const auto& c : cases) {
        Card k;
        k.pending_unit = 0x10;
        k.call(c.entry);
        EXPECT_EQ(k.h.read_word(c.flag), 1u);
        EXPECT_TRUE(k.events.empty());
        k.h.write_word(kState + 4, 2);
        k.h.write_word(0x80004C84u, 3);
        k.call(c.entry);
        EXPECT_EQ(k.h.read_word(kState + 4), 0u);
        EXPECT_EQ(k.h.read_word(0x80004C84u), 0u);
        EXPECT_EQ(k.events, (std::vector<std::pair<u32, u32>>{{0xF4000001u, c.specifier}}));
        // A unit the device does not serve: only the flag.
        k.events.clear();
        k.h.write_word(kState, 2);
        k.pending_unit = 0x25;
        k.call(c.entry);
        EXPECT_TRUE(k.events.empty());
        EXPECT_EQ(k.h.read_word(kState), 2u);
    }
}

TEST(CardReports, PrintBreakAndLoopWithInterruptChecks) {
    Card k;
    k.h.stub(0xBFC091EC);
    k.h.set_cycle_budget(20000);
    RunReport r = k.h.call(kReport);
    EXPECT_EQ(r.stop, Stop::CycleBudget);
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0].args[0], 0xBFC09690u);
    EXPECT_EQ(r.calls[0].args[1], 0xBFC09684u);
    EXPECT_EQ(r.calls[0].args[2], GuestHarness::kSentinel);
    EXPECT_EQ(r.calls[1].args[0], 0xBFC09670u);
    bool broke = false;
    for (const auto& m : r.mmio) broke |= m.write && m.phys == 0x1F802081u && m.value == 0 && m.width == 1;
    EXPECT_TRUE(broke);
    ASSERT_FALSE(r.irq_check_pcs.empty());
    EXPECT_EQ(r.irq_check_pcs.back(), 0xBFC01A7Cu);
    EXPECT_GT(r.irq_check_count, 100u);
}

// ---------------------------------------------------------------------------
#define CARD_FUNCTIONS(X)                                                                                       \
    X(VidaVIVO_func_1FC0039C) X(VidaVIVO_func_1FC003C4) X(VidaVIVO_func_1FC003F8) X(VidaVIVO_func_1FC0052C)     \
    X(VidaVIVO_func_1FC006C8) X(VidaVIVO_func_1FC00894) X(VidaVIVO_func_1FC00C48) X(VidaVIVO_func_1FC00CFC)     \
    X(VidaVIVO_func_1FC00D60) X(VidaVIVO_func_1FC00EE0) X(VidaVIVO_func_1FC00F8C) X(VidaVIVO_func_1FC00FB8)     \
    X(VidaVIVO_func_1FC010D0) X(VidaVIVO_func_1FC01154) X(VidaVIVO_func_1FC011E0) X(VidaVIVO_func_1FC01570)     \
    X(VidaVIVO_func_1FC015E0) X(VidaVIVO_func_1FC01650) X(VidaVIVO_func_1FC0175C) X(VidaVIVO_func_1FC017D0)     \
    X(VidaVIVO_func_1FC01830) X(VidaVIVO_func_1FC019B4) X(VidaVIVO_func_1FC01A84) X(VidaVIVO_func_1FC01BC4)     \
    X(VidaVIVO_func_1FC01EEC) X(VidaVIVO_func_1FC02144) X(VidaVIVO_func_1FC02258) X(VidaVIVO_func_1FC023C8)     \
    X(VidaVIVO_func_1FC02594) X(VidaVIVO_func_1FC025EC) X(VidaVIVO_func_1FC02640) X(VidaVIVO_func_1FC029A4)     \
    X(VidaVIVO_func_1FC07578) X(VidaVIVO_func_1FC07604) X(VidaVIVO_func_1FC0767C) X(VidaVIVO_func_1FC016C0)

TEST(CardRows, EveryResumeRowIsResumed) {
    std::vector<PsxDispatchRow> rows;
#define CARD_RESUME_ROW(label) rows.push_back({0x80000000u | ((label) & 0x1FFFFFFFu), (label), 0, 0, fn});
#define CARD_ROWS(name)                                                 \
    {                                                                   \
        const PsxNativeFn fn = &name;                                   \
        rows.push_back({0x80000000u | PSX_ENTRY_##name, 0, 0, 0, fn});  \
        PSX_RESUME_##name(CARD_RESUME_ROW)                              \
    }
    CARD_FUNCTIONS(CARD_ROWS)
#undef CARD_ROWS
#undef CARD_RESUME_ROW
    const u32 no_ranges[2] = {0, 0};
    const PsxDispatchTables tables{rows.data(), static_cast<u32>(rows.size()), nullptr, 0, 0, no_ranges, 0};
    GuestHarness h;
    boot_kernel(h);
    for (u32 r = 1; r < 32; ++r) h.cpu().gpr[r] = 0x80100000u + 0x100u * r;
    h.cpu().gpr[4] = 0;  // a unit number the routines serve
    h.cpu().gpr[29] = GuestHarness::kStackTop - 0x200u;
    EXPECT_EQ(harness::rows_not_resumed(h, tables), std::vector<std::string>{});
}

}  // namespace
