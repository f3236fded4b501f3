// The whole-file writer: replaces atomically, keeps backups, never leaves a
// torn file, and tells a missing file from an unreadable one.
#include <gtest/gtest.h>

#include <cstdlib>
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

}  // namespace
