// Resident disc packs: the blob store, the pack file's acceptance rules, the
// sector queries, the read-event ring and the preparation against a disc
// made here with xorriso, cached while a mod plan is committed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "features/mods/mod_plugin_api.h"
#include "features/mods/resident/resident_pack.h"
#include "runtime/cdrom/digest.h"
#include "tests/features/mods/mod_runtime_fixture.h"

namespace fs = std::filesystem;
using namespace CorvaneV4;

namespace {

const std::uint8_t kIdentity[32] = {1, 2, 3};

// The counter table keeps 128 names and another test of this program fills
// it, so the names read here are taken before any test runs.
const bool s_counters_named = [] {
    for (const char* name : {"resident.invalid_spec", "resident.cache_rejected", "resident.verified", "resident.prepared",
                             "resident.cache_write_failed", "resident.prepare_failed"})
        psx_mod_counter_add(name, 0);
    return true;
}();

std::string text_of(int (*report)(char*, std::uint32_t)) {
    std::vector<char> buf(1 << 20);
    EXPECT_EQ(report(buf.data(), static_cast<std::uint32_t>(buf.size())), 1);
    return buf.data();
}

std::string events(std::uint64_t lo, std::uint64_t hi, std::uint32_t most) {
    std::vector<char> buf(1 << 21);
    EXPECT_EQ(psx_resident_events_json(buf.data(), static_cast<std::uint32_t>(buf.size()), lo, hi, most), 1);
    return buf.data();
}

std::uint64_t counter(const std::string& name) {
    const char* names[128];
    std::uint64_t values[128];
    const int n = psx_mod_counters_snapshot(names, values, nullptr, 128, nullptr);
    for (int i = 0; i < n && i < 128; ++i)
        if (name == names[i]) return values[i];
    return 0;
}

std::string hex_sha(const std::uint8_t* p, std::size_t n) {
    std::uint8_t d[32];
    psx_sha256_compute(p, n, d);
    char t[65];
    for (int i = 0; i < 32; ++i) std::snprintf(t + 2 * i, 3, "%02x", d[i]);
    return t;
}

// A pack of two files (sectors 300 and 100, the second 4,096 bytes) with one
// derived record, built through the store.
PSXResidentPack small_pack() {
    PSXResidentPack pack;
    PSXResidentSink sink;
    sink.pack = &pack;
    sink.file_count = 2;
    std::vector<std::uint8_t> a(2048, 0xA1), b(4096, 0xB2);
    pack.files.push_back({300, 2000, 2048, 1, resident_add_blob(sink, a.data(), 2048)});
    pack.files.push_back({100, 4096, 4096, 0, resident_add_blob(sink, b.data(), 4096)});
    const std::uint8_t tag[16] = {'t'};
    EXPECT_EQ(psx_resident_emit(&sink, 1, 7, tag, "xyz", 3), 1);
    resident_index_lba(pack);
    return pack;
}

std::vector<std::uint8_t> pack_file(const PSXResidentPack& pack) {
    std::ostringstream out;
    EXPECT_TRUE(resident_write_pack(out, pack, kIdentity));
    const std::string s = out.str();
    return {s.begin(), s.end()};
}

TEST(ResidentStore, BlobsAreSharedAlignedAndBounded) {
    PSXResidentPack pack;
    PSXResidentSink sink;
    sink.pack = &pack;
    sink.file_count = 1;
    const std::uint8_t five[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(resident_add_blob(sink, five, 5), 0u);
    EXPECT_EQ(resident_add_blob(sink, five, 5), 0u);  // same bytes, same blob
    EXPECT_EQ(psx_resident_emit(&sink, 0, 1, nullptr, nullptr, 0), 1);  // empty blob at the next multiple of 16
    EXPECT_EQ(psx_resident_emit(&sink, 0, 2, nullptr, nullptr, 0), 1);
    EXPECT_EQ(psx_resident_emit(&sink, 0, 3, nullptr, five, 5), 1);  // derived data equal to a stored blob
    EXPECT_EQ(psx_resident_emit(&sink, 1, 1, nullptr, five, 5), 0);  // file index = number of files
    EXPECT_EQ(psx_resident_emit(&sink, 0, 1, nullptr, nullptr, 4), 0);
    EXPECT_EQ(psx_resident_emit(nullptr, 0, 1, nullptr, five, 5), 0);
    ASSERT_EQ(pack.blobs.size(), 2u);
    EXPECT_EQ(pack.blobs[1].offset, 16u);
    EXPECT_EQ(pack.blobs[1].size, 0u);
    EXPECT_EQ(pack.data.size(), 16u);
    ASSERT_EQ(pack.derived.size(), 3u);
    EXPECT_EQ(pack.derived[0].blob, 1u);
    EXPECT_EQ(pack.derived[1].blob, 1u);
    EXPECT_EQ(pack.derived[2].blob, 0u);
    for (std::uint8_t b : pack.derived[0].tag) EXPECT_EQ(b, 0);
}

TEST(ResidentPackFile, RoundTripsAndRejectsEveryBrokenRule) {
    const PSXResidentPack pack = small_pack();
    const std::vector<std::uint8_t> good = pack_file(pack);
    const std::size_t t = 20 * 2 + 28 * 1 + 48 * 3;
    ASSERT_EQ(good.size(), 96 + t + pack.data.size());
    auto loaded = resident_parse_pack(good.data(), good.size(), 2, kIdentity);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->data, pack.data);
    EXPECT_EQ(loaded->lba_index, (std::vector<std::uint32_t>{1, 0}));  // the smallest lba first
    EXPECT_EQ(loaded->modified, 1u);
    std::uint32_t size = 0, stored = 0, file = 9;
    EXPECT_EQ(psx_resident_file(loaded.get(), 0, &size, &stored), loaded->data.data());
    EXPECT_EQ(size, 2000u);
    EXPECT_EQ(stored, 2048u);
    std::uint8_t tag[16];
    std::uint32_t kind = 0;
    const std::uint8_t* d = psx_resident_derived(loaded.get(), 0, &file, &kind, tag, &size);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d), size), "xyz");
    EXPECT_EQ(file, 1u);
    EXPECT_EQ(kind, 7u);
    EXPECT_EQ(tag[0], 't');

    std::vector<std::uint8_t> reserved = good;  // a nonzero reserved word is not read (the digest is redone)
    reserved[64 + 68 + 48 + 12] = 0x55;
    psx_sha256_compute(reserved.data(), 64 + t, reserved.data() + 64 + t);
    const std::uint8_t other[32] = {9};
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::uint32_t files;
        const std::uint8_t* identity;
        bool accepted;
    };
    auto flip = [&](std::size_t at) {
        auto b = good;
        b[at] ^= 1;
        return b;
    };
    auto v2 = good;
    v2[8] = 2;
    auto longer = good;
    longer.push_back(0);
    const Case cases[] = {
        {"good", good, 2, kIdentity, true},
        {"reserved word", reserved, 2, kIdentity, true},
        {"truncated", std::vector<std::uint8_t>(good.begin(), good.end() - 1), 2, kIdentity, false},
        {"one byte longer", longer, 2, kIdentity, false},
        {"short header", std::vector<std::uint8_t>(good.begin(), good.begin() + 40), 2, kIdentity, false},
        {"magic", flip(0), 2, kIdentity, false},
        {"version 2", v2, 2, kIdentity, false},
        {"file count", good, 3, kIdentity, false},
        {"identity", good, 2, other, false},
        {"table byte", flip(64 + 4), 2, kIdentity, false},
        {"header digest", flip(64 + t), 2, kIdentity, false},
        {"blob byte", flip(96 + t + 5), 2, kIdentity, false},
        {"counts past the file", flip(20 + 3), 2, kIdentity, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resident_parse_pack(c.bytes.data(), c.bytes.size(), c.files, c.identity) != nullptr, c.accepted)
            << c.what;
}

