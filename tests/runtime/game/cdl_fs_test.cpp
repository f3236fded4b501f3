// The path search with the file-system caches, over a small ISO 9660 file
// system built here and served sector by sector through a stand-in for the
// one-sector read; the counted compare on its own.
#include <gmock/gmock.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "cdl_fixture.h"

namespace cdltest {
namespace {

constexpr u32 kSearch = 0x80079FDCu, kFsRead = 0x8007A8FCu, kCompare = 0x8007A99Cu;
constexpr u32 kRecord = 0x80110000u, kPathAt = 0x80110100u;
constexpr u32 kSector = 2048u;

struct Entry {
    std::string name;  // as the directory record holds it
    bool dir;
    u32 size;
    u32 extent = 0;
};
struct Dir {
    std::string name;
    u32 parent;  // 1-based path-table number
    std::vector<Entry> entries;
    u32 extent = 0;
};

// A disc: volume descriptor at 16, path table at 18, directories from 20,
// file extents from 100.
struct Disc {
    std::vector<Dir> dirs;
    std::map<u32, std::vector<u8>> sectors;

    static void put32(std::vector<u8>& s, u32 at, u32 v) {
        for (u32 i = 0; i < 4; ++i) s[at + i] = static_cast<u8>(v >> (8 * i));
    }
    static void record(std::vector<u8>& s, u32& at, const std::string& id, u32 extent, u32 size, bool dir) {
        const u32 len = 33 + static_cast<u32>(id.size()) + ((id.size() & 1) ? 0 : 1);
        s[at] = static_cast<u8>(len);
        put32(s, at + 2, extent);
        put32(s, at + 10, size);
        s[at + 25] = dir ? 2 : 0;
        s[at + 32] = static_cast<u8>(id.size());
        for (size_t i = 0; i < id.size(); ++i) s[at + 33 + i] = static_cast<u8>(id[i]);
        at += len;
    }
    void build() {
        for (size_t i = 0; i < dirs.size(); ++i) dirs[i].extent = 20 + static_cast<u32>(i);
        u32 next_file = 100;
        for (Dir& d : dirs)
            for (Entry& e : d.entries)
                if (!e.dir) e.extent = next_file++;
        std::vector<u8> pvd(kSector, 0);
        pvd[0] = 1;
        for (int i = 0; i < 5; ++i) pvd[1 + i] = "CD001"[i];
        put32(pvd, 140, 18);
        sectors[16] = pvd;
        std::vector<u8> pt(kSector, 0);
        u32 at = 0;
        for (const Dir& d : dirs) {
            const std::string id = d.name.empty() ? std::string(1, '\0') : d.name;
            pt[at] = static_cast<u8>(id.size());
            put32(pt, at + 2, d.extent);
            pt[at + 6] = static_cast<u8>(d.parent);
            for (size_t i = 0; i < id.size(); ++i) pt[at + 8 + i] = static_cast<u8>(id[i]);
            at += 8 + static_cast<u32>(id.size()) + (id.size() & 1);
        }
        sectors[18] = pt;
        for (size_t i = 0; i < dirs.size(); ++i) {
            std::vector<u8> s(kSector, 0);
            u32 r = 0;
            record(s, r, std::string(1, '\0'), dirs[i].extent, kSector, true);
            record(s, r, std::string(1, '\1'), dirs[dirs[i].parent - 1].extent, kSector, true);
            for (const Entry& e : dirs[i].entries) {
                u32 ext = e.extent;
                if (e.dir)
                    for (const Dir& d : dirs)
                        if (d.name == e.name && d.parent == i + 1) ext = d.extent;
                record(s, r, e.name, ext, e.size, e.dir);
            }
            sectors[dirs[i].extent] = s;
        }
    }
    u32 extent_of(u32 dir, const std::string& name) const {
        for (const Entry& e : dirs[dir].entries)
            if (e.name == name) return e.extent;
        return 0;
    }
};

Disc make_disc() {
    Disc d;
    d.dirs = {
        {"", 1, {{"DATA", true, kSector}, {"L1", true, kSector}, {"FILE.BIN;1", false, 100},
                 {"LONGNAME.BIN;1", false, 200}, {"A.B;1", false, 300}, {"TWELVEBYTES1.X;1", false, 400},
                 {"TWELVEBYTES1.Y;1", false, 500}}},
        {"DATA", 1, {{"SUB", true, kSector}, {"FILE.BIN;1", false, 600}}},
        {"L1", 1, {{"L2", true, kSector}}},
        {"SUB", 2, {{"FILE.BIN;1", false, 700}}},
        {"L2", 3, {{"L3", true, kSector}}},
        {"L3", 5, {{"L4", true, kSector}}},
        {"L4", 6, {{"L5", true, kSector}}},
        {"L5", 7, {{"L6", true, kSector}}},
        {"L6", 8, {{"L7", true, kSector}, {"DEEP.BIN;1", false, 800}}},
        {"L7", 9, {{"DEEPER.BIN;1", false, 900}}},
    };
    d.build();
    return d;
}

struct FsRig {
    const Disc* disc = nullptr;
    std::vector<u32> reads;
    std::set<u32> failing;
    void install(GuestHarness& h) {
        h.stub(kFsRead, [this](CPUState& c) {
            const u32 lba = c.gpr[A1];
            reads.push_back(lba);
            if (failing.count(lba) || !disc->sectors.count(lba)) {
                c.gpr[V0] = 0;
                return;
            }
            const std::vector<u8>& s = disc->sectors.at(lba);
            for (u32 i = 0; i < kSector; ++i) c.write_byte(c.gpr[A2] + i, s[i]);
            c.gpr[V0] = 1;
        });
    }
};

void prepare_fs(GuestHarness& h, FsRig& rig) {
    plant_state(h, false);
    rig.install(h);
    h.write_ram(0x80011720u, "CD001", 5);
    h.write_ram(0x80011810u, ".", 2);
    h.write_ram(0x80011814u, "..", 3);
    h.write_word(kShellCount, 3);
    h.write_word(0x800AD104u, 2);
    h.write_word(kDiagLevel, 1);
}

u32 search(GuestHarness& h, const std::string& path, RunReport* out = nullptr) {
    h.write_ram(kPathAt, path.c_str(), static_cast<u32>(path.size() + 1));
    RunReport r = h.call(kSearch, {kRecord, kPathAt});
    expect_returned(r);
    if (out) *out = r;
    return h.cpu().gpr[V0];
}

std::vector<u8> bcd_position(u32 lba) {
    const u32 a = lba + 150;
    auto bcd = [](u32 v) { return static_cast<u8>((v / 10) * 16 + v % 10); };
    return {bcd(a / 4500), bcd((a / 75) % 60), bcd(a % 75)};
}

TEST(CdlPathSearch, FindsFilesAndReportsFailures) {
    const Disc disc = make_disc();
    struct C {
        const char* path;
        u32 dir;                 // index of the directory holding the match
        const char* match;       // record name found, or null
        u32 fmt;                 // the failure print's format, 0 for none
        std::string print_arg;   // its text argument
    } cs[] = {
        {"\\DATA\\SUB\\FILE.BIN;1", 3, "FILE.BIN;1", 0, ""},
        {"\\FILE.BIN;1", 0, "FILE.BIN;1", 0, ""},
        {"\\LONGNAME.BIN", 0, "LONGNAME.BIN;1", 0, ""},
        {"\\LONGNAME.BIN;1", 0, "LONGNAME.BIN;1", 0, ""},
        {"\\A.B;1", 0, "A.B;1", 0, ""},
        {"\\A.B", 0, nullptr, 0x800116E4u, "A.B"},
        {"\\TWELVEBYTES1.Y;1", 0, "TWELVEBYTES1.X;1", 0, ""},
        {"\\L1\\L2\\L3\\L4\\L5\\L6\\DEEP.BIN;1", 8, "DEEP.BIN;1", 0, ""},
        {"\\L1\\L2\\L3\\L4\\L5\\L6\\L7\\DEEPER.BIN;1", 0, nullptr, 0x80011668u,
         "\\L1\\L2\\L3\\L4\\L5\\L6\\L7\\DEEPER.BIN;1"},
        {"\\data\\SUB\\FILE.BIN;1", 0, nullptr, 0x80011684u, "\\data\\SUB\\FILE.BIN;1"},
        {"\\", 0, nullptr, 0x80011684u, "\\"},
        {"\\DATA\\", 0, nullptr, 0x800116E4u, ""},
        {"DATA\\FILE.BIN;1", 0, nullptr, 0, ""},
    };
    for (const C& k : cs) {
        SCOPED_TRACE(k.path);
        GuestHarness h;
        FsRig rig;
        rig.disc = &disc;
        prepare_fs(h, rig);
        std::vector<u8> fill(24, 0xAB);
        h.write_ram(kRecord, fill.data(), 24);
        RunReport r;
        const u32 v0 = search(h, k.path, &r);
        // The path table is loaded first in every case (the shell counts differ).
        ASSERT_GE(rig.reads.size(), 2u);
        EXPECT_EQ(rig.reads[0], 16u);
        EXPECT_EQ(rig.reads[1], 18u);
        EXPECT_EQ(h.read_word(0x800AD104u), 3u);
        const auto prints = calls_to(r, kPrintf);
        if (k.match) {
            EXPECT_EQ(v0, kRecord);
            const u32 ext = disc.extent_of(k.dir, k.match);
            EXPECT_EQ(bytes(h, kRecord, 3), bcd_position(ext));
            u32 size = 0;
            for (const Entry& e : disc.dirs[k.dir].entries)
                if (e.name == k.match) size = e.size;
            EXPECT_EQ(h.read_word(kRecord + 4), size);
            std::vector<u8> name = bytes(h, kRecord + 8, static_cast<u32>(std::strlen(k.match) + 1));
            EXPECT_EQ(std::string(name.begin(), name.end() - 1), k.match);
            EXPECT_TRUE(prints.empty());
        } else {
            EXPECT_EQ(v0, 0u);
            EXPECT_EQ(bytes(h, kRecord, 24), fill);
            if (k.fmt) {
                ASSERT_EQ(prints.size(), 1u);
                EXPECT_EQ(prints[0].args[0], k.fmt);
                std::vector<u8> text = bytes(h, prints[0].args[1], static_cast<u32>(k.print_arg.size() + 1));
                EXPECT_EQ(std::string(text.begin(), text.end() - 1), k.print_arg);
                if (k.fmt == 0x80011668u) {
                    EXPECT_EQ(prints[0].args[2], 8u);
                }
            } else {
                EXPECT_TRUE(prints.empty());
            }
        }
    }
}

// The caches: a second search in the cached directory reads nothing; an
// opened shell reloads the path table and the directory.
TEST(CdlPathSearch, CachesAndShellOpenReload) {
    const Disc disc = make_disc();
    GuestHarness h;
    FsRig rig;
    rig.disc = &disc;
    prepare_fs(h, rig);
    EXPECT_EQ(search(h, "\\DATA\\SUB\\FILE.BIN;1"), kRecord);
    EXPECT_EQ(rig.reads, (std::vector<u32>{16, 18, disc.dirs[3].extent}));
    rig.reads.clear();
    EXPECT_EQ(search(h, "\\DATA\\SUB\\FILE.BIN;1"), kRecord);
    EXPECT_TRUE(rig.reads.empty());
    h.write_word(kShellCount, 4);
    EXPECT_EQ(search(h, "\\DATA\\SUB\\FILE.BIN;1"), kRecord);
    EXPECT_EQ(rig.reads, (std::vector<u32>{16, 18, disc.dirs[3].extent}));
    EXPECT_EQ(h.read_word(0x800AD104u), 4u);
    // A failed path-table load is tried again by every search.
    rig.reads.clear();
    rig.failing = {18};
    h.write_word(kShellCount, 5);
    EXPECT_EQ(search(h, "\\FILE.BIN;1"), 0u);
    EXPECT_EQ(search(h, "\\FILE.BIN;1"), 0u);
    EXPECT_EQ(rig.reads, (std::vector<u32>{16, 18, 16, 18}));
    EXPECT_EQ(h.read_word(0x800AD104u), 4u);
}

// The guest's fault, kept: a directory whose sector cannot be read leaves
// the cache with the directory loaded before, whose file of the same name
// is returned.
TEST(CdlPathSearch, FailedDirectoryReadUsesTheStaleCache) {
    const Disc disc = make_disc();
    GuestHarness h;
    FsRig rig;
    rig.disc = &disc;
    prepare_fs(h, rig);
    EXPECT_EQ(search(h, "\\DATA\\SUB\\FILE.BIN;1"), kRecord);
    rig.failing = {disc.dirs[1].extent};  // DATA
    RunReport r;
    EXPECT_EQ(search(h, "\\DATA\\FILE.BIN;1", &r), kRecord);
    EXPECT_EQ(bytes(h, kRecord, 3), bcd_position(disc.extent_of(3, "FILE.BIN;1")));
    EXPECT_EQ(h.read_word(kRecord + 4), 700u);
    // The directory load printed its own failure; the search printed nothing.
    const auto prints = calls_to(r, kPrintf);
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0].args[0], 0x800117D4u);
}

