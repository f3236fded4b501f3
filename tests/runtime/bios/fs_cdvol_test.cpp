// The compiled CD-ROM volume code on a synthetic ISO 9660 image made here
// with xorriso (no Rock Ridge, as on a console disc): the mount's path records and volume stamp, the path lookup
// through seven directory levels, relative and absolute paths, wildcards,
// the 40-entry cache, and the cache sparing sector reads.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel_fixture.h"

using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

namespace {

constexpr u32 kMount = 0xBFC03404, kLookup = 0xBFC0310C, kAppend = 0xBFC030D0, kSectorRead = 0xBFC03A78,
              kStatus = 0xBFC03000, kOpen = 0xBFC035B4, kRead = 0xBFC036E0, kFirst = 0xBFC038FC,
              kNext = 0xBFC037F0, kChdir = 0xBFC03A30;
constexpr u32 kFcb = 0x80006238u, kBuf = 0x80130000u;
constexpr u32 kText = 0x80120000u;
constexpr u32 kEntries = 0x800052ACu, kPathRecords = 0x80005674u;

namespace fs = std::filesystem;

// Builds the disc once: a seven-level chain A\B\...\G holding FILE.TXT and
// an eighth level H holding DEEP.TXT, a 3000-byte BIG.BIN, SYSTEM.CNF and 45
// files Z00.TXT-Z44.TXT in the root (sorted last, so the last ones lie past
// the 40 entries the cache keeps).
const std::vector<u8>& disc() {
    static std::vector<u8> image;
    if (!image.empty()) return image;
    char tmpl[] = "/tmp/corvane-cdvol-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    EXPECT_NE(dir, nullptr);
    const fs::path root = fs::path(dir) / "root";
    fs::path chain = root;
    for (const char* d : {"A", "B", "C", "D", "E", "F", "G"}) chain /= d;
    fs::create_directories(chain / "H");
    std::ofstream(chain / "FILE.TXT") << "seven";
    std::ofstream(chain / "H" / "DEEP.TXT") << "eight";
    for (int i = 0; i < 45; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Z%02d.TXT", i);
        std::ofstream(root / name) << name;
    }
    std::ofstream(root / "BIG.BIN") << std::string(3000, 'b');
    std::ofstream(root / "SYSTEM.CNF") << "BOOT = cdrom:\\DEMO.EXE;1\r\n";
    const std::string iso = (fs::path(dir) / "t.iso").string();
    const std::string cmd = "xorriso -as mkisofs -quiet -iso-level 2 --norock -o '" + iso + "' '" + root.string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream f(iso, std::ios::binary);
    image.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    fs::remove_all(dir);
    return image;
}

struct Volume {
    GuestHarness h;
    std::vector<u32> reads;  // sectors read
    u32 status = 2;  // motor on, lid closed
    Volume() {
        kernel_test::boot_kernel(h);
        h.stub(kStatus, [this](CPUState& c) { c.gpr[2] = status; });
        h.stub(kSectorRead, [this](CPUState& c) {
            const std::vector<u8>& img = disc();
            const u32 count = c.gpr[4], lba = c.gpr[5];
            reads.push_back(lba);
            if (static_cast<size_t>(lba + count) * 2048 > img.size()) {
                c.gpr[2] = 0xFFFFFFFFu;
                return;
            }
            h.write_ram(c.gpr[6], img.data() + static_cast<size_t>(lba) * 2048, count * 2048);
            c.gpr[2] = count;
        });
    }
    u32 run(u32 fn, std::vector<u32> args) {
        const RunReport r = h.call(fn, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        return h.cpu().gpr[2];
    }
    u32 lookup(const std::string& path, u32 from = 0) {
        h.write_ram(kText, path.c_str(), static_cast<u32>(path.size() + 1));
        return run(kLookup, {from, kText});
    }
    std::string entry_name(u32 i) {
        char buf[16] = {};
        h.read_ram(kEntries + 24 * i + 12, buf, 15);
        return buf;
    }
};

u32 le32(const std::vector<u8>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<u32>(b[at + 3]) << 24;
}

TEST(CdVolume, MountKeepsThePathRecordsAndTheStamp) {
    const std::vector<u8>& img = disc();
    ASSERT_GT(img.size(), 17u * 2048);
    Volume v;
    EXPECT_EQ(v.run(kMount, {}), 1u);
    EXPECT_EQ(v.reads, (std::vector<u32>{16, le32(img, 16 * 2048 + 140)}));
    // Root, A..G, H: nine directories.
    EXPECT_EQ(v.h.read_word(0x80005E30u), 9u);
    EXPECT_EQ(v.h.read_word(kPathRecords), 1u);
    EXPECT_EQ(v.h.read_word(kPathRecords + 4), 1u);
    u32 stamp = le32(img, 16 * 2048 + 80);
    const size_t pt = static_cast<size_t>(le32(img, 16 * 2048 + 140)) * 2048;
    for (size_t i = 0; i < 2048; i += 4) stamp ^= le32(img, pt + i);
    EXPECT_EQ(v.h.read_word(0x80005E34u), stamp);
    EXPECT_EQ(v.h.read_word(0x80005670u), 0u);
}

TEST(CdVolume, LookupPathsAndWildcards) {
    const struct { const char* path; u32 from; const char* found; } cases[] = {
        {"\\SYSTEM.CNF;1", 0, "SYSTEM.CNF;1"},
        {"SYSTEM.CNF;1", 0, "SYSTEM.CNF;1"},
        {"\\A\\B\\C\\D\\E\\F\\G\\FILE.TXT;1", 0, "FILE.TXT;1"},
        {"\\A\\B\\C\\D\\E\\F\\G\\H\\DEEP.TXT;1", 0, nullptr},
        {"\\", 0, ""},
        {"\\Z0?.TXT;1", 0, "Z00.TXT;1"},
        {"\\Z0?.TXT;1", 8, "Z03.TXT;1"},
        {"\\Z3?.TXT;1", 0, "Z30.TXT;1"},
        {"\\BIG.BIN;1", 0, "BIG.BIN;1"},
        {"\\A\\B\\C\\D\\E\\F\\G\\F?LE.TX?;?", 0, "FILE.TXT;1"},
        {"\\BIG.BIN;1??", 0, "BIG.BIN;1"},
        {"\\BIG", 0, nullptr},
        {"\\NOPE.TXT;1", 0, nullptr},
        {"\\X\\FILE.TXT;1", 0, nullptr},
        {"\\Z44.TXT;1", 0, nullptr},  // past the 40 entries the cache keeps
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Volume v;
        ASSERT_EQ(v.run(kMount, {}), 1u);
        const u32 i = v.lookup(c.path, c.from);
        if (!c.found) {
            EXPECT_EQ(i, 0xFFFFFFFFu);
            continue;
        }
        ASSERT_LT(i, 40u);
        EXPECT_EQ(v.entry_name(i), c.found);
        EXPECT_EQ(v.h.read_word(0x800052A8u), i);
    }
}

TEST(CdVolume, TheCacheSparesReadsUntilTheNextMount) {
    Volume v;
    ASSERT_EQ(v.run(kMount, {}), 1u);
    EXPECT_NE(v.lookup("\\BIG.BIN;1"), 0xFFFFFFFFu);
    const size_t after_first = v.reads.size();
    EXPECT_NE(v.lookup("\\SYSTEM.CNF;1"), 0xFFFFFFFFu);
    EXPECT_EQ(v.reads.size(), after_first);
    EXPECT_EQ(v.h.read_word(0x8000566Cu), 40u);
    ASSERT_EQ(v.run(kMount, {}), 1u);
    const size_t mounted = v.reads.size();
    EXPECT_NE(v.lookup("\\SYSTEM.CNF;1"), 0xFFFFFFFFu);
    EXPECT_EQ(v.reads.size(), mounted + 1);
}

TEST(CdVolume, ANonIsoVolumeIsNotMounted) {
    Volume v;
    ASSERT_EQ(v.run(kMount, {}), 1u);
    const u32 count = v.h.read_word(0x80005E30u);
    v.h.stub(kSectorRead, [&](CPUState& c) {
        std::vector<u8> s(2048, 0);
        s[1] = 'C', s[2] = 'D', s[3] = '0', s[4] = '0', s[5] = '2';
        v.h.write_ram(c.gpr[6], s.data(), 2048);
        c.gpr[2] = 1;
    });
    EXPECT_EQ(v.run(kMount, {}), 0u);
    EXPECT_EQ(v.h.read_word(0x80005E30u), count);
}

TEST(CdVolume, StringAppendKeepsTheCallersRegisters) {
    Volume v;
    v.h.write_ram(kText, "AB", 3);
    v.h.write_ram(kText + 0x40, "\\CD", 4);
    v.h.cpu().gpr[3] = 0x1111;
    v.h.cpu().gpr[6] = 0x2222;
    const RunReport r = v.h.call(kAppend, {kText, kText + 0x40});
    ASSERT_EQ(r.stop, Stop::Returned);
    char buf[8] = {};
    v.h.read_ram(kText, buf, 6);
    EXPECT_STREQ(buf, "AB\\CD");
    EXPECT_EQ(v.h.cpu().gpr[2], 0u);
    EXPECT_EQ(v.h.cpu().gpr[3], 0x1111u);
    EXPECT_EQ(v.h.cpu().gpr[6], 0x2222u);
    EXPECT_EQ(v.h.cpu().gpr[4], kText + 5);
}

// The device's open upper-cases the name and adds ";1"; reads move whole
// sectors and stop at the file's end.
TEST(CdFile, OpenAndReadWholeSectors) {
    Volume v;
    ASSERT_EQ(v.run(kMount, {}), 1u);
    const struct { const char* name; u32 result, error; } opens[] = {
        {"big.bin", 0, 0},
        {"\\BIG.BIN;1", 0, 0},
        {"big.bin;2", 0xFFFFFFFFu, 2},
        {"\\a\\b\\c\\d\\e\\f\\g\\file.txt", 0, 0},
        {"nope", 0xFFFFFFFFu, 2},
        {"a-name-much-too-long-for-the-buffer-of-open", 0xFFFFFFFFu, 2},
    };
    for (const auto& o : opens) {
        SCOPED_TRACE(o.name);
        v.h.write_ram(kText, o.name, static_cast<u32>(std::strlen(o.name) + 1));
        v.h.write_word(kFcb + 0x18, 0x99);
        EXPECT_EQ(v.run(kOpen, {kFcb, kText, 1}), o.result);
        EXPECT_EQ(v.h.read_word(kFcb + 0x18), o.error == 0 && o.result == 0 ? 0u : o.error);
    }
    v.h.write_ram(kText, "big.bin", 8);
    ASSERT_EQ(v.run(kOpen, {kFcb, kText, 1}), 0u);
    EXPECT_EQ(v.h.read_word(kFcb + 0x20), 3000u);
    EXPECT_EQ(v.h.read_word(kFcb + 0x04), v.h.read_word(0x80005E34u));
    // 4096 bytes at 0 give the file's 3000; the next read is refused.
    EXPECT_EQ(v.run(kRead, {kFcb, kBuf, 4096}), 3000u);
    EXPECT_EQ(v.h.read_word(kFcb + 0x10), 3000u);
    char b[4] = {};
    v.h.read_ram(kBuf + 2999, b, 1);
    EXPECT_EQ(b[0], 'b');
    EXPECT_EQ(v.run(kRead, {kFcb, kBuf, 2048}), 0xFFFFFFFFu);
    EXPECT_EQ(v.h.read_word(kFcb + 0x18), 22u);
    const struct { u32 pos, count, error; } bad[] = {{0, 1000, 22}, {0, 0xFFFFF800u, 22}, {4096, 2048, 22}};
    for (const auto& c : bad) {
        v.h.write_word(kFcb + 0x10, c.pos);
        EXPECT_EQ(v.run(kRead, {kFcb, kBuf, c.count}), 0xFFFFFFFFu);
        EXPECT_EQ(v.h.read_word(kFcb + 0x18), c.error);
    }
    // The lid open, or another volume since the open: 16.
    v.h.write_word(kFcb + 0x10, 0);
    v.status = 0x12;
    EXPECT_EQ(v.run(kRead, {kFcb, kBuf, 2048}), 0xFFFFFFFFu);
    EXPECT_EQ(v.h.read_word(kFcb + 0x18), 16u);
    v.status = 2;
    v.h.write_word(kFcb + 0x04, 0x1234);
    EXPECT_EQ(v.run(kRead, {kFcb, kBuf, 2048}), 0xFFFFFFFFu);
    EXPECT_EQ(v.h.read_word(kFcb + 0x18), 16u);
}

// Listings: the parent entry first, never the directory's own, in disc
// order; '*' fills the pattern with '?'; the record gets name, size and
// first sector; a read between two next calls ends the listing.
TEST(CdFile, DirectoryListing) {
    constexpr u32 kRec = 0x80140000u;
    auto names = [](Volume& v, const char* pattern, size_t max) {
        std::vector<std::string> out;
        v.h.write_ram(kText, pattern, static_cast<u32>(std::strlen(pattern) + 1));
        u32 r = v.run(kFirst, {kFcb, kText, kRec});
        while (r != 0 && out.size() < max) {
            char buf[20] = {};
            v.h.read_ram(kRec, buf, 19);
            out.push_back(buf);
            r = v.run(kNext, {kFcb, kRec});
        }
        return out;
    };
    Volume v;
    std::vector<std::string> all = names(v, "*", 3);
    EXPECT_EQ(all, (std::vector<std::string>{"\x01", "A", "BIG.BIN;1"}));
    EXPECT_EQ(names(v, "z0*", 100).size(), 10u);
    // The directory part counts against the pattern's 20 places: 4 '?' are
    // left, so FILE.TXT;1 is too long to match.
    EXPECT_EQ(names(v, "\\a\\b\\c\\d\\e\\f\\g\\*", 100), (std::vector<std::string>{"\x01", "H"}));
    EXPECT_EQ(names(v, "\\a\\b\\c\\d\\e\\f\\g\\f*", 100), (std::vector<std::string>{}));
    // A pattern of more than 20 characters without '*' has no room and finds nothing.
    EXPECT_EQ(names(v, "\\a\\b\\c\\d\\e\\f\\g\\file.txt;1", 100), (std::vector<std::string>{}));
    EXPECT_EQ(names(v, "\\a\\b\\c\\d\\e\\f\\g\\h", 100), (std::vector<std::string>{"H"}));
    EXPECT_EQ(names(v, "", 100).size(), 39u);  // every cached entry but the directory's own
    EXPECT_EQ(names(v, "nothing-matches-this", 100).size(), 0u);

    v.h.write_ram(kText, "big*", 5);
    ASSERT_NE(v.run(kFirst, {kFcb, kText, kRec}), 0u);
    EXPECT_EQ(v.h.read_word(kRec + 0x18), 3000u);
    EXPECT_EQ(v.h.read_word(kRec + 0x14), 0u);
    EXPECT_NE(v.h.read_word(kRec + 0x20), 0u);
    // A read in between mounts again, which ends the listing.
    v.h.write_ram(kText + 0x100, "\\SYSTEM.CNF;1", 14);
    ASSERT_EQ(v.run(kOpen, {kFcb, kText + 0x100, 1}), 0u);
    v.h.write_ram(kText, "*", 2);
    ASSERT_NE(v.run(kFirst, {kFcb, kText, kRec}), 0u);
    ASSERT_NE(v.run(kRead, {kFcb, kBuf, 2048}), 0xFFFFFFFFu);
    EXPECT_EQ(v.run(kNext, {kFcb, kRec}), 0u);
}

// Change directory: relative names resolve below it; a directory that does
// not exist still answers the mount's 1, and relative opens then fail.
TEST(CdFile, ChangeDirectory) {
    Volume v;
    v.h.write_ram(kText, "\\a\\b\\c\\d\\e\\f\\g", 15);
    EXPECT_EQ(v.run(kChdir, {0, kText}), 1u);
    v.h.write_ram(kText, "file.txt", 9);
    EXPECT_EQ(v.run(kOpen, {kFcb, kText, 1}), 0u);
    v.h.write_ram(kText, "\\nodir", 7);
    EXPECT_EQ(v.run(kChdir, {0, kText}), 1u);
    v.h.write_ram(kText, "file.txt", 9);
    EXPECT_EQ(v.run(kOpen, {kFcb, kText, 1}), 0xFFFFFFFFu);
    EXPECT_EQ(v.h.read_word(kFcb + 0x18), 2u);
}

}  // namespace
