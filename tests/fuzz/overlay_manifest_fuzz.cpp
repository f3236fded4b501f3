// libFuzzer target: overlay range manifests. An accepted manifest holds 1 to
// 16 ranges per function inside the first 8 MiB, each entry inside its own
// ranges, and no two functions at one physical entry.
#include <cstdint>
#include <cstdlib>

#include "features/overlays/overlay_internal.h"
#include "fuzz_util.h"

namespace {

void seeds(const std::filesystem::path& folder) {
    fuzz::write_seed(folder, "one", fuzz::bytes_of("F 80100000 DEADBEEF\nR 80100000 10\n"));
    fuzz::write_seed(folder, "full",
                     fuzz::bytes_of("# corvane overlay provenance hosted-v1\r\nS A0000000\nP 123456789ABCDEF0\n"
                                    "F A0100000 1\nR 80100000 8\nR 80100010 8\nF A0100010 2\nR 80100010 4\n"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::seeds_if_asked(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int n = 0, has = 0, prov = 0;
    u64 pair = 0;
    u32 seg = 0;
    OverlayManifestEntry* e =
        parse_manifest_bytes(reinterpret_cast<const char*>(data), size, &n, &pair, &has, &prov, &seg);
    if (!e) {
        FUZZ_CHECK(n == 0);
        return 0;
    }
    FUZZ_CHECK(n >= 1);
    FUZZ_CHECK(seg == 0 || seg == 0x80000000u || seg == 0xA0000000u);
    FUZZ_CHECK(prov >= -1 && prov <= 2);
    FUZZ_CHECK(man_structurally_valid(&e[n - 1]));
    for (int i = 0; i < n; ++i) {
        FUZZ_CHECK(e[i].present == 1 && e[i].count >= 1 && e[i].count <= 16);
        FUZZ_CHECK((e[i].entry & 0xE0000000u) == seg);
        bool inside = false;
        for (int r = 0; r < e[i].count; ++r) {
            const u32 s = e[i].start[r] & 0x1FFFFFFFu;
            FUZZ_CHECK(e[i].length[r] != 0 && s + static_cast<u64>(e[i].length[r]) <= 0x800000u);
            inside = inside || ((e[i].entry & 0x1FFFFFFFu) >= s && (e[i].entry & 0x1FFFFFFFu) < s + e[i].length[r]);
        }
        FUZZ_CHECK(inside);
        for (int j = 0; j < i; ++j) FUZZ_CHECK((e[j].entry & 0x1FFFFFFFu) != (e[i].entry & 0x1FFFFFFFu));
    }
    std::free(e);
    return 0;
}
