// Mod controller sources and pad transforms, and the per-player resolver
// that combines them with host input.
#include "runtime/devices/pad_ext.h"

#include <cstdio>

namespace {
constexpr unsigned k_players = 2;
constexpr uint32_t k_released = 0xFFFF;
constexpr uint32_t k_centre = 0x80;
constexpr uint32_t k_axis_max = 255;
constexpr uint32_t k_report_every = 600;
constexpr uint32_t k_type_max = 3;
constexpr uint8_t k_type_digital = 0, k_type_negcon = 3;

namespace source {
PSXModControllerSourceFn s_source[k_players];
bool s_release[k_players];
bool s_cache_valid[k_players];
PSXModControllerState s_cache[k_players];
int s_cache_released[k_players];
uint32_t s_bad_count[k_players];
}  // namespace source

namespace transform {
bool s_active[k_players];
bool s_release[k_players];
PSXModPadTransform s_xf[k_players];
uint32_t s_bad_count[k_players];
}  // namespace transform

PSXModControllerState neutral_state() {
    return {PSX_MOD_CONTROLLER_STATE_SIZE, k_released, k_centre, k_centre, k_centre, k_centre, 1};
}

PSXModPadOutput neutral_output(uint32_t type) {
    return {PSX_MOD_PAD_OUTPUT_SIZE, k_released, type, k_centre, k_centre, k_centre, k_centre, {0, 0, 0}};
}

bool type_allowed(const PSXModPadTransform& xf, uint32_t type) {
    return type <= k_type_max && ((xf.allowed_types >> type) & 1u);
}
}  // namespace

// ---------------------------------------------------------------- sources

int psx_mod_set_controller_source(unsigned player, PSXModControllerSourceFn fn) {
    using namespace source;
    if (player >= k_players) return 0;
    if (!fn && s_source[player]) s_release[player] = true;
    if (fn) s_release[player] = false;
    s_source[player] = fn;
    s_cache_valid[player] = false;
    s_bad_count[player] = 0;
    return 1;
}

void mod_controller_source_reset() {
    for (unsigned p = 0; p < k_players; ++p) psx_mod_set_controller_source(p, nullptr);
}

void mod_controller_source_begin_frame() {
    for (bool& v : source::s_cache_valid) v = false;
}

int mod_controller_source_present(unsigned player) { return player < k_players && source::s_source[player] ? 1 : 0; }

int mod_controller_source_sample(unsigned player, PSXModControllerState* state, int* released) {
    using namespace source;
    if (released) *released = 0;
    if (player >= k_players || !state) return 0;
    if (!s_source[player] && !s_release[player] && !s_cache_valid[player]) return 0;
    if (s_cache_valid[player]) {
        *state = s_cache[player];
        if (released) *released = s_cache_released[player];
        return 1;
    }
    *state = neutral_state();
    int rel = 0;
    if (s_release[player]) {
        s_release[player] = false;
        rel = 1;
    } else if (s_source[player] && s_source[player](state)) {
        const bool ok = state->struct_size == PSX_MOD_CONTROLLER_STATE_SIZE && state->buttons <= k_released &&
                        state->lx <= k_axis_max && state->ly <= k_axis_max && state->rx <= k_axis_max &&
                        state->ry <= k_axis_max && state->analog <= 1;
        if (!ok) {
            const PSXModControllerState bad = *state;
            if (s_bad_count[player] % k_report_every == 0)
                std::fprintf(stderr,
                             "corvane: mod controller source (player %u) returned an invalid state (struct_size %u, "
                             "expected %u; buttons 0x%x lx %u ly %u rx %u ry %u analog %u); delivering neutral (%u so "
                             "far)\n",
                             player, bad.struct_size, PSX_MOD_CONTROLLER_STATE_SIZE, bad.buttons, bad.lx, bad.ly,
                             bad.rx, bad.ry, bad.analog, s_bad_count[player] + 1);
            ++s_bad_count[player];
            *state = neutral_state();
        } else if (state->analog == 0) {
            state->lx = state->ly = state->rx = state->ry = k_centre;
        }
    } else {
        *state = neutral_state();
    }
    s_cache[player] = *state;
    s_cache_released[player] = rel;
    s_cache_valid[player] = true;
    if (released) *released = rel;
    return 1;
}