TEST(ResidentQueries, SectorsAreFoundInTheFileThatHoldsThem) {
    const PSXResidentPack pack = small_pack();
    const std::uint8_t* second = psx_resident_file(&pack, 1, nullptr, nullptr);
    struct Case {
        std::uint32_t lba, length;
        const std::uint8_t* expect;
        std::uint32_t file;
    };
    const Case cases[] = {{101, 2048, second + 2048, 1}, {102, 1, nullptr, 0}, {99, 0, nullptr, 0},
                          {300, 2048, psx_resident_file(&pack, 0, nullptr, nullptr), 0},
                          {102, 0, second + 4096, 1}};  // the end of the stored bytes
    for (const Case& c : cases) {
        std::uint32_t file = 77;
        EXPECT_EQ(psx_resident_find_lba(&pack, c.lba, c.length, &file), c.expect) << c.lba;
        if (c.expect) {
            EXPECT_EQ(file, c.file) << c.lba;
        }
    }
    EXPECT_EQ(psx_resident_find_lba(nullptr, 100, 0, nullptr), nullptr);
    EXPECT_EQ(psx_resident_file(&pack, 2, nullptr, nullptr), nullptr);
    EXPECT_EQ(psx_resident_file_lba(&pack, 2), 0u);
    EXPECT_EQ(psx_resident_file_stock(&pack, 0), 1u);
    EXPECT_EQ(psx_resident_modified_files(&pack), 1u);
}

