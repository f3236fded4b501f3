// Native overlay libraries from the code cache: loaded at first dispatch,
// run in place of the interpreter while RAM holds the bytes they were built
// from, refused whole when anything about them is wrong.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "overlay_fixture.h"
#include "runtime/core/cycles.h"
#include "runtime/core/memory.h"

namespace {

using namespace ovltest;
using harness::Stop;
using ::testing::HasSubstr;

OverlayDispatchStats stats() {
    OverlayDispatchStats s;
    overlay_loader_get_stats(&s);
    return s;
}

TEST(OverlayLoader, CachedLibraryLoadsAtFirstDispatchAndAgreesWithTheInterpreter) {
    Cache c;
    c.put("good", manifest());
    Loaded l(c);
    EXPECT_EQ(stats().libraries, 0);  // lazily loaded, not at start-up
    EXPECT_EQ(stats().lazy_records, 1);
    const u64 before = psx_get_cycle_count();
    harness::RunReport r = l.h.call(kEntry, {7, 3});
    ASSERT_EQ(r.stop, Stop::Returned);
    EXPECT_EQ(r.interpreted, 0u) << overlay_loader_last_msg();
    EXPECT_EQ(l.h.cpu().gpr[2], 12u);
    EXPECT_EQ(l.h.cpu().gpr[3], 4u);
    EXPECT_GE(psx_get_cycle_count() - before, 4u);  // the library's flushed charge
    EXPECT_EQ(stats().libraries, 1);
    EXPECT_EQ(stats().dispatch_native, 1u);

    overlay_loader_set_native_exec(0);
    l.h.cpu().gpr[2] = l.h.cpu().gpr[3] = 0;
    r = l.h.call(kEntry, {7, 3});
    ASSERT_EQ(r.stop, Stop::Returned);
    EXPECT_GT(r.interpreted, 0u);
    EXPECT_EQ(l.h.cpu().gpr[2], 12u);
    EXPECT_EQ(l.h.cpu().gpr[3], 4u);
    EXPECT_EQ(stats().would_run_native, 1u);
}

TEST(OverlayLoader, TccTierLibraryLoadsAndRunsWhenAloneAndYieldsToTheGccTier) {
#ifndef CORVANE_OVERLAY_TCC
    GTEST_SKIP() << "tcc is not installed (scripts/setup.sh installs it)";
#else
    Cache c;
    c.put("tcc_good", manifest(), "tcc");
    {
        Loaded l(c);
        harness::RunReport r = l.h.call(kEntry, {9, 1});
        EXPECT_EQ(r.interpreted, 0u) << overlay_loader_last_msg();
        EXPECT_EQ(l.h.cpu().gpr[2], 14u);
        EXPECT_THAT(overlay_loader_last_msg(), HasSubstr("/tcc/"));
    }
    c.put("good", manifest(), "gcc");
    Loaded l(c);
    EXPECT_EQ(l.h.call(kEntry, {9, 1}).interpreted, 0u);
    EXPECT_THAT(overlay_loader_last_msg(), HasSubstr("/gcc/"));
    EXPECT_EQ(stats().libraries, 1);
#endif
}

TEST(OverlayLoader, GuestWriteForcesRehashAndTheOldBytesRevalidate) {
    Cache c;
    c.put("good", manifest());
    Loaded l(c);
    ASSERT_EQ(l.h.call(kEntry, {7, 3}).interpreted, 0u);
    // addiu v0, a0, 5 becomes addiu v0, a0, 6 through a guest store.
    psx_write_byte(kEntry, 6);
    harness::RunReport r = l.h.call(kEntry, {7, 3});
    EXPECT_GT(r.interpreted, 0u);
    EXPECT_EQ(l.h.cpu().gpr[2], 13u);
    EXPECT_EQ(stats().valid, 0);
    psx_write_byte(kEntry, 5);
    r = l.h.call(kEntry, {7, 3});
    EXPECT_EQ(r.interpreted, 0u);
    EXPECT_EQ(l.h.cpu().gpr[2], 12u);
    EXPECT_EQ(stats().valid, 1);
    EXPECT_GE(stats().rehashes, 2u);
}

TEST(OverlayLoader, AnotherSegmentStaysInterpreted) {
    Cache c;
    c.put("good", manifest());
    Loaded l(c);
    ASSERT_EQ(l.h.call(kEntry, {7, 3}).interpreted, 0u);
    const u64 alias = stats().segment_alias_interp;
    harness::RunReport r = l.h.call(0xA0100000u, {7, 3});
    ASSERT_EQ(r.stop, Stop::Returned);
    EXPECT_GT(r.interpreted, 0u);
    EXPECT_EQ(l.h.cpu().gpr[2], 12u);
    EXPECT_GT(stats().segment_alias_interp, alias);
    EXPECT_EQ(stats().dispatch_native, 1u);
}

TEST(OverlayLoader, ReturnPointWithoutResumeIsReportedAndInterpreted) {
    Cache c;
    c.put("good", manifest());
    Loaded l(c);
    ASSERT_EQ(l.h.call(kEntry, {7, 3}).interpreted, 0u);
    CPUState& cpu = l.h.cpu();
    overlay_loader_cps_probe_set(kEntry + 4);
    EXPECT_EQ(overlay_loader_dispatch(&cpu, kEntry + 4), 0);
    u64 count = 0;
    int ci = -9, nranges = 0, validated = 0, outcome = 0, covering = 0;
    overlay_loader_cps_probe_get(nullptr, &count, nullptr, &ci, &nranges, &validated, &outcome, &covering);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ((std::vector<int>{ci, nranges, validated, outcome, covering}), (std::vector<int>{0, 1, 1, 2, 1}));
    EXPECT_EQ(cpu.pc, kEntry + 4);  // the range path hands the address over
    u64 bad = 0;
    overlay_loader_bad_entry_stats(nullptr, nullptr, &bad);
    EXPECT_EQ(bad, 1u);
    EXPECT_EQ(stats().dispatch_native, 1u);
    EXPECT_EQ(stats().native_calls, 2u);
}

TEST(OverlayLoader, RefusedLibrariesRegisterNothing) {
    Cache c;
    Loaded l(c);
    char wrong_crc[32];
    std::snprintf(wrong_crc, sizeof wrong_crc, "F %08X 0\nR %08X 10\n", kEntry, kEntry);
    struct Case {
        const char* what;
        std::function<std::string()> make;
        const char* message;
    } cases[] = {
        {"a text file", [&] {
             const std::string p = c.put("good", manifest());
             std::ofstream(p, std::ios::trunc) << "not a library\n";
             return p;
         }, "LoadLibrary("},
        {"a truncated library", [&] {
             const std::string p = c.put("good", manifest());
             fs::resize_file(p, 200);
             return p;
         }, "LoadLibrary("},
        {"a wrong ABI word", [&] { return c.put("wrong_abi", manifest()); }, "dll=0x2001D runtime=0x2001E"},
        {"a missing function export", [&] { return c.put("no_func", manifest()); }, "missing func_80100000"},
        {"no cycle flush export", [&] { return c.put("no_flush", manifest()); }, "no ABI-v11 cycle flush export"},
        {"a pair id the manifest lacks", [&] { return c.put("pair", manifest()); }, "pair mismatch"},
        {"a manifest with a UTF-8 byte", [&] { return c.put("good", manifest(guest_crc(), "# \xC3\xA9\n")); },
         "no/empty manifest"},
        {"a KSEG0 manifest in seg-kseg1", [&] { return c.put("good", manifest(), "gcc", "seg-kseg1"); },
         "not its directory's 0xA0000000"},
        {"a group-writable library", [&] {
             const std::string p = c.put("good", manifest());
             ::chmod(p.c_str(), 0664);
             return p;
         }, "LoadLibrary("},
        {"a symbolic link", [&] {
             const std::string p = c.put("good", manifest());
             const std::string t = p + ".real";
             fs::rename(p, t);
             fs::create_symlink(t, p);
             return p;
         }, "LoadLibrary("},
    };
    for (const Case& k : cases) {
        const std::string path = k.make();
        EXPECT_EQ(load_one_dll(path.c_str(), nullptr), 0) << k.what;
        EXPECT_THAT(overlay_loader_last_msg(), HasSubstr(k.message)) << k.what;
        EXPECT_EQ(stats().candidates, 0) << k.what;
        EXPECT_TRUE(fs::exists(path)) << k.what << ": a refusal deletes nothing";
        fs::remove_all(c.root / kGame);
    }
    // A wrong CRC is admitted but never validates.
    const std::string p = c.put("good", wrong_crc);
    EXPECT_EQ(load_one_dll(p.c_str(), nullptr), 1);
    EXPECT_EQ(stats().valid, 0);
    EXPECT_GT(l.h.call(kEntry, {7, 3}).interpreted, 0u);
}

TEST(OverlayLoader, StaleAbiLibrariesAreDroppedAtTheScanAndNoMarkerIsWritten) {
    Cache c;
    c.put("wrong_abi", manifest());
    Loaded l(c);
    EXPECT_EQ(stats().cache_entries, 0);
    EXPECT_THAT(overlay_loader_last_msg(), HasSubstr("abi preflight: rejected 1 stale DLL(s), kept 0"));
    EXPECT_FALSE(fs::exists(c.folder() / ".abi_0002001e.ok"));
    // The next scan sweeps again: the rebuilt library is indexed and the
    // folder marked.
    c.put("good", manifest());
    overlay_loader_rescan();
    EXPECT_EQ(stats().cache_entries, 1);
    EXPECT_TRUE(fs::exists(c.folder() / ".abi_0002001e.ok"));
}

TEST(OverlayLoader, SamePairTwiceIsReusedNotRegistered) {
    Cache c;
    Loaded l(c);
    const std::string m = manifest(guest_crc(), "# corvane overlay provenance hosted-v1\nP 1234ABCD\n");
    const std::string a = c.put("pair", m);
    const std::string b = c.put("pair", m, "gcc", nullptr, "00100000_00000000.so");
    EXPECT_EQ(load_one_dll(a.c_str(), nullptr), 1);
    EXPECT_EQ(load_one_dll(b.c_str(), nullptr), -1);
    EXPECT_EQ(stats().candidates, 1);
    EXPECT_EQ(stats().pair_aliases, 1u);
    EXPECT_TRUE(overlay_path_is_loaded(b.c_str()));
}

TEST(OverlayLoader, PublicationStaysInsideTheCacheRoot) {
    Cache c, other;
    Loaded l(c);
    const std::string outside = other.put("good", manifest());
    EXPECT_EQ(overlay_loader_prepare_published(outside.c_str()), nullptr);
    const std::string in = c.put("good", manifest());
    const fs::path link = c.folder() / "00100000_11111111.so";
    fs::create_symlink(outside, link);
    EXPECT_EQ(overlay_loader_prepare_published(link.c_str()), nullptr);  // resolves outside the root
    const fs::path foo = c.folder() / "foo.so";
    fs::copy_file(in, foo);
    EXPECT_EQ(overlay_loader_prepare_published(foo.c_str()), nullptr);
    OverlayPublication* p = overlay_loader_prepare_published(in.c_str());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(overlay_loader_commit_published(p), 1);
    EXPECT_EQ(overlay_loader_commit_published(overlay_loader_prepare_published(in.c_str())), 0);
    EXPECT_EQ(stats().candidates, 1);
    EXPECT_EQ(l.h.call(kEntry, {7, 3}).interpreted, 0u);
}

}  // namespace