// ---------------------------------------------------------------- transforms

int psx_mod_set_pad_transform(unsigned player, const PSXModPadTransform* xf) {
    using namespace transform;
    if (player >= k_players) return 0;
    if (!xf) {
        if (s_active[player]) s_release[player] = true;
        s_active[player] = false;
        s_xf[player] = PSXModPadTransform{};
        return 1;
    }
    const bool ok = xf->struct_size == PSX_MOD_PAD_TRANSFORM_SIZE && xf->callback && xf->allowed_types >= 1 &&
                    xf->allowed_types <= 15 && type_allowed(*xf, xf->initial_type);
    if (!ok) {
        std::fprintf(stderr,
                     "corvane: mod pad transform (player %u) rejected: struct_size %u (expected %u), callback %s, "
                     "allowed_types 0x%x, initial_type %u\n",
                     player, xf->struct_size, PSX_MOD_PAD_TRANSFORM_SIZE, xf->callback ? "set" : "NULL",
                     xf->allowed_types, xf->initial_type);
        return 0;
    }
    s_xf[player] = *xf;
    s_active[player] = true;
    s_release[player] = false;
    s_bad_count[player] = 0;
    return 1;
}

void mod_pad_transform_reset() {
    for (unsigned p = 0; p < k_players; ++p) psx_mod_set_pad_transform(p, nullptr);
}

int mod_pad_transform_initial_type(unsigned player) {
    if (player >= k_players || !transform::s_active[player]) return -1;
    return static_cast<int>(transform::s_xf[player].initial_type);
}

int mod_pad_transform_run(unsigned player, const PSXModPadFrame* frame, const PSXModPadOutput* current,
                          PSXModPadOutput* out) {
    using namespace transform;
    if (player >= k_players || !frame || !out) return 0;
    if (!s_active[player] && !s_release[player]) return 0;
    if (!s_active[player]) {
        s_release[player] = false;
        *out = neutral_output(frame->type);
        return 1;
    }
    const PSXModPadTransform& xf = s_xf[player];
    PSXModPadOutput pre = current ? *current
                                  : PSXModPadOutput{PSX_MOD_PAD_OUTPUT_SIZE, frame->buttons, frame->type, frame->lx,
                                                    frame->ly, frame->rx, frame->ry, {0, 0, 0}};
    const PSXModPadOutput passed = pre;
    if (!xf.callback(frame, &pre, current)) {
        *out = passed;
        return 1;
    }
    const bool ok = pre.struct_size == PSX_MOD_PAD_OUTPUT_SIZE && pre.buttons <= k_released &&
                    type_allowed(xf, pre.type) && pre.lx <= k_axis_max && pre.ly <= k_axis_max &&
                    pre.rx <= k_axis_max && pre.ry <= k_axis_max && pre.negcon[0] <= k_axis_max &&
                    pre.negcon[1] <= k_axis_max && pre.negcon[2] <= k_axis_max;
    if (ok) {
        *out = pre;
        return 1;
    }
    if (s_bad_count[player] % k_report_every == 0)
        std::fprintf(stderr,
                     "corvane: mod pad transform (player %u) returned an invalid frame (struct_size %u, type %u, "
                     "buttons 0x%x); delivering neutral (%u so far)\n",
                     player, pre.struct_size, pre.type, pre.buttons, s_bad_count[player] + 1);
    ++s_bad_count[player];
    *out = neutral_output(frame->type);
    return 1;
}

// ---------------------------------------------------------------- resolver