TEST(CdlCountedCompare, NullsCountsAndBytes) {
    GuestHarness h;
    plant_state(h, false);
    constexpr u32 kA = 0x80110200u, kB = 0x80110300u;
    struct C {
        const char *a, *b;
        u32 n, v0;
    } cs[] = {
        {nullptr, nullptr, 5, 0}, {"x", nullptr, 5, 1}, {nullptr, "x", 5, 0xFFFFFFFFu},
        {"abc", "abd", 0, 0},     {"abc", "abd", 3, static_cast<u32>('c' - 'd')},
        {"ab", "ab", 12, 0},      {"ABCDEFGHIJKLx", "ABCDEFGHIJKLy", 12, 0},
        {"\xF0", "\x10", 1, 0xE0}, {"a", "abc", 12, static_cast<u32>(-'b')},
    };
    for (const C& k : cs) {
        if (k.a) h.write_ram(kA, k.a, static_cast<u32>(std::strlen(k.a) + 1));
        if (k.b) h.write_ram(kB, k.b, static_cast<u32>(std::strlen(k.b) + 1));
        expect_returned(h.call(kCompare, {k.a ? kA : 0u, k.b ? kB : 0u, k.n}));
        EXPECT_EQ(h.cpu().gpr[V0], k.v0) << (k.a ? k.a : "null") << " / " << (k.b ? k.b : "null") << " " << k.n;
    }
}

}  // namespace
}  // namespace cdltest
