// The ZIP reader and inflater against zlib's raw deflate, and archive
// installation and version removal on a mods root.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "features/mods/archive/zip_reader.h"
#include "features/mods/packages/mod_package_manager.h"
#include "mods_test_util.h"

using namespace CorvaneV4;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

namespace {

Bytes raw_deflate(const Bytes& in, int level, int strategy = Z_DEFAULT_STRATEGY) {
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy);
    Bytes out(deflateBound(&z, in.size()) + 16);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

Bytes sample(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(i % 97 < 40 ? rng() % 4 : rng());
    return out;
}

TEST(ZipInflate, MatchesZlibAtEveryLevelAndStrategy) {
    for (std::size_t n : {0u, 1u, 300u, 70000u}) {
        const Bytes data = sample(n, static_cast<unsigned>(n));
        for (int level = 0; level <= 9; ++level)
            for (int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED, Z_HUFFMAN_ONLY}) {
                const Bytes packed = raw_deflate(data, level, strategy);
                Bytes out;
                ASSERT_TRUE(inflate_deflate(packed.data(), packed.size(), n, out)) << n << " " << level;
                EXPECT_EQ(out, data);
                // The declared size is exact: one byte more or fewer fails.
                EXPECT_FALSE(inflate_deflate(packed.data(), packed.size(), n + 1, out));
                if (n) { EXPECT_FALSE(inflate_deflate(packed.data(), packed.size(), n - 1, out)); }
                if (packed.size() > 2) { EXPECT_FALSE(inflate_deflate(packed.data(), packed.size() / 2, n, out)); }
            }
    }
}

TEST(ZipInflate, HuffmanTablesRefuseEmptyAndOversubscribedSets) {
    DeflateHuffman h;
    const std::uint8_t zeros[4] = {0, 0, 0, 0}, over[3] = {1, 1, 1}, incomplete[2] = {1, 0}, too_long[1] = {16};
    EXPECT_FALSE(build_huffman(zeros, 4, h));
    EXPECT_FALSE(build_huffman(over, 3, h));
    EXPECT_FALSE(build_huffman(too_long, 1, h));
    EXPECT_TRUE(build_huffman(incomplete, 2, h));
    // A stored block whose NLEN is not LEN's complement, and block type 3.
    const std::uint8_t bad_stored[] = {0x01, 0x01, 0x00, 0x00, 0x00, 0x41};
    const std::uint8_t type3[] = {0x07};
    Bytes out;
    EXPECT_FALSE(inflate_deflate(bad_stored, sizeof bad_stored, 1, out));
    EXPECT_FALSE(inflate_deflate(type3, sizeof type3, 0, out));
}

// A ZIP written here: stored entries with the given names and contents.
Bytes make_zip(const std::vector<std::pair<std::string, std::string>>& entries, std::size_t comment = 0) {
    Bytes body, central;
    auto put16 = [](Bytes& b, unsigned v) { b.push_back(v & 0xFF), b.push_back(v >> 8 & 0xFF); };
    auto put32 = [&](Bytes& b, std::uint32_t v) { put16(b, v & 0xFFFF), put16(b, v >> 16); };
    for (const auto& [name, data] : entries) {
        const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()),
                                                                   static_cast<uInt>(data.size())));
        const std::uint32_t offset = static_cast<std::uint32_t>(body.size());
        put32(body, 0x04034B50);
        for (int i = 0; i < 5; ++i) put16(body, 0);
        put32(body, crc), put32(body, static_cast<std::uint32_t>(data.size())), put32(body, static_cast<std::uint32_t>(data.size()));
        put16(body, static_cast<unsigned>(name.size())), put16(body, 0);
        body.insert(body.end(), name.begin(), name.end());
        body.insert(body.end(), data.begin(), data.end());
        put32(central, 0x02014B50);
        for (int i = 0; i < 6; ++i) put16(central, 0);
        put32(central, crc), put32(central, static_cast<std::uint32_t>(data.size())), put32(central, static_cast<std::uint32_t>(data.size()));
        put16(central, static_cast<unsigned>(name.size()));
        for (int i = 0; i < 4; ++i) put16(central, 0);
        put32(central, 0), put32(central, offset);
        central.insert(central.end(), name.begin(), name.end());
    }
    Bytes out = body;
    out.insert(out.end(), central.begin(), central.end());
    put32(out, 0x06054B50), put16(out, 0), put16(out, 0);
    put16(out, static_cast<unsigned>(entries.size())), put16(out, static_cast<unsigned>(entries.size()));
    put32(out, static_cast<std::uint32_t>(central.size())), put32(out, static_cast<std::uint32_t>(body.size()));
    put16(out, static_cast<unsigned>(comment > 0xFFFF ? 0xFFFF : comment));
    out.resize(out.size() + comment, 'c');
    return out;
}

TEST(ZipDirectory, EndRecordSearchAndNames) {
    std::vector<ZipEntry> entries;
    std::string error;
    EXPECT_TRUE(read_zip_directory(make_zip({}), entries, &error));
    EXPECT_TRUE(entries.empty());
    EXPECT_TRUE(read_zip_directory(make_zip({{"a", "x"}}, 65535), entries, &error)) << error;
    EXPECT_FALSE(read_zip_directory(make_zip({{"a", "x"}}, 65536), entries, &error));
    EXPECT_EQ(error, "ZIP end record is missing");
    EXPECT_TRUE(read_zip_directory(make_zip({{"pkg\\manifest.toml", "x"}, {"dir/", ""}}), entries, &error));
    EXPECT_EQ(entries[0].name, "pkg/manifest.toml");
    EXPECT_TRUE(entries[1].directory);
    EXPECT_FALSE(read_zip_directory(make_zip({{"a\x01" "b", "x"}}), entries, &error));
    EXPECT_EQ(error, "unsafe ZIP path: a\x01" "b");
}