int pad_ext_live(const uint32_t context[10]) {
    if (!context) return 0;
    for (int i = 0; i < 10; ++i)
        if (context[i]) return 0;
    return 1;
}

int pad_ext_resolve(const PadExtHostOps* t, unsigned player, PsxNetPad* s) {
    if (!t || !s) return 0;
    *s = PsxNetPad{static_cast<uint16_t>(k_released), k_centre, k_centre, k_centre, k_centre, k_type_digital, 0};
    const int p = static_cast<int>(player);
    const int guard = t->guard ? t->guard(t->user) : 0;
    int result = 1;
    bool released = false;
    PSXModControllerState state{};
    int rel = 0;
    const bool sourced = t->source_sample && t->source_sample(t->user, p, &state, &rel);
    bool from_source = false;
    if (sourced && rel) {
        released = true;
        if (t->source_release) t->source_release(t->user, p, s);
    } else {
        if (sourced) {
            PsxNetPad local{};
            const bool have_local = t->capture_local && t->capture_local(t->user, p, &local, guard);
            s->buttons = static_cast<uint16_t>(state.buttons);
            if (have_local) s->buttons &= local.buttons;
            if (t->source_resolve) t->source_resolve(t->user, p, &state, guard, s);
            from_source = true;
        } else if (!t->capture_local || !t->capture_local(t->user, p, s, guard)) {
            result = 0;
        } else {
            from_source = guard != 0;
        }
        if (result && t->pad_transform) {
            PSXModPadFrame frame{PSX_MOD_PAD_FRAME_SIZE, player, s->buttons, s->lx, s->ly, s->rx, s->ry, s->type,
                                 0, 0, 0};
            const PSXModPadOutput current{PSX_MOD_PAD_OUTPUT_SIZE, s->buttons, s->type, s->lx, s->ly, s->rx, s->ry,
                                          {0, 0, 0}};
            uint16_t hb = 0;
            uint8_t hs[4] = {0, 0, 0, 0};
            if (!from_source && s->type == k_type_digital && t->host_pad && t->host_pad(t->user, p, &hb, hs)) {
                frame.buttons = hb;
                frame.lx = hs[0], frame.ly = hs[1], frame.rx = hs[2], frame.ry = hs[3];
            }
            if (t->host_extras) t->host_extras(t->user, p, &frame.host_flags, &frame.left_trigger, &frame.right_trigger);
            if (guard) frame.left_trigger = frame.right_trigger = 0;
            PSXModPadOutput out{};
            if (t->pad_transform(t->user, p, &frame, &current, &out) == 1) {
                if (guard) {
                    out.buttons = k_released;
                    out.lx = out.ly = out.rx = out.ry = k_centre;
                    out.negcon[0] = out.negcon[1] = out.negcon[2] = 0;
                }
                s->buttons = static_cast<uint16_t>(out.buttons);
                s->type = static_cast<uint8_t>(out.type);
                if (out.type == k_type_digital) {
                    s->lx = s->ly = s->rx = s->ry = k_centre;
                } else if (out.type == k_type_negcon) {
                    s->lx = static_cast<uint8_t>(out.lx);
                    s->ly = static_cast<uint8_t>(out.negcon[2]);
                    s->rx = static_cast<uint8_t>(out.negcon[0]);
                    s->ry = static_cast<uint8_t>(out.negcon[1]);
                } else {
                    s->lx = static_cast<uint8_t>(out.lx);
                    s->ly = static_cast<uint8_t>(out.ly);
                    s->rx = static_cast<uint8_t>(out.rx);
                    s->ry = static_cast<uint8_t>(out.ry);
                }
            }
        }
    }
    if (player == 0) {
        if (result && !guard && !released && s->type != k_type_negcon && t->mouse_fold)
            t->mouse_fold(t->user, s->present, s->type, s->buttons, &s->rx, &s->ry);
        else if (!(result && !guard && !released && s->type != k_type_negcon) && t->mouse_reset)
            t->mouse_reset(t->user);
    }
    return result;
}
