// The whole-file writer: replaces atomically, keeps backups, never leaves a
// torn file, and tells a missing file from an unreadable one.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/files.h"

namespace {

class HostFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/corvane_files_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        host_files_set_write_fail_after(-1);
        std::string cmd = "rm -rf '" + dir_ + "'";
        (void)std::system(cmd.c_str());
    }
    std::string read(const std::string& p) {
        std::vector<unsigned char> d;
        EXPECT_EQ(host_read_file(p, &d), HostReadResult::ok);
        return std::string(d.begin(), d.end());
    }
    size_t entries() {
        std::string cmd = "ls -A '" + dir_ + "' | wc -l > '" + dir_ + ".count'";
        (void)std::system(cmd.c_str());
        std::vector<unsigned char> d;
        host_read_file(dir_ + ".count", &d);
        ::unlink((dir_ + ".count").c_str());
        return std::stoul(std::string(d.begin(), d.end()));
    }
    std::string dir_;
};

TEST_F(HostFiles, CreatesReplacesAndKeepsBackup) {
    std::string p = dir_ + "/card1.mcd";
    ASSERT_TRUE(host_write_file_atomic(p, "first", 5, nullptr, ".bak"));
    EXPECT_FALSE(host_path_exists(p + ".bak"));
    ASSERT_TRUE(host_write_file_atomic(p, "second", 6, nullptr, ".bak"));
    EXPECT_EQ(read(p), "second");
    EXPECT_EQ(read(p + ".bak"), "first");
    EXPECT_EQ(entries(), 2u);  // no temporary left behind
}

TEST_F(HostFiles, FailedWriteLeavesThePreviousFileIntact) {
    std::string p = dir_ + "/settings.toml";
    ASSERT_TRUE(host_write_file_atomic(p, "old contents", 12));
    host_files_set_write_fail_after(3);
    std::string err;
    EXPECT_FALSE(host_write_file_atomic(p, "new contents that fail", 22, &err));
    EXPECT_NE(err.find("settings.toml"), std::string::npos);
    EXPECT_EQ(read(p), "old contents");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(HostFiles, MissingAndUnreadableAreDifferent) {
    std::vector<unsigned char> d;
    EXPECT_EQ(host_read_file(dir_ + "/none", &d), HostReadResult::missing);
    EXPECT_EQ(host_read_file(dir_, &d), HostReadResult::unreadable);  // a folder
    EXPECT_FALSE(host_write_file_atomic(dir_ + "/no/such/folder/x", "a", 1));
}

// Only regular files are read: a FIFO would block the open (no writer) or the
// read, a device like /dev/zero would never end. Each refusal names its own
// reason, not an errno left over from an earlier call.
TEST_F(HostFiles, OnlyRegularFilesAreOpenedForReading) {
    const std::string fifo = dir_ + "/settings.toml";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    struct Case {
        std::string path;
        const char* reason;
    } cases[] = {{fifo, "it is a device, pipe or socket"},
                 {"/dev/zero", "it is a device, pipe or socket"},
                 {dir_, "it is a folder"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        errno = ENOSPC;  // stale
        std::string err;
        bool missing = true;
        EXPECT_EQ(host_open_regular_file(c.path, &err, &missing), -1);
        EXPECT_FALSE(missing);
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        EXPECT_EQ(err.find(std::strerror(ENOSPC)), std::string::npos) << err;
        std::vector<unsigned char> d;
        EXPECT_EQ(host_read_file(c.path, &d), HostReadResult::unreadable);
    }
    const int fd = host_open_regular_file(fifo + "x");
    EXPECT_EQ(fd, -1);
}

// A symbolic link is written through: its target gets the new bytes, the
// link stays a link, and the temporary lives (and dies) in the target's folder.
TEST_F(HostFiles, WritesThroughSymbolicLinks) {
    ASSERT_EQ(mkdir((dir_ + "/cards").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir_ + "/links").c_str(), 0755), 0);
    const std::string target = dir_ + "/cards/real.mcd";
    ASSERT_TRUE(host_write_file_atomic(target, "old", 3));
    ASSERT_EQ(symlink("../cards/real.mcd", (dir_ + "/links/hop.mcd").c_str()), 0);
    ASSERT_EQ(symlink("hop.mcd", (dir_ + "/links/card1.mcd").c_str()), 0);
    EXPECT_EQ(host_resolve_symlinks(dir_ + "/links/card1.mcd"), dir_ + "/links/../cards/real.mcd");
    ASSERT_TRUE(host_write_file_atomic(dir_ + "/links/card1.mcd", "new", 3, nullptr, ".bak"));
    struct stat st;
    ASSERT_EQ(lstat((dir_ + "/links/card1.mcd").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read(target), "new");
    EXPECT_EQ(read(target + ".bak"), "old");
    EXPECT_EQ(entries(), 2u);  // cards/ and links/ only
    // A link to a missing file creates the file at the target.
    ASSERT_EQ(symlink((dir_ + "/cards/later.mcd").c_str(), (dir_ + "/links/card2.mcd").c_str()), 0);
    ASSERT_TRUE(host_write_file_atomic(dir_ + "/links/card2.mcd", "x", 1));
    EXPECT_EQ(read(dir_ + "/cards/later.mcd"), "x");
}

}  // namespace