class Install : public ::testing::Test {
protected:
    mods_test::TempDir dir;
    ModPackageManager manager{dir.path() / "mods"};

    fs::path archive(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
        const Bytes bytes = make_zip(entries);
        return mods_test::write_file(dir.path() / name, std::string(bytes.begin(), bytes.end()));
    }
    static std::string manifest(const std::string& id, const std::string& version,
                                const std::string& extra = "") {
        return "format_version = 5\nid = \"" + id + "\"\nversion = \"" + version + "\"\nname = \"" + id +
               "\"\n" + extra + "[[target]]\ngame_id = \"*\"\n";
    }
};

TEST_F(Install, PublishesOnceAndNeverReplaces) {
    const fs::path a = archive("a.zip", {{"manifest.toml", manifest("pkg", "1.0.0")}, {"data/x.bin", "xyz"}});
    std::string id, version, error;
    ASSERT_TRUE(manager.install_archive(a, &id, &version, &error)) << error;
    EXPECT_EQ(id + " " + version, "pkg 1.0.0");
    EXPECT_EQ(mods_test::read_text(manager.installed_root() / "pkg/1.0.0/data/x.bin"), "xyz");
    EXPECT_EQ(manager.packages.at("pkg").at("1.0.0").origin, ModPackageOrigin::installed);
    EXPECT_FALSE(manager.install_archive(a, nullptr, nullptr, &error));
    EXPECT_EQ(error, "package version is already installed");
    EXPECT_TRUE(fs::is_empty(dir.path() / "mods/.staging"));
}

TEST_F(Install, ALeftoverStagingFolderBlocksTheSameArchive) {
    const fs::path a = archive("a.zip", {{"manifest.toml", manifest("pkg", "1.0.0")}});
    const Bytes bytes = make_zip({{"manifest.toml", manifest("pkg", "1.0.0")}});
    const fs::path staging =
        dir.path() / "mods/.staging" / ("install-" + std::to_string(crc32(0, bytes.data(), static_cast<uInt>(bytes.size()))));
    fs::create_directories(staging);
    std::string error;
    EXPECT_FALSE(manager.install_archive(a, nullptr, nullptr, &error));
    EXPECT_EQ(error, "install staging path already exists; remove " + staging.string());
    EXPECT_TRUE(fs::exists(staging));
}

TEST_F(Install, FailuresLeaveNothingBehind) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> entries;
        std::string message;
    } cases[] = {
        {{{"sub/manifest.toml", manifest("pkg", "1.0.0")}}, "archive root does not contain manifest.toml"},
        {{{"manifest.toml", "format_version = 1\n"}}, ""},
        {{{"manifest.toml", manifest("pkg", "1.0.0")}, {"a/b", "1"}, {"a/b/c", "2"}}, "cannot create archive parent directory: Not a directory"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(manager.install_archive(archive("c.zip", c.entries), nullptr, nullptr, &error));
        if (!c.message.empty()) {
            EXPECT_EQ(error, c.message);
        }
        EXPECT_FALSE(fs::exists(manager.installed_root()));
        EXPECT_TRUE(!fs::exists(dir.path() / "mods/.staging") || fs::is_empty(dir.path() / "mods/.staging"));
        EXPECT_TRUE(manager.packages.empty());
    }
}

TEST_F(Install, RemovalRespectsActiveVersionsAndDependents) {
    std::string error;
    for (const char* v : {"1.1.0", "1.3.0"})
        ASSERT_TRUE(manager.install_archive(archive(std::string(v) + ".zip", {{"manifest.toml", manifest("p", v)}}),
                                            nullptr, nullptr, &error))
            << error;
    ASSERT_TRUE(manager.install_archive(
        archive("q.zip", {{"manifest.toml", manifest("q", "1.0.0", "") + "[[dependency]]\nid = \"p\"\nversion = \">=1.2.0\"\n"}}),
        nullptr, nullptr, &error))
        << error;
    manager.selections["p"].version = "1.1.0";
    manager.selections["p"].enabled = true;
    manager.selections["q"].enabled = true;
    EXPECT_FALSE(manager.remove_version("p", "1.1.0", &error));
    EXPECT_EQ(error, "cannot remove an active package version");
    EXPECT_FALSE(manager.remove_version("p", "1.3.0", &error));
    EXPECT_EQ(error, "cannot remove a version required by q");
    manager.selections["q"].enabled = false;
    EXPECT_FALSE(manager.remove_version("p", "2.0.0", &error));
    EXPECT_EQ(error, "package version is not installed");
    manager.selections["p"].enabled = false;
    ASSERT_TRUE(manager.remove_version("p", "1.1.0", &error)) << error;
    ASSERT_TRUE(manager.remove_version("p", "1.3.0", &error)) << error;
    EXPECT_FALSE(manager.packages.count("p"));
    EXPECT_FALSE(fs::exists(manager.installed_root() / "p/1.1.0"));
    EXPECT_TRUE(manager.selections.count("p"));
}

}  // namespace