TEST(ResidentEvents, RingKeepsTheNewestAndEscapesLabels) {
    resident_events_reset_for_test();
    EXPECT_EQ(psx_resident_record(nullptr, 1, 2, 3, 0), 0);
    EXPECT_EQ(psx_resident_record("", 1, 2, 3, 5), 1);
    EXPECT_EQ(psx_resident_record("a\"b\nc", -1, 2, 3, 1), 1);
    const std::string three = events(0, UINT64_MAX, 100);
    EXPECT_NE(three.find("\"op\":\"?\",\"file\":1,\"lba\":2,\"bytes\":3,\"served\":0}"), std::string::npos) << three;
    EXPECT_NE(three.find("\"op\":\"?\",\"file\":1,\"lba\":2,\"bytes\":3,\"served\":1}"), std::string::npos);
    EXPECT_NE(three.find("\"op\":\"a\\\"b\\u000ac\",\"file\":-1"), std::string::npos) << three;
    EXPECT_EQ(events(5, 4, 100), "{\"total\":3,\"capacity\":8192,\"entries\":[]}");
    const std::string newest = events(0, UINT64_MAX, 1);
    EXPECT_NE(newest.find("[{\"seq\":2,"), std::string::npos);
    for (int i = 3; i < 8200; ++i) psx_resident_record("r", i, 0, 0, 1);
    const std::string all = events(0, UINT64_MAX, 9000);
    EXPECT_EQ(all.rfind("{\"total\":8200,\"capacity\":8192,\"entries\":[{\"seq\":8,", 0), 0u);
    EXPECT_NE(all.find("{\"seq\":8199,"), std::string::npos);
    EXPECT_EQ(all.find("{\"seq\":7,"), std::string::npos);
    char small[8];
    EXPECT_EQ(psx_resident_events_json(small, sizeof small, 0, 1, 1), 0);
    resident_events_reset_for_test();
}

