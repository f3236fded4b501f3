// Memory-card image files: the formatted image, opening and creating card
// files (missing, short, unreadable, not inserted, names too long), the
// write-through on an injected full disk, summaries, import and export,
// re-pointing the slots without clobbering other cards, and the file
// safety rules (one file per slot, read-only cards, symbolic links, the
// temporaries of a killed run).
#include "runtime/devices/memcard.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <string>

#include "memcard_test_util.h"
#include "platform/files.h"

using namespace mctest;

namespace {

class MemcardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(tmp_.path().empty());
        dir_ = tmp_.path();
    }
    void TearDown() override {
        host_files_set_write_fail_after(-1);
        memcard_init_slots(nullptr, nullptr);
    }
    std::string card(int n) const { return dir_ + "/card" + std::to_string(n) + ".mcd"; }
    TempDir tmp_{"memcard"};
    std::string dir_;
};

TEST_F(MemcardTest, FormattedImageLayout) {
    const std::vector<u8> img = formatted();
    auto frame = [&](int n) { return std::vector<u8>(img.begin() + 128 * n, img.begin() + 128 * (n + 1)); };
    std::vector<u8> f0(128, 0);
    f0[0] = 'M';
    f0[1] = 'C';
    f0[127] = 0x0E;
    EXPECT_EQ(frame(0), f0);
    EXPECT_EQ(frame(63), f0);
    for (int n = 1; n <= 15; ++n) {
        std::vector<u8> f(128, 0);
        f[0] = 0xA0;
        f[8] = f[9] = 0xFF;
        f[127] = 0xA0;
        EXPECT_EQ(frame(n), f) << n;
    }
    for (int n = 16; n <= 35; ++n) {
        std::vector<u8> f(128, 0);
        f[0] = f[1] = f[2] = f[3] = 0xFF;
        f[8] = f[9] = 0xFF;
        EXPECT_EQ(frame(n), f) << n;
    }
    for (int n = 0; n <= 35; ++n) {   // every system frame XORs to zero with its checksum
        u8 x = 0;
        for (u8 b : frame(n)) x ^= b;
        EXPECT_EQ(x, 0) << n;
    }
    for (int n = 36; n <= 62; ++n) EXPECT_EQ(frame(n), std::vector<u8>(128, 0)) << n;
    EXPECT_EQ(std::vector<u8>(img.begin() + 64 * 128, img.end()), std::vector<u8>(960 * 128, 0xFF));
}

TEST_F(MemcardTest, EmptyFolderGetsTwoFormattedCards) {
    const std::string sub = dir_ + "/a/b";   // missing parents are created
    memcard_init(sub.c_str());
    EXPECT_EQ(read_file(sub + "/card1.mcd"), formatted());
    EXPECT_EQ(read_file(sub + "/card2.mcd"), formatted());
    EXPECT_EQ(memcard_is_present(0), 1);
    EXPECT_EQ(memcard_is_present(1), 1);
    EXPECT_EQ(memcard_is_present(2), 0);
}

TEST_F(MemcardTest, ExistingCardsAreReadNotRewritten) {
    std::vector<u8> img = formatted();
    img[64 * 128] = 0x12;
    write_file(card(1), img);
    memcard_init(dir_.c_str());
    u8 sector[128];
    ASSERT_EQ(memcard_read_sector(0, 64, sector), 0);
    EXPECT_EQ(sector[0], 0x12);
    EXPECT_EQ(read_file(card(1)), img);
}

