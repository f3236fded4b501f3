// The kernel's character and string routines, event calls, A0 sharing and
// system information routines of the shipped image, in the guest-function
// harness.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/bios/bios_backend.h"
#include "runtime/core/memory.h"
#include "tests/harness/guest_harness.h"

using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

namespace {

constexpr u32 V0 = 2, A0 = 4;
constexpr u32 S1 = 0x80001000, S2 = 0x80001100, DST = 0x80001200;

class KernelLib : public ::testing::Test {
protected:
    void SetUp() override {
        psx_bios_activate(psx_bios_bundled());
        std::ifstream in(CORVANE_BIOS_IMAGE, std::ios::binary);
        rom_.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_EQ(rom_.size(), 0x80000u);
        h_.set_rom(rom_);
    }
    void put(u32 addr, const std::string& s) { h_.write_ram(addr, s.c_str(), static_cast<u32>(s.size() + 1)); }
    std::string bytes(u32 addr, u32 n) {
        std::string s(n, '\0');
        h_.read_ram(addr, s.data(), n);
        return s;
    }
    u32 call(u32 entry, std::vector<u32> args) {
        const RunReport r = h_.call(entry, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
        return h_.cpu().gpr[V0];
    }
    std::vector<u8> rom_;
    GuestHarness h_;
};

TEST_F(KernelLib, CaseConversion) {
    const struct {
        u32 entry, in, out;
    } cases[] = {{0xBFC05858, 0x7A, 0x5A}, {0xBFC05858, 0x7B, 0x7B}, {0xBFC05858, 0x161, 0x161},
                 {0xBFC05878, 0x41, 0x61}, {0xBFC05878, 0xC1, 0xC1}, {0xBFC05878, 0x5B, 0x5B}};
    for (const auto& c : cases) EXPECT_EQ(call(c.entry, {c.in}), c.out) << std::hex << c.entry << " " << c.in;
}

TEST_F(KernelLib, SearchesAndLengths) {
    put(S1, "abc\xE9" "abc");
    EXPECT_EQ(call(0xBFC05894, {S1, 0xE9, 7}), S1 + 3);       // memchr, zero-extended
    EXPECT_EQ(call(0xBFC05894, {S1, 0xFFFFFFE9, 7}), 0u);
    EXPECT_EQ(call(0xBFC05894, {S1, 'a', 0}), 0u);
    EXPECT_EQ(call(0xBFC0596C, {S1, 0xFFFFFFE9}), S1 + 3);    // strchr, sign-extended
    EXPECT_EQ(call(0xBFC0596C, {S1, 0xE9}), 0u);
    EXPECT_EQ(call(0xBFC0596C, {S1, 0}), 0u);
    put(S2, "abcabc");
    EXPECT_EQ(call(0xBFC0599C, {S2, 'b'}), S2 + 4);           // strrchr
    EXPECT_EQ(call(0xBFC0599C, {S2, 0}), 0u);
    EXPECT_EQ(call(0xBFC059CC, {S2}), 6u);                    // strlen
    put(DST, "");
    EXPECT_EQ(call(0xBFC059CC, {DST}), 0u);
    put(S1, "ca");
    EXPECT_EQ(call(0xBFC05AA4, {S2, S1}), S2 + 2);            // strstr
    put(S1, "");
    EXPECT_EQ(call(0xBFC05AA4, {S2, S1}), S2);
    EXPECT_EQ(call(0xBFC05AA4, {S1, S1}), 0u);
    put(S1, "abcabcd");
    EXPECT_EQ(call(0xBFC05AA4, {S2, S1}), 0u);
}

TEST_F(KernelLib, Comparisons) {
    const struct {
        const char *a, *b;
        i32 want;
    } cmp[] = {{"a", "\xE9", 120}, {"abc", "abd", -1}, {"abc", "abc", 0}, {"ab", "abc", -99}};
    for (const auto& c : cmp) {
        put(S1, c.a);
        put(S2, c.b);
        EXPECT_EQ(static_cast<i32>(call(0xBFC05A44, {S1, S2})), c.want) << c.a << " " << c.b;
    }
    put(S1, "abcX");
    put(S2, "abcY");
    EXPECT_EQ(call(0xBFC05A68, {S1, S2, 3}), 0u);
    EXPECT_EQ(static_cast<i32>(call(0xBFC05A68, {S1, S2, 4})), -1);
    EXPECT_EQ(h_.cpu().gpr[A0], S1);  // strncmp keeps a0-a2
    EXPECT_EQ(call(0xBFC05A68, {S1, S2, 0}), 0u);
}

TEST_F(KernelLib, CopiesAndAppends) {
    h_.write_ram(DST, std::string(16, 'Z').data(), 16);
    put(S1, "ab");
    EXPECT_EQ(call(0xBFC05930, {DST, S1, 5}), DST);  // strncpy pads with zeros
    EXPECT_EQ(bytes(DST, 6), std::string("ab\0\0\0Z", 6));
    put(S1, "abcdef");
    h_.write_ram(DST, std::string(16, 'Z').data(), 16);
    call(0xBFC05930, {DST, S1, 3});
    EXPECT_EQ(bytes(DST, 4), "abcZ");
    put(DST, "xy");
    put(S1, "abc");
    EXPECT_EQ(call(0xBFC059F4, {DST, S1, 2}), DST);  // strncat
    EXPECT_EQ(bytes(DST, 5), std::string("xyab\0", 5));
    EXPECT_EQ(call(0xBFC058C8, {DST, S1}), DST);      // strcat
    EXPECT_EQ(bytes(DST, 8), std::string("xyababc\0", 8));
    EXPECT_EQ(call(0xBFC0590C, {DST, S1}), DST);      // strcpy
    EXPECT_EQ(bytes(DST, 4), std::string("abc\0", 4));
}

TEST_F(KernelLib, EventBlocks) {
    const u32 array = 0x80100000;
    h_.write_word(0x80000120, array);
    h_.write_word(0x80000124, 2 * 28);
    h_.write_word(array + 4, 0);
    h_.write_word(array + 28 + 4, 0);
    EXPECT_EQ(call(0xBFC05648, {0xF0000003, 0x20, 0x2000, 0}), 0xF1000000u);
    EXPECT_EQ(h_.read_word(array), 0xF0000003u);
    EXPECT_EQ(h_.read_word(array + 4), 0x1000u);
    EXPECT_EQ(h_.read_word(array + 8), 0x20u);
    EXPECT_EQ(h_.read_word(array + 12), 0x2000u);
    EXPECT_EQ(call(0xBFC05648, {1, 2, 0x1000, 0x80020000}), 0xF1000001u);
    EXPECT_EQ(call(0xBFC05648, {1, 2, 3, 4}), 0xFFFFFFFFu);  // full
    EXPECT_EQ(call(0xBFC0574C, {0xF1000000}), 0u);             // test: not delivered
    EXPECT_EQ(call(0xBFC0578C, {0xF1000000}), 0u);             // wait on a disabled event
    EXPECT_EQ(call(0xBFC056B4, {0x00000000}), 1u);             // enable (upper bits ignored)
    EXPECT_EQ(h_.read_word(array + 4), 0x2000u);
    h_.write_word(array + 4, 0x4000);                           // delivered
    EXPECT_EQ(call(0xBFC0574C, {0xF1000000}), 1u);
    EXPECT_EQ(call(0xBFC0574C, {0xF1000000}), 0u);
    // Wait on an enabled event polls until an interrupt routine delivers it.
    u32 checks = 0;
    h_.script_irq_checks([&](CPUState&, u32, u32) {
        if (++checks == 50) h_.write_word(array + 4, 0x4000);
    });
    EXPECT_EQ(call(0xBFC0578C, {0xF1000000}), 1u);
    EXPECT_GE(checks, 50u);
    EXPECT_EQ(h_.read_word(array + 4), 0x2000u);
    h_.script_irq_checks({});
    EXPECT_EQ(call(0xBFC056EC, {0xF1000000}), 1u);             // disable
    EXPECT_EQ(h_.read_word(array + 4), 0x1000u);
    EXPECT_EQ(call(0xBFC05724, {0xF1000000}), 1u);             // close
    EXPECT_EQ(h_.read_word(array + 4), 0u);
    EXPECT_EQ(call(0xBFC056B4, {0xF1000000}), 1u);             // enable a free block: no change
    EXPECT_EQ(h_.read_word(array + 4), 0u);
    EXPECT_EQ(call(0xBFC05648, {5, 6, 0x2000, 0}), 0xF1000000u);  // the lowest free index again
}

TEST_F(KernelLib, A0SharingAndTableGetters) {
    for (u32 i = 0; i < 0x60; ++i) h_.write_word(0x800049CC + 4 * i, 0xB0000000 + i);
    for (u32 i = 0; i < 0xC0; ++i) h_.write_word(0x80000200 + 4 * i, 0xA0000000 + i);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(call(0xBFC05C14, {}), 0x200u);
        for (u32 i = 0; i < 10; ++i) EXPECT_EQ(h_.read_word(0x80000200 + 4 * i), 0xB0000032u + i);
        for (u32 i = 0; i < 4; ++i) EXPECT_EQ(h_.read_word(0x80000200 + 4 * (0x3B + i)), 0xB000003Cu + i);
        EXPECT_EQ(h_.read_word(0x80000200 + 4 * 0x0B), 0xA000000Bu | 1u);
        EXPECT_EQ(h_.read_word(0x80000200 + 4 * 0x0A), 0xA000000Au);
        EXPECT_EQ(h_.read_word(0x80000200 + 4 * 0x3F), 0xA000003Fu);
    }
    EXPECT_EQ(call(0xBFC05BB0, {}), 0x49CCu);
    EXPECT_EQ(call(0xBFC05BD8, {}), 0x494Cu);
    EXPECT_EQ(call(0xBFC05B74, {}), 0x4B4Cu);
    EXPECT_EQ(h_.read_word(0x80004BF8), 0x4B4Cu);
    EXPECT_EQ(call(0xBFC05B88, {0x1234}), 0u);
    EXPECT_EQ(h_.read_word(0x80004BF8), 0x1234u);
}

TEST_F(KernelLib, SystemInformationAndRamSize) {
    // The image's table, word by word, through the lookup; indices from 15
    // on (unsigned) give 0.
    const u32 table[15] = {0x20260101, 0x80000, 2, 0x400, 0x200, 1, 3, 0x1E4D4, 0x500, 0x4BA0, 0x30000,
                           0x56524F43, 0x00454E41, 0, 15};
    for (u32 i = 0; i < 15; ++i) EXPECT_EQ(call(0xBFC06220, {i}), table[i]) << i;
    EXPECT_EQ(call(0xBFC06220, {15}), 0u);
    EXPECT_EQ(call(0xBFC06220, {0xFFFFFFFF}), 0u);
    EXPECT_EQ(call(0xBFC06220, {0x80000000}), 0u);
    EXPECT_EQ(call(0xBFC06248, {}), 0x20260101u);
    EXPECT_EQ(call(0xBFC06254, {}), 0xBFC0A318u);
    h_.write_word(0x80000060, 2);
    EXPECT_EQ(call(0xBFC06278, {}), 2048u);
    h_.stub(0xBFC04F64);
    const struct {
        u32 mib, reg;
        bool ok;
    } sizes[] = {{8, 0xB88, true}, {2, 0x888, true}, {4, 0xC88, true}, {16, 0xF88, true},
                 {3, 0xB88, false}, {0, 0xB88, false}, {0xFFFFFFFF, 0xB88, false}};
    for (const auto& s : sizes) {
        psx_write_word(0x1F801060, 0xB88);
        h_.write_word(0x80000060, 2);
        call(0xBFC062A8, {s.mib});
        EXPECT_EQ(psx_read_word(0x1F801060), s.reg) << s.mib;
        EXPECT_EQ(h_.read_word(0x80000060), s.ok ? s.mib : 2u) << s.mib;
    }
}

TEST_F(KernelLib, DigitsAbsoluteValueAndRandomNumbers) {
    const std::pair<u32, u32> digits[] = {{'0', 0}, {'9', 9}, {'A', 10}, {'a', 10}, {'F', 15}, {'f', 15},
                                          {'G', 9999999}, {'g', 9999999}, {0x141, 9999999}};
    for (auto [c, v] : digits) EXPECT_EQ(call(0xBFC05E74, {c}), v) << c;
    call(0xBFC05E74, {'F'});
    EXPECT_EQ(h_.cpu().gpr[A0], static_cast<u32>('f'));
    EXPECT_EQ(call(0xBFC05EC4, {static_cast<u32>(-5)}), 5u);
    EXPECT_EQ(h_.cpu().gpr[A0], 4u);
    EXPECT_EQ(call(0xBFC05EC4, {0x80000000}), 0x80000000u);
    h_.write_word(0x80008548, 0);
    for (u32 want : {0u, 21468u, 9988u, 22117u, 3498u}) EXPECT_EQ(call(0xBFC060E4, {}), want);
    call(0xBFC06110, {1});
    for (u32 want : {16838u, 5758u, 10113u, 17515u, 31051u}) EXPECT_EQ(call(0xBFC060E4, {}), want);
}

TEST_F(KernelLib, SetScansAndTokenizer) {
    put(S2, "a");
    const struct {
        const char* s;
        u32 members, others;
    } runs[] = {{"aab", 2, 1}, {"baab", 2, 1}, {"abba", 1, 2}, {"", 0, 0}};
    for (const auto& r : runs) {
        put(S1, r.s);
        EXPECT_EQ(call(0xBFC05F48, {S1, S2}), r.members) << r.s;
        EXPECT_EQ(call(0xBFC05FA8, {S1, S2}), r.others) << r.s;
    }
    put(S1, "xyz");
    EXPECT_EQ(call(0xBFC05F08, {S1, S2}), 0u);
    put(S1, "bca");
    EXPECT_EQ(call(0xBFC05F08, {S1, S2}), S1 + 2);
    put(S2, ",");
    put(S1, "a,b");
    h_.write_word(0x8000854C, 0);
    EXPECT_EQ(call(0xBFC06008, {S1, S2}), S1);
    EXPECT_EQ(h_.read_word(0x8000854C), S1 + 1);
    EXPECT_EQ(bytes(S1, 3), std::string("a\0b", 3));
    EXPECT_EQ(call(0xBFC06008, {0, S2}), S1 + 1);  // an empty token at the delimiter
    EXPECT_EQ(h_.read_word(0x8000854C), 0u);
}

TEST_F(KernelLib, WrappersAndParse) {
    put(S1, "abcd");
    h_.write_ram(DST, "ZZZZ", 4);
    EXPECT_EQ(call(0xBFC0604C, {S1, DST, 2}), S1);  // returns the source
    EXPECT_EQ(bytes(DST, 4), "abZZ");
    EXPECT_EQ(call(0xBFC0604C, {0, DST, 2}), 0u);
    EXPECT_EQ(call(0xBFC0604C, {S1, DST, 0xFFFFFFFF}), S1);
    EXPECT_EQ(call(0xBFC06084, {DST, 0}), 0u);
    EXPECT_EQ(bytes(DST, 4), "abZZ");
    EXPECT_EQ(call(0xBFC06084, {DST, 4}), DST);
    EXPECT_EQ(bytes(DST, 4), std::string(4, '\0'));
    put(S2, "\x80");
    put(DST, "\x7F");
    EXPECT_EQ(call(0xBFC060C4, {S2, DST, 1}), 1u);
    EXPECT_EQ(call(0xBFC060C4, {0, DST, 1}), 0u);
    put(S1, "  -123x");
    // The conversion leaves the end one above the character that ended it.
    EXPECT_EQ(call(0xBFC05ED4, {S1, 0x80001300}), S1 + 7);
    EXPECT_EQ(h_.read_word(0x80001300), static_cast<u32>(-123));
}

TEST_F(KernelLib, ThreadBlocks) {
    const u32 tcbs = 0x80100000;
    h_.write_word(0x80000110, tcbs);
    h_.write_word(0x80000114, 3 * 192 + 100);  // a partial block at the end is ignored
    h_.write_word(tcbs, 0x4000);
    h_.write_word(tcbs + 192, 0x1000);
    h_.write_word(tcbs + 384, 0x1000);
    EXPECT_EQ(call(0xBFC0688C, {0x80020000, 0x801F0000, 0x80090000}), 0xFF000001u);
    EXPECT_EQ(h_.read_word(tcbs + 192), 0x4000u);
    EXPECT_EQ(h_.read_word(tcbs + 192 + 0x04), 0x1000u);
    EXPECT_EQ(h_.read_word(tcbs + 192 + 0x7C), 0x801F0000u);
    EXPECT_EQ(h_.read_word(tcbs + 192 + 0x80), 0x801F0000u);
    EXPECT_EQ(h_.read_word(tcbs + 192 + 0x88), 0x80020000u);
    EXPECT_EQ(h_.read_word(tcbs + 192 + 0x78), 0x80090000u);
    EXPECT_EQ(call(0xBFC0688C, {1, 2, 3}), 0xFF000002u);
    EXPECT_EQ(call(0xBFC0688C, {1, 2, 3}), 0xFFFFFFFFu);
    EXPECT_EQ(call(0xBFC068F8, {0x00000001}), 1u);  // upper bits ignored
    EXPECT_EQ(h_.read_word(tcbs + 192), 0x1000u);
    EXPECT_EQ(call(0xBFC06834, {}), 1u);
}

TEST_F(KernelLib, Searches) {
    // The caller's comparison routine: v0 = a1 - a0, calls counted.
    int calls = 0;
    h_.stub(0x80002000, [&calls](CPUState& cpu) {
        ++calls;
        cpu.gpr[V0] = cpu.gpr[A0 + 1] - cpu.gpr[A0];
    });
    const u32 sp = GuestHarness::kStackTop;
    h_.write_word(sp + 16, 0x80002000);
    // Repeated compare: the same two arguments every time.
    EXPECT_EQ(call(0xBFC0611C, {5, 5, 3, 0}), 5u);
    calls = 0;
    EXPECT_EQ(call(0xBFC0611C, {5, 6, 3, 0}), 0u);
    EXPECT_EQ(calls, 3);
    calls = 0;
    EXPECT_EQ(call(0xBFC0611C, {5, 5, 0, 0}), 0u);
    EXPECT_EQ(calls, 0);
    // Binary search over the addresses themselves: the comparison is key - element.
    h_.write_word(sp + 16, 0x80002000);
    EXPECT_EQ(call(0xBFC06180, {0x1000, 0x1000, 1, 4}), 0x1000u);
    EXPECT_EQ(call(0xBFC06180, {0x1000, 0x1000, 0, 4}), 0u);
}

TEST_F(KernelLib, GpuUploadsAndWords) {
    auto gp0_writes = [](const RunReport& r) {
        std::vector<u32> out;
        for (const auto& m : r.mmio)
            if (m.write && m.phys == 0x1F801810) out.push_back(m.value);
        return out;
    };
    const u32 sp = GuestHarness::kStackTop;
    h_.write_word(sp + 16, 0x80003000);
    h_.write_word(0x80003000, 0x11112222);
    h_.write_word(0x80003004, 0x33334444);
    // Through GP0: w * h = 3 sends one data word after the three command words.
    RunReport r = h_.call(0xBFC051F8, {0x12345, 2, 3, 1});
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(h_.cpu().gpr[V0], 0u);
    EXPECT_EQ(gp0_writes(r), (std::vector<u32>{0xA0000000u, 0x00022345u, 0x00010003u, 0x11112222u}));
    h_.write_word(sp + 16, 0x80003000);
    r = h_.call(0xBFC051F8, {0, 0, 0, 5});
    EXPECT_EQ(gp0_writes(r).size(), 3u);
    // GP0 words: one ready wait, then the words.
    r = h_.call(0xBFC054A0, {0x80003000, 2});
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(gp0_writes(r), (std::vector<u32>{0x11112222u, 0x33334444u}));
    r = h_.call(0xBFC054A0, {0x80003000, 0});
    EXPECT_TRUE(gp0_writes(r).empty());
    r = h_.call(0xBFC05474, {0xE1000000});
    EXPECT_EQ(gp0_writes(r), (std::vector<u32>{0xE1000000u}));
    EXPECT_EQ(h_.cpu().gpr[V0], 0u);  // the wait found the GPU ready
}

}  // namespace