class ResidentPrepare : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("resident_" + std::to_string(::getpid()));
        fs::create_directories(dir / "stage");
        for (int i = 0; i < 5000; ++i) data.push_back(static_cast<std::uint8_t>(i * 13 + 1));
        std::ofstream(dir / "stage" / "DATA.BIN", std::ios::binary).write(reinterpret_cast<const char*>(data.data()), 5000);
        std::ofstream(dir / "stage" / "SAME.BIN", std::ios::binary).write(reinterpret_cast<const char*>(data.data()), 5000);
        std::ofstream(dir / "stage" / "ONE.BIN") << "x";
        iso = (dir / "files.iso").string();
        const std::string cmd = "xorriso -as mkisofs -quiet -iso-level 2 --norock -o '" + iso + "' '" +
                                (dir / "stage").string() + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        ::setenv("PSX_RESIDENT_CACHE", (dir / "cache").c_str(), 1);
        resident_reset_for_test();
        mods_test::fresh_runtime(iso);
    }
    void TearDown() override {
        ::unsetenv("PSX_RESIDENT_CACHE");
        resident_reset_for_test();
        mods_test::reset_runtime();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    PSXResidentSpec request(const PSXResidentFileSpec* files, std::uint32_t n, const char* format = "v2_x-1.0") {
        return {72, "TITLE", format, files, n, 0, 0, nullptr, nullptr, 0};
    }
    fs::path dir;
    std::string iso;
    std::vector<std::uint8_t> data;
};

TEST_F(ResidentPrepare, BuildsSavesVerifiesAndRebuildsATamperedPack) {
    mods_test::install(mods_test::plan_with_plugin());
    std::vector<std::uint8_t> sectors = data;
    sectors.resize(6144);
    const std::string original = hex_sha(sectors.data(), sectors.size());
    const std::string wrong(64, '0');
    const PSXResidentFileSpec files[] = {{"DATA.BIN", 5000, original.c_str()}, {"SAME.BIN", 0, wrong.c_str()},
                                         {"ONE.BIN", 0, nullptr}};
    PSXResidentSpec s = request(files, 3);
    s.derive = [](PSXResidentSink* sink, std::uint32_t file, const std::uint8_t* bytes, std::uint32_t, std::uint32_t,
                  void*) { return psx_resident_emit(sink, file, 1, nullptr, bytes, 4); };
    const std::uint64_t rejected = counter("resident.cache_rejected"), verified = counter("resident.verified");
    PSXResidentPack* built = psx_resident_prepare(&s);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->blobs.size(), 4u);  // DATA and SAME share one blob; two derived prefixes
    EXPECT_EQ(psx_resident_file_stock(built, 0), 1u);
    EXPECT_EQ(psx_resident_modified_files(built), 2u);
    std::uint32_t size = 0, stored = 0;
    const std::uint8_t* one = psx_resident_file(built, 2, &size, &stored);
    EXPECT_EQ(size, 1u);
    EXPECT_EQ(stored, 2048u);
    EXPECT_EQ(one[0], 'x');
    const std::string status = text_of(psx_resident_status_json);
    EXPECT_NE(status.find("\"title\":\"TITLE\",\"format\":\"v2_x-1.0\",\"state\":\"prepared\",\"error\":\"\""),
              std::string::npos)
        << status;
    const std::vector<fs::path> packs = [&] {
        std::vector<fs::path> v;
        for (const auto& e : fs::directory_iterator(dir / "cache" / "TITLE")) v.push_back(e.path());
        return v;
    }();
    ASSERT_EQ(packs.size(), 1u);
    EXPECT_EQ(packs[0].filename().string().rfind("v2_x-1.0-", 0), 0u);
    EXPECT_EQ(fs::file_size(packs[0]), 96 + (20 * 3 + 28 * 3 + 48 * 4) + built->data.size());

    const std::vector<std::uint8_t> built_data = built->data;
    PSXResidentPack* again = psx_resident_prepare(&s);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(counter("resident.verified"), verified + 1);
    EXPECT_NE(text_of(psx_resident_status_json).find("\"state\":\"verified\""), std::string::npos);
    EXPECT_EQ(again->data, built_data);

    {  // one flipped data byte: rejected, rebuilt and saved again
        std::fstream f(packs[0], std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-3, std::ios::end);
        f.put('\x5A');
    }
    PSXResidentPack* rebuilt = psx_resident_prepare(&s);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(counter("resident.cache_rejected"), rejected + 1);
    EXPECT_NE(text_of(psx_resident_status_json).find("\"state\":\"prepared\""), std::string::npos);
    ASSERT_NE(psx_resident_prepare(&s), nullptr);
    EXPECT_EQ(counter("resident.verified"), verified + 2);

    s.require_original = 1;  // SAME.BIN does not match its expected digest
    EXPECT_EQ(psx_resident_prepare(&s), nullptr);
    EXPECT_NE(text_of(psx_resident_status_json).find("\"state\":\"failed\",\"error\":\"SAME.BIN: differs from the original disc\""),
              std::string::npos);
}

