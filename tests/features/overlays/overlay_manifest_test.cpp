// Range manifests: what a manifest may hold and what makes it refused whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "features/overlays/overlay_internal.h"

namespace {

struct Parsed {
    bool ok;
    int count;
    u32 segment;
    int provenance;
};

Parsed parse(const std::string& text) {
    int n = -1, prov = 0, has = 0;
    u64 pair = 0;
    u32 seg = 0;
    OverlayManifestEntry* e = parse_manifest_bytes(text.data(), text.size(), &n, &pair, &has, &prov, &seg);
    Parsed p{e != nullptr, n, seg, prov};
    std::free(e);
    return p;
}

const std::string kOne = "F 80100000 DEADBEEF\nR 80100000 10\n";

TEST(OverlayManifest, RefusesEveryMalformedManifestWhole) {
    const std::string line128 = "#" + std::string(127, 'x') + "\n";
    const std::string line129 = "#" + std::string(128, 'x') + "\n";
    std::string seventeen = "F 80100000 0\n";
    for (int i = 0; i < 17; ++i) seventeen += "R " + std::to_string(80100000 + i * 10) + " 4\n";
    struct Case {
        const char* what;
        std::string text;
        bool ok;
    } cases[] = {
        {"one function", kOne, true},
        {"lower-case digits and trailing blanks", "f\nF 80100000 deadbeef  \r\nR 80100000 10 \n", true},
        {"an R line before any F line is ignored", "R 80200000 4\n" + kOne, true},
        {"a 128-character comment line", line128 + kOne, true},
        {"a 129-character comment line", line129 + kOne, false},
        {"a UTF-8 byte in a comment", "# caf\xC3\xA9\n" + kOne, false},
        {"a NUL byte", std::string("#\0\n", 3) + kOne, false},
        {"S after the first F", kOne + "S 80000000\n", false},
        {"a second S line", "S 80000000\nS 80000000\n" + kOne, false},
        {"a second P line", "P 1\nP 2\n" + kOne, false},
        {"segment 0x80000010", "S 80000010\n" + kOne, false},
        {"a 0x prefix", "F 0x80100000 0\nR 80100000 10\n", false},
        {"a nine-digit number", "F 080100000 0\nR 80100000 10\n", false},
        {"text after the numbers", "F 80100000 0 junk\nR 80100000 10\n", false},
        {"a function without ranges", "F 80100000 0\n", false},
        {"a range of length 0", "F 80100000 0\nR 80100000 0\n", false},
        {"a seventeenth range", seventeen, false},
        {"the entry outside its ranges", "F 80100020 0\nR 80100000 10\n", false},
        {"two functions at one physical entry", kOne + "F 80100000 1\nR 80100000 10\n", false},
        {"an entry in another segment", "F A0100000 0\nR 80100000 10\n", false},
        {"a range past 8 MiB", "F 807FFFF0 0\nR 807FFFF0 20\n", false},
        {"no function at all", "# nothing\n", false},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.text).ok, c.ok) << c.what;
}

TEST(OverlayManifest, ReadsSegmentPairAndProvenance) {
    const std::string text = "# corvane overlay provenance hosted-v1\r\nS A0000000\nP 123456789ABCDEF0\n"
                             "F A0100000 1\nR 80100000 8\nR 80100010 8\nF A0100010 2\nR 80100010 4\n";
    int n = 0, prov = 0, has = 0;
    u64 pair = 0;
    u32 seg = 0;
    OverlayManifestEntry* e = parse_manifest_bytes(text.data(), text.size(), &n, &pair, &has, &prov, &seg);
    // Overlapping ranges of two functions are allowed; only one function's
    // own ranges may not overlap.
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(seg, 0xA0000000u);
    EXPECT_EQ(prov, 1);
    EXPECT_EQ(has, 1);
    EXPECT_EQ(pair, 0x123456789ABCDEF0ull);
    EXPECT_EQ(e[0].count, 2);
    EXPECT_EQ(e[0].start[1], 0x80100010u);
    EXPECT_EQ(e[1].crc, 2u);
    std::free(e);
    EXPECT_EQ(parse("# corvane overlay provenance hosted-v2\n" + kOne).provenance, -1);
    EXPECT_EQ(parse("# corvane overlay provenance orphan-v1\n# corvane overlay provenance orphan-v1\n" + kOne).provenance,
              -1);
}

TEST(OverlayManifest, StructuralTestOfOneFunction) {
    OverlayManifestEntry e{};
    e.entry = 0x80100004u;
    e.present = 1;
    e.count = 2;
    e.start[0] = 0x80100000u;
    e.length[0] = 8;
    e.start[1] = 0x80100100u;
    e.length[1] = 4;
    EXPECT_TRUE(man_structurally_valid(&e));
    OverlayManifestEntry bad = e;
    bad.start[1] = 0x80100004u;  // overlaps the first range
    EXPECT_FALSE(man_structurally_valid(&bad));
    bad = e;
    bad.entry = 0x80100008u;  // the word past the first range
    EXPECT_FALSE(man_structurally_valid(&bad));
    bad = e;
    bad.entry = 0xC0100004u;  // KSEG2
    EXPECT_FALSE(man_structurally_valid(&bad));
    bad = e;
    bad.start[0] = 0x00100000u;  // range starts are written in KSEG0
    EXPECT_FALSE(man_structurally_valid(&bad));
}

TEST(OverlayCacheNames, LibraryFileNames) {
    u32 r = 0, c = 0;
    EXPECT_TRUE(psx_overlay_cache_name_parse("0001a000_1234abcd.so", &r, &c));
    EXPECT_EQ(r, 0x1A000u);
    EXPECT_EQ(c, 0x1234ABCDu);
    EXPECT_TRUE(psx_overlay_cache_name_parse("0001A000_1234ABCD_00000001.so", &r, &c));
    for (const char* bad : {"0001A000_1234ABCD.SO", "0001A000_1234ABCD.dll", "0001A00_1234ABCD.so",
                            "0001A000-1234ABCD.so", "0001A000_1234ABCG.so", "0001A000_1234ABCD_0000001.so", "foo.so"})
        EXPECT_FALSE(psx_overlay_cache_name_parse(bad, nullptr, nullptr)) << bad;
}

}  // namespace
