// CRC-32 against its check value and zlib; SHA-256 against the FIPS 180-4 examples, fed
// whole and in pieces across the one/two final block boundary; the file hash.
#include "runtime/cdrom/digest.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::string sha_hex(const void* data, size_t n) {
    uint8_t d[32];
    psx_sha256_compute(data, n, d);
    return psx_digest_hex(d, 32);
}

TEST(Crc32, CheckValueAndEmpty) {
    EXPECT_EQ(crc32_compute("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(crc32_compute("", 0), 0u);
}

TEST(Crc32, MatchesZlibInAnyPieces) {
    std::vector<uint8_t> buf(100003);
    uint32_t x = 12345;
    for (auto& b : buf) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
    const uint32_t want = static_cast<uint32_t>(::crc32(0L, buf.data(), static_cast<uInt>(buf.size())));
    EXPECT_EQ(crc32_compute(buf.data(), buf.size()), want);
    for (size_t piece : {1u, 7u, 8u, 9u, 4096u}) {
        uint32_t v = 0xFFFFFFFFu;
        for (size_t at = 0; at < buf.size(); at += piece) v = crc32_update(v, buf.data() + at, std::min(piece, buf.size() - at));
        EXPECT_EQ(~v, want) << "pieces of " << piece;
    }
}

TEST(Sha256, FipsExamples) {
    EXPECT_EQ(sha_hex("", 0), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha_hex("abc", 3), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const std::string two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    EXPECT_EQ(sha_hex(two.data(), two.size()), "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    const std::string million(1000000, 'a');
    EXPECT_EQ(sha_hex(million.data(), million.size()),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256, PiecesGiveTheSameDigestAcrossTheFinalBlockBoundary) {
    for (size_t len : {55u, 56u, 63u, 64u, 65u, 200u}) {
        std::string msg(len, '\0');
        for (size_t i = 0; i < len; ++i) msg[i] = static_cast<char>('a' + i % 26);
        const std::string whole = sha_hex(msg.data(), len);
        for (size_t piece : {1u, 63u}) {
            PsxSha256Ctx ctx;
            psx_sha256_init(&ctx);
            for (size_t at = 0; at < len; at += piece) psx_sha256_update(&ctx, msg.data() + at, std::min(piece, len - at));
            uint8_t d[32];
            psx_sha256_final(&ctx, d);
            EXPECT_EQ(psx_digest_hex(d, 32), whole) << len << " bytes in pieces of " << piece;
        }
    }
}

TEST(Sha256, FileHashAndItsFailures) {
    const std::string dir = testing::TempDir() + "sha_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    const std::string empty = dir + "/empty", big = dir + "/big";
    std::ofstream(empty, std::ios::binary).close();
    const std::string content(3u << 20 | 17u, 'z');
    std::ofstream(big, std::ios::binary) << content;
    uint8_t d[32];
    ASSERT_EQ(psx_sha256_file(empty, d), 0);
    EXPECT_EQ(psx_digest_hex(d, 32), sha_hex("", 0));
    ASSERT_EQ(psx_sha256_file(big, d), 0);
    EXPECT_EQ(psx_digest_hex(d, 32), sha_hex(content.data(), content.size()));
    uint8_t untouched[32];
    std::fill(std::begin(untouched), std::end(untouched), 0xAA);
    EXPECT_EQ(psx_sha256_file(dir + "/missing", untouched), 1);
    EXPECT_EQ(untouched[0], 0xAA);
    std::filesystem::remove_all(dir);
}

}  // namespace