TEST_F(ResidentPrepare, WithoutAPlanNothingIsCached) {
    const PSXResidentFileSpec files[] = {{"DATA.BIN", 0, nullptr}};
    PSXResidentSpec s = request(files, 1);
    ASSERT_NE(psx_resident_prepare(&s), nullptr);
    EXPECT_NE(text_of(psx_resident_status_json).find("\"state\":\"prepared (uncached: no mod plan)\",\"error\":\"\",\"path\":\"\""),
              std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "cache"));
    const PSXResidentFileSpec missing[] = {{"NONE.BIN", 0, nullptr}};
    s = request(missing, 1, "other");
    EXPECT_EQ(psx_resident_prepare(&s), nullptr);
    EXPECT_NE(text_of(psx_resident_status_json).find("\"state\":\"failed\",\"error\":\"NONE.BIN: not found on the disc\""),
              std::string::npos);
}

TEST_F(ResidentPrepare, CacheFolderRulesAndAFolderThatCannotBeMade) {
    mods_test::install(mods_test::plan_with_plugin());
    const PSXResidentFileSpec files[] = {{"ONE.BIN", 0, nullptr}};
    PSXResidentSpec s = request(files, 1, "f");
    const char* home = std::getenv("HOME");
    const std::string saved_home = home ? home : "";
    ::setenv("PSX_RESIDENT_CACHE", "", 1);  // empty: as if unset
    ::setenv("XDG_CACHE_HOME", (dir / "xdg").c_str(), 1);
    ASSERT_NE(psx_resident_prepare(&s), nullptr);
    const std::string first = text_of(psx_resident_status_json);
    EXPECT_NE(first.find("\"path\":\"" + (dir / "xdg" / "TITLE" / "seamless").string() + "/f-"), std::string::npos) << first;
    ::unsetenv("XDG_CACHE_HOME");
    ::setenv("HOME", (dir / "home").c_str(), 1);
    ASSERT_NE(psx_resident_prepare(&s), nullptr);
    EXPECT_NE(text_of(psx_resident_status_json).find((dir / "home" / ".cache" / "TITLE" / "seamless").string()),
              std::string::npos);
    std::ofstream(dir / "plain") << "a file, not a folder";
    ::setenv("PSX_RESIDENT_CACHE", (dir / "plain" / "sub").c_str(), 1);
    const std::uint64_t failed = counter("resident.cache_write_failed");
    ASSERT_NE(psx_resident_prepare(&s), nullptr);  // the pack is kept in memory
    EXPECT_NE(text_of(psx_resident_status_json).find("\"state\":\"prepared (memory only: "), std::string::npos);
    EXPECT_EQ(counter("resident.cache_write_failed"), failed + 1);
    ::setenv("HOME", saved_home.c_str(), 1);
}

