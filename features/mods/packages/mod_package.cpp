// Rules shared by the manifest reader and the rest of the package manager.
#include <fstream>

#include "features/mods/packages/mod_package.h"
#include "runtime/cdrom/digest.h"

namespace CorvaneV4 {

const char* mod_channel_name(ModChannel channel) {
    switch (channel) {
        case ModChannel::experimental: return "experimental";
        case ModChannel::developer: return "developer";
        default: return "stable";
    }
}

bool mod_channel_from_name(const std::string& name, ModChannel& out) {
    if (name == "stable") out = ModChannel::stable;
    else if (name == "experimental") out = ModChannel::experimental;
    else if (name == "developer") out = ModChannel::developer;
    else return false;
    return true;
}

bool valid_mod_id(const std::string& id) {
    if (id.empty() || id.size() > 96 || id.front() == '.' || id.back() == '.') return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_')) return false;
    return true;
}

bool valid_web_url(const std::string& text) { return text.rfind("https://", 0) == 0 || text.rfind("http://", 0) == 0; }

bool safe_archive_name(const std::string& name) {
    if (name.empty() || name.size() > 512 || name[0] == '/' || name[0] == '\\') return false;
    const char c0 = name[0];
    if (name.size() >= 2 && name[1] == ':' && ((c0 >= 'a' && c0 <= 'z') || (c0 >= 'A' && c0 <= 'Z'))) return false;
    // Lexical normalisation: "." elements go, an element followed by ".." cancels
    // with it; a name whose last step is ".", ".." or a separator ends in an
    // empty element.
    std::vector<std::string> kept;
    bool trailing_empty = name.back() == '/' || name.back() == '\\';
    std::size_t i = 0;
    while (i < name.size()) {
        std::size_t j = name.find_first_of("/\\", i);
        if (j == std::string::npos) j = name.size();
        std::string element = name.substr(i, j - i);
        const bool last = name.find_first_not_of("/\\", j) == std::string::npos;
        i = j + 1;
        if (element.empty()) continue;
        if (element == ".") {
            if (last) trailing_empty = true;
        } else if (element == "..") {
            if (!kept.empty() && kept.back() != "..") {
                kept.pop_back();
                if (last) trailing_empty = true;
            } else {
                kept.push_back(element);
            }
        } else {
            kept.push_back(element);
        }
    }
    if (kept.empty() || trailing_empty) return false;
    for (const std::string& e : kept)
        if (e == "..") return false;
    return true;
}

bool parse_hex_bytes(const std::string& text, std::vector<std::uint8_t>& out) {
    std::string digits;
    for (char c : text)
        if (c != '_' && c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') digits += c;
    if (digits.size() % 2) return false;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::vector<std::uint8_t> bytes;
    bytes.reserve(digits.size() / 2);
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        int hi = nibble(digits[i]), lo = nibble(digits[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
    }
    out.swap(bytes);
    return true;
}

bool valid_lower_sha256(const std::string& text) {
    if (text.size() != 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool read_file(const std::filesystem::path& path, std::vector<std::uint8_t>& out, std::string* error) {
    auto fail = [&](const std::string& text) {
        if (error) *error = text;
        return false;
    };
    // Only regular files are opened: a FIFO or device would block or never end.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::is_regular_file(status)) return fail("cannot open " + path.string());
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot open " + path.string());
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<std::uint64_t>(size) > kModMaxFileBytes) return fail("archive is too large");
    in.seekg(0, std::ios::beg);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return fail("cannot read " + path.string());
    out.swap(bytes);
    return true;
}

std::string fingerprint_text(const std::string& bytes) {
    std::uint8_t digest[32];
    psx_sha256_compute(bytes.data(), bytes.size(), digest);
    return psx_digest_hex(digest, sizeof digest);
}

}  // namespace CorvaneV4
