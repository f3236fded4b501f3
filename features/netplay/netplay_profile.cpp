// The registered title netplay profile and the identities derived from it.
#include "features/netplay/netplay_profile.h"

#include <cstring>
#include <string>

#include "runtime/cdrom/digest.h"

namespace {

constexpr std::size_t kIdentityDigits = 64;
constexpr std::size_t kMaxVersionChars = 63;
constexpr std::uint32_t kAllAspects = 7;
constexpr std::uint32_t kFnvBasis = 0x811C9DC5u;
constexpr std::uint32_t kFnvPrime = 0x01000193u;
// Names this kind of identity and its version; every peer feeds the same text.
constexpr char kContentIdentityTag[] = "corvane-netplay-content-id-v01";
static_assert(sizeof kContentIdentityTag == 30 + 1);

const PSXModNetplayProfile* s_profile = nullptr;
std::uint32_t s_aspect = 0;
int s_active = 0;
char s_options_identity[kIdentityDigits + 1] = {};

bool non_empty(const char* s) { return s && *s; }

// 64 hex digits folded to lower case, or the empty text; false otherwise.
bool normalise_identity(const char* text, char (&out)[kIdentityDigits + 1]) {
    const std::size_t n = std::strlen(text);
    if (n != 0 && n != kIdentityDigits) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
        out[i] = c;
    }
    out[n] = '\0';
    return true;
}

void feed_text(PsxSha256Ctx& ctx, const char* text) {
    const char* t = text ? text : "";
    psx_sha256_update(&ctx, t, std::strlen(t) + 1);
}

std::uint32_t default_aspect(std::uint32_t mask) {
    if (mask == 0 || (mask & 1u)) return 0;
    return (mask & 2u) ? 1 : 2;
}

}  // namespace

int psx_mod_register_netplay_profile(const PSXModNetplayProfile* p) {
    if (!p || !non_empty(p->simulation_plugin) || !non_empty(p->version) ||
        std::strlen(p->version) > kMaxVersionChars)
        return 0;
    if (p->aspect_mask > kAllAspects) return 0;
    if (p->renderer_plugin && !*p->renderer_plugin) return 0;
    if (!p->settings_package != !p->settings_feature) return 0;
    if (p->settings_package && (!*p->settings_package || !*p->settings_feature)) return 0;
    if (!p->renderer_option != !p->renderer_option_value) return 0;
    if (p->renderer_option && (!*p->renderer_option || !p->renderer_plugin || !p->settings_package ||
                               !*p->renderer_option_value))
        return 0;
    if (s_profile) return s_profile == p ? 1 : 0;
    s_profile = p;
    s_aspect = default_aspect(p->aspect_mask);
    return 1;
}

const PSXModNetplayProfile* psx_mod_netplay_profile() { return s_profile; }
const char* psx_mod_netplay_version(const char* fallback) { return s_profile ? s_profile->version : fallback; }
int psx_mod_netplay_rollback_supported() { return !s_profile || s_profile->rollback_supported ? 1 : 0; }

int psx_mod_netplay_savestates_supported() {
    if (!s_active || !s_profile) return 1;
    return s_profile->savestates_supported ? 1 : 0;
}

void psx_mod_netplay_set_active(int active) { s_active = s_profile && active ? 1 : 0; }
int psx_mod_netplay_is_active() { return s_active; }

std::uint32_t psx_mod_netplay_session_id(std::uint32_t base) {
    if (!s_profile) return base;
    std::uint32_t h = kFnvBasis;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(s_profile->version); *c; ++c)
        h = (h ^ *c) * kFnvPrime;
    if (s_profile->aspect_mask) h = (h ^ s_aspect) * kFnvPrime;
    return base ^ h;
}

int psx_mod_netplay_set_options_identity(const char* identity) {
    if (!identity) return 0;
    if (!*identity) {
        s_options_identity[0] = '\0';
        return 1;
    }
    if (std::strlen(identity) != kIdentityDigits || !s_profile || !s_profile->settings_package) return 0;
    char normalised[kIdentityDigits + 1];
    if (!normalise_identity(identity, normalised)) return 0;
    std::memcpy(s_options_identity, normalised, sizeof normalised);
    return 1;
}

const char* psx_mod_netplay_options_identity() { return s_options_identity; }

int psx_mod_netplay_content_identity(const char* base, char* out) {
    char normalised[kIdentityDigits + 1];
    if (!out || !normalise_identity(base ? base : "", normalised)) return 0;
    if (!s_profile) {
        std::memcpy(out, normalised, std::strlen(normalised) + 1);
        return 1;
    }
    const PSXModNetplayProfile& p = *s_profile;
    PsxSha256Ctx ctx;
    psx_sha256_init(&ctx);
    feed_text(ctx, kContentIdentityTag);
    feed_text(ctx, normalised);
    feed_text(ctx, p.simulation_plugin);
    feed_text(ctx, p.version);
    const std::uint8_t mask = static_cast<std::uint8_t>(p.aspect_mask & 0xFFu);
    const std::uint8_t flags[6] = {mask,
                                   static_cast<std::uint8_t>(mask ? (s_aspect & 0xFFu) : 0),
                                   static_cast<std::uint8_t>(p.rollback_supported ? 1 : 0),
                                   static_cast<std::uint8_t>(p.savestates_supported ? 1 : 0),
                                   static_cast<std::uint8_t>(p.fixed_bios_boot ? 1 : 0),
                                   static_cast<std::uint8_t>(p.requires_texture_banks ? 1 : 0)};
    psx_sha256_update(&ctx, flags, sizeof flags);
    feed_text(ctx, s_aspect ? p.renderer_plugin : nullptr);
    if (p.settings_package) {
        feed_text(ctx, p.settings_package);
        feed_text(ctx, p.settings_feature);
        feed_text(ctx, s_options_identity);
        feed_text(ctx, p.renderer_plugin);
        feed_text(ctx, p.renderer_option);
        feed_text(ctx, p.renderer_option_value);
    }
    std::uint8_t digest[32];
    psx_sha256_final(&ctx, digest);
    const std::string hex = psx_digest_hex(digest, sizeof digest);
    std::memcpy(out, hex.c_str(), hex.size() + 1);
    return 1;
}

int psx_mod_netplay_set_aspect(std::uint32_t aspect) {
    if (aspect >= kNetplayAspectCount || !s_profile || !(s_profile->aspect_mask & (1u << aspect))) return 0;
    s_aspect = aspect;
    return 1;
}

std::uint32_t psx_mod_netplay_aspect() { return s_aspect; }

int psx_mod_netplay_has_state_digest() { return s_active && s_profile && s_profile->state_digest ? 1 : 0; }
std::uint32_t psx_mod_netplay_state_digest() {
    return psx_mod_netplay_has_state_digest() ? s_profile->state_digest() : 0;
}
int psx_mod_netplay_requires_texture_banks() { return s_profile && s_profile->requires_texture_banks ? 1 : 0; }

int psx_mod_netplay_renderer_allowed(int renderer_kind) {
    if (!s_profile) return 1;
    return renderer_kind == kNetplayRendererOpenGL || !s_profile->requires_texture_banks ? 1 : 0;
}