// A derive callback that prepares other packs appends records while the
// outer preparation still fills its own.
TEST_F(ResidentPrepare, ADeriveCallbackThatPreparesOtherPacksLeavesItsOwnRecordIntact) {
    static const PSXResidentFileSpec inner_files[] = {{"ONE.BIN", 0, nullptr}};
    const PSXResidentFileSpec files[] = {{"DATA.BIN", 0, nullptr}};
    PSXResidentSpec s = request(files, 1, "outer");
    s.derive = [](PSXResidentSink* sink, std::uint32_t file, const std::uint8_t* bytes, std::uint32_t, std::uint32_t,
                  void*) {
        for (int i = 0; i < 40; ++i) {
            const std::string format = "inner" + std::to_string(i);
            PSXResidentSpec inner{72, "TITLE", format.c_str(), inner_files, 1, 0, 0, nullptr, nullptr, 0};
            if (!psx_resident_prepare(&inner)) return 0;
        }
        return psx_resident_emit(sink, file, 1, nullptr, bytes, 8);
    };
    PSXResidentPack* outer = psx_resident_prepare(&s);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(psx_resident_derived_count(outer), 1u);
    const std::string status = text_of(psx_resident_status_json);
    EXPECT_EQ(status.rfind("[{\"title\":\"TITLE\",\"format\":\"outer\",\"state\":\"prepared (uncached: no mod plan)\"", 0),
              0u)
        << status.substr(0, 200);
    EXPECT_NE(status.find("\"format\":\"inner39\""), std::string::npos);
}

TEST_F(ResidentPrepare, RefusedRequestsTouchNoRecord) {
    const PSXResidentFileSpec files[] = {{"DATA.BIN", 0, nullptr}};
    const PSXResidentFileSpec no_name[] = {{"", 0, nullptr}};
    const PSXResidentFileSpec short_digest[] = {{"DATA.BIN", 0, "abc"}};
    std::vector<PSXResidentSpec> bad;
    bad.push_back(request(files, 1, "a b"));
    bad.push_back(request(files, 1, ""));
    bad.push_back(request(files, 0));
    bad.push_back(request(no_name, 1));
    bad.push_back(request(short_digest, 1));
    PSXResidentSpec dotted = request(files, 1);
    dotted.title = "A.B";
    bad.push_back(dotted);
    PSXResidentSpec slashed = request(files, 1);
    slashed.title = "A/B";
    bad.push_back(slashed);
    PSXResidentSpec small = request(files, 1);
    small.struct_size = 64;
    bad.push_back(small);
    PSXResidentSpec require = request(files, 1);
    require.require_original = 2;
    bad.push_back(require);
    const std::uint64_t before = counter("resident.invalid_spec");
    for (const PSXResidentSpec& s : bad) EXPECT_EQ(psx_resident_prepare(&s), nullptr);
    EXPECT_EQ(psx_resident_prepare(nullptr), nullptr);
    EXPECT_EQ(counter("resident.invalid_spec"), before + bad.size() + 1);
    EXPECT_EQ(text_of(psx_resident_status_json), "[]");
}

TEST_F(ResidentPrepare, PruningKeepsTheNewestOfOneFormatAndFollowsNoSymlink) {
    mods_test::install(mods_test::plan_with_plugin());
    const fs::path folder = dir / "cache" / "TITLE";
    fs::create_directories(folder);
    const auto now = fs::file_time_type::clock::now();
    for (int i = 0; i < 3; ++i) {
        const fs::path p = folder / ("fmt-old" + std::to_string(i) + ".pack");
        std::ofstream(p) << "old";
        fs::last_write_time(p, now - std::chrono::hours(3 - i));
    }
    std::ofstream(folder / "other-x.pack") << "keep";
    std::ofstream(dir / "outside.pack") << "target";
    fs::create_symlink(dir / "outside.pack", folder / "fmt-link.pack");
    const PSXResidentFileSpec files[] = {{"ONE.BIN", 0, nullptr}};
    PSXResidentSpec s = request(files, 1, "fmt");
    s.keep_packs = 1;
    ASSERT_NE(psx_resident_prepare(&s), nullptr);
    EXPECT_FALSE(fs::exists(folder / "fmt-old0.pack"));
    EXPECT_FALSE(fs::exists(folder / "fmt-old1.pack"));
    EXPECT_TRUE(fs::exists(folder / "fmt-old2.pack"));
    EXPECT_TRUE(fs::exists(folder / "other-x.pack"));
    EXPECT_TRUE(fs::is_symlink(folder / "fmt-link.pack"));
    EXPECT_TRUE(fs::exists(dir / "outside.pack"));
}

}  // namespace