TEST_F(MemcardTest, ShortOrUnreadableCardsLeaveTheSlotEmptyAndTheFileUntouched) {
    const std::vector<u8> short_card(100000, 0x5A);
    write_file(card(1), short_card);
    ASSERT_EQ(mkdir(card(2).c_str(), 0755), 0);   // exists but cannot be read as a file
    memcard_init(dir_.c_str());
    EXPECT_EQ(memcard_is_present(0), 0);
    EXPECT_EQ(memcard_is_present(1), 0);
    EXPECT_EQ(read_file(card(1)), short_card);
    struct stat st;
    ASSERT_EQ(stat(card(2).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Nothing writes to those paths later either.
    u8 sector[128] = {};
    EXPECT_EQ(memcard_write_sector(0, 5, sector), -1);
    EXPECT_EQ(memcard_flush_all(), 0);
    EXPECT_EQ(read_file(card(1)), short_card);
    // An import over the unreadable one is refused.
    const std::vector<u8> img = formatted();
    EXPECT_EQ(memcard_import_raw(1, img.data()), -1);
    EXPECT_EQ(memcard_is_present(1), 0);
}

TEST_F(MemcardTest, SlotsNotInsertedOrWithExplicitPaths) {
    const std::string own = dir_ + "/mine.mcd";
    MemcardSlotConfig cfg{{own.c_str(), nullptr}, {1, 0}};
    memcard_init_slots(dir_.c_str(), &cfg);
    EXPECT_EQ(memcard_is_present(0), 1);
    EXPECT_EQ(read_file(own), formatted());
    EXPECT_EQ(memcard_is_present(1), 0);
    EXPECT_FALSE(host_path_exists(card(2)));
    const char* path = nullptr;
    memcard_debug_info(1, &path, nullptr, nullptr, nullptr);
    EXPECT_STREQ(path, "");
}

TEST_F(MemcardTest, CardPathThatDoesNotFitLeavesTheSlotEmpty) {
    const std::string long_dir = dir_ + "/" + std::string(500, 'x');
    memcard_init(long_dir.c_str());
    EXPECT_EQ(memcard_is_present(0), 0);
    EXPECT_EQ(memcard_is_present(1), 0);
    const char* path = nullptr;
    memcard_debug_info(0, &path, nullptr, nullptr, nullptr);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(memcard_rebind_path(0, (dir_ + "/" + std::string(600, 'y')).c_str()), -1);
}

TEST_F(MemcardTest, FailedFlushKeepsTheOldFileAndRetries) {
    memcard_init(dir_.c_str());
    const std::vector<u8> before = read_file(card(1));
    std::vector<u8> data = pattern(9);
    ASSERT_EQ(memcard_write_sector(0, 100, data.data()), 0);
    host_files_set_write_fail_after(1000);
    EXPECT_EQ(memcard_flush(0), -1);
    EXPECT_EQ(read_file(card(1)), before);
    int dirty = 0;
    memcard_debug_info(0, nullptr, nullptr, nullptr, &dirty);
    EXPECT_EQ(dirty, 1);
    host_files_set_write_fail_after(-1);
    EXPECT_EQ(memcard_flush_all(), 0);
    std::vector<u8> want = before;
    std::copy(data.begin(), data.end(), want.begin() + 100 * 128);
    EXPECT_EQ(read_file(card(1)), want);
}

TEST_F(MemcardTest, SectorAccessChecksItsArguments) {
    memcard_init(dir_.c_str());
    u8 buf[128] = {};
    EXPECT_EQ(memcard_read_sector(0, 1023, buf), 0);
    EXPECT_EQ(memcard_read_sector(0, 1024, buf), -1);
    EXPECT_EQ(memcard_read_sector(2, 0, buf), -1);
    EXPECT_EQ(memcard_read_sector(0, 0, nullptr), -1);
    EXPECT_EQ(memcard_write_sector(-1, 0, buf), -1);
    EXPECT_EQ(memcard_debug_read_buffer(0, 0x1FFFF, 16, buf), 1u);
    EXPECT_EQ(memcard_debug_read_buffer(0, 0x20000, 16, buf), 0u);
    EXPECT_EQ(memcard_debug_read_buffer(0, 0, 0, buf), 0u);
    EXPECT_EQ(memcard_debug_read_buffer(0, 0, 2, buf), 2u);
    EXPECT_EQ(buf[0], 'M');
    EXPECT_EQ(memcard_debug_info(2, nullptr, nullptr, nullptr, nullptr), -1);
}

TEST_F(MemcardTest, SummaryOfImageFiles) {
    MemcardSummary s;
    EXPECT_EQ(memcard_summary_path(nullptr, nullptr), -1);
    EXPECT_EQ(memcard_summary_path((dir_ + "/none.mcd").c_str(), &s), 0);
    EXPECT_EQ(s.file_opened, 0);
    EXPECT_EQ(s.total_blocks, 15);
    ASSERT_EQ(memcard_format_file(card(1).c_str()), 0);
    ASSERT_EQ(memcard_summary_path(card(1).c_str(), &s), 0);
    EXPECT_EQ(s.file_opened, 1);
    EXPECT_EQ(s.valid_image, 1);
    EXPECT_EQ(s.blocks_in_use, 0);
    EXPECT_EQ(s.bytes_read, 131072u);
    EXPECT_GT(s.mtime, 0);
    std::vector<u8> img = formatted();
    img[3 * 128] = 0x51;   // block 3 in use
    write_file(card(2), img);
    ASSERT_EQ(memcard_summary_path(card(2).c_str(), &s), 0);
    EXPECT_EQ(s.blocks_in_use, 1);
    EXPECT_EQ(s.block_in_use[2], 1);
    write_file(card(2), std::vector<u8>(10, 0));
    ASSERT_EQ(memcard_summary_path(card(2).c_str(), &s), 0);
    EXPECT_EQ(s.valid_image, 0);
    EXPECT_EQ(s.bytes_read, 10u);
}

TEST_F(MemcardTest, ImportMakesTheCardPresentAndExportCopiesItOut) {
    write_file(card(1), std::vector<u8>(50, 1));   // short: no card
    memcard_init(dir_.c_str());
    ASSERT_EQ(memcard_is_present(0), 0);
    std::vector<u8> img = formatted();
    img[70 * 128] = 0x42;
    EXPECT_EQ(memcard_import_raw(0, img.data()), 0);
    EXPECT_EQ(memcard_is_present(0), 1);
    EXPECT_EQ(read_file(card(1)), img);
    std::vector<u8> out(MEMCARD_SIZE);
    EXPECT_EQ(memcard_export_raw(0, out.data()), 0);
    EXPECT_EQ(out, img);
    EXPECT_EQ(memcard_export_raw(3, out.data()), -1);
    EXPECT_EQ(memcard_import_raw(0, nullptr), -1);
}

TEST_F(MemcardTest, RebindToAFolderWritesTheCardsThereButNeverOverOthers) {
    memcard_init(dir_.c_str());
    std::vector<u8> data = pattern(4);
    memcard_commit_sector(0, 64, data.data());
    const TempDir other_dir("memcard_other");
    const std::string other = other_dir.path();
    EXPECT_EQ(memcard_rebind_dir(other.c_str()), 0);
    std::vector<u8> want = formatted();
    std::copy(data.begin(), data.end(), want.begin() + 64 * 128);
    EXPECT_EQ(read_file(other + "/card1.mcd"), want);
    EXPECT_EQ(read_file(other + "/card2.mcd"), formatted());

    // A folder that already holds someone's card: refused, nothing changes.
    const TempDir third_dir("memcard_third");
    const std::string third = third_dir.path();
    const std::vector<u8> theirs(MEMCARD_SIZE, 0x3C);
    write_file(third + "/card2.mcd", theirs);
    EXPECT_EQ(memcard_rebind_dir(third.c_str()), -1);
    EXPECT_EQ(read_file(third + "/card2.mcd"), theirs);
    EXPECT_FALSE(host_path_exists(third + "/card1.mcd"));
    const char* path = nullptr;
    memcard_debug_info(0, &path, nullptr, nullptr, nullptr);
    EXPECT_EQ(std::string(path), other + "/card1.mcd");
    // Re-pointing to the folder the cards are already in is no clobbering.
    EXPECT_EQ(memcard_rebind_dir(other.c_str()), 0);
    EXPECT_EQ(memcard_rebind_dir(""), -1);
}

TEST_F(MemcardTest, RebindPathsAndReload) {
    memcard_init(dir_.c_str());
    const std::string alt = dir_ + "/sub/alt.mcd";
    EXPECT_EQ(memcard_rebind_path(0, alt.c_str()), 0);
    struct stat st;
    EXPECT_EQ(stat((dir_ + "/sub").c_str(), &st), 0);   // parent folder created
    EXPECT_FALSE(host_path_exists(alt));                // no file touched
    std::vector<u8> img = formatted();
    img[200 * 128] = 0x99;
    write_file(alt, img);
    EXPECT_EQ(memcard_reload_bound(), 0);
    u8 sector[128];
    ASSERT_EQ(memcard_read_sector(0, 200, sector), 0);
    EXPECT_EQ(sector[0], 0x99);
    EXPECT_EQ(memcard_rebind_path(1, nullptr), 0);
    EXPECT_EQ(memcard_is_present(1), 0);
    EXPECT_EQ(memcard_rebind_path(2, alt.c_str()), -1);
    EXPECT_EQ(memcard_rebind_paths(nullptr, card(2).c_str()), 0);
    memcard_reload_bound();
    EXPECT_EQ(memcard_is_present(1), 1);
}

}  // namespace

namespace {

class MemcardFileSafety : public MemcardTest {
protected:
    std::string init_capturing(const MemcardSlotConfig* cfg) {
        testing::internal::CaptureStderr();
        memcard_init_slots(dir_.c_str(), cfg);
        return testing::internal::GetCapturedStderr();
    }
};

// Each flush writes a whole image, so two slots on one file would destroy
// each other's saves: the second slot is refused, however the path is spelled.
TEST_F(MemcardFileSafety, TwoSlotsOnOneFileAreRefused) {
    ASSERT_EQ(mkdir((dir_ + "/sub").c_str(), 0755), 0);
    const std::string one = dir_ + "/one.mcd";
    const std::string link = dir_ + "/link.mcd";
    ASSERT_EQ(symlink(one.c_str(), link.c_str()), 0);
    const std::string spellings[] = {one, dir_ + "/sub/../one.mcd", link};
    for (const std::string& second : spellings) {
        SCOPED_TRACE(second);
        MemcardSlotConfig cfg{{one.c_str(), second.c_str()}, {1, 1}};
        const std::string err = init_capturing(&cfg);
        EXPECT_EQ(memcard_is_present(0), 1);
        EXPECT_EQ(memcard_is_present(1), 0);
        EXPECT_NE(err.find("slots 1 and 2 name the same card file, slot 2 left empty"), std::string::npos) << err;
    }
    EXPECT_EQ(memcard_rebind_path(1, one.c_str()), -1);
    EXPECT_EQ(memcard_rebind_paths(nullptr, link.c_str()), -1);
    EXPECT_EQ(memcard_rebind_path(1, card(2).c_str()), 0);
}

// A card without write permission (0444, which does not stop root) is
// read-only: the guest's sector write fails and the file is not replaced.
TEST_F(MemcardFileSafety, ACardWithoutWritePermissionIsReadOnly) {
    const std::vector<u8> image = formatted();
    write_file(card(1), image);
    ASSERT_EQ(chmod(card(1).c_str(), 0444), 0);
    const std::string err = init_capturing(nullptr);
    EXPECT_NE(err.find("no write permission, the card is read-only"), std::string::npos) << err;
    EXPECT_EQ(memcard_is_present(0), 1);
    const std::vector<u8> data = pattern(3);
    EXPECT_EQ(memcard_commit_sector(0, 70, data.data()), -1);
    u8 back[128];
    ASSERT_EQ(memcard_read_sector(0, 70, back), 0);
    EXPECT_EQ(std::vector<u8>(back, back + 128), std::vector<u8>(image.begin() + 70 * 128, image.begin() + 71 * 128));
    EXPECT_EQ(read_file(card(1)), image);
    struct stat st;
    ASSERT_EQ(stat(card(1).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(memcard_commit_sector(1, 70, data.data()), 0);  // the other card is writable
}

// A card reached through a symbolic link is written at the link's target,
// atomically in the target's folder; the link stays.
TEST_F(MemcardFileSafety, ACardBehindASymbolicLinkIsWrittenThrough) {
    ASSERT_EQ(mkdir((dir_ + "/store").c_str(), 0755), 0);
    write_file(dir_ + "/store/saves.mcd", formatted());
    ASSERT_EQ(symlink("store/saves.mcd", card(1).c_str()), 0);
    memcard_init(dir_.c_str());
    const std::vector<u8> data = pattern(5);
    ASSERT_EQ(memcard_commit_sector(0, 80, data.data()), 0);
    struct stat st;
    ASSERT_EQ(lstat(card(1).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    const std::vector<u8> saved = read_file(dir_ + "/store/saves.mcd");
    EXPECT_EQ(std::vector<u8>(saved.begin() + 80 * 128, saved.begin() + 81 * 128), data);
}

// The writer's temporaries that a killed run left beside a card go at
// start-up; other files that merely look alike stay.
TEST_F(MemcardFileSafety, TemporariesOfAKilledRunAreRemoved) {
    const std::vector<u8> junk(MEMCARD_SIZE, 0xEE);
    const std::string stale[] = {card(1) + ".tmpA1b2C3", card(2) + ".tmpzzzzzz"};
    const std::string kept[] = {card(1) + ".tmpA1b2C", card(1) + ".tmp-1b2C3", dir_ + "/other.mcd.tmpA1b2C3"};
    for (const std::string& p : stale) write_file(p, junk);
    for (const std::string& p : kept) write_file(p, junk);
    const std::string err = init_capturing(nullptr);
    for (const std::string& p : stale) EXPECT_FALSE(host_path_exists(p)) << p;
    for (const std::string& p : kept) EXPECT_TRUE(host_path_exists(p)) << p;
    EXPECT_NE(err.find("removed a temporary file an interrupted write left"), std::string::npos) << err;
}

// A folder given as a card is refused with that reason.
TEST_F(MemcardFileSafety, RefusalsNameTheRealReason) {
    ASSERT_EQ(mkdir(card(1).c_str(), 0755), 0);
    errno = ENOSPC;
    const std::string err = init_capturing(nullptr);
    EXPECT_NE(err.find("it is a folder"), std::string::npos) << err;
    EXPECT_EQ(err.find(std::strerror(ENOSPC)), std::string::npos) << err;
}

}  // namespace
